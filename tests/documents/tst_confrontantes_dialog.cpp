// The neighbours dialog driven through its widgets: document masks and the caret, the
// stretch list texts, adding, removing and the chain rule, the people cards (spouse,
// company, removal), validation, the copy buffer across two dialogs, the plug-in JSON,
// the minimap's hits, drag and colours, and Enter and the wheel under the programs' rules.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

#include "base/EnterSaves.h"
#include "base/MrvdTestResponder.h"
#include "base/WheelScrollsArea.h"
#include "canvas/ConfrontanteLabels.h"
#include "mainwindow/documents/ConfrontantesDialog.h"
#include "mainwindow/documents/ConfrontantesMiniMap.h"

using Entry = DrawingRecords::ConfrontanteEntry;
using Entries = std::vector<Entry>;

namespace {
// Builds an entry from two 1-based vertex numbers, which index the list made by codes():
// stretch(1, 3) with codes(4) runs from P1 to P3. Fields not given here keep the entry's defaults.
Entry stretch(int from, int to, const QString& nome = QString()) {
  Entry e;
  e.vertexStart = from;
  e.vertexEnd = to;
  e.nome = nome;
  return e;
}

QStringList codes(int n) {
  QStringList out;
  for (int i = 1; i <= n; ++i) out << QStringLiteral("P%1").arg(i);
  return out;
}

QStringList rowTexts(const ConfrontantesDialog& d) {
  QStringList out;
  for (int i = 0; i < d.trechoList->count(); ++i) out << d.trechoList->item(i)->text();
  return out;
}

// Gives the stretches in list order as "1-3 3-5", so that one comparison covers their number,
// order and both ends.
QString stretches(const ConfrontantesDialog& d) {
  QStringList out;
  for (const Entry& e : d.trechoEntries)
    out << QStringLiteral("%1-%2").arg(e.vertexStart).arg(e.vertexEnd);
  return out.join(QLatin1Char(' '));
}

// The text goes in key by key at the caret, as a user's would. setText would not do here: it sends
// no textEdited signal and replaces what is already in the field.
void typeInto(QLineEdit* e, const QString& text) {
  e->setFocus();
  QTest::keyClicks(e, text);
}

// The click goes to the viewport, because that is the widget which receives an item view's mouse
// events and the one visualItemRect is measured in. The row has to be in view for the click to
// land on it.
void chooseRow(ConfrontantesDialog& d, int row) {
  const QRect r = d.trechoList->visualItemRect(d.trechoList->item(row));
  QTest::mouseClick(d.trechoList->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Compares the full text and returns the first match, or null when there is none. The callers
// click the result directly, so a renamed button has to be renamed in these tests too.
QPushButton* button(QWidget* w, const QString& text) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Sends a press and a release with fractional coordinates. QTest::mouseClick takes whole pixels
// and could not tell 9.9 from 10.0 in miniMapHits. sendEvent runs the handlers before it returns,
// so the result can be checked at once.
void pressAt(QWidget* w, const QPointF& p) {
  QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// The first side, P1 to P2, is the bottom one at y = 0, and y grows upwards in drawing
// coordinates. A stretch from 2 to 1 therefore covers the right, top and left sides.
std::vector<QPointF> square() {
  return {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
}
}  // namespace

// The tests work the real widgets and read the result from the dialog's public members, mostly
// through entries(), which gives the list as it would be stored. Most cases are tables, with the
// data function next to the test that uses it.
class TstConfrontantesDialog : public QObject {
  Q_OBJECT

 private slots:
  void masks_data();
  void masks();
  void listTexts_data();
  void listTexts();
  void stretchEdits_data();
  void stretchEdits();
  void codesOutsideTables_data();
  void codesOutsideTables();
  void people_data();
  void people();
  void validation_data();
  void validation();
  void copyAcrossDialogs();
  void pluginJson();
  void importDeclined();
  void miniMapHits_data();
  void miniMapHits();
  void miniMapDragAndColours();
  void enterSaves_data();
  void enterSaves();
  void captionAndHint_data();
  void captionAndHint();
};

void TstConfrontantesDialog::masks_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("start");  // text already there, caret placed after `at` characters
  QTest::addColumn<int>("at");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("caret");
  // The caret is counted in the masked text: after four digits it stands behind the inserted point
  // as well, at 5 and not at 4.
  QTest::newRow("cpf 4 digits") << "cpf"
                                << "" << 0 << "1234"
                                << "123.4" << 5;
  QTest::newRow("cpf 11 digits") << "cpf"
                                 << "" << 0 << "12345678901"
                                 << "123.456.789-01" << 14;
  // A person's CPF has 11 digits and its mask: the ones typed past them are refused.
  QTest::newRow("cpf 15 digits keep 11") << "cpf"
                                         << "" << 0 << "123456789012345"
                                         << "123.456.789-01" << 14;
  // A letter turns the mask off, and the text stays as typed. This leaves room for words in the
  // document field.
  QTest::newRow("cpf with a letter") << "cpf"
                                     << "" << 0 << "isento 12"
                                     << "isento 12" << 9;
  // The 9 is typed at position 5, behind "123.4". The field is full, so the text does not change,
  // but the caret still steps from 5 to 6.
  QTest::newRow("a twelfth digit inside keeps the CPF") << "cpf"
                                                        << "123.456.789-01" << 5 << "9"
                                                        << "123.456.789-01" << 6;
  // X is a check character and valid just at the end. Once the 5 follows it, the X is dropped and
  // the digits 12345 are shown as "12.345".
  QTest::newRow("rg X not last dropped") << "rg"
                                         << "" << 0 << "1234X5"
                                         << "12.345" << 6;
  // A small x at the end is made a capital and set off by a hyphen. The point groups and the
  // hyphen add four characters to the nine typed less the one that is no digit, which puts the
  // caret at the end, 12.
  QTest::newRow("rg 8 digits and x") << "rg"
                                     << "" << 0 << "12345678x"
                                     << "12.345.678-X" << 12;
  QTest::newRow("rg 10 digits bare") << "rg"
                                     << "" << 0 << "1234567890"
                                     << "1234567890" << 10;
  QTest::newRow("rg 4 digits") << "rg"
                               << "" << 0 << "1234"
                               << "12.34" << 5;
  QTest::newRow("rg other letter") << "rg"
                                   << "" << 0 << "MG123"
                                   << "MG123" << 5;
}

void TstConfrontantesDialog::masks() {
  QFETCH(QString, field);
  QFETCH(QString, start);
  QFETCH(int, at);
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  QFETCH(int, caret);
  // An empty list of entries still gives the dialog one stretch with one person card, so
  // personCards[0] and entries()[0] can be used at once.
  ConfrontantesDialog d(codes(4), {}, 1000);
  d.show();
  QLineEdit* e = field == QLatin1String("cpf") ? d.personCards[0].cpf : d.personCards[0].rg;
  // setText leaves the caret at the end of the text, so the position under test has to be set
  // after it.
  e->setText(start);
  e->setFocus();
  e->setCursorPosition(at);
  QTest::keyClicks(e, typed);
  QCOMPARE(e->text(), shown);
  QCOMPARE(e->cursorPosition(), caret);
  const Entries out = d.entries();
  // The stored value is the masked text as shown, not the bare digits.
  QCOMPARE(field == QLatin1String("cpf") ? out[0].cpfCnpj : out[0].rg, shown);
}

void TstConfrontantesDialog::listTexts_data() {
  QTest::addColumn<QString>("json");  // entry fields
  QTest::addColumn<int>("codeCount");
  QTest::addColumn<QString>("text");
  // The list names the first owner and counts the others: three names give "A e mais 2".
  QTest::newRow("natural person with three owners")
      << R"({"vertexStart":1,"vertexEnd":3,"nome":"A; B; C"})" << 5
      << "1. P1 → P3\nA e mais 2 — Imóvel de Matrícula";
  // For a company the first name is the company and the names after it are its representatives, so
  // they are not counted as further owners.
  QTest::newRow("legal entity")
      << R"({"vertexStart":1,"vertexEnd":3,"nome":"A; B; C","tipoPessoa":1})" << 5
      << "1. P1 → P3\nA — Imóvel de Matrícula";
  QTest::newRow("empty first name") << R"({"vertexStart":1,"vertexEnd":3,"nome":"; B"})" << 5
                                    << "1. P1 → P3\n(sem nome) — Imóvel de Matrícula";
  // A road needs no owner, so an empty name adds nothing to the line, where other kinds of
  // boundary would show "(sem nome)".
  QTest::newRow("road without owners") << R"({"vertexStart":1,"vertexEnd":3,"divisaTipo":2})" << 5
                                       << "1. P1 → P3\nEstrada Municipal";
  QTest::newRow("highway with owner")
      << R"({"vertexStart":1,"vertexEnd":3,"divisaTipo":2,"viaTipo":1,"viaNome":"SP-288","nome":"A"})"
      << 5 << "1. P1 → P3\nRodovia SP-288 — A";
  QTest::newRow("watercourse downstream")
      << R"({"vertexStart":1,"vertexEnd":3,"divisaTipo":1,"cursoNome":"Água Branca","nome":"A","imovelNumero":"4.774"})"
      << 5 << "1. P1 → P3\nCórrego Água Branca (a jusante) — A — Imóvel de Matrícula nº 4.774";
  // A vertex number past the end of the codes is shown as the bare number: 7 with three codes
  // gives "7". The plug-in JSON is held to the same rule in the test.
  QTest::newRow("vertex beyond the codes") << R"({"vertexStart":7,"vertexEnd":1,"nome":"A"})" << 3
                                           << "1. 7 → P1\nA — Imóvel de Matrícula";
  // With neither codes nor entries the dialog still makes one stretch, 1 to 1, and labels its ends
  // "Vértice 1". The scale of 0 also brings out the default caption.
  QTest::newRow("no codes, no entries")
      << "" << 0 << "1. Vértice 1 → Vértice 1\n(sem nome) — Imóvel de Matrícula";
}

void TstConfrontantesDialog::listTexts() {
  QFETCH(QString, json);
  QFETCH(int, codeCount);
  QFETCH(QString, text);
  Entries entries;
  if (!json.isEmpty())
    entries.push_back(Entry::fromJson(QJsonDocument::fromJson(json.toUtf8()).object()));
  ConfrontantesDialog d(codes(codeCount), entries, 0);
  QCOMPARE(rowTexts(d), QStringList{text});
  if (json.contains(QLatin1String("\"vertexStart\":7")))
    QCOMPARE(d.trechosJson()[0].toObject().value("deCodigo").toString(), QStringLiteral("7"));
  // A scale of 0 stands for none found and gives way to 1:2000. The hint's range is 2 and 3 times
  // the factor 2, so 4 to 6, and the text height starts at the lower end, 4.
  if (json.isEmpty()) {
    QCOMPARE(d.findChild<QLabel*>("scaleCaptionLabel")->text(),
             QStringLiteral("Trechos referentes à escala 1:2000 (padrão: o desenho não tem escala "
                            "no Bloco de Identificação nem na Pontuação)"));
    QCOMPARE(d.findChild<QLabel*>("confrontantesTextHint")->text(),
             QStringLiteral("(2x a 3x: 4 a 6)"));
    QCOMPARE(d.textHeight(), 4.0);
  }
}

void TstConfrontantesDialog::stretchEdits_data() {
  QTest::addColumn<QString>("start");  // "from-to ..." of the entries
  QTest::addColumn<int>("select");
  QTest::addColumn<QString>("action");  // add, remove, end:<vertex>
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("selected");
  // A new stretch starts where the selected one ends. After vertex 5 of 5 the next is vertex 1
  // again, which gives 5-1 and closes the ring.
  QTest::newRow("add after P3-P5 closes the ring") << "3-5" << 0 << "add"
                                                   << "3-5 5-1" << 1;
  QTest::newRow("add after P2-P3") << "2-3" << 0 << "add"
                                   << "2-3 3-4" << 1;
  // The list keeps at least one stretch: removing the last one left changes neither its ends nor
  // the selection.
  QTest::newRow("remove the only stretch") << "1-2" << 0 << "remove"
                                           << "1-2" << 0;
  // Removal does not join the neighbours: 1-3 and 4-1 stay as they are with 3-4 left open. The
  // selection stays on index 1, which is now the former third stretch.
  QTest::newRow("remove the middle keeps the gap") << "1-3 3-4 4-1" << 1 << "remove"
                                                   << "1-3 4-1" << 1;
  // Stretches form a chain, so moving the end of the first from 3 to 4 takes the start of the next
  // along. The row below shows that the last stretch does not push its new end round to the first.
  QTest::newRow("new end moves the next start") << "1-3 3-5" << 0 << "end:4"
                                                << "1-4 4-5" << 0;
  QTest::newRow("new end of the last changes nothing else") << "1-3 3-5" << 1 << "end:4"
                                                            << "1-3 3-4" << 1;
}

void TstConfrontantesDialog::stretchEdits() {
  QFETCH(QString, start);
  QFETCH(int, select);
  QFETCH(QString, action);
  QFETCH(QString, after);
  QFETCH(int, selected);
  Entries entries;
  for (const QString& s : start.split(QLatin1Char(' ')))
    entries.push_back(stretch(s.section('-', 0, 0).toInt(), s.section('-', 1, 1).toInt()));
  ConfrontantesDialog d(codes(5), entries, 1000);
  d.show();
  chooseRow(d, select);
  QCOMPARE(d.currentTrecho, select);
  // An action such as "end:4" carries the vertex number after its four-character prefix. The combo
  // box counts from 0, so vertex 4 is picked at index 3.
  if (action == QLatin1String("add"))
    QTest::mouseClick(d.findChild<QPushButton*>("addTrechoButton"), Qt::LeftButton);
  else if (action == QLatin1String("remove"))
    QTest::mouseClick(d.findChild<QPushButton*>("removeTrechoButton"), Qt::LeftButton);
  else
    d.endCombo->setCurrentIndex(action.mid(4).toInt() - 1);
  QCOMPARE(stretches(d), after);
  QCOMPARE(d.currentTrecho, selected);
  QCOMPARE(d.trechoList->currentRow(), selected);
}

void TstConfrontantesDialog::codesOutsideTables_data() {
  QTest::addColumn<int>("code");      // stored in each of the five kinds
  QTest::addColumn<QString>("rows");  // imovel divisa curso sentido via
  QTest::newRow("in the tables") << 1 << "1 1 1 1 1";
  QTest::newRow("7: the row of any other code") << 7 << "0 0 0 0 0";
  // The table sizes differ: property, boundary and watercourse have a row 2, but direction and
  // road stop at row 1. Code 2 thus shows as row 2 in the first three and falls back to row 0 in
  // the last two.
  QTest::newRow("2: sentido and via have no row 2") << 2 << "2 2 2 0 0";
  QTest::newRow("negative") << -3 << "0 0 0 0 0";
}

// A stored code outside its table is shown as that table's "any other" row, the one every
// text of the entry writes for it.
void TstConfrontantesDialog::codesOutsideTables() {
  QFETCH(int, code);
  QFETCH(QString, rows);
  Entry e = stretch(1, 2, "X");
  e.imovelTipo = code;
  e.divisaTipo = code;
  e.cursoTipo = code;
  e.cursoSentido = code;
  e.viaTipo = code;
  ConfrontantesDialog d(codes(3), {e}, 1000);
  d.show();
  chooseRow(d, 0);
  QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
               .arg(d.imovelTipo->currentIndex())
               .arg(d.divisaTipo->currentIndex())
               .arg(d.cursoTipo->currentIndex())
               .arg(d.cursoSentido->currentIndex())
               .arg(d.viaTipo->currentIndex()),
           rows);
}

void TstConfrontantesDialog::people_data() {
  QTest::addColumn<QString>("status");  // of the first owner before the spouse is added
  QTest::addColumn<QString>("stored");  // estadoCivil after
  // The spouse gets the other gender's form. A first owner who is not yet married is changed as
  // well, keeping the gender the word shows; "união estável" shows none and is treated like
  // "solteiro".
  QTest::newRow("casada gets casado") << "casada"
                                      << "casada; casado";
  QTest::newRow("casado gets casada") << "casado"
                                      << "casado; casada";
  QTest::newRow("solteiro marries") << "solteiro"
                                    << "casado; casada";
  QTest::newRow("solteira keeps her gender") << "solteira"
                                             << "casada; casado";
  QTest::newRow("viúva keeps her gender") << "viúva"
                                          << "casada; casado";
  QTest::newRow("união estável") << "união estável"
                                 << "casado; casada";
}

void TstConfrontantesDialog::people() {
  QFETCH(QString, status);
  QFETCH(QString, stored);
  ConfrontantesDialog d(codes(4), {}, 1000);
  d.show();
  // The name, status, regime and address are filled in before the spouse is added, because the new
  // card is made from the first owner's values: the checks below find the address in both people.
  typeInto(d.personCards[0].nome, QStringLiteral("Ana"));
  d.personCards[0].estadoCivil->setCurrentText(status);
  d.personCards[0].regimeBens->setCurrentText(QStringLiteral("comunhão parcial de bens"));
  typeInto(d.personCards[0].endereco, QStringLiteral("Rua A; 1"));
  QTest::mouseClick(d.addSpouseButton, Qt::LeftButton);
  QCOMPARE(d.personCards.size(), 2);
  QCOMPARE(d.focusWidget(), d.personCards[1].nome);
  typeInto(d.personCards[1].nome, QStringLiteral("Rui"));
  Entry e = d.entries()[0];
  QCOMPARE(e.estadoCivil, stored);
  QCOMPARE(e.nome, QStringLiteral("Ana; Rui"));
  // A ";" typed inside one value is kept as "," so the people do not shift.
  QCOMPARE(e.endereco, QStringLiteral("Rua A, 1; Rua A, 1"));
  QCOMPARE(e.nacionalidade, QStringLiteral("Brasileiro; Brasileiro"));
  // The regime is judged by the status before the click. A "solteiro" becomes "casado" with the
  // spouse, but the regime chosen while he was single is not carried over, so the field stays
  // empty for both.
  const bool wasMarried = status.startsWith(QLatin1String("casad"));
  QCOMPARE(e.regimeBens, wasMarried
                             ? QStringLiteral("comunhão parcial de bens; comunhão parcial de bens")
                             : QString());  // an unmarried person's regime is not stored
  QCOMPARE(d.personCards[1].box->title(), QStringLiteral("Proprietário 2 — cônjuge do anterior"));

  // A third owner, then the second removed: the first and third values stay in order.
  QTest::mouseClick(d.addOwnerButton, Qt::LeftButton);
  typeInto(d.personCards[2].nome, QStringLiteral("Caio"));
  typeInto(d.personCards[2].profissao, QStringLiteral("agricultor"));
  // After the removal Caio's card moves from index 2 to 1. Ana has no profession, and her empty
  // place before the ";" is kept; without it "agricultor" would be read as hers.
  QTest::mouseClick(d.personCards[1].removePersonButton, Qt::LeftButton);
  e = d.entries()[0];
  QCOMPARE(e.nome, QStringLiteral("Ana; Caio"));
  QCOMPARE(e.profissao, QStringLiteral("; agricultor"));

  // A company: two cards, the company card without the personal rows.
  QTest::mouseClick(d.pessoaJuridica, Qt::LeftButton);
  QCOMPARE(d.personCards[0].box->title(), QStringLiteral("Empresa"));
  QCOMPARE(d.personCards[1].box->title(), QStringLiteral("Representante legal"));
  QVERIFY(!d.personCards[0].rg->isVisible());
  QVERIFY(!d.addSpouseButton->isVisible());
  QCOMPARE(d.addOwnerButton->text(), QStringLiteral("+ Adicionar representante"));
  e = d.entries()[0];
  QCOMPARE(e.estadoCivil.section(QStringLiteral("; "), 0, 0), QString());
  QCOMPARE(e.tipoPessoa, 1);
}

void TstConfrontantesDialog::validation_data() {
  QTest::addColumn<QString>("json");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("selected");
  // The check looks at the first name of the stretch, so "; B" counts as missing although a second
  // person is named. The message counts from 1 and the selection from 0: "Trecho 2" leaves index 1
  // selected.
  QTest::newRow("missing name")
      << R"([{"vertexStart":1,"vertexEnd":2,"nome":"A"},{"vertexStart":2,"vertexEnd":3,"nome":"; B"}])"
      << "Trecho 2: preencha o nome do proprietário antes de salvar." << 1;
  QTest::newRow("missing company name")
      << R"([{"vertexStart":1,"vertexEnd":2,"tipoPessoa":1}])"
      << "Trecho 1: preencha o nome da empresa antes de salvar." << 0;
  // The ends are compared as well: a stretch from 3 to 3 has one vertex and is turned down even
  // with a name.
  QTest::newRow("same start and end")
      << R"([{"vertexStart":3,"vertexEnd":3,"nome":"A"}])"
      << "Trecho 1: vértice início e fim são o mesmo (P3) — um trecho precisa de pelo "
         "menos 2 vértices."
      << 0;
  QTest::newRow("road without owner passes")
      << R"([{"vertexStart":1,"vertexEnd":2,"divisaTipo":2}])"
      << "" << 0;
}

void TstConfrontantesDialog::validation() {
  QFETCH(QString, json);
  QFETCH(QString, message);
  QFETCH(int, selected);
  // The responder has to exist before "Salvar" is clicked, because it records the message boxes
  // that the click brings up, and the test reads their title and text from it afterwards.
  MrvdTestResponder responder;
  Entries entries;
  for (const QJsonValue& v : QJsonDocument::fromJson(json.toUtf8()).array())
    entries.push_back(Entry::fromJson(v.toObject()));
  ConfrontantesDialog d(codes(4), entries, 1000);
  d.show();
  QTest::mouseClick(button(&d, QStringLiteral("Salvar")), Qt::LeftButton);
  if (message.isEmpty()) {
    QCOMPARE(responder.calls().size(), 0);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    return;
  }
  QCOMPARE(responder.calls().size(), 1);
  QCOMPARE(responder.calls()[0].title, QStringLiteral("Inserir Confrontantes"));
  QCOMPARE(responder.calls()[0].text, message);
  // After a failed check the dialog stays open with the stretch at fault selected, so its missing
  // field is the one on screen.
  QVERIFY(d.isVisible());
  QCOMPARE(d.currentTrecho, selected);
}

void TstConfrontantesDialog::copyAcrossDialogs() {
  {
    // This block has to run before the first copy. The copied data is shared by the dialogs of the
    // process and outlives them, so "Colar dados" is disabled just while nothing has been copied.
    ConfrontantesDialog empty(codes(4), {}, 1000);
    // The menu is deleted by the unique_ptr ahead of the dialog, which is declared earlier; as a
    // child it would otherwise go with the dialog. For a row that does not exist, trechoMenu
    // returns null.
    std::unique_ptr<QMenu> menu(empty.trechoMenu(0));
    QVERIFY(menu);
    QCOMPARE(menu->actions()[1]->text(), QStringLiteral("Colar dados"));
    QVERIFY(!menu->actions()[1]->isEnabled());
    QVERIFY(!empty.trechoMenu(1));
  }
  auto first = std::make_unique<ConfrontantesDialog>(codes(4), Entries{stretch(1, 3)}, 1000);
  first->show();
  typeInto(first->personCards[0].nome, QStringLiteral("Ana"));
  first->divisaTipo->setCurrentIndex(1);
  QMenu* menu = first->trechoMenu(0);  // a child of its dialog
  menu->actions()[0]->trigger();       // Copiar dados
  // The source dialog is destroyed before the paste, which shows that the copy holds its own data
  // and does not point into the dialog it came from.
  first.reset();
  QVERIFY(ConfrontantesDialog::temDadosCopiados());

  Entry target = stretch(2, 4, QStringLiteral("Bia"));
  target.labelDefinido = true;
  target.labelX = 7;
  target.labelY = 8;
  ConfrontantesDialog second(codes(6), {stretch(1, 2), target}, 1000);
  second.show();
  menu = second.trechoMenu(1);
  QVERIFY(menu->actions()[1]->isEnabled());
  menu->actions()[1]->trigger();  // Colar dados
  Entry e = second.entries()[1];
  QCOMPARE(e.nome, QStringLiteral("Ana"));
  QCOMPARE(e.divisaTipo, 1);
  // Pasting brings the owner and boundary fields but not the place: the target keeps its own
  // vertices, 2-4, and its hand-placed label at 7,8, where the source had 1-3.
  QCOMPARE(QStringLiteral("%1-%2 %3 %4,%5")
               .arg(e.vertexStart)
               .arg(e.vertexEnd)
               .arg(e.labelDefinido)
               .arg(e.labelX)
               .arg(e.labelY),
           QStringLiteral("2-4 1 7,8"));
  QCOMPARE(second.currentTrecho, 1);
  QCOMPARE(second.personCards[0].nome->text(), QStringLiteral("Ana"));
  // Clearing keeps the stretch and the hand-placed label; "Posição automática" frees it.
  menu = second.trechoMenu(1);
  menu->actions()[3]->trigger();  // Limpar dados
  e = second.entries()[1];
  QCOMPARE(QStringLiteral("%1|%2-%3 %4 %5,%6")
               .arg(e.nome)
               .arg(e.vertexStart)
               .arg(e.vertexEnd)
               .arg(e.labelDefinido)
               .arg(e.labelX)
               .arg(e.labelY),
           QStringLiteral("|2-4 1 7,8"));
  // Going back to the automatic position clears labelDefinido and leaves the old 7,8 in place, so
  // the flag, and not the coordinates, tells whether a label was placed by hand.
  QTest::mouseClick(second.findChild<QPushButton*>("autoPositionButton"), Qt::LeftButton);
  e = second.entries()[1];
  QCOMPARE(QStringLiteral("%1 %2,%3").arg(e.labelDefinido).arg(e.labelX).arg(e.labelY),
           QStringLiteral("0 7,8"));
}

void TstConfrontantesDialog::pluginJson() {
  ConfrontantesDialog d(codes(4), {stretch(1, 2, "X"), stretch(2, 3, "Y"), stretch(3, 1, "Z")},
                        1000);
  // An answer is matched to its stretch by "indice", which counts from 0 and must be a number in
  // the list. With three stretches, 3 is past the end, "0" is a string and the last object has
  // none, so all three are ignored.
  const QJsonArray answer = QJsonDocument::fromJson(R"([
      {"indice": 1, "nome": "  A  ", "tipoPessoa": 5, "imovelTipo": 7, "cpf": 12, "divisaTipo": 2, "de": 4, "deCodigo": "Q"},
      {"indice": 3, "nome": "no"}, {"indice": "0", "nome": "no"}, {"nome": "no"}])")
                                .array();
  const QJsonArray before = d.trechosJson();
  d.aplicarTrechosJson(answer);
  QJsonArray after = d.trechosJson();
  QCOMPARE(after[0], before[0]);
  QCOMPARE(after[2], before[2]);
  // The expected object starts from the state before, so fields the answer may not change are
  // covered too: "divisaTipo", "de" and "deCodigo" are given above and have no effect. Of the
  // rest, 5 and 7 are brought down to 1 and 2, the name is trimmed, and a number given as CPF
  // becomes an empty text.
  QJsonObject expected = before[1].toObject();
  expected["nome"] = "A";
  expected["tipoPessoa"] = 1;
  expected["imovelTipo"] = 2;
  expected["cpf"] = "";
  QCOMPARE(after[1].toObject(), expected);
  QCOMPARE(expected.keys().size(), 19);
}

void TstConfrontantesDialog::importDeclined() {
  MrvdTestResponder responder;
  QTemporaryDir dir;
  const QString path = dir.filePath("l.csv");
  // Five stretches written by the export of a dialog of five.
  {
    ConfrontantesDialog five(codes(5),
                             {stretch(1, 2, "A"), stretch(2, 3, "B"), stretch(3, 4, "C"),
                              stretch(4, 5, "D"), stretch(5, 1, "E")},
                             1000);
    // The queued path answers the file dialog that "Exportar lista..." opens. Writing the file
    // through the dialog's own export gives the import below a real list of five.
    responder.path(path);
    QTest::mouseClick(button(&five, QStringLiteral("Exportar lista...")), Qt::LeftButton);
  }
  ConfrontantesDialog d(codes(5), {stretch(1, 3, "Ana"), stretch(3, 1, "Bia")}, 1000);
  d.show();
  // Clearing drops the export's recorded call. What is counted next is then exactly the file
  // choice and the question, which makes the question calls()[1].
  responder.clear();
  responder.path(path).button(QMessageBox::No);
  QTest::mouseClick(button(&d, QStringLiteral("Importar lista...")), Qt::LeftButton);
  QCOMPARE(responder.calls().size(), 2);
  QCOMPARE(responder.calls()[1].text,
           QStringLiteral("Substituir os 2 trecho(s) da lista pelos 5 do arquivo?"));
  // Declining leaves both the stretches and the shown card untouched: the file has been read by
  // then, since the question gives its count of 5, but nothing has been taken over.
  QCOMPARE(stretches(d), QStringLiteral("1-3 3-1"));
  QCOMPARE(d.personCards[0].nome->text(), QStringLiteral("Ana"));
  responder.clear();
  responder.path(path).button(QMessageBox::Yes);
  QTest::mouseClick(button(&d, QStringLiteral("Importar lista...")), Qt::LeftButton);
  QCOMPARE(stretches(d), QStringLiteral("1-2 2-3 3-4 4-5 5-1"));
}

void TstConfrontantesDialog::miniMapHits_data() {
  QTest::addColumn<double>("distance");  // pixels inside the bottom side, from its middle
  QTest::addColumn<int>("selected");
  // The reach around a side ends just before 10 pixels: 9.9 hits and exactly 10 does not.
  QTest::newRow("9.9 px picks the stretch") << 9.9 << 0;
  QTest::newRow("10 px picks nothing") << 10.0 << 1;
}

void TstConfrontantesDialog::miniMapHits() {
  QFETCH(double, distance);
  QFETCH(int, selected);
  ConfrontantesDialog d(codes(4), {stretch(1, 2, "A"), stretch(2, 1, "B")}, 1000);
  d.setPerimeter(square());
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  // The second stretch is selected first, so that a hit on the bottom side shows as a change to 0
  // and a miss leaves 1.
  d.selectTrecho(1);
  ConfrontantesMiniMap* map = d.miniMap;
  map->repaint();
  const QPointF middle = map->toScreen(QPointF(50, 0));
  // Screen y grows downwards, so subtracting the distance moves the point up from the bottom side
  // into the square.
  pressAt(map, middle - QPointF(0, distance));
  QCOMPARE(d.currentTrecho, selected);
  QCOMPARE(map->selected, selected);
}

void TstConfrontantesDialog::miniMapDragAndColours() {
  {
    ConfrontantesDialog two(codes(2), {}, 1000);
    two.setPerimeter({{0, 0}, {10, 0}});
    two.show();
    const QImage img = two.miniMap->grab().toImage();
    QCOMPARE(img.pixelColor(img.width() / 2, 5), QColor("#0b0e11"));
  }
  ConfrontantesDialog d(codes(4), {stretch(1, 2, "A"), stretch(2, 1, "B")}, 1000);
  d.setPerimeter(square());
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  ConfrontantesMiniMap* map = d.miniMap;
  map->repaint();
  const QImage img = map->grab().toImage();
  const QPoint bottom = map->toScreen(QPointF(50, 0)).toPoint(),
               top = map->toScreen(QPointF(50, 100)).toPoint();
  QCOMPARE(img.pixelColor(bottom), ConfrontantesMiniMap::colorFor(0));
  QCOMPARE(img.pixelColor(top), ConfrontantesMiniMap::colorFor(1));
  QCOMPARE(ConfrontantesMiniMap::colorFor(8), QColor("#4fc3f7"));
  QCOMPARE(ConfrontantesMiniMap::colorFor(1), QColor("#ffb74d"));

  // Dragging the label of the unselected stretch selects it and places it; a double click frees it.
  const auto blocks = map->currentBlocks();
  const QPointF from = map->toScreen(blocks[1].center);
  const QPointF to = from + QPointF(20, 10);
  QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, from.toPoint());
  // The press alone selects the stretch; the label does not have to be moved for it.
  QCOMPARE(d.currentTrecho, 1);
  QTest::mouseMove(map, to.toPoint());
  QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, to.toPoint());
  const Entry placed = d.entries()[1];
  QVERIFY(placed.labelDefinido);
  // The label keeps its offset from the pointer. The press falls on a whole pixel, not quite on
  // the centre, and that small difference is taken off the release point to get the new centre.
  const QPointF grabbed = map->toWorld(from.toPoint()) - blocks[1].center;
  const QPointF expected = map->toWorld(to.toPoint()) - grabbed;
  QCOMPARE(QPointF(placed.labelX, placed.labelY), expected);
  QVERIFY(map->currentBlocks()[1].userPlaced);
  QTest::mouseDClick(map, Qt::LeftButton, Qt::NoModifier,
                     map->toScreen(map->currentBlocks()[1].center).toPoint());
  QVERIFY(!d.entries()[1].labelDefinido);
  QVERIFY(!map->currentBlocks()[1].userPlaced);
}

void TstConfrontantesDialog::enterSaves_data() {
  QTest::addColumn<QString>("field");
  QTest::newRow("Nome") << "nome";
  QTest::newRow("Profissão") << "profissao";
  QTest::newRow("Endereço") << "endereco";
}

// Enter in a field of the form saves the list: "+ Trecho", the first button of the window,
// adds no stretch. The wheel over the closed "Estado civil" box scrolls the form.
void TstConfrontantesDialog::enterSaves() {
  QFETCH(QString, field);
  EnterSaves::installAppWide();
  WheelScrollsArea::installAppWide();
  MrvdTestResponder responder;
  ConfrontantesDialog d(codes(4), {stretch(1, 3, QStringLiteral("Ana"))}, 1000);
  d.resize(1366, 738);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  QComboBox* civil = d.personCards[0].estadoCivil;
  const QString status = civil->currentText();
  QScrollArea* scroll = nullptr;
  // Goes up from the box to the nearest enclosing scroll area, which is the one a wheel turn over
  // the box should move.
  for (QWidget* p = civil->parentWidget(); p && !scroll; p = p->parentWidget())
    scroll = qobject_cast<QScrollArea*>(p);
  QVERIFY(scroll);
  // Three times the visible height makes sure there is something to scroll whatever the font or
  // style. The new range comes with a later layout pass, so the next line waits for it instead of
  // reading it at once.
  scroll->widget()->setMinimumHeight(scroll->viewport()->height() * 3);
  QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
  const int at = scroll->verticalScrollBar()->value();
  const QPointF c(civil->width() / 2.0, civil->height() / 2.0);
  // One notch towards the user: -120 is a standard wheel step downwards, so the bar's value has to
  // grow while the text of the box stays the same.
  QWheelEvent e(c, civil->mapToGlobal(c), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(civil, &e);
  QCOMPARE(civil->currentText(), status);
  QVERIFY(scroll->verticalScrollBar()->value() > at);
  QLineEdit* edit = field == "nome"        ? d.personCards[0].nome
                    : field == "profissao" ? d.personCards[0].profissao
                                           : d.personCards[0].endereco;
  d.activateWindow();
  typeInto(edit, QStringLiteral("x"));
  QTest::keyClick(edit, Qt::Key_Return);
  // An unchanged list shows that Return did not reach "+ Trecho", and the accepted result shows
  // that it did save. The name is filled in, so the check before saving raises no message.
  QCOMPARE(stretches(d), QStringLiteral("1-3"));
  QCOMPARE(responder.calls().size(), 0);
  QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TstConfrontantesDialog::captionAndHint_data() {
  QTest::addColumn<double>("scale");
  // The source travels as an int and is cast back in the test, so the enum needs no registration
  // as a meta type for the data table.
  QTest::addColumn<int>("from");  // MapScaleFrom::Source
  QTest::addColumn<QString>("caption");
  QTest::newRow("identification block")
      << 1000.0 << int(MapScaleFrom::Source::InfoBlock)
      << "Trechos referentes à escala 1:1000 (lida do Bloco de Identificação)";
  QTest::newRow("point labels")
      << 1000.0 << int(MapScaleFrom::Source::PointLabels)
      << "Trechos referentes à escala 1:1000 (a da Pontuação Automática ou Individual)";
  QTest::newRow("none")
      << 0.0 << int(MapScaleFrom::Source::None)
      << "Trechos referentes à escala 1:2000 (padrão: o desenho não tem escala no Bloco de "
         "Identificação nem na Pontuação)";
}

// The caption says where the scale came from; at 1366 px the minimap's hint is whole.
void TstConfrontantesDialog::captionAndHint() {
  QFETCH(double, scale);
  QFETCH(int, from);
  QFETCH(QString, caption);
  ConfrontantesDialog d(codes(4), {stretch(1, 2, "A"), stretch(2, 1, "B")}, scale, nullptr,
                        MapScaleFrom::Source(from));
  d.setPerimeter(square());
  d.resize(1366, 738);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  QCOMPARE(d.findChild<QLabel*>("scaleCaptionLabel")->text(), caption);
  auto* hint = d.findChild<QLabel*>("miniMapHint");
  QVERIFY(hint);
  QCOMPARE(hint->text(),
           QStringLiteral("Arraste um texto para posicionar • clique numa divisa para escolher o "
                          "trecho • duplo clique no texto: posição automática"));
  QVERIFY(hint->isVisible() && hint->wordWrap());
  // A wrapped label cuts off its last lines when it is lower than heightForWidth asks for at its
  // width. The check after it covers the other direction: the right edge, measured in the dialog,
  // must not lie outside it.
  QVERIFY2(hint->height() >= hint->heightForWidth(hint->width()),
           qPrintable(QStringLiteral("%1 × %2").arg(hint->width()).arg(hint->height())));
  QVERIFY(hint->mapTo(&d, QPoint(hint->width(), hint->height())).x() <= d.width());
}

QTEST_MAIN(TstConfrontantesDialog)
#include "tst_confrontantes_dialog.moc"
