// Placing a stamp: the sheet of key 203 at 1:2000 read back by Python against a2_pf3.json,
// the technician's texts from the settings, three undo steps; and the "Inserir Carimbo"
// command on the real window: sheet choice, start counts, capacity texts, keys, scale
// texts, Esc, Cancel and the inserted-stamp counter; the stamp printed under both themes.
#include <QtTest>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include "base/AppTheme.h"
#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "mainwindow/stamps/InsercaoCarimbo.h"
#include "mainwindow/stamps/UfDoCarimbo.h"
#include "tests/common/JsonOracle.h"
#include "tests/common/PaperInk.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// Looks only among visible top-level windows and goes by the title, so nullptr means closed or
// merely hidden while the pick waits. Tests that must tell the two apart keep the dialog's own
// pointer and ask it.
QDialog* stampDialog() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(top);
        d && d->isVisible() && d->windowTitle() == "Inserir Carimbo")
      return d;
  return nullptr;
}

// The scale box is looked up by being editable, not by object name as the sheet box is. A second
// editable combo box in the dialog would make this lookup ambiguous.
QComboBox* scaleBox(QDialog* d) {
  for (auto* c : d->findChildren<QComboBox*>())
    if (c->isEditable()) return c;
  return nullptr;
}

// Starts the command and picks the sheet (0-based item) in its dialog.
QDialog* openWithSheet(MainWindow& w, int item) {
  // The dialog is searched for right after the call, so the command has to return with it still
  // open. Were it to run its own modal loop here, nothing after this line would be reached. The
  // result may be nullptr, and the callers check it before use.
  w.activateInsertCarimbo();
  QDialog* d = stampDialog();
  if (d) d->findChild<QComboBox*>("carimboFolha")->setCurrentIndex(item);
  return d;
}

// Adds a single block holding one named owner per condition, in the order given. Call it before
// the command is started, since the dialog's start count is expected to follow the owners.
void owners(CadCanvas* c, const QList<int>& conditions) {
  CadCanvas::PropertyInfoBlock b;
  b.layer = "0";
  for (int i = 0; i < conditions.size(); ++i) {
    CadCanvas::PropertyInfoOwner o;
    o.nome = QStringLiteral("Dono %1").arg(i + 1);
    o.condicao = conditions.at(i);
    b.proprietarios << o;
  }
  c->infoBlocks.push_back(b);
}

// Compares the whole text, case and spaces included: "1 / 500" is not found inside a longer label.
// Each comparison adds 0 or 1.
int countText(const CadCanvas* c, const QString& text) {
  int n = 0;
  for (const auto& t : c->textLabels) n += t.text == text;
  return n;
}

}  // namespace

// There is no init or cleanup slot: each test makes its own canvas or window. The settings are
// what outlives a test, so those that depend on a key write or remove it first.
class TstInserirCarimbo : public QObject {
  Q_OBJECT
 private slots:
  void colocacao_data();
  void colocacao();
  void desfazer();
  void ufDoCarimbo_data();
  void ufDoCarimbo();
  void dialogo_data();
  void dialogo();
  void escalas_data();
  void escalas();
  void chaves_data();
  void chaves();
  void escECancelar();
  void desenhoFechadoNaEscolha();
  void preenchidoPeloBloco();
  void camadaDaFolha();
  void linhasDaIdentificacao_data();
  void linhasDaIdentificacao();
  void papelNosDoisTemas_data();
  void papelNosDoisTemas();
};

void TstInserirCarimbo::colocacao_data() {
  QTest::addColumn<QStringList>("settings");  // nome, titulo, crea, codigoIncra, credenciais
  QTest::addColumn<QStringList>("texts");     // name, title and CREA, INCRA as placed
  // The name loses its outer spaces, bare digits get "CREA: " in front, and the code's own lead-in
  // is dropped: "Credenciado INCRA: AB1" is placed as "Código INCRA: AB1".
  QTest::newRow("digits-only CREA")
      << QStringList{" Ana Lima ", "Eng. Agrimensora", "12345", "Credenciado INCRA: AB1", ""}
      << QStringList{"Ana Lima", "Eng. Agrimensora - CREA: 12345", "Código INCRA: AB1"};
  // The word is recognised whatever its case, so "crea-SP 9" is joined to the title without a
  // second "CREA:". The empty name leaves the template's placeholder standing.
  QTest::newRow("CREA already written")
      << QStringList{"", "Eng.", "crea-SP 9", "", ""}
      << QStringList{"Nome do Responsável Técnico", "Eng. - crea-SP 9", "Código INCRA:"};
  QTest::newRow("title alone") << QStringList{"", "Técnico", "", "", ""}
                               << QStringList{"Nome do Responsável Técnico", "Técnico",
                                              "Código INCRA:"};
  QTest::newRow("CREA alone") << QStringList{"", "", "77", "", ""}
                              << QStringList{"Nome do Responsável Técnico", "CREA: 77",
                                             "Código INCRA:"};
  // With no setting at all the three expected texts are the template's own, so the oracle maps
  // each placeholder to itself.
  QTest::newRow("nothing set") << QStringList{"", "", "", "", ""}
                               << QStringList{"Nome do Responsável Técnico",
                                              "Título - CREA:", "Código INCRA:"};
  // Nothing in the stamp's own settings: the memorial's credential lines name the technician,
  // as they do for the letters and the request.
  QTest::newRow("the memorial's credentials")
      << QStringList{"Ana Prado", "", "", "",
                     "Engenheiro Agrimensor - CREA: 1234567890/D\nCredenciado no INCRA - código "
                     "T6AB"}
      << QStringList{"Ana Prado", "Engenheiro Agrimensor - CREA: 1234567890/D",
                     "Código INCRA: T6AB"};
}

// Places the stamp, saves the drawing and lets a Python script compare the file with the template,
// so that the check does not rest on the program's own reader.
void TstInserirCarimbo::colocacao() {
  QFETCH(QStringList, settings);
  QFETCH(QStringList, texts);
  QSettings* s = MrvdFile::settings();
  const char* keys[] = {"Profissional/nome", "Profissional/titulo", "Profissional/crea",
                        "Profissional/codigoIncra", "Profissional/credenciais"};
  // All five keys are written even when the row's value is empty; otherwise a row would inherit
  // the technician of the one before.
  for (int i = 0; i < 5; ++i) s->setValue(keys[i], settings.at(i));
  CadCanvas c;
  // A centre of UTM size with a fractional part, so that a loss of precision in placing or saving
  // has digits to show up in. The same p goes to the script as cx and cy.
  const QPointF p(712345.678, 7654321.25);
  QVERIFY(insertCarimboA2PF(203, &c, p, 2000));
  QTemporaryDir dir;
  const QString path = dir.filePath("carimbo.mrvd");
  QString error;
  QVERIFY2(c.saveToFile(path, &error), qPrintable(error));
  QFile script(TestPaths::sourceDir() + "/tests/data/carimbo/conferir_insercao.py");
  QVERIFY(script.open(QIODevice::ReadOnly));
  // "texts" maps what the template says to what the drawing must say instead: the template's "1 /
  // 1.000" has to read "1 / 2.000" for D = 2000.
  const QJsonObject got =
      jsonOracle(QString::fromUtf8(script.readAll()),
                 {{"drawing", path},
                  {"template", TestPaths::sourceDir() + "/resources/carimbo/a2_pf3.json"},
                  {"D", 2000},
                  {"cx", p.x()},
                  {"cy", p.y()},
                  {"texts", QJsonObject{{"1 / 1.000", "1 / 2.000"},
                                        {"Nome do Responsável Técnico", texts.at(0)},
                                        {"Título - CREA:", texts.at(1)},
                                        {"Código INCRA:", texts.at(2)}}}});
  // Needed before the comparison below: a missing "errors" key also reads as an empty array, so a
  // script that reported nothing would otherwise pass.
  QVERIFY(got.contains("errors"));
  QCOMPARE(got.value("errors").toArray(), QJsonArray{});
  // Leaves no technician behind for the tests that follow.
  for (int i = 0; i < 5; ++i) s->remove(keys[i]);
}

// The three steps come off in the order hatches, texts, lines, and the counts after each undo show
// which step went.
void TstInserirCarimbo::desfazer() {
  CadCanvas c;
  // Pushed straight into the vectors, so undo knows nothing of it. Colour, layer and style run
  // parallel to the polylines and need one entry each to keep the indexes in step.
  c.polylines.push_back({{0, 0}, {1, 1}});  // there before, outside the history
  c.polylineColors.push_back(Qt::white);
  c.polylineLayers.push_back("0");
  c.polylineStyles.push_back({});
  QVERIFY(insertCarimboA2PF(101, &c, {0, 0}, 500));
  QVERIFY(c.textLabels.size() > 0 && c.hatches.size() > 0);
  QCOMPARE(countText(&c, "1 / 500"), 1);
  c.undo();
  QCOMPARE(int(c.hatches.size()), 0);
  QVERIFY(c.textLabels.size() > 0);
  c.undo();
  QCOMPARE(int(c.textLabels.size()), 0);
  c.undo();
  QCOMPARE(int(c.polylines.size()), 1);
  // The history is used up by now, so a further undo must leave the line that was there before the
  // stamp.
  c.undo();
  QCOMPARE(int(c.polylines.size()), 1);
  // Nothing is placed without a drawing, at a scale below 1 or from an invalid template.
  QVERIFY(!insertCarimboA2PF(203, nullptr, {0, 0}, 1000));
  // The hundreds of a key choose the sheet, as the rows further down show (101 A1, 201 A2, 301 A3,
  // 401 A4). Here 50 gives 0 and 903 gives 9, which no sheet has.
  QVERIFY(!insertCarimboA2PF(203, &c, {0, 0}, 0));
  QVERIFY(!insertCarimboA2PF(50, &c, {0, 0}, 1000));
  QVERIFY(!insertCarimboA2PF(903, &c, {0, 0}, 1000));
  // The refused calls must not leave a partly placed sheet: the count is still that of the line
  // from the start.
  QCOMPARE(int(c.polylines.size()), 1);
}

// An empty code stands for a state that could not be recognised.
void TstInserirCarimbo::ufDoCarimbo_data() {
  QTest::addColumn<QStringList>("states");
  QTest::addColumn<QString>("code");
  QTest::newRow("lower case with spaces") << QStringList{"  são paulo "} << "SP";
  QTest::newRow("accented") << QStringList{"Paraná"} << "PR";
  QTest::newRow("code in lower case") << QStringList{"go"} << "GO";
  QTest::newRow("unknown code") << QStringList{"XX"} << "";
  // Spaces at the ends are forgiven, as in the first row, but a doubled one inside the name is
  // not.
  QTest::newRow("doubled space") << QStringList{"SAO  PAULO"} << "";
  // "Atlantida" is no state and is passed over; "Bahia" is the first that is, so the later "SP"
  // has no say.
  QTest::newRow("first recognisable decides") << QStringList{"Atlantida", "Bahia", "SP"} << "BA";
  QTest::newRow("no block") << QStringList{} << "";
}

void TstInserirCarimbo::ufDoCarimbo() {
  QFETCH(QStringList, states);
  QFETCH(QString, code);
  CadCanvas c;
  // One block per state, in the row's order, because the order decides which state is taken.
  for (const QString& s : states) {
    CadCanvas::PropertyInfoBlock b;
    b.estado = s;
    c.infoBlocks.push_back(b);
  }
  // The leading :: reaches the function under test; without it the name would mean this slot.
  QCOMPARE(::ufDoCarimbo(&c), code);
  QCOMPARE(::ufDoCarimbo(nullptr), QString());
}

// An invalid QVariant stands for "no sheet stored", which is a different case from a stored number
// out of range: none gives A2, while 7 gives A1. The start count follows the named owners but
// stays within 1 to 99, so 0 owners give 1 and 120 give 99.
void TstInserirCarimbo::dialogo_data() {
  QTest::addColumn<QVariant>("storedSheet");
  QTest::addColumn<int>("namedOwners");
  QTest::addColumn<QString>("sheetText");
  QTest::addColumn<int>("startCount");
  QTest::newRow("stored 7 selects A1") << QVariant(7) << 0 << "A1 (841 × 594 mm)" << 1;
  QTest::newRow("none stored: A2") << QVariant() << 2 << "A2 (594 × 420 mm)" << 2;
  QTest::newRow("more than 99 owners") << QVariant(3) << 120 << "A3 (420 × 297 mm)" << 99;
}

void TstInserirCarimbo::dialogo() {
  QFETCH(QVariant, storedSheet);
  QFETCH(int, namedOwners);
  QFETCH(QString, sheetText);
  QFETCH(int, startCount);
  if (storedSheet.isValid())
    QSettings().setValue("Carimbo/folha", storedSheet);
  else
    QSettings().remove("Carimbo/folha");
  // The window is made and the owners added only after the setting is in place, because the dialog
  // takes both into account when it opens.
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  if (namedOwners > 0) owners(w->canvas(), QList<int>(namedOwners, 0));
  w->activateInsertCarimbo();
  QDialog* d = stampDialog();
  QVERIFY(d);
  auto* folha = d->findChild<QComboBox*>("carimboFolha");
  auto* count = d->findChild<QSpinBox*>("carimboProprietarios");
  auto* capacity = d->findChild<QLabel*>("carimboCapacidade");
  QVERIFY(folha && count && capacity);
  QCOMPARE(folha->currentText(), sheetText);
  QCOMPARE(count->value(), startCount);
  QCOMPARE(scaleBox(d)->currentText(), QStringLiteral("1:1000"));
  // Here the sheet is counted from 1, as in the stored setting; the combo box counts from 0.
  struct Case {
    int sheet, n;
    QString text;
  };
  // Owners fill the stamp first, then the separate table, and the rest goes to annex sheets. With
  // 20 owners on sheet 2 that is 12, then 6, then 2 on one annex sheet; on sheet 4 the table holds
  // 0, so 45 owners leave 41 for two annex sheets.
  for (const Case& k :
       {Case{1, 20,
             "12 no carimbo · 8 no quadro separado — capacidade da folha: 12 no carimbo + 18 no "
             "quadro"},
        Case{2, 20,
             "12 no carimbo · 6 no quadro separado · 2 em folha anexa (1 folha) — capacidade da "
             "folha: 12 no carimbo + 6 no quadro"},
        Case{4, 45,
             "4 no carimbo · 41 em folha anexa (2 folhas) — capacidade da folha: 4 no carimbo + 0 "
             "no quadro"},
        Case{3, 10,
             "6 no carimbo · 4 no quadro separado — capacidade da folha: 6 no carimbo + 4 no "
             "quadro"}}) {
    folha->setCurrentIndex(k.sheet - 1);
    // Both boxes are set before the text is read, so each case also shows that the label follows
    // later changes and not just the opening state.
    count->setValue(k.n);
    QCOMPARE(capacity->text(), k.text);
  }
  // Ends the command that is still open before the window goes out of scope.
  d->reject();
}

// Numbers are read the Brazilian way: the point groups thousands and the comma marks decimals. So
// "1:2.500" is 2500 and "1:3.000,0" is the whole 3000, while "1:2,5" is refused for its fraction.
void TstInserirCarimbo::escalas_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("denominator");  // 0: refused
  QTest::newRow("thousands point") << "1:2.500" << 2500;
  QTest::newRow("words and blanks") << "Escala 1 : 3000" << 3000;
  QTest::newRow("slash") << "1/3000" << 3000;
  QTest::newRow("bare number") << "3000" << 3000;
  QTest::newRow("not a scale") << "abc" << 0;
  QTest::newRow("zero") << "1:0" << 0;
  // 12345678901 is beyond a 32-bit int (at most 2147483647); it has to be refused, not wrapped
  // round to some other scale.
  QTest::newRow("eleven digits") << "1:12345678901" << 0;
  QTest::newRow("grouped thousands") << "1:2.000" << 2000;
  QTest::newRow("decimal comma") << "1:2,5" << 0;
  QTest::newRow("whole with a zero decimal") << "1:3.000,0" << 3000;
}

void TstInserirCarimbo::escalas() {
  QFETCH(QString, typed);
  QFETCH(int, denominator);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QDialog* d = openWithSheet(*w, 1);
  QVERIFY(d);
  scaleBox(d)->setEditText(typed);
  MrvdTestResponder r;
  // The answer is queued before the click because the message comes up during it, as the check of
  // calls() straight afterwards shows. For a valid scale none is queued.
  if (denominator == 0) r.button(QMessageBox::Ok);
  QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                    Qt::LeftButton);
  // A refused scale keeps the dialog open for correction and counts no stamp, so the test has to
  // close it itself.
  if (denominator == 0) {
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).title, QStringLiteral("Inserir Carimbo"));
    QCOMPARE(r.calls().at(0).text,
             QStringLiteral("Escala inválida — digite, por exemplo, 1:3000."));
    QVERIFY(d->isVisible());
    QCOMPARE(w->carimbosInseridos, 0);
    d->reject();
    return;
  }
  // The dialog hides after OK to free the drawing for the click that gives the sheet's centre.
  QVERIFY(!d->isVisible());
  QCOMPARE(WindowTest::history(*w).last(),
           QStringLiteral("Inserir Carimbo — clique no desenho para posicionar o centro da folha "
                          "(escala 1:%1). ESC volta pras "
                          "opções.")
               .arg(denominator));
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  // The counter is waited for, not read at once, as the command may finish only when the event
  // loop runs again.
  QTRY_COMPARE(w->carimbosInseridos, 1);
  // The placed text groups the thousands with a point whatever way the scale was typed: 3000 from
  // "1/3000" is looked for as "1 / 3.000".
  QCOMPARE(
      countText(c, "1 / " + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(denominator)),
      1);
  QCOMPARE(WindowTest::history(*w).last(),
           QStringLiteral("Inserir Carimbo — carimbo inserido. Use \"Bloco de Identificação\" "
                          "por cima dele pra preencher os dados."));
  // An insertion that succeeds must not also log the message of a cancelled one when the dialog is
  // dismissed.
  QVERIFY(WindowTest::history(*w).filter("cancelado").isEmpty());
  QTRY_VERIFY(stampDialog() == nullptr);
}

// The by-condition stamp is expected only in the first row: three signatures for three owners,
// each with a condition other than 0. Asking for two signatures, or having an owner with condition
// 0, gives the plain one.
void TstInserirCarimbo::chaves_data() {
  QTest::addColumn<QList<int>>("conditions");
  QTest::addColumn<int>("signatures");
  QTest::addColumn<bool>("byCondition");
  QTest::newRow("20203") << QList<int>{1, 2, 2} << 3 << true;
  QTest::newRow("202") << QList<int>{1, 2, 2} << 2 << false;
  QTest::newRow("no bare owner") << QList<int>{0, 2, 2} << 3 << false;
}

void TstInserirCarimbo::chaves() {
  QFETCH(QList<int>, conditions);
  QFETCH(int, signatures);
  QFETCH(bool, byCondition);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  owners(c, conditions);
  // The command is run twice on the same drawing to show that it can start again after an
  // insertion. Both stamps stay, so the counts after the loop are for two.
  for (int round = 1; round <= 2; ++round) {
    QDialog* d = openWithSheet(*w, 1);
    QVERIFY(d);
    // Replaces the start count taken from the owners, which is how the second row gets two
    // signatures for three owners.
    d->findChild<QSpinBox*>("carimboProprietarios")->setValue(signatures);
    QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    QTRY_COMPARE(w->carimbosInseridos, round);
    QTRY_VERIFY(stampDialog() == nullptr);
  }
  QCOMPARE(countText(c, "Usufrutuários:"), byCondition ? 2 : 0);
  // A stamp for three signatures carries two of these placeholders and one for two signatures
  // carries one; over two rounds that makes 4 and 2.
  QCOMPARE(countText(c, "3CPF nº") + countText(c, "2CPF nº"), signatures == 3 ? 4 : 2);
  // The combo item 1 is stored as 2, since the setting counts sheets from 1.
  QCOMPARE(QSettings().value("Carimbo/folha").toInt(), 2);
}

// Follows one dialog through OK, Esc and Cancel. Esc during the pick brings the same dialog back
// with its choices, and only Cancel ends the command.
void TstInserirCarimbo::escECancelar() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QDialog* d = openWithSheet(*w, 4);
  QVERIFY(d);
  d->findChild<QSpinBox*>("carimboProprietarios")->setValue(7);
  scaleBox(d)->setEditText("1:750");
  QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                    Qt::LeftButton);
  QVERIFY(!d->isVisible());
  // The key goes to the canvas, which is where the command waits for the pick; the dialog is
  // hidden at this point.
  QTest::keyClick(c, Qt::Key_Escape);
  QTRY_VERIFY(d->isVisible());
  QCOMPARE(WindowTest::history(*w).last(),
           QStringLiteral("Inserir Carimbo — voltando para as opções de modelo/escala."));
  // These three values differ from what the dialog offers at the start, so finding them again
  // shows that it was not reset.
  QCOMPARE(d->findChild<QComboBox*>("carimboFolha")->currentIndex(), 4);
  QCOMPARE(d->findChild<QSpinBox*>("carimboProprietarios")->value(), 7);
  QCOMPARE(scaleBox(d)->currentText(), QStringLiteral("1:750"));
  QCOMPARE(QSettings().value("Carimbo/folha").toInt(), 5);  // stored on OK
  QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                    Qt::LeftButton);
  QTRY_VERIFY(stampDialog() == nullptr);
  QCOMPARE(WindowTest::history(*w).last(), QStringLiteral("Inserir Carimbo — cancelado."));
  QCOMPARE(w->carimbosInseridos, 0);
  // Going back and cancelling leaves no text of the stamp in the drawing.
  QCOMPARE(int(c->textLabels.size()), 0);
}

void TstInserirCarimbo::desenhoFechadoNaEscolha() {
  // The drawing closed while the pick waits: the command ends, nothing is counted.
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // An unmodified drawing gives no reason to ask about saving, and no responder is set up here to
  // answer such a question.
  w->canvas()->modified = false;
  QDialog* d = openWithSheet(*w, 1);
  QVERIFY(d);
  // Turns null when the dialog is deleted. The plain pointer d would dangle then, so it must not
  // be used after the close.
  QPointer<QDialog> keep(d);
  QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                    Qt::LeftButton);
  QVERIFY(!d->isVisible());
  // The canvas goes away under a command that still waits for a click on it. From here the test
  // asks the window for its canvas again and keeps no pointer to the old one.
  w->documentArea->closeAllSubWindows();
  QTRY_VERIFY(w->canvas() == nullptr);
  QTRY_VERIFY(keep.isNull());
  QCOMPARE(WindowTest::history(*w).last(), QStringLiteral("Inserir Carimbo — cancelado."));
  QCOMPARE(w->carimbosInseridos, 0);
}

void TstInserirCarimbo::preenchidoPeloBloco() {
  // The placed stamp's placeholders are the ones the identification block fills.
  CadCanvas c;
  // Key 203 has three signatures, one for each of the three owners below, so no signature
  // placeholder should be left over.
  QVERIFY(insertCarimboA2PF(203, &c, {0, 0}, 1000));
  CadCanvas::PropertyInfoBlock b;
  b.imovel = "Sítio Boa Vista";
  b.escala = "1:1.000";
  for (int i = 1; i <= 3; ++i) {
    CadCanvas::PropertyInfoOwner o;
    o.nome = QStringLiteral("Dono %1").arg(i);
    // Pads the number with zeros to 11 digits: 2 becomes "00000000002", which is looked for below.
    o.cpfCnpj = QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0'));
    b.proprietarios << o;
  }
  c.infoBlocks.push_back(b);
  // The block has to be in the list first, because this call addresses it by index 0. It is the
  // step that puts the block's data into the stamp's texts.
  c.setInfoBlockData(0, b, false);
  QCOMPARE(countText(&c, "Sítio Boa Vista"), 1);
  QCOMPARE(countText(&c, "Dono 1"), 2);  // the heading and the first signature
  QCOMPARE(countText(&c, "Dono 3"), 1);
  QCOMPARE(countText(&c, "00000000002"), 1);
  // The scale now reads as the block writes it, with a colon, not as the "1 / 1.000" form used at
  // insertion.
  QCOMPARE(countText(&c, "1:1.000"), 1);
  // Counts cannot be negative, so a sum of 0 means that none of the three placeholders survived.
  QCOMPARE(
      countText(&c, "Sem Denominação") + countText(&c, "Proprietario01") + countText(&c, "3CPF nº"),
      0);
}

// The sheet's layer as the layers panel lists it: "FOLHA" (a few A2 outlines on "0").
void TstInserirCarimbo::camadaDaFolha() {
  CadCanvas c;
  QVERIFY(insertCarimboA2PF(203, &c, {0, 0}, 1000));
  QSet<QString> layers;
  for (const QString& l : c.polylineLayers) layers << l;
  for (const auto& t : c.textLabels) layers << t.layer;
  for (const auto& h : c.hatches) layers << h.layer;
  // Comparing whole sets catches a stray layer as well as a missing one, over lines, texts and
  // hatches together.
  QCOMPARE(layers, (QSet<QString>{"FOLHA", "0"}));
  QVERIFY(c.layerVisible.contains(QStringLiteral("FOLHA")));
  QVERIFY(!c.layerVisible.contains(QStringLiteral("FOLHA_")));
}

void TstInserirCarimbo::linhasDaIdentificacao_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("A2") << 201;
  QTest::newRow("A1") << 101;
}

// The identification box filled from a block, painted: every caption stands clear of the
// value of the row above by about as much as the other rows of its column give (the ink of
// each text found by PIL as the difference of the picture with and without it). "Data:" and
// "Escala:" were squeezed under the area and perimeter.
void TstInserirCarimbo::linhasDaIdentificacao() {
  QFETCH(int, key);
  CadCanvas c;
  // The pictures take the canvas size, so this fixes their pixels and with them the gaps measured
  // below.
  c.resize(1000, 600);
  QVERIFY(insertCarimboA2PF(key, &c, {0, 0}, 1000));
  CadCanvas::PropertyInfoBlock b;
  b.imovel = "Sítio Boa Vista";
  b.ccir = "950.041.123.456-7";
  b.municipioComarca = "Itapeva";
  b.estado = "São Paulo";
  b.cep = "18400-000";
  b.localizacao = "Bairro dos Pires";
  b.matricula = "12345";
  b.finalidade = "Georreferenciamento";
  b.areaTotal = "5,7251ha | 57.251,12m²";
  b.perimetro = "1.002,35 m";
  b.escala = "1:1.000";
  b.data = "12/03/2026";
  CadCanvas::PropertyInfoOwner owner;
  owner.nome = "José da Silva";
  b.proprietarios << owner;
  c.infoBlocks.push_back(b);
  c.setInfoBlockData(0, b, false);
  // Caption, then the value of the row above it.
  const QList<QPair<QString, QString>> rows{{"Proprietário(a):", "Sítio Boa Vista"},
                                            {"Município/Comarca:", "José da Silva"},
                                            {"CEP:", "Itapeva"},
                                            {"Matrícula:", "18400-000"},
                                            {"Área Total:", "12345"},
                                            {"Escala:", "5,7251ha | 57.251,12m²"},
                                            {"Localização:", "São Paulo"},
                                            {"Finalidade:", "Bairro dos Pires"},
                                            {"Perímetro:", "Georreferenciamento"},
                                            {"Data:", "1.002,35 m"}};
  // Gives the first label with exactly this text, or -1. The block's values are all different, so
  // each one leads to its own label.
  const auto indexOf = [&](const QString& text) {
    for (int i = 0; i < int(c.textLabels.size()); ++i)
      if (c.textLabels[std::size_t(i)].text == text) return i;
    return -1;
  };
  const int area = indexOf("5,7251ha | 57.251,12m²");
  QVERIFY(area >= 0);
  const CadCanvas::TextLabel& anchor = c.textLabels[std::size_t(area)];
  // The stamp's size is taken from the height of the area text, 4 at full size. The window below
  // grows and shrinks with it and so frames the same rows on either sheet.
  const double k = anchor.height / 4;  // 0.8 on the A4 and A3 stamps
  c.zoomToWorldRect(QRectF(anchor.x - 8 * k, anchor.y - 15 * k, 170 * k, 85 * k));
  QTemporaryDir dir;
  const auto paint = [&](const QString& name) {
    QImage img(c.size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    c.paintScene(p);
    // The painter has to let go of the image before it is saved.
    p.end();
    return img.save(dir.filePath(name));
  };
  QVERIFY(paint("todos.png"));
  QStringList texts;
  for (const auto& r : rows) texts << r.first << r.second;
  texts.removeDuplicates();
  // This k numbers the pictures and hides the scale factor k above. It is the text's position in
  // texts, which is how the script's results are matched to the rows later.
  for (int k = 0; k < texts.size(); ++k) {
    const int i = indexOf(texts[k]);
    QVERIFY2(i >= 0, qPrintable(texts[k]));
    const QString was = c.textLabels[std::size_t(i)].text;
    // Only the text is emptied and the label stays, so the indexes hold. It is put back after
    // painting, so that each picture lacks exactly one text.
    c.textLabels[std::size_t(i)].text = QString();
    QVERIFY(paint(QStringLiteral("sem%1.png").arg(k)));
    c.textLabels[std::size_t(i)].text = was;
  }
  // The top and bottom pixel rows of each text's ink.
  const QJsonObject o = RunTool::pythonJson(QStringLiteral(R"(
import sys, json
from PIL import Image, ImageChops
d, n = sys.argv[1], int(sys.argv[2])
full = Image.open(d + '/todos.png').convert('RGB')
out = {}
for k in range(n):
    box = ImageChops.difference(full, Image.open(d + '/sem%d.png' % k).convert('RGB')).getbbox()
    out[str(k)] = [box[1], box[3]] if box else None
print(json.dumps(out))
)"),
                                            {dir.path(), QString::number(texts.size())});
  QVERIFY(!o.isEmpty());
  QList<int> gaps;
  QStringList seen;
  for (const auto& r : rows) {
    const QJsonArray caption = o.value(QString::number(texts.indexOf(r.first))).toArray();
    const QJsonArray above = o.value(QString::number(texts.indexOf(r.second))).toArray();
    // A text that changed no pixel comes back as null and reads as an empty array, so it fails
    // here by name instead of giving a false gap of 0.
    QVERIFY2(caption.size() == 2 && above.size() == 2, qPrintable(r.first));
    // The box's lower edge is the first row past the ink, so the difference is the number of blank
    // rows: a value ending at 100 and a caption starting at 112 give 12. Overlapping texts give a
    // negative gap.
    gaps << caption[0].toInt() - above[1].toInt();
    seen << QStringLiteral("%1 %2").arg(r.first).arg(gaps.last());
  }
  // Against the other rows of the same column (the first six rows are the left column).
  for (int r = 0; r < int(gaps.size()); ++r) {
    const int from = r < 6 ? 0 : 6, to = r < 6 ? 6 : int(gaps.size());
    int least = 1 << 30;
    // The yardstick is the smallest gap in the column, leaving out the row being judged and the
    // column's last row. That last row, "Escala:" or "Data:", is itself judged but never lowers
    // the measure for others.
    for (int q = from; q < to; ++q)
      if (q != r && q != to - 1) least = std::min(least, gaps[q]);
    // At least 80% of the yardstick is required, in whole numbers: with least = 10 a gap of 8
    // passes and 7 fails. The yardstick must itself exceed 3 pixels, or a column squeezed
    // throughout would pass.
    QVERIFY2(least > 3 && gaps[r] * 10 >= least * 8, qPrintable(seen.join(", ")));
  }
}

void TstInserirCarimbo::papelNosDoisTemas_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("sheet");  // QPageSize::PageSizeId
  QTest::newRow("A4 vertical") << 401 << int(QPageSize::A4);
  QTest::newRow("A3") << 301 << int(QPageSize::A3);
}

// Paper whatever the look: a stamp filled from its identification block and printed at its
// scale under the dark and under the classic theme gives the same pages, every word of it in
// the default colour inked dark.
void TstInserirCarimbo::papelNosDoisTemas() {
  QFETCH(int, key);
  QFETCH(int, sheet);
  CadCanvas c;
  QVERIFY(insertCarimboA2PF(key, &c, {0, 0}, 1000));
  CadCanvas::PropertyInfoBlock b;
  b.imovel = "Sítio Boa Vista";
  b.municipioComarca = "Itapeva";
  b.estado = "São Paulo";
  b.matricula = "12345";
  b.areaTotal = "5,7251ha | 57.251,12m²";
  b.perimetro = "1.002,35 m";
  b.escala = "1:1.000";
  b.data = "12/03/2026";
  CadCanvas::PropertyInfoOwner owner;
  owner.nome = "José da Silva";
  b.proprietarios << owner;
  c.infoBlocks.push_back(b);
  c.setInfoBlockData(0, b, false);
  QTemporaryDir dir;
  QStringList files;
  // The dark theme comes first, so files[0] is the dark print and files[1] the classic one. The
  // stamp is filled once, before the loop, so the theme is what differs between the two prints.
  for (const bool dark : {true, false}) {
    applyApplicationTheme(dark);
    files << dir.filePath(QStringLiteral("tema%1.pdf").arg(dark));
    // Made anew on each turn and destroyed at its end, so both PDF files are complete before they
    // are compared.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(files.last());
    printer.setPageSize(QPageSize(QPageSize::PageSizeId(sheet)));
    // Whole-number division leaves the sheet: 401 / 100 is 4 and prints upright, 301 / 100 is 3
    // and prints across.
    printer.setPageOrientation(key / 100 == 4 ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer.setFullPage(true);
    QVERIFY(c.printDrawing(printer, 1000, QRectF()));
  }
  // The technician's texts keep the template's placeholder colour on purpose.
  QStringList ownColour;
  // Split into single words because the comparison takes a list of words. Those set in any colour
  // other than the default are passed on as having their own.
  for (const auto& t : c.textLabels)
    if (t.color != QColor(QStringLiteral("#d7dde5")))
      ownColour << t.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // An empty list would mean that the template's own colour was lost on the way into the drawing.
  QVERIFY(!ownColour.isEmpty());
  // An empty result means that the two prints agree; otherwise it carries the reason, which
  // becomes the test's message.
  const QString failure = PaperInk::compareThemes(files[0], files[1], 40, 150, ownColour);
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Supplies main() with the application object the widgets need. The .moc include after it has to
// stay, because a class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TstInserirCarimbo)
#include "tst_inserir_carimbo.moc"
