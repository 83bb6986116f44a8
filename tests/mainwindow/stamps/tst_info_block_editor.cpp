// The identification block editor on the real window, opened by a double click on the
// block: the typing forms, the owner rows and their badges, "E OUTROS", area and perimeter
// from a clicked outline (measured by shapely, written by babel's pt_BR form), OK,
// "Excluir", "Cancelar" and undo, the stored date, the model file buttons, and a block
// deleted, moved or its drawing closed while the editor is open.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "base/MrvdTestResponder.h"
#include "mainwindow/documents/RequerimentoDialog.h"
#include "mainwindow/stamps/CamposFormatados.h"
#include "mainwindow/stamps/InfoBlockEditor.h"
#include "mainwindow/stamps/MrvdInfo.h"
#include "mainwindow/stamps/Proprietarios.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/JsonOracle.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/stamps/InfoBlockDescribe.h"
#include "tests/mainwindow/stamps/InfoBlockOpen.h"

namespace {

using Block = CadCanvas::PropertyInfoBlock;
using Owner = CadCanvas::PropertyInfoOwner;

// The default condicao of 0 is shown as "Proprietário" in the editor's rows; 2 is shown as
// "Usufrutuário".
Owner owner(const QString& nome, const QString& doc, int condicao = 0) {
  Owner o;
  o.nome = nome;
  o.cpfCnpj = doc;
  o.condicao = condicao;
  return o;
}

// Turns a block into a list of lines, so that one QCOMPARE covers many fields and a failure names
// the first line that differs. Owner lines start at index 17.
QStringList describe(const Block& b) {
  return InfoBlockDescribe::block(b);
}

// Fills the personal data only. A holder also needs the marital status, address and share that
// selos adds before faltandoDetentor finds nothing missing.
Requerimento::Pessoa fullPerson(const QString& nome, const QString& cpf) {
  Requerimento::Pessoa p;
  p.nome = nome;
  p.cpf = cpf;
  p.rg = "MG-1";
  p.nacionalidade = "brasileira";
  p.profissao = "agricultora";
  p.email = "a@b.c";
  p.filiacao = "Pai e Mãe";
  return p;
}

// A block at (x, y) on layer "0", added to the drawing, and the editor opened on it by a
// double click on its mark.
InfoBlockEditor* openOn(CadCanvas* c, const Block& b) {
  // The block goes straight into the container instead of through the placing command, so the
  // editor treats it as an existing block. Callers check the returned pointer before using it.
  c->infoBlocks.push_back(b);
  c->update();
  return InfoBlockOpen::at(c, QPointF(b.x, b.y));
}

// Tests that open a second block in the same drawing pass another position, so that the double
// click lands on the intended mark.
Block placed(double x = 10, double y = 20) {
  Block b;
  b.x = x;
  b.y = y;
  b.layer = "0";
  return b;
}

// Joins each row as name|document label|document|condition|badge|badge tooltip. The badge is the
// raw rich text of its label, colour included.
QStringList rowTexts(const InfoBlockEditor& e) {
  QStringList out;
  for (const auto& r : e.rows)
    out << r.nome->text() + "|" + r.rotulo->text() + "|" + r.cpfCnpj->text() + "|" +
               r.condicao->currentText() + "|" + r.qualificacao->text() + "|" +
               r.qualificacao->toolTip();
  return out;
}

}  // namespace

// The tests drive the real window with mouse and key events, then compare three things: the
// editor's widgets, the blocks stored in the canvas and the lines added to the command history.
// The editor works on its own copy of the texts, so most tests check both what the form shows and
// what the drawing holds before and after OK. Message boxes and file dialogs are answered by a
// MrvdTestResponder that must exist before the click that opens them.
class TstInfoBlockEditor : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void formatar_data();
  void formatar();
  void camposDoFormulario();
  void donosDoDesenhoEOk();
  void selos();
  void eOutros_data();
  void eOutros();
  void perimetro_data();
  void perimetro();
  void perimetroCancelado();
  void dataGuardadaEOk();
  void excluirCancelarDesfazer();
  void novoCancelado_data();
  void novoCancelado();
  void blocoApagadoOuMovido_data();
  void blocoApagadoOuMovido();
  void desenhoFechado();
  void donosDoDesenhoDoEditor();
  void modeloSalvarImportar();

 private:
  std::unique_ptr<MainWindow> w;
  CadCanvas* c = nullptr;
};

// Runs before every test and every data row, so no block, owner list or history line carries over
// from one to the next.
void TstInfoBlockEditor::init() {
  w = WindowTest::makeWindow();
  QVERIFY(w);
  c = w->canvas();
  QVERIFY(c);
}

// c still holds the old address after this and gets a new one only in the next init, so nothing in
// between may use it.
void TstInfoBlockEditor::cleanup() {
  w.reset();
}  // open editors are the window's children

// The cursor columns count characters in the plain text, with the "|" marks taken out.
void TstInfoBlockEditor::formatar_data() {
  QTest::addColumn<int>("tipo");  // 0 document, 1 CCIR
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("cursorIn");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("cursorOut");
  QTest::addColumn<QString>("label");
  // Eleven digits are grouped 3.3.3-2 as a CPF. The cursor moves from 11 to 14 because three
  // separators were added before it.
  QTest::newRow("cpf in one run") << 0 << "12345678901" << 11 << "123.456.789-01" << 14
                                  << "CPF nº:";
  QTest::newRow("cnpj in one run")
      << 0 << "12345678000190" << 14 << "12.345.678/0001-90" << 18 << "CNPJ nº:";
  // Fourteen digits are the most a document holds; the extra one is cut, and the cursor ends after
  // the last character kept.
  QTest::newRow("fifteenth digit dropped")
      << 0 << "123456780001901" << 15 << "12.345.678/0001-90" << 18 << "CNPJ nº:";
  QTest::newRow("no digits") << 0 << "abc" << 2 << "" << 0 << "CPF/CNPJ:";
  // The cursor follows the digits, not the character index. Four digits stand before it, and in
  // "123.456.789-01" the fourth digit ends at position 5, after the added point.
  QTest::newRow("cursor after the fourth digit")
      << 0 << "1234|5678901" << 4 << "123.4|56.789-01" << 5 << "CPF nº:";
  QTest::newRow("cursor in front of everything") << 0 << "12345" << 0 << "123.45" << 0 << "CPF nº:";
  // The escapes are 1, 2, 3 and 4 in another script. They count as digits and are rewritten in
  // ASCII.
  QTest::newRow("other script digits")
      << 0 << QString::fromUtf8("\u0661\u0662\u0663\u0664") << 4 << "123.4" << 5 << "CPF nº:";
  QTest::newRow("ccir thirteen digits")
      << 1 << "1234567890123" << 13 << "123.456.789.012-3" << 17 << "";
  // Formatting twice changes nothing. Position 6 has five digits before it, "123.45", and the same
  // five digits end at 6 again.
  QTest::newRow("ccir already formatted")
      << 1 << "123.456.789.012-3" << 6 << "123.456.789.012-3" << 6 << "";
}

void TstInfoBlockEditor::formatar() {
  QFETCH(int, tipo);
  QFETCH(QString, typed);
  QFETCH(int, cursorIn);
  QFETCH(QString, shown);
  QFETCH(int, cursorOut);
  QFETCH(QString, label);
  // "|" in a row marks where the cursor stands and is not part of the text.
  const QString text = QString(typed).remove(QLatin1Char('|'));
  const QString expected = QString(shown).remove(QLatin1Char('|'));
  QLineEdit field;
  field.setText(text);
  field.setCursorPosition(cursorIn);
  CamposFormatados::formatarCampo(
      &field, tipo == 0 ? CamposFormatados::Tipo::CpfCnpj : CamposFormatados::Tipo::Ccir);
  QCOMPARE(field.text(), expected);
  QCOMPARE(field.cursorPosition(), cursorOut);
  // The label is chosen from the text after formatting. The CCIR has no such label, so its rows
  // leave the column empty.
  if (tipo == 0) QCOMPARE(CamposFormatados::rotuloDocumento(field.text()), label);
}

void TstInfoBlockEditor::camposDoFormulario() {
  // The block holds a bare scale and an ungrouped CCIR, to show that stored texts are brought to
  // their display form when the editor opens, not only when typed.
  Block b = placed();
  b.escala = "2500";
  b.cns = "12.000-6";
  b.ccir = "9876543210987";
  InfoBlockEditor* e = openOn(c, b);
  QVERIFY(e);
  // The block has no map type, so the form proposes this one.
  QCOMPARE(e->tipoMapa->currentText(), QStringLiteral("Mapa Georreferenciado"));
  QCOMPARE(e->escala->text(), QStringLiteral("1:2.500"));
  QCOMPARE(e->ccir->text(), QStringLiteral("987.654.321.098-7"));
  QCOMPARE(e->cns->text(), QStringLiteral("12.000-6"));
  QVERIFY(e->semProprietarios->isVisible());
  QCOMPARE(e->bioma->toolTip(),
           QStringLiteral("Bioma do imóvel (IBGE — Limite dos Biomas 1:250.000): escreva o nome, "
                          "ex.: Mata Atlântica."));
  // Typing as a user does: the CCIR regroups on every key, CNS and scale when editing ends.
  e->ccir->clear();
  e->ccir->setFocus();
  QTest::keyClicks(e->ccir, "12345678901234");
  // Unlike a document number, a fourteenth CCIR digit is kept, after the dash.
  QCOMPARE(e->ccir->text(), QStringLiteral("123.456.789.012-34"));
  struct Case {
    QString typed, shown;
  };
  // A field reports the end of editing when it loses the focus, and focus changes reach it
  // reliably only in the active window. Without this the CNS and scale checks below could see the
  // raw text.
  QApplication::setActiveWindow(e);
  QVERIFY(QTest::qWaitForWindowActive(e, TimeScale::timeout(5000)));
  // Only six digits make a CNS: "120006" becomes 12.000-6, while four or seven digits stay as
  // typed, and an already grouped number is not changed.
  for (const Case& k : {Case{"120006", "12.000-6"}, Case{"1200", "1200"},
                        Case{"1200067", "1200067"}, Case{"12.000-6", "12.000-6"}}) {
    e->cns->clear();
    e->cns->setFocus();
    QTest::keyClicks(e->cns, k.typed);
    e->bioma->setFocus();  // editing ends when the field loses the focus
    QCOMPARE(e->cns->text(), k.shown);
  }
  e->escala->clear();
  e->escala->setFocus();
  // The field uses the same reading as a stored scale: the label is dropped, the slash becomes a
  // colon and 3000 is grouped.
  QTest::keyClicks(e->escala, "Escala: 1/3000");
  e->bioma->setFocus();
  QCOMPARE(e->escala->text(), QStringLiteral("1:3.000"));
  // The stamp's scale text wins over the block's.
  e->reject();
  // The infoRole marks this text as the stamp's scale; its "1 / 1.000" reaches the field as
  // 1:1.000.
  CadCanvas::TextLabel t;
  t.text = "1 / 1.000";
  t.infoRole = "escala";
  c->textLabels.push_back(t);
  InfoBlockEditor* e2 = openOn(c, placed(50, 50));
  QVERIFY(e2);
  QCOMPARE(e2->escala->text(), QStringLiteral("1:1.000"));
}

// The block has no owners of its own, so the rows come from the drawing's owner list. One holder
// with a spouse gives two rows, and OK must write both to the block and still hand them back as
// one married holder.
void TstInfoBlockEditor::donosDoDesenhoEOk() {
  Requerimento::Data d;
  Requerimento::Detentor h;
  h.titular = fullPerson("Ana Souza", "111.222.333-44");
  h.conjuge.nome = "Beto Souza";
  // Left without separators on purpose: the block stores the document as the owner list has it,
  // not regrouped.
  h.conjuge.cpf = "55566677788";
  h.percentual = 100;
  d.detentores = {h};
  c->requerimentoCri = Requerimento::toJson(d);
  InfoBlockEditor* e = openOn(c, placed());
  QVERIFY(e);
  QCOMPARE(e->rows.size(), 2);
  QVERIFY(!e->semProprietarios->isVisible());
  QTest::mouseClick(e->ok, Qt::LeftButton);
  QTRY_VERIFY(!e->isVisible());
  const Block stored = c->infoBlockAt(0);
  // mid(17) skips the lines of the block's own fields and leaves one line per owner.
  QCOMPARE(describe(stored).mid(17),
           (QStringList{"Ana Souza|111.222.333-44|0|pf||", "Beto Souza|55566677788|0|pf||"}));
  // Handed back as the drawing's owner list: still one married holder.
  const auto holders = Requerimento::fromJson(c->requerimentoCri).detentores;
  QCOMPARE(holders.size(), 1);
  QCOMPARE(holders.at(0).conjuge.nome, QStringLiteral("Beto Souza"));
  // The RG has no place in the editor's rows. It survives only if OK updates the existing holder
  // instead of building a new one from the rows.
  QCOMPARE(holders.at(0).titular.rg, QStringLiteral("MG-1"));
  // One OK writes one history line, even though both the block and the owner list were stored.
  QCOMPARE(WindowTest::history(*w).filter("Bloco de Identificação atualizado").size(), 1);
}

// The editor of one drawing, another drawing active: "Editar proprietários..." opens and stores
// the owners of the editor's drawing, never the active one's.
void TstInfoBlockEditor::donosDoDesenhoDoEditor() {
  // The owners exist only in the block here; the drawing's own owner list stays empty until the
  // dialog is confirmed.
  Block a = placed();
  a.imovel = "Sítio A";
  a.proprietarios = {owner("Ana Prado", "123.456.789-09")};
  InfoBlockEditor* e = openOn(c, a);
  QVERIFY(e);
  // The new drawing becomes the active one, while c and the open editor stay with the first.
  w->newDrawing();
  CadCanvas* other = w->canvas();
  QVERIFY(other && other != c);
  Block b = placed();
  b.imovel = "Fazenda B";
  b.proprietarios = {owner("Rui Lima", "987.654.321-00")};
  other->infoBlocks.push_back(b);
  QDialog* found = nullptr;
  // The hook must be set before the click. It finds the dialog by its title, which carries the
  // property name of the editor's block, "Sítio A", and not "Fazenda B".
  WindowTest::onNextDialog(QStringLiteral("Inserir Proprietários — Sítio A"),
                           [&](QDialog* d) { found = d; });
  QTest::mouseClick(e->editarProprietarios, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(found, TimeScale::timeout(10000));
  // The title matched above is what justifies this cast; the pointer comes in as a plain QDialog.
  auto* dlg = static_cast<RequerimentoDialog*>(found);
  QCOMPARE(dlg->data().detentores.size(), 1);
  QCOMPARE(dlg->data().detentores.at(0).titular.nome, QStringLiteral("Ana Prado"));
  dlg->definirCampo("reqNome", "Ana Prado Souza");
  found->findChild<QPushButton*>("primaryButton")->click();
  // Waits until the first drawing has an owner list, since the dialog's result may be stored after
  // the click returns.
  QTRY_VERIFY_WITH_TIMEOUT(!Requerimento::fromJson(c->requerimentoCri).detentores.isEmpty(),
                           TimeScale::timeout(5000));
  QCOMPARE(Requerimento::fromJson(c->requerimentoCri).detentores.at(0).titular.nome,
           QStringLiteral("Ana Prado Souza"));
  // The active drawing must be untouched both in its owner list and in its block.
  QVERIFY(other->requerimentoCri.isEmpty());
  QCOMPARE(other->infoBlockAt(0).proprietarios.at(0).nome, QStringLiteral("Rui Lima"));
}

// The badge of a row tells whether the matching holder in the drawing's list has all its data: a
// check mark when complete, a warning with the missing items when not, and nothing when no holder
// matches.
void TstInfoBlockEditor::selos() {
  Requerimento::Data d;
  Requerimento::Detentor full;
  full.titular = fullPerson("Carla Dias", "99988877766");
  full.estadoCivil = "solteira";
  full.endereco = "Rua 1";
  full.percentual = 50;
  // Guards the set-up: if another required item were added, this would fail here and not as a
  // puzzling badge further down.
  QVERIFY(Requerimento::faltandoDetentor(full).isEmpty());
  Requerimento::Detentor partial;
  partial.titular.nome = "Davi Lima";
  partial.percentual = 50;
  Requerimento::Detentor noName;  // a document but no name never matches
  noName.titular.cpf = "12312312312";
  d.detentores = {full, partial, noName};
  c->requerimentoCri = Requerimento::toJson(d);
  // The first filled block decides who the owners are; the edited one is the second.
  Block first = placed(700, 700);
  first.proprietarios = {owner("Carla Dias", "999.888.777-66"), owner("Davi Lima", "")};
  c->infoBlocks.push_back(first);
  Block b = placed();
  // Four ways to match. The first owner has another name but the digits of Carla's document, so
  // the document decides and separators don't count. The second has no document and matches by
  // name, whatever the case. The third has only the document of the nameless holder. The last is
  // blank and gets no row, so four owners give three rows.
  b.proprietarios = {owner("Outro Nome", "999.888.777-66"), owner("DAVI lima", ""),
                     owner("Ninguém", "123.123.123-12"), owner("", "")};
  InfoBlockEditor* e = openOn(c, b);
  QVERIFY(e);
  // The tooltip must list the same items as faltandoDetentor, so the expected text is taken from
  // it and not written out.
  const QString missing = Requerimento::faltandoDetentor(partial).join("; ");
  QVERIFY(!missing.isEmpty());
  QCOMPARE(rowTexts(*e), (QStringList{"Outro Nome|CPF nº:|999.888.777-66|Proprietário|<span "
                                      "style='color:#3f8f22'>✔</span>|Qualificação completa",
                                      "DAVI lima|CPF/CNPJ:||Proprietário|<span "
                                      "style='color:#f2994a'>⚠</span>|Qualificação — falta: " +
                                          missing,
                                      "Ninguém|CPF nº:|123.123.123-12|Proprietário||"}));
  // The rows only show the owners. Changing them goes through "Editar proprietários...", so that
  // the drawing's list and the block don't drift apart.
  for (const auto& r : e->rows) {
    QVERIFY(r.nome->isReadOnly());
    QVERIFY(r.cpfCnpj->isReadOnly());
    QVERIFY(!r.condicao->isEnabled());
  }
}

// "E OUTROS" makes sense from three owners on. With two, the box is hidden and OK stores false,
// although the block came with true.
void TstInfoBlockEditor::eOutros_data() {
  QTest::addColumn<int>("owners");
  QTest::addColumn<bool>("shown");
  QTest::addColumn<bool>("stored");
  QTest::newRow("two owners") << 2 << false << false;
  QTest::newRow("three owners") << 3 << true << true;
}

void TstInfoBlockEditor::eOutros() {
  QFETCH(int, owners);
  QFETCH(bool, shown);
  QFETCH(bool, stored);
  Block b = placed();
  // The blanks around each name check that the box's text trims it: " Dono 1 " is shown as "Dono 1
  // E OUTROS".
  for (int i = 0; i < owners; ++i)
    b.proprietarios << owner(QStringLiteral(" Dono %1 ").arg(i + 1), QString::number(i + 1));
  b.proprietario1EOutros = true;
  InfoBlockEditor* e = openOn(c, b);
  QVERIFY(e);
  QCOMPARE(e->eOutros->isVisible(), shown);
  // The box keeps the block's value even while hidden, so what OK stores can't be taken from the
  // check mark alone; the number of owners counts too.
  QCOMPARE(e->eOutros->isChecked(), true);
  QCOMPARE(
      e->eOutros->text(),
      QStringLiteral(
          "Mostrar \"Dono 1 E OUTROS\" no cabeçalho do carimbo (não muda a lista de assinaturas)"));
  QTest::mouseClick(e->ok, Qt::LeftButton);
  QTRY_COMPARE(c->infoBlockAt(0).proprietario1EOutros, stored);
}

// An outline is closed when its last vertex repeats the first. Only then is there an area to
// calculate.
void TstInfoBlockEditor::perimetro_data() {
  QTest::addColumn<QList<QPointF>>("vertices");
  QTest::addColumn<bool>("closed");
  QTest::newRow("100 m square")
      << QList<QPointF>{{1000, 1000}, {1100, 1000}, {1100, 1100}, {1000, 1100}, {1000, 1000}}
      << true;
  QTest::newRow("closed triangle")
      << QList<QPointF>{{1000, 1000}, {1123.45, 1000}, {1050.5, 1077.7}, {1000, 1000}} << true;
  // The last vertex is 0.02 m from the first. That is close on the screen, but the outline still
  // counts as open.
  QTest::newRow("triangle 2 cm off")
      << QList<QPointF>{{1000, 1000}, {1123.45, 1000}, {1050.5, 1077.7}, {1000.02, 1000}} << false;
}

void TstInfoBlockEditor::perimetro() {
  QFETCH(QList<QPointF>, vertices);
  QFETCH(bool, closed);
  c->addPolylines({std::vector<QPointF>(vertices.begin(), vertices.end())}, "0", true);
  Block b = placed(1050, 1050);
  // A marker text: after picking an open outline the area field must still show it, because only
  // the perimeter is replaced.
  b.areaTotal = "antes";
  InfoBlockEditor* e = openOn(c, b);
  QVERIFY(e);
  // Taken before the button is pressed, so that newLines returns both the prompt and the result of
  // this pick.
  const int before = int(WindowTest::history(*w).size());
  QTest::mouseClick(e->selecionarPerimetro, Qt::LeftButton);
  // The editor hides during the pick, otherwise it could cover the drawing and take the click.
  QVERIFY(!e->isVisible());
  // The middle of the first edge lies on the line and away from the vertices; for the square it is
  // (1050, 1000).
  const QPointF mid = (vertices.at(0) + vertices.at(1)) / 2;
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(mid).toPoint());
  QTRY_VERIFY(e->isVisible());

  QJsonArray pts;
  for (const QPointF& p : vertices) pts.append(QJsonArray{p.x(), p.y()});
  // The expected texts come from independent libraries and not from a copy of the program's
  // formula. A closed outline drops its repeated last vertex for Polygon, whose length includes
  // the closing edge. Hectares are square metres divided by 10000, with four decimals. An open
  // outline is measured as a line and keeps "antes" as its area. Python needs shapely and babel to
  // be installed.
  const QJsonObject want = jsonOracle(
      QStringLiteral(
          "import json, sys\n"
          "from shapely.geometry import Polygon, LineString\n"
          "from babel.numbers import format_decimal\n"
          "a = json.load(sys.stdin)\n"
          "p = a['pts']\n"
          "f = lambda v, d: format_decimal(v, format='#,##0.' + '0' * d, locale='pt_BR')\n"
          "if a['closed']:\n"
          "    g = Polygon(p[:-1])\n"
          "    out = {'area': f(g.area / 10000, 4) + 'ha | ' + f(g.area, 2) + 'm²', 'per': "
          "f(g.length, 2) + ' m'}\n"
          "else:\n"
          "    out = {'area': 'antes', 'per': f(LineString(p).length, 2) + ' m'}\n"
          "print(json.dumps(out))\n"),
      QJsonObject{{"pts", pts}, {"closed", closed}});
  QCOMPARE(e->areaTotal->text(), want.value("area").toString());
  QCOMPARE(e->perimetro->text(), want.value("per").toString());
  // Only the square has five vertices. Its values are easy to check by hand: 100 × 100 = 10000 m²,
  // which is 1 ha, and 4 × 100 = 400 m. They hold even if both sides of the oracle comparison were
  // wrong in the same way.
  if (vertices.size() == 5) {
    QCOMPARE(e->areaTotal->text(), QStringLiteral("1,0000ha | 10.000,00m²"));
    QCOMPARE(e->perimetro->text(), QStringLiteral("400,00 m"));
  }
  // Exactly two lines are allowed: the prompt, then the result, which for an open outline says why
  // there is no area.
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{"Bloco de Identificação — clique numa polilinha do desenho pra calcular "
                        "Área/Perímetro; Esc cancela",
                        closed ? "Bloco de Identificação — Área e Perímetro calculados a partir da "
                                 "polilinha clicada."
                               : "Bloco de Identificação — a polilinha clicada está aberta: só o "
                                 "Perímetro foi calculado "
                                 "(sem Área). Feche o contorno pra calcular a área também."}));
  QCOMPARE(c->infoBlockAt(0).areaTotal,
           QStringLiteral("antes"));  // nothing reaches the drawing before OK
}

void TstInfoBlockEditor::perimetroCancelado() {
  InfoBlockEditor* e = openOn(c, placed());
  QVERIFY(e);
  // Typed into the form but not stored, so it shows that hiding and showing the editor doesn't
  // reload the form from the block.
  e->perimetro->setText("12 m");
  QTest::mouseClick(e->selecionarPerimetro, Qt::LeftButton);
  QVERIFY(!e->isVisible());
  // Escape goes to the canvas, which runs the pick; the hidden editor gets no keys.
  QTest::keyClick(c, Qt::Key_Escape);
  QTRY_VERIFY(e->isVisible());
  QCOMPARE(WindowTest::history(*w).last(),
           QStringLiteral("Bloco de Identificação — seleção de perímetro cancelada."));
  QCOMPARE(e->perimetro->text(), QStringLiteral("12 m"));
}

void TstInfoBlockEditor::dataGuardadaEOk() {
  Block b = placed();
  // A stored date is shown as it stands; the current month is proposed only for a block with none.
  b.data = "03/2020";
  b.imovel = "Fazenda";
  b.escala = "1/2000";
  InfoBlockEditor* e = openOn(c, b);
  QVERIFY(e);
  QCOMPARE(e->data->text(), QStringLiteral("03/2020"));
  QVERIFY(!e->data->isReadOnly());
  // OK treats these two fields differently: the property name keeps its outer blanks, while the
  // biome is trimmed.
  e->imovel->setText("  Sítio Novo ");
  e->bioma->setText(" Cerrado ");
  // The field takes free text as well as the entries of its list.
  e->finalidade->setEditText("Usucapião");
  QTest::mouseClick(e->ok, Qt::LeftButton);
  QTRY_VERIFY(!e->isVisible());
  // Starting from the original block means that any field not named here must come out of OK
  // unchanged.
  Block want = b;
  want.tipoMapa = "Mapa Georreferenciado";
  want.imovel = "  Sítio Novo ";
  want.bioma = "Cerrado";
  want.finalidade = "Usucapião";
  // "1/2000" was never edited, yet OK stores the form's normalised text. The default map type is
  // stored in the same way.
  want.escala = "1:2.000";
  QCOMPARE(describe(c->infoBlockAt(0)), describe(want));
  // A block without a date proposes this month.
  InfoBlockEditor* e2 = openOn(c, placed(300, 300));
  QVERIFY(e2);
  QCOMPARE(e2->data->text(), QDate::currentDate().toString("MM/yyyy"));
  e2->reject();
  // Undo brings the texts back.
  c->setFocus();
  // The key reaches the canvas only because it has the focus. One undo takes back the whole OK,
  // including the scale and map type that were filled in without typing.
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(describe(c->infoBlockAt(0)), describe(b));
}

void TstInfoBlockEditor::excluirCancelarDesfazer() {
  Block b = placed();
  b.imovel = "Fazenda";
  InfoBlockEditor* e = openOn(c, b);
  QVERIFY(e);
  // This edit must be lost with "Cancelar"; the comparison below is against the block as it was
  // before the editor opened.
  e->imovel->setText("mudado");
  QTest::mouseClick(e->cancelar, Qt::LeftButton);
  QTRY_VERIFY(!e->isVisible());
  QCOMPARE(describe(c->infoBlockAt(0)), describe(b));
  // Closing the editor gives the keyboard back to the command line, so that the next command can
  // be typed at once.
  QVERIFY(w->commandLine->hasFocus() || QApplication::focusWidget() == w->commandLine);

  // No answer is prepared, because deleting must ask nothing. The responder is here to record any
  // question that does appear.
  MrvdTestResponder r;
  InfoBlockEditor* e2 = nullptr;
  QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(QPointF(b.x, b.y)).toPoint());
  // The editor is a top-level window, and the cancelled one may still exist, hidden, so only a
  // visible one is taken. The lambda returns null until then, which keeps QTRY_VERIFY polling, and
  // the assignment keeps the pointer for later.
  QTRY_VERIFY((e2 = [] {
                for (QWidget* top : QApplication::topLevelWidgets())
                  if (auto* d = qobject_cast<InfoBlockEditor*>(top); d && d->isVisible()) return d;
                return static_cast<InfoBlockEditor*>(nullptr);
              }()) != nullptr);
  QTest::mouseClick(e2->excluir, Qt::LeftButton);
  QTRY_COMPARE(int(c->infoBlocks.size()), 0);
  QCOMPARE(r.calls().size(), 0);  // no question
  QCOMPARE(WindowTest::history(*w).last(), QStringLiteral("Bloco de Identificação excluído."));
  c->setFocus();
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  // Undo must bring back the whole block, not just its mark.
  QCOMPARE(int(c->infoBlocks.size()), 1);
  QCOMPARE(describe(c->infoBlockAt(0)), describe(b));
}

void TstInfoBlockEditor::novoCancelado_data() {
  QTest::addColumn<QString>("how");  // "Cancelar", "Esc", "OK", or "edit meanwhile" then Cancelar
  QTest::addColumn<bool>("kept");
  QTest::newRow("Cancelar") << "Cancelar" << false;
  QTest::newRow("Esc") << "Esc" << false;
  QTest::newRow("OK") << "OK" << true;
  QTest::newRow("drawing edited meanwhile, Cancelar") << "edit meanwhile" << true;
}

// A block just placed whose editor is cancelled was never placed: no block, the undo and redo
// stacks and the modified flag as before the click; OK keeps it, and so does a Cancelar after
// another edit of the drawing (taking the block out would take that edit too).
void TstInfoBlockEditor::novoCancelado() {
  QFETCH(QString, how);
  QFETCH(bool, kept);
  // A history with a step to undo and one to redo, the drawing saved.
  c->addPolylines({{QPointF(0, 0), QPointF(5, 5)}}, "0", false);
  c->addPolylines({{QPointF(0, 5), QPointF(5, 0)}}, "0", false);
  c->undo();
  // Cleared by hand to stand for a saved drawing, so that any flag left over from the cancelled
  // block can be seen.
  c->modified = false;
  const int undo = c->undoDepth(), redo = c->redoDepth();
  w->activateInfoBlock();
  // Counted after the command starts, so that its own prompt is not among the lines compared
  // later.
  const int before = int(WindowTest::history(*w).size());
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(QPointF(10, 20)).toPoint());
  InfoBlockEditor* e = nullptr;
  QTRY_VERIFY((e = [] {
                for (QWidget* top : QApplication::topLevelWidgets())
                  if (auto* d = qobject_cast<InfoBlockEditor*>(top); d && d->isVisible()) return d;
                return static_cast<InfoBlockEditor*>(nullptr);
              }()) != nullptr);
  // The block is in the drawing as soon as it is placed, while the editor is still open.
  // Cancelling therefore has to take it out again, not merely skip adding it.
  QCOMPARE(int(c->infoBlocks.size()), 1);
  // This edit lands on top of the placement in the undo history.
  if (how == "edit meanwhile") c->addPolylines({{QPointF(1, 1), QPointF(2, 2)}}, "0", false);
  if (how == "Esc")
    QTest::keyClick(e, Qt::Key_Escape);
  else
    QTest::mouseClick(how == "OK" ? e->ok : e->cancelar, Qt::LeftButton);
  QTRY_VERIFY(!e->isVisible());
  QCOMPARE(int(c->infoBlocks.size()), kept ? 1 : 0);
  const QStringList lines = WindowTest::newLines(*w, before);
  // Covers both OK and the edit made meanwhile: the drawing stays modified, and the message that
  // nothing was inserted must not appear.
  if (kept) {
    QVERIFY(c->modified);
    QVERIFY(!lines.contains("Bloco de Identificação — cancelado; o bloco novo não foi inserido."));
    return;
  }
  QCOMPARE(lines,
           QStringList{"Bloco de Identificação — cancelado; o bloco novo não foi inserido."});
  QCOMPARE(c->undoDepth(), undo);
  QCOMPARE(c->redoDepth(), redo);
  QVERIFY(!c->modified);
  c->redo();  // the step undone before the placement is still there to redo
  // One line was left after the undo and the redo brings back the second; the cancelled block must
  // not return with it.
  QCOMPARE(int(c->polylines.size()), 2);
  QCOMPARE(int(c->infoBlocks.size()), 0);
}

// The editor must find its block again when OK is pressed. A block that is gone, moved or on
// another layer is no longer recognised, while one that only changed its place in the list is.
void TstInfoBlockEditor::blocoApagadoOuMovido_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("warned");
  QTest::newRow("deleted") << "delete" << true;
  QTest::newRow("moved") << "move" << true;
  QTest::newRow("other layer") << "layer" << true;
  QTest::newRow("another block in front") << "insert" << false;
}

void TstInfoBlockEditor::blocoApagadoOuMovido() {
  QFETCH(QString, change);
  QFETCH(bool, warned);
  // Added first so that the edited block has index 1. An editor that wrote to a wrong index would
  // overwrite this one.
  Block other = placed(500, 500);
  other.imovel = "outro";
  c->infoBlocks.push_back(other);
  Block b = placed();
  b.imovel = "este";
  InfoBlockEditor* e = openOn(c, b);
  QVERIFY(e);
  e->imovel->setText("novo");
  // Changes the container directly while the editor is open, as an undo or another command could.
  // Index 1 is the edited block.
  if (change == "delete") c->infoBlocks.erase(c->infoBlocks.cbegin() + 1);
  if (change == "move") c->infoBlocks[1].x += 1;
  if (change == "layer") c->infoBlocks[1].layer = "OUTRA";
  if (change == "insert") c->infoBlocks.insert(c->infoBlocks.cbegin(), placed(900, 900));
  // Taken after the change and before OK, so that the comparison shows whether OK itself wrote
  // anything.
  const QStringList before = [&] {
    QStringList all;
    for (const auto& k : c->infoBlocks) all << describe(k);
    return all;
  }();
  MrvdTestResponder r;
  // Prepared in every row, but used only where the warning appears; the last row checks that no
  // box was shown.
  r.button(QMessageBox::Ok);
  QTest::mouseClick(e->ok, Qt::LeftButton);
  QTRY_VERIFY(!e->isVisible());
  QStringList after;
  for (const auto& k : c->infoBlocks) after << describe(k);
  if (warned) {
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).text,
             QStringLiteral("O Bloco de Identificação foi apagado ou movido enquanto esta janela "
                            "estava aberta — nada foi gravado."));
    QCOMPARE(after, before);
  } else {
    QCOMPARE(r.calls().size(), 0);
    // The insertion moved the edited block from index 1 to 2. The new text must follow it and not
    // land on "outro", which is now at 1.
    QCOMPARE(c->infoBlockAt(2).imovel, QStringLiteral("novo"));
    QCOMPARE(c->infoBlockAt(1).imovel, QStringLiteral("outro"));
  }
}

void TstInfoBlockEditor::desenhoFechado() {
  // While the editor is hidden for a pick the drawing can be closed: the editor comes back
  // and OK stores nothing.
  InfoBlockEditor* e = openOn(c, placed());
  QVERIFY(e);
  // The editor could be destroyed along with the drawing. The guarded pointer becomes null in that
  // case, where e would dangle.
  QPointer<InfoBlockEditor> keep(e);
  QTest::mouseClick(e->selecionarPerimetro, Qt::LeftButton);
  QVERIFY(!e->isVisible());
  // An unsaved drawing could stop the closing with a question, and no responder exists yet.
  c->modified = false;
  w->documentArea->closeAllSubWindows();
  // From here on the drawing is gone and c must not be used.
  QTRY_VERIFY(w->canvas() == nullptr);
  QVERIFY(keep);
  // The pick can no longer end with a click, so the editor has to come back by itself when its
  // canvas goes away; otherwise it would stay hidden with no way to reach it.
  QTRY_VERIFY(keep->isVisible());
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  QTest::mouseClick(keep->ok, Qt::LeftButton);
  // The same warning as for a deleted block, because there is no block left to write to.
  QTRY_COMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Bloco de Identificação"));
  QCOMPARE(r.calls().at(0).text,
           QStringLiteral("O Bloco de Identificação foi apagado ou movido enquanto esta janela "
                          "estava aberta — nada foi gravado."));
}

void TstInfoBlockEditor::modeloSalvarImportar() {
  QTemporaryDir dir;
  Block b = placed();
  // The parentheses matter for the file name proposed below, where each one becomes "_" while the
  // accents are kept.
  b.imovel = "Sítio São José (Gleba 2)";
  b.data = "05/2021";
  b.proprietarios = {owner("Ana", "1"), owner("Bia", "2", 2)};
  InfoBlockEditor* e = openOn(c, b);
  QVERIFY(e);
  e->escala->setText("1/500");  // saved as typed
  // The capital extension checks that the chosen path is used as it is, with no second extension
  // added.
  const QString chosen = dir.filePath("modelo.MRVDINFO");
  {
    // Each step has its own responder in its own scope, so that calls() starts empty and prepared
    // answers don't leak into the next step.
    MrvdTestResponder r;
    r.path(chosen);
    QTest::mouseClick(e->salvarComo, Qt::LeftButton);
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).title, QStringLiteral("Salvar Bloco de Identificação"));
    QVERIFY(r.calls().at(0).startPath.endsWith("/Sítio São José _Gleba 2_.mrvdinfo"));
  }
  QCOMPARE(WindowTest::history(*w).last(), "Bloco de Identificação — dados salvos em " + chosen);
  // Read back with Python's own JSON parser, so the file is checked for other readers and not only
  // for the code that wrote it.
  const QJsonObject py = RunTool::pythonJson(
      "import json, sys\nd = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "print(json.dumps({'escala': d['escala'], 'data': d['data'], 'imovel': d['imovel'], 'n': "
      "len(d['proprietarios'])}))\n",
      {chosen});
  QCOMPARE(py,
           (QJsonObject{{"escala", "1/500"}, {"data", "05/2021"}, {"imovel", b.imovel}, {"n", 2}}));
  QCOMPARE(describe(c->infoBlockAt(0)), describe(b));  // the drawing is not changed

  // A write cut short is reported and keeps the old file.
  QFile f(chosen);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray old = f.readAll();
  f.close();
  // 5000 characters can't fit under the limit of 2048 bytes set below, so the write must fail
  // partway.
  e->localizacao->setText(QString(5000, QLatin1Char('x')));
  {
    MrvdTestResponder r;
    r.path(chosen).button(QMessageBox::Ok);
    // The limit is lifted at the end of this scope; the larger file written further down needs
    // that.
    FileSizeLimit limit(2048);
    QTest::mouseClick(e->salvarComo, Qt::LeftButton);
    // The first call is the file dialog, the second the error box.
    QCOMPARE(r.calls().size(), 2);
    QVERIFY(
        r.calls().at(1).text.startsWith("Não foi possível salvar o arquivo:\n" + chosen + "\n\n"));
  }
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), old);
  f.close();

  // What is no block file is refused, named with its cause, and the form stays as it was.
  e->matricula->setText("12.345");
  e->municipioComarca->setText("Campinas");
  const int lines = int(WindowTest::history(*w).size());
  const QString notBlock =
      QStringLiteral("O arquivo não é um Bloco de Identificação (.mrvdinfo): ");
  const QString notJson = notBlock + QStringLiteral(
                                         "o texto deixa de ser JSON na posição %1 "
                                         "(arquivo cortado ou de outro tipo).");
  // Three files are not JSON, and their message gives the position where reading stopped. The
  // third entry gets past the JSON step but has none of the block's fields, so its cause is a
  // different one.
  const QList<QPair<QString, QString>> refused = {
      {"mrvdinfo/cortado.mrvdinfo", notJson.arg(145)},
      {"sigef/pdf/corpus/ghostscript-type3-objstm.pdf", notJson.arg(1)},
      {"canvas/far-values.mrvd", notBlock + QStringLiteral("não tem nenhum campo do bloco.")},
      {"mrvdinfo/nao_json.mrvdinfo", notJson.arg(1)}};
  for (const auto& [fixture, cause] : refused) {
    MrvdTestResponder r;
    r.path(TestPaths::data(fixture)).button(QMessageBox::Ok);
    QTest::mouseClick(e->importar, Qt::LeftButton);
    QCOMPARE(r.calls().size(), 2);
    QCOMPARE(r.calls().at(1).text,
             "Não foi possível abrir o arquivo:\n" + TestPaths::data(fixture) + "\n\n" + cause);
    QCOMPARE(e->imovel->text(), b.imovel);
    QCOMPARE(e->matricula->text(), QStringLiteral("12.345"));
    QCOMPARE(e->municipioComarca->text(), QStringLiteral("Campinas"));
    QCOMPARE(e->data->text(), QStringLiteral("05/2021"));
    QCOMPARE(e->rows.size(), 2);
  }
  // Four refused files must not add any line to the history.
  QCOMPARE(int(WindowTest::history(*w).size()), lines);  // no "dados importados"
  // A saved model comes back into the form, owners included.
  {
    MrvdTestResponder r;
    r.path(chosen);
    QTest::mouseClick(e->importar, Qt::LeftButton);
    QCOMPARE(r.calls().at(0).filter,
             QStringLiteral("Bloco de Identificação (*.mrvdinfo);;Todos os arquivos (*.*)"));
  }
  QCOMPARE(e->imovel->text(), b.imovel);
  // The saved text comes back exactly, not normalised to 1:500.
  QCOMPARE(e->escala->text(), QStringLiteral("1/500"));
  QStringList shown;
  // Keeps the name, label, document and condition, and leaves out the badge and its tooltip.
  for (const QString& row : rowTexts(*e)) shown << row.section(QLatin1Char('|'), 0, 3);
  QCOMPARE(shown, (QStringList{"Ana|CPF nº:|1|Proprietário", "Bia|CPF nº:|2|Usufrutuário"}));
  // Over the limits: the reason is shown and the form stays.
  const QString big = dir.filePath("muitos.mrvdinfo");
  {
    QJsonArray list;
    // One owner above the limit of 999.
    for (int i = 0; i < 1000; ++i) list.append(QJsonObject{{"nome", QString::number(i)}});
    QFile out(big);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The file is flushed and closed when "out" leaves this scope, before the import opens it.
    out.write(QJsonDocument(QJsonObject{{"imovel", "X"}, {"proprietarios", list}}).toJson());
  }
  {
    MrvdTestResponder r;
    r.path(big).button(QMessageBox::Ok);
    QTest::mouseClick(e->importar, Qt::LeftButton);
    QCOMPARE(r.calls().size(), 2);
    QCOMPARE(r.calls().at(1).text, "Não foi possível abrir o arquivo:\n" + big +
                                       "\n\nO arquivo lista mais de 999 proprietários.");
  }
  // The file has "X" as its property name, so the old name shows that nothing was taken from a
  // file over the limit.
  QCOMPARE(e->imovel->text(), b.imovel);
}

QTEST_MAIN(TstInfoBlockEditor)
#include "tst_info_block_editor.moc"
