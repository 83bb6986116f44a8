// The memorial command on the real window: the table rows into the record, the neighbour
// texts from the drawing and from the SIGEF return, the dialog's rules, its proposals from
// what the drawing knows (state, registration, the SGL area against a Python oracle with
// the sheet's rounding, the same digits as Simular SIGEF, the zone written as "fuso 23 S"),
// the question before another area goes under the SGL sentence, and the outputs:
// Word and PDF side by side, signed with a .pfx made by openssl and checked by pdfsig, the
// signature that fails, and files that would be replaced.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>

#include "base/MrvdTestResponder.h"
#include "documents/ProjectDocuments.h"
#include "mainwindow/documents/MemorialCommand.h"
#include "mainwindow/documents/MemorialDialog.h"
#include "mainwindow/signing/CertificateChoice.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigningFixtures.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
using SP = CadCanvas::SurveyPoint;
// The title is how the tests recognise the dialog among the windows that open.
const QString kDialogTitle = QStringLiteral("Gerar Memorial — dados do memorial descritivo");
// The order matters: row() gives its cells in it, and tests reach columns by number, 3 for the
// distance, 6 and 7 for longitude and latitude.
const QStringList kHeaders = {
    "De",       "Para",     "Azimute", "Dist. (m)", "Coord. X (E)", "Coord. Y (N)", "Longitude",
    "Latitude", "Altitude", "Sigma X", "Sigma Y",   "Sigma Z",      "Confrontante"};

// Makes a named point without setting its height. The layer defaults to the one imported points
// use.
SP pt(const QString& name, double x, double y,
      const QString& layer = QStringLiteral("Pontos_Importados")) {
  SP p;
  p.name = name;
  p.x = x;
  p.y = y;
  p.layer = layer;
  return p;
}

// A table with the given headers; each row gives the cells in header order.
std::unique_ptr<QTableWidget> table(const QStringList& headers, const QList<QStringList>& rows) {
  // A null string leaves the cell without an item, whereas an empty one creates an item with empty
  // text, so a test can set up either kind of blank. Cells beyond the headers are dropped. The
  // table owns the items it is given.
  auto t = std::make_unique<QTableWidget>(int(rows.size()), int(headers.size()));
  t->setHorizontalHeaderLabels(headers);
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size() && c < headers.size(); ++c)
      if (!rows[r][c].isNull()) t->setItem(r, c, new QTableWidgetItem(rows[r][c]));
  return t;
}

// A row with the code, height and neighbour that a test cares about and fixed text elsewhere. All
// such rows share one longitude and latitude, so they enclose no area; a test that needs a figure
// in the local geodetic system has to overwrite columns 6 and 7. Without a neighbour the last cell
// gets no item.
QStringList row(const QString& de, const QString& alt, const QString& conf = QString()) {
  return {de,  "x", "90°00'00\"", "100,00", "1", "2", "46°00'00.000\"W", "23°00'00.000\"S",
          alt, "",  "",           "",       conf};
}

// The four corners of a 100 m square in zone 23 with points on the survey layer.
void square(CadCanvas* c) {
  // The corners go clockwise from the south-west: north, east, south. These are points only, with
  // no outline drawn, so menuToTable() has to add the polyline it clicks on.
  c->fusoUtm = 23;
  c->addSurveyPoints({pt("M-01", 300000, 7400000), pt("M-02", 300000, 7400100),
                      pt("M-03", 300100, 7400100), pt("M-04", 300100, 7400000)});
}

// Reads the paragraphs first and then the table cells row by row, joined by line breaks. A label
// and its value in neighbouring cells thus become "label\nvalue\n", which is how the tests check
// the area and perimeter tables.
QString docxText(const QString& path) {
  const RunTool::Result r = RunTool::python(
      QStringLiteral(
          "import sys, docx\nd = docx.Document(sys.argv[1])\nparts = [p.text for p in "
          "d.paragraphs]\n"
          "for t in d.tables:\n  for row in t.rows:\n    for c in row.cells: parts.append(c.text)\n"
          "sys.stdout.write('\\n'.join(parts))\n"),
      {path});
  return QString::fromUtf8(r.out);
}

// Runs the command on `t`, answering the dialog with `fill` (which presses its buttons).
void runOnTable(MainWindow& w, QTableWidget* t, std::function<void(MemorialDialog*)> fill,
                double area = 10000, double perimeter = 400) {
  // Registered before the command is started, because the dialog opens during the call below. The
  // cast rests on the title alone, so the title must belong to no other kind of dialog.
  WindowTest::onNextDialog(kDialogTitle,
                           [fill](QDialog* d) { fill(static_cast<MemorialDialog*>(d)); });
  QStringList headers;
  for (int c = 0; c < t->columnCount(); ++c) headers << t->horizontalHeaderItem(c)->text();
  // The callers read files and history right after this call, without waiting, so the command is
  // expected to be finished when it returns. Area is in square metres and perimeter in metres; by
  // default they are those of the 100 m square.
  w.activateGenerateMemorial(t, headers, area, perimeter);
}

// Presses the button with the fields just as they are. blanksNamed() needs this one, as pressOk()
// would fill the very blanks it tests.
void clickGenerate(MemorialDialog* d) {
  d->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
}

// Presses "Gerar memorial" with every field the models require filled; the ones a case left
// blank get a stand-in (the blanks' own refusal is tested by blanksNamed).
void pressOk(MemorialDialog* d) {
  // The fields the models can refuse when blank. A field that holds text, whether typed by the
  // test or proposed by the dialog, is left alone; one with just spaces counts as blank. The area
  // is not in the list, so a test about it sees what the dialog proposed.
  const std::pair<QLineEdit*, const char*> standIns[] = {
      {d->imovel, "Sítio Teste"},     {d->proprietario, "Ana Teste"}, {d->matricula, "1.000"},
      {d->municipio, "Lavras"},       {d->perimetro, "400,00 m"},     {d->cidadeUf, "Lavras/MG"},
      {d->data, "1 de maio de 2026"}, {d->responsavel, "Eng. Teste"}};
  for (const auto& [edit, text] : standIns)
    if (edit->text().trimmed().isEmpty()) edit->setText(QString::fromUtf8(text));
  clickGenerate(d);
}

}  // namespace

class TstMemorialCommand : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before all the others. Each _data slot feeds the slot of the same base name, which
  // then runs once per row.
  void initTestCase();
  void refusals_data();
  void refusals();
  void neighboursFromDrawing_data();
  void neighboursFromDrawing();
  void neighboursFromSigefReturn();
  void dialogRules_data();
  void dialogRules();
  void outputs_data();
  void outputs();
  void replaceAsked();
  void blanksNamed_data();
  void blanksNamed();
  void defaultsFromTheDrawing_data();
  void defaultsFromTheDrawing();
  void sglAreaAsSimular_data();
  void sglAreaAsSimular();
  void typedAreaAsked_data();
  void typedAreaAsked();
  void typedFiguresWritten_data();
  void typedFiguresWritten();
  void blockFiguresAgainstThePerimeter_data();
  void blockFiguresAgainstThePerimeter();
  void menuToTable();

 private:
  // Holds the certificates made in initTestCase(). As a member it lasts as long as the test
  // object, so the files are still there when outputs() picks one.
  QTemporaryDir dir_;
  SigningFixtures::Certs certs_;
};

// The certificates are made once and shared by the rows of outputs(). If this fails, Qt Test skips
// the test functions instead of letting each of them fail on the signature.
void TstMemorialCommand::initTestCase() {
  certs_ = SigningFixtures::makeCerts(dir_.filePath(QStringLiteral("certs")));
  QVERIFY2(certs_.ok, qPrintable(certs_.error));
  QVERIFY(SigningFixtures::cachePolicy());
}

void TstMemorialCommand::refusals_data() {
  QTest::addColumn<QStringList>("headers");
  QTest::addColumn<int>("filledRows");
  QTest::addColumn<QString>("warning");
  const QString cols = QStringLiteral(
      "A tabela precisa ter as colunas De, Azimute, Dist. (m), Longitude e Latitude marcadas (veja "
      "os quadradinhos no "
      "cabeçalho) para gerar o memorial.");
  const QString three = QStringLiteral(
      "A tabela precisa ter pelo menos 3 vértices preenchidos (coluna De) para gerar o memorial.");
  // "Lat." in place of "Latitude" shows that the header has to match in full. That row has four
  // filled vertices, so the column is the only thing wrong with it.
  QStringList noLat = kHeaders;
  noLat[7] = "Lat.";
  QTest::newRow("no Latitude column") << noLat << 4 << cols;
  QTest::newRow("two filled rows and empty ones") << kHeaders << 2 << three;
}

void TstMemorialCommand::refusals() {
  QFETCH(QStringList, headers);
  QFETCH(int, filledRows);
  QFETCH(QString, warning);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QList<QStringList> rows;
  // There are five rows in each case, and the unfilled ones hold an item with empty text. Two
  // filled rows out of five must still be refused, so what counts is the text in "De", not the
  // number of rows or items.
  for (int i = 0; i < 5; ++i)
    rows << (i < filledRows ? row(QStringLiteral("M-0%1").arg(i + 1), "1") : row(QString(""), "1"));
  auto t = table(headers, rows);
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  // Called directly, without a callback for the dialog, because a refusal comes before the dialog
  // opens: one box and nothing more.
  w->activateGenerateMemorial(t.get(), headers, 1, 1);
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls()[0].title, QStringLiteral("Gerar Memorial"));
  QCOMPARE(r.calls()[0].text, warning);
}

void TstMemorialCommand::neighboursFromDrawing_data() {
  QTest::addColumn<QStringList>("codes");
  // vertex -> entry index, -1 for no text, -2 for "confrontante não cadastrado"
  QTest::addColumn<QList<int>>("withText");
  // Entries: X along M-01..M-04 (sides 1-2, 2-3, 3-4), Y along M-04..M-01.
  QTest::newRow("runs write on their first vertex")
      << QStringList{"M-01", "M-02", "M-03", "M-04"} << QList<int>{0, -1, -1, 1};
  // The first side, with no run above it, says it has no neighbour.
  QTest::newRow("an unknown code breaks the run")
      << QStringList{"M-01", "ZZ", "M-03", "M-04"} << QList<int>{-2, -1, 0, 1};
  // Codes with spaces around them must still find their points. With M-01 and M-04 both padded,
  // the closing side from M-04 back to M-01 gets Yara only if both ends are trimmed.
  QTest::newRow("blank code around the closing side")
      << QStringList{"M-01 ", "M-02", "M-03", " M-04"} << QList<int>{0, -1, -1, 1};
}

void TstMemorialCommand::neighboursFromDrawing() {
  QFETCH(QStringList, codes);
  QFETCH(QList<int>, withText);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  square(c);
  // X runs along three sides and Y along the closing one. A neighbour's text goes on the vertex
  // where its run begins and the rest of the run stays blank, hence 0, -1, -1, 1 in the first row
  // of data.
  CadCanvas::ConfrontanteEntry x, y;
  x.nome = QStringLiteral("Xavier Souza");
  // Within 0.5 m of the points, the far end drawn 0.5 m off.
  x.trechoVertexPositions = {
      {300000, 7400000}, {300000.3, 7400100}, {300100, 7400100}, {300100, 7400000.5}};
  y.nome = QStringLiteral("Yara Lima");
  y.trechoVertexPositions = {{300100, 7400000}, {300000, 7400000}};
  c->confrontantes = {x, y};
  QList<Memorial::Vertex> vs;
  for (const QString& code : codes) vs.append({code, {}, {}, {}, {}, {}, {}});
  // Writes the texts into `vs` and returns how many neighbours it placed. The "confrontante não
  // cadastrado" text is not counted: with "ZZ" in the second position, three vertices get text but
  // the result is 2.
  const int n = fillMemorialConfrontantesFromDrawing(c, vs);
  QStringList got, expected;
  int count = 0;
  for (int k = 0; k < vs.size(); ++k) {
    got << vs[k].confrontante;
    // In that case the sides M-01–ZZ and ZZ–M-03 cannot be matched for want of a point named ZZ.
    // The first says so, the second repeats nothing, and Xavier's text starts again at M-03.
    expected << (withText[k] == -2 ? QStringLiteral("confrontante não cadastrado")
                 : withText[k] < 0
                     ? QString()
                     : c->confrontantes[std::size_t(withText[k])].memorialDescricao());
    if (withText[k] >= 0) ++count;
  }
  QCOMPARE(got, expected);
  QCOMPARE(n, count);
  // Without this, an empty description would equal the blank cells and the comparison above would
  // prove little.
  QVERIFY(!x.memorialDescricao().isEmpty());
}

void TstMemorialCommand::neighboursFromSigefReturn() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  square(c);
  // The drawing keeps the SIGEF return in its extra data, with the neighbours keyed by vertex
  // code. No neighbour is entered in the drawing itself, so any text has to come from here.
  c->extraData.insert(QStringLiteral("sigefRetorno"),
                      QJsonObject{{"confrontantes", QJsonObject{{"M-01", "CNS: 12.345-6 | Mat. 10"},
                                                                {"M-03", "Estrada Municipal"}}},
                                  {"areaHa", "1,0000"}});
  QStringList headers = kHeaders;
  // Another wording of the distance header than the one in kHeaders. The dialog opens, so this one
  // is accepted as well.
  headers[3] = QStringLiteral("Distância (m)");
  // One row already filled: nothing is brought; all empty: the return fills two.
  for (bool preFilled : {true, false}) {
    // A single neighbour already in the table keeps the whole return out, so M-01 is not filled
    // either. In the second pass M-03 holds an item with empty text, which has to count as blank.
    auto t = table(headers, {row("M-01", "1"), row("M-02", "1"),
                             row("M-03", "1", preFilled ? "Rio Claro" : ""), row("M-04", "1")});
    const int before = WindowTest::history(*w).size();
    QString proprietario;
    runOnTable(*w, t.get(), [&](MemorialDialog* d) {
      proprietario = d->proprietario->text();
      d->reject();
    });
    QStringList lines = WindowTest::newLines(*w, before);
    // Blank lines in the history are dropped so that just the messages are compared. The dialog is
    // cancelled in both passes, so the message about the neighbours comes from before it is
    // answered.
    lines.removeAll(QString());
    QCOMPARE(
        lines,
        preFilled
            ? QStringList{}
            : QStringList{
                  "Gerar Memorial — 2 confrontação(ões) do memorial do SIGEF (Retorno SIGEF)"});
  }
}

void TstMemorialCommand::dialogRules_data() {
  QTest::addColumn<QString>("areaTotal");
  QTest::addColumn<QString>("perimetro");
  QTest::addColumn<int>("selo");
  QTest::addColumn<QString>("areaShown");
  QTest::addColumn<QString>("perimeterShown");
  QTest::addColumn<int>("checkedSelo");
  // Zero values give way to the figures the command is called with: 12345.6 m² is 1,23456 ha,
  // shown as 1,2346, and 1234.567 m becomes 1.234,57. A remembered seal of 7 is brought down to 2,
  // the highest choice.
  QTest::newRow("zeros count as empty, selo 7") << "0,0000 ha"
                                                << "" << 7 << "1,2346 ha"
                                                << "1.234,57 m" << 2;
  // Spaces are trimmed, the unit is put in lower case and the thousands are grouped, but the
  // decimals stay as written: 12,5 does not become 12,5000. The seal -3 is raised to 0.
  QTest::newRow("12,5 HA, selo -3") << "  12,5 HA "
                                    << "1234,5 m" << -3 << "12,5 ha"
                                    << "1.234,5 m" << 0;
  QTest::newRow("grouped total, selo 1") << "1234,5678 ha"
                                         << "0" << 1 << "1.234,5678 ha"
                                         << "1.234,57 m" << 1;
}

void TstMemorialCommand::dialogRules() {
  QFETCH(QString, areaTotal);
  QFETCH(QString, perimetro);
  QFETCH(int, selo);
  QFETCH(QString, areaShown);
  QFETCH(QString, perimeterShown);
  QFETCH(int, checkedSelo);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  square(c);
  // The first block is blank, and the dialog has to pass over it to the one with data. Of the
  // three owners, the one without a name is skipped and the spaces around the first are trimmed.
  CadCanvas::PropertyInfoBlock empty, b;
  b.imovel = QStringLiteral("Fazenda São José");
  b.areaTotal = areaTotal;
  b.perimetro = perimetro;
  b.proprietarios = {{QStringLiteral(" Ana Prado "), QStringLiteral("1")},
                     {QStringLiteral(""), QStringLiteral("2")},
                     {QStringLiteral("Rui Prado"), QStringLiteral("3")}};
  c->infoBlocks.push_back(empty);
  c->infoBlocks.push_back(b);
  // Set before the command runs, as the dialog takes its starting state from them. With PDF and
  // signature both on, the first hint must name the signed file.
  WindowTest::settings().setValue("Memorial/selo", selo);
  WindowTest::settings().setValue("Memorial/saidaPdf", true);
  WindowTest::settings().setValue("Memorial/assinar", true);
  WindowTest::settings().sync();
  auto t = table(kHeaders, {row("M-01", "1"), row("M-02", "1"), row("M-03", "1")});
  MrvdTestResponder r;
  r.button(QMessageBox::Ok).button(QMessageBox::Ok);
  QStringList seen;
  runOnTable(
      *w, t.get(),
      [&](MemorialDialog* d) {
        // The states are collected in one list in the order they occur and compared as a whole
        // after the dialog, so the expected list reads as the course of the conversation.
        seen << d->imovel->text() << d->proprietario->text() << d->matricula->text()
             << d->estado->text() << d->area->text() << d->perimetro->text()
             << QString::number(d->selo->checkedId()) << d->dica->text();
        QVERIFY(d->formAssinatura->isEnabled());
        // With the PDF off there is nothing to sign, so the signature block is disabled and the
        // hint names the Word file alone.
        d->saidaPdf->setChecked(false);
        seen << d->dica->text() << QString::number(d->blocoAssinatura->isEnabled());
        d->saidaDocx->setChecked(false);
        seen << d->dica->text();
        // Each of the two refused presses uses one of the two queued Ok answers and must leave the
        // dialog open. The first also fills the blank fields, so the second is refused for the
        // area and for nothing else.
        pressOk(d);  // nothing to write: stays open
        seen << QString::number(d->isVisible());
        d->saidaDocx->setChecked(true);
        d->area->setText(QStringLiteral("doze hectares"));
        pressOk(d);  // an area the memorial cannot read: stays open
        seen << QString::number(d->isVisible());
        d->reject();
      },
      12345.6, 1234.567);
  QCOMPARE(seen, (QStringList{"Fazenda São José", "Ana Prado, Rui Prado", "Posse", "S.P.",
                              areaShown, perimeterShown, QString::number(checkedSelo),
                              "Salva lado a lado: Memorial.docx e Memorial_assinado.pdf",
                              "Salva lado a lado: Memorial.docx", "0",
                              "Marque pelo menos um arquivo.", "1", "1"}));
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls()[0].text,
           QStringLiteral("Marque pelo menos um arquivo de saída (Word ou PDF)."));
  QCOMPARE(
      r.calls()[1].text,
      QStringLiteral("Não entendi a área “doze hectares” — escreva em hectares, ex.: 12,5 ha."));
  // A cancelled dialog stores nothing.
  QCOMPARE(WindowTest::settings().value("Memorial/saidaDocx", true).toBool(), true);
  // The PDF box was unticked in the dialog, yet the setting is still on, because the dialog was
  // rejected.
  QCOMPARE(WindowTest::settings().value("Memorial/saidaPdf").toBool(), true);
}

void TstMemorialCommand::outputs_data() {
  QTest::addColumn<QString>("chosenName");
  QTest::addColumn<bool>("signerFails");
  // The Word file comes first and the PDF, when there is one, second. outputs() relies on these
  // positions, and on the order for the lines in the history.
  QTest::addColumn<QStringList>("written");
  QTest::addColumn<QString>("headline");
  QTest::addColumn<bool>("pdfFails");
  QTest::newRow("Word and signed PDF")
      << "base.docx" << false << QStringList{"base.docx", "base_assinado.pdf"}
      << "Memorial gerado e assinado." << false;
  QTest::newRow("signature fails")
      << "base.docx" << true << QStringList{"base.docx", "base.pdf"} << "Memorial gerado." << false;
  // Here the signed name would be x_assinado_assinado.pdf. When signing fails, the unsigned file
  // must be x_assinado.pdf: the suffix the user chose is part of the base and is not taken off.
  QTest::newRow("a base that ends in _assinado, signature fails")
      << "x_assinado.docx" << true << QStringList{"x_assinado.docx", "x_assinado.pdf"}
      << "Memorial gerado." << false;
  // Just the last extension is cut: x.final.docx has the base x.final, and the signed PDF is
  // x.final_assinado.pdf.
  QTest::newRow("two dots keep the first")
      << "x.final.docx" << false << QStringList{"x.final.docx", "x.final_assinado.pdf"}
      << "Memorial gerado e assinado." << false;
  QTest::newRow("the PDF fails, what stood there stays")
      << "base.docx" << false << QStringList{"base.docx"}
      << "Memorial gerado só em Word (DOCX): o PDF não foi gravado." << true;
}

void TstMemorialCommand::outputs() {
  QFETCH(QString, chosenName);
  QFETCH(bool, signerFails);
  QFETCH(QStringList, written);
  QFETCH(QString, headline);
  QFETCH(bool, pdfFails);
  QTemporaryDir out;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  square(c);
  CadCanvas::PropertyInfoBlock b;
  b.imovel = QStringLiteral("Sítio Boa Vista");
  b.municipioComarca = QStringLiteral("Campinas");
  b.estado = QStringLiteral("SP");
  b.matricula = QStringLiteral("12.345");
  b.proprietarios = {{QStringLiteral("Ana Prado"), QStringLiteral("123.456.789-09")}};
  c->infoBlocks.push_back(b);
  CadCanvas::ConfrontanteEntry x;
  x.nome = QStringLiteral("Xavier Souza");
  // Covers the side from M-01 to M-02, so one neighbour is brought and the history says 1.
  x.trechoVertexPositions = {{300000, 7400000}, {300000, 7400100}};
  c->confrontantes = {x};
  // The base as the program should derive it. The folders made below from this name stand where
  // the signed or the plain PDF would go, and a folder cannot be written as a file.
  const QString base = out.filePath(QFileInfo(chosenName).completeBaseName());
  // A folder where the signed file goes makes the signature fail after the certificate passed.
  if (signerFails) QVERIFY(QDir().mkpath(base + "_assinado.pdf"));
  // A folder where the PDF goes makes its writer fail after the Word file was written.
  if (pdfFails) QVERIFY(QDir().mkpath(base + ".pdf"));
  // The heights come in three notations: a decimal point, a decimal comma with a third digit, and
  // a thousands point with a comma. The memorial must print 812,50, 813,46 and 1234,50. The fourth
  // is blank and brings up the question about heights.
  auto t = table(kHeaders, {row("M-01", "812.5"), row("M-02", "813,456"), row("M-03", "1.234,5"),
                            row("M-04", "")});
  // The answers are queued in the order of the questions: certificate file while the dialog is
  // open, vertex without height, certificate password, place to save, replacement where a folder
  // blocks a name, and the final box. The height question is therefore call 1, which is checked
  // below.
  MrvdTestResponder r;
  r.path(certs_.fulanoPfx);    // the .pfx item of the drop-down
  r.button(QMessageBox::Yes);  // M-04 has no height: written blank, as the user says
  r.text(SigningFixtures::pfxPassword());
  r.path(out.filePath(chosenName));
  if (signerFails || pdfFails) r.buttonText(QStringLiteral("Substituir"));
  r.button(QMessageBox::Ok);
  const int before = WindowTest::history(*w).size();
  runOnTable(*w, t.get(), [&](MemorialDialog* d) {
    d->saidaDocx->setChecked(true);
    d->saidaPdf->setChecked(true);
    d->assinar->setChecked(true);
    d->selo->button(0)->setChecked(true);
    d->lembrar->setChecked(true);
    // Spaces around the name and, in the credentials, blank lines and indentation are there to be
    // removed. The settings must hold the trimmed name, and the Word text must not contain an
    // indented line.
    d->responsavel->setText(QStringLiteral("  Eng. Beto Lima "));
    d->credenciais->setPlainText(QStringLiteral(
        "\n  Engenheiro Agrimensor - CREA 123 \n\n   \nCredenciado INCRA - código AB1 "));
    const int pfx = d->certificado->findData(QStringLiteral("pfx"));
    d->certificado->setCurrentIndex(pfx);
    // setCurrentIndex() does not send `activated`, which Qt keeps for choices made by the user.
    // Without sending it here the file picker would not open, and the queued certificate path
    // would go to the next picker.
    emit d->certificado->activated(pfx);
    pressOk(d);
  });
  QCOMPARE(r.pending(), 0);
  // The vertex without a height is named before anything is written, as the SIGEF sheet
  // names it.
  QCOMPARE(r.calls().at(1).text,
           QStringLiteral("O memorial sairia com vértices sem medição:\n\n• Altitude zerada (0,00 "
                          "m), sem medição — em geral vértices calculados, sem ponto levantado: "
                          "M-04\n\nO programa não preenche nada: corrija a tabela ou gere o "
                          "memorial assim mesmo.\n\nGerar o memorial assim mesmo?"));
  // Only plain files are listed, so the folder that blocks a name does not appear. Both lists are
  // sorted before comparing, as `written` is in the order of writing.
  QStringList files = QDir(out.path()).entryList(QDir::Files, QDir::Name);
  QStringList expectedFiles = written;
  expectedFiles.sort();
  QCOMPARE(files, expectedFiles);
  QStringList lines = WindowTest::newLines(*w, before);
  lines.removeAll(QString());
  QStringList expectedLines{
      "Gerar Memorial — 1 confrontante(s) trazido(s) do Inserir Confrontantes"};
  for (const QString& f : written) expectedLines << "Gerar Memorial — salvo em " + out.filePath(f);
  QCOMPARE(lines, expectedLines);
  const auto& box = r.calls().last();
  QCOMPARE(box.text, headline);
  QString info = written.join('\n');
  if (pdfFails) {
    // The middle of this message is the system's cause and varies, so its start and end are
    // compared. `info` then takes the actual text, and the exact comparison after the branches
    // matters for the signed case alone.
    QVERIFY2(box.informativeText.startsWith(info + QStringLiteral("\n\nAtenção:\n• PDF: ")),
             qPrintable(box.informativeText));
    QVERIFY2(box.informativeText.endsWith(QStringLiteral(
                 " — base.pdf, que já existia, ficou como estava, sem este memorial")),
             qPrintable(box.informativeText));
    // The folder that stood in the PDF's place is still there, as the message says.
    QVERIFY(QFileInfo(base + ".pdf").isDir());
    info = box.informativeText;
  } else if (!signerFails) {
    info += QStringLiteral(
        "\n\nAssinado por FULANO DE TAL (CPF 12345678901). Confira em validar.iti.gov.br.");
  } else {
    QVERIFY2(box.informativeText.startsWith(info + QStringLiteral("\n\nAtenção:\n• assinatura: ")),
             qPrintable(box.informativeText));
    QVERIFY(box.informativeText.endsWith(QStringLiteral(" (o PDF ficou salvo sem assinatura)")));
    info = box.informativeText;
  }
  QCOMPARE(box.informativeText, info);
  // The order of the buttons in a message box follows the platform's style, so they are sorted
  // before comparing.
  QStringList buttons = box.buttons;
  buttons.sort();
  QCOMPARE(buttons, (QStringList{"Abrir pasta", "Assinar outros PDFs...", "OK"}));
  QCOMPARE(WindowTest::settings().value("Profissional/nome").toString(),
           QStringLiteral("Eng. Beto Lima"));
  QCOMPARE(WindowTest::settings().value("Memorial/selo").toInt(), 0);
  // The folder of the files just saved is remembered for this drawing, so the next document can
  // start there.
  QCOMPARE(projectDocumentsFolder(QString(), c->objectName()), out.path());
  if (!pdfFails) {
    const QString pdf = out.filePath(written[1]);
    // pdfsig reads the file independently of the program. A failed signature must leave a PDF with
    // no signature at all, and a successful one must be reported as valid.
    const RunTool::Result sig = RunTool::run(QStringLiteral("pdfsig"), {pdf});
    if (signerFails)
      QVERIFY2(!QString::fromUtf8(sig.out).contains(QStringLiteral("Signature #1")),
               sig.out.constData());
    else
      QVERIFY2(QString::fromUtf8(sig.out).contains(QStringLiteral("Signature is Valid.")),
               sig.out.constData());
  }
  // The record as the Word document prints it: vertices, altitudes, owner, technician, zone.
  const QString text = docxText(out.filePath(written[0]));
  // Checks what the reader of the Word file sees. 45°00' is the central meridian of zone 23: 6 ×
  // 23 − 183 = −45.
  for (const QString& want :
       {QStringLiteral("Sítio Boa Vista"), QStringLiteral("Ana Prado"), QStringLiteral("812,50"),
        QStringLiteral("813,46"), QStringLiteral("1234,50"), QStringLiteral("45°00'"),
        QStringLiteral("Engenheiro Agrimensor - CREA 123"), QStringLiteral("Eng. Beto Lima"),
        x.memorialDescricao()})
    QVERIFY2(text.contains(want), qPrintable(want + "\n---\n" + text));
  QVERIFY(!text.contains(QStringLiteral("\n  Engenheiro")));
}

void TstMemorialCommand::defaultsFromTheDrawing_data() {
  QTest::addColumn<QString>("blockState");
  QTest::addColumn<QString>("blockMatricula");
  QTest::addColumn<QString>("situacao");  // the SIGEF memory's last "Situação", "" for none
  QTest::addColumn<QString>("estado");
  QTest::addColumn<QString>("matricula");
  QTest::addColumn<bool>("pickedArea");  // the block holds the plane area its pick computed
  // With no block and no memory, the state comes from the perimeter's place and the registration
  // defaults to "Posse". The state found this way is written "M.G.", with points, while the
  // block's "MG" is kept as it stands, so the two cases can be told apart.
  QTest::newRow("a perimeter in Minas Gerais, nothing known") << ""
                                                              << ""
                                                              << ""
                                                              << "M.G."
                                                              << "Posse" << false;
  // The last SIGEF sheet was for registered properties, so "Posse" would be false. The number is
  // not known either, and the field stays blank.
  QTest::newRow("the SIGEF memory: registered properties") << ""
                                                           << ""
                                                           << "Imóvel Registrado"
                                                           << "M.G."
                                                           << "" << false;
  QTest::newRow("the identification block wins") << "MG"
                                                 << "4.321"
                                                 << "Imóvel Registrado"
                                                 << "MG"
                                                 << "4.321" << false;
  QTest::newRow("the block's plane area: the SIGEF models still state the SGL one")
      << "MG"
      << "4.321"
      << ""
      << "MG"
      << "4.321" << true;
}

// A perimeter near Lavras (MG) in zone 23: the dialog proposes the state of its centroid and
// no "Posse" for a registered property, the SIGEF models the area of the local geodetic
// system (a Python oracle over the table's coordinates) and the simple ones the plane area;
// the Word memorial names the zone "fuso 23 S".
void TstMemorialCommand::defaultsFromTheDrawing() {
  QFETCH(QString, blockState);
  QFETCH(QString, blockMatricula);
  QFETCH(QString, situacao);
  QFETCH(QString, estado);
  QFETCH(QString, matricula);
  QFETCH(bool, pickedArea);
  QTemporaryDir out;
  const QString memory = out.filePath("sigef-memoria.json");
  // Points the program's SIGEF memory at a file in the temporary folder, so that the user's own is
  // neither read nor changed. Where `situacao` is empty the file is not created, which stands for
  // no memory. It is set before the window is made.
  qputenv("MARVENDO_SIGEF_MEMORIA", memory.toUtf8());
  if (!situacao.isEmpty()) {
    QFile f(memory);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(QJsonObject{{"ultimos", QJsonObject{{"situacao", situacao}}}}).toJson());
  }
  // A four-sided figure at the central meridian of zone 23. Its plane area is 176.500 m², or
  // 17,6500 ha. The UTM scale there is 0,9996, and the heights near 850 m add a little more, so
  // the local geodetic area is about 0,1 % larger and shows in the four decimals.
  const QList<QPointF> utm{
      {500000, 7650000}, {500410, 7650020}, {500400, 7650450}, {499990, 7650430}};
  // cs2cs gives the table's longitudes and latitudes; Python the two areas.
  QByteArray in;
  for (const QPointF& p : utm)
    in += QByteArray::number(p.x(), 'f', 3) + ' ' + QByteArray::number(p.y(), 'f', 3) + '\n';
  const RunTool::Result geo = RunTool::run("cs2cs", {"-f", "%.10f", "EPSG:31983", "EPSG:4674"}, in);
  QVERIFY2(geo.exitCode == 0, geo.err.constData());
  // dms() rounds the seconds to three decimals, carrying 60 into minutes and degrees, and returns
  // both the text and the angle that text stands for. The area is thus computed from what the
  // table shows. The vertices go to geocentric coordinates on the GRS80 ellipsoid, then to east
  // and north on the plane tangent at their mean point, and the shoelace sum gives the area.
  const char* code = R"py(
import math, sys, json
rows = [l.split() for l in sys.stdin.read().splitlines() if l.strip()]
a, f = 6378137.0, 1 / 298.257222101
e2 = f * (2 - f)
def dms(v, pos, neg):
    s = pos if v >= 0 else neg
    v = abs(v)
    d = int(v); m = int((v - d) * 60); sec = ((v - d) * 60 - m) * 60
    sec = round(sec, 3)
    if sec >= 60: sec -= 60; m += 1
    if m >= 60: m -= 60; d += 1
    return "%d°%02d'%06.3f\"%s" % (d, m, sec, s), (d + m / 60 + sec / 3600) * (1 if s == pos else -1)
out, pts = [], []
for k, (lat, lon, _) in enumerate(rows):  # cs2cs writes EPSG:4674 latitude first
    tlon, vlon = dms(float(lon), 'E', 'W')
    tlat, vlat = dms(float(lat), 'N', 'S')
    h = 850.0 + k
    out.append([tlon, tlat, "%.2f" % h])
    pts.append((vlat, vlon, h))
def ecef(lat, lon, h):
    p, l = math.radians(lat), math.radians(lon)
    n = a / math.sqrt(1 - e2 * math.sin(p) ** 2)
    return ((n + h) * math.cos(p) * math.cos(l), (n + h) * math.cos(p) * math.sin(l), (n * (1 - e2) + h) * math.sin(p))
xyz = [ecef(*p) for p in pts]
o = [sum(c[i] for c in xyz) / len(xyz) for i in range(3)]
lon0 = math.atan2(o[1], o[0])
pp = math.hypot(o[0], o[1])
lat0 = math.atan2(o[2], pp * (1 - e2))
for _ in range(20):
    n = a / math.sqrt(1 - e2 * math.sin(lat0) ** 2)
    hh = pp / math.cos(lat0) - n
    lat0 = math.atan2(o[2], pp * (1 - e2 * n / (n + hh)))
enu = []
for x, y, z in xyz:
    dx, dy, dz = x - o[0], y - o[1], z - o[2]
    e = -math.sin(lon0) * dx + math.cos(lon0) * dy
    nn = -math.sin(lat0) * math.cos(lon0) * dx - math.sin(lat0) * math.sin(lon0) * dy + math.cos(lat0) * dz
    enu.append((e, nn))
sgl = abs(sum(enu[i][0] * enu[(i + 1) % len(enu)][1] - enu[(i + 1) % len(enu)][0] * enu[i][1] for i in range(len(enu)))) / 2
print(json.dumps({"rows": out, "sgl": sgl}))
)py";
  const RunTool::Result oracle = RunTool::python(QString::fromUtf8(code), {}, geo.out);
  QVERIFY2(oracle.exitCode == 0, oracle.err.constData());
  const QJsonObject o = QJsonDocument::fromJson(oracle.out).object();
  // The shoelace sum over the projected coordinates, with the last corner joined back to the first
  // by the remainder.
  double plane = 0;
  for (int i = 0; i < utm.size(); ++i) {
    const QPointF& p = utm[i];
    const QPointF& q = utm[(i + 1) % utm.size()];
    plane += p.x() * q.y() - q.x() * p.y();
  }
  plane = std::abs(plane) / 2;
  const auto ha = [](double m2) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m2 / 10000.0, 'f', 4) + " ha";
  };

  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  w->setDrawingUtmZone(23);
  CadCanvas::PropertyInfoBlock b;
  b.imovel = QStringLiteral("Sítio Ribeirão");
  b.estado = blockState;
  b.matricula = blockMatricula;
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  // "Selecionar perímetro no desenho" writes the plane area as "h,hhhhha | m.mmm,mmm²".
  if (pickedArea)
    b.areaTotal =
        br.toString(plane / 10000.0, 'f', 4) + "ha | " + br.toString(plane, 'f', 2) + "m²";
  c->infoBlocks.push_back(b);
  QList<QStringList> rows;
  const QJsonArray cells = o["rows"].toArray();
  for (int i = 0; i < cells.size(); ++i) {
    const QJsonArray r = cells[i].toArray();
    // The oracle's longitude, latitude and height fill columns 6 to 8. The rest is filler,
    // including the plane coordinates, so the area in the SIGEF models can come just from the
    // geographic ones.
    rows << QStringList{QString("M-%1").arg(i + 1),
                        "x",
                        "90°00'00\"",
                        "100,00",
                        "1",
                        "2",
                        r[0].toString(),
                        r[1].toString(),
                        r[2].toString(),
                        "",
                        "",
                        "",
                        ""};
  }
  auto t = table(kHeaders, rows);
  MrvdTestResponder r;
  r.path(out.filePath("memorial.docx"));
  r.button(QMessageBox::Ok);
  QStringList seen;
  const int before = WindowTest::history(*w).size();
  runOnTable(
      *w, t.get(),
      [&](MemorialDialog* d) {
        // Read before any model is changed, so these are the dialog's own proposals, the first
        // being the model it opens with. Going to a simple model and back shows that an untouched
        // area follows the model both ways.
        seen << d->modelo->currentText() << d->estado->text() << d->matricula->text()
             << d->area->text();
        d->modelo->setCurrentIndex(d->modelo->findText("Memorial Corrido Simples"));
        seen << d->area->text();
        d->modelo->setCurrentIndex(d->modelo->findText("Memorial Tabela SIGEF"));
        seen << d->area->text();
        d->saidaDocx->setChecked(true);
        d->saidaPdf->setChecked(false);
        pressOk(d);
      },
      plane, 1700);
  QCOMPARE(seen, (QStringList{"Memorial Corrido SIGEF", estado, matricula, ha(o["sgl"].toDouble()),
                              ha(plane), ha(o["sgl"].toDouble())}));
  // If the two figures agreed to four decimals, the comparisons above could not tell which one was
  // proposed.
  QVERIFY(ha(o["sgl"].toDouble()) != ha(plane));
  const QString text = docxText(out.filePath("memorial.docx"));
  QVERIFY2(text.contains(QStringLiteral("Meridiano Central nº 45°00', fuso 23 S, tendo")),
           qPrintable(text));
  // The figure and the closing paragraph agree: the SGL area in the fields and in the area
  // table, the plane one nowhere.
  const QString sglHa = br.toString(o["sgl"].toDouble() / 10000.0, 'f', 4);
  QVERIFY2(text.contains("com área de " + sglHa + " ha, neste"), qPrintable(text));
  QVERIFY2(text.contains("Área hectares\n" + sglHa + " ha\n"), qPrintable(text));
  QVERIFY2(!text.contains(br.toString(plane / 10000.0, 'f', 4)), qPrintable(text));
  QVERIFY2(text.contains("e a área no Sistema Geodésico Local (SGL), como a calcula o SIGEF."),
           qPrintable(text));
  // The stamp's other figure is named in the history, with its system.
  QStringList expected{"Gerar Memorial — salvo em " + out.filePath("memorial.docx")};
  if (pickedArea)
    expected << "Gerar Memorial — área " + ha(o["sgl"].toDouble()) +
                    " no SGL, como a calcula o SIGEF; o Bloco de Identificação (carimbo da "
                    "planta) traz " +
                    ha(plane) + ", do plano UTM";
  QStringList lines = WindowTest::newLines(*w, before);
  lines.removeAll(QString());
  QCOMPARE(lines, expected);
  // Removed so that the tests that follow do not read a file in a folder that is about to be
  // deleted.
  qunsetenv("MARVENDO_SIGEF_MEMORIA");
}

void TstMemorialCommand::sglAreaAsSimular_data() {
  QTest::addColumn<QList<QPointF>>("utm");
  QTest::addColumn<int>("epsg");
  QTest::addColumn<double>("h");
  QTest::addColumn<bool>("roundingShows");  // the sheet's rounding changes the 4th decimal
  // The sheet keeps 8 decimals of a degree, about 1,1 mm on the ground. Over sides of 7 km, half
  // of that moves the area by several square metres, and the fourth decimal of a hectare is 1 m².
  QTest::newRow("5.000 ha in 22 S near the zone's edge")
      << QList<QPointF>{{168000, 7200000}, {175100, 7200050}, {175130, 7207190}, {168020, 7207150}}
      << 31982 << 612.0 << true;
  QTest::newRow("24 ha at 1.200 m")
      << QList<QPointF>{{500000, 7650000}, {500490, 7650010}, {500480, 7650500}, {499995, 7650490}}
      << 31983 << 1200.0 << true;
  // With sides of about 150 m, the same rounding moves the area by something like 0,1 m², too
  // little to change the fourth decimal here. This is the control case, where both computations
  // give the same text.
  QTest::newRow("2,3 ha in 23 S") << QList<QPointF>{{300000, 7400000},
                                                    {300150, 7400003},
                                                    {300148, 7400155},
                                                    {300001, 7400151}}
                                  << 31983 << 812.0 << false;
}

// The SIGEF models' area is Simular SIGEF's, to the same digits: the SGL area of the table's
// coordinates rounded to 8 decimals of a degree, as the sheet writes them (Python over
// cs2cs here); the "Tabela SIGEF" area table gives its square metres, not the hectare text
// times 10.000.
void TstMemorialCommand::sglAreaAsSimular() {
  QFETCH(QList<QPointF>, utm);
  QFETCH(int, epsg);
  QFETCH(double, h);
  QFETCH(bool, roundingShows);
  QTemporaryDir out;
  QByteArray in;
  for (const QPointF& p : utm)
    in += QByteArray::number(p.x(), 'f', 3) + ' ' + QByteArray::number(p.y(), 'f', 3) + '\n';
  const RunTool::Result geo =
      RunTool::run("cs2cs", {"-f", "%.10f", QStringLiteral("EPSG:%1").arg(epsg), "EPSG:4674"}, in);
  QVERIFY2(geo.exitCode == 0, geo.err.constData());
  // The same method as the oracle of defaultsFromTheDrawing(), with one height for all vertices,
  // run twice: "sheet" on angles rounded to 8 decimals, "unrounded" on the angles the table's text
  // stands for. Keeping both is what lets the test show that the rounding makes a difference.
  const char* code = R"py(
import math, sys, json
h = float(sys.argv[1])
rows = [l.split() for l in sys.stdin.read().splitlines() if l.strip()]
a, f = 6378137.0, 1 / 298.257222101
e2 = f * (2 - f)
def dms(v, pos, neg):
    s = pos if v >= 0 else neg
    v = abs(v)
    d = int(v); m = int((v - d) * 60); sec = round(((v - d) * 60 - m) * 60, 3)
    if sec >= 60: sec -= 60; m += 1
    if m >= 60: m -= 60; d += 1
    return "%d°%02d'%06.3f\"%s" % (d, m, sec, s), (d + m / 60 + sec / 3600) * (1 if s == pos else -1)
cells, pts = [], []
for lat, lon, _ in rows:
    tlon, vlon = dms(float(lon), 'E', 'W')
    tlat, vlat = dms(float(lat), 'N', 'S')
    cells.append([tlon, tlat])
    pts.append((vlat, vlon, h))
def sgl(P):
    def ecef(lat, lon, h):
        p, l = math.radians(lat), math.radians(lon)
        n = a / math.sqrt(1 - e2 * math.sin(p) ** 2)
        return ((n + h) * math.cos(p) * math.cos(l), (n + h) * math.cos(p) * math.sin(l), (n * (1 - e2) + h) * math.sin(p))
    xyz = [ecef(*p) for p in P]
    o = [sum(c[i] for c in xyz) / len(xyz) for i in range(3)]
    lon0 = math.atan2(o[1], o[0])
    pp = math.hypot(o[0], o[1])
    lat0 = math.atan2(o[2], pp * (1 - e2))
    for _ in range(20):
        n = a / math.sqrt(1 - e2 * math.sin(lat0) ** 2)
        lat0 = math.atan2(o[2], pp * (1 - e2 * n / (n + pp / math.cos(lat0) - n)))
    enu = []
    for x, y, z in xyz:
        dx, dy, dz = x - o[0], y - o[1], z - o[2]
        enu.append((-math.sin(lon0) * dx + math.cos(lon0) * dy,
                    -math.sin(lat0) * math.cos(lon0) * dx - math.sin(lat0) * math.sin(lon0) * dy + math.cos(lat0) * dz))
    return abs(sum(enu[i][0] * enu[(i + 1) % len(enu)][1] - enu[(i + 1) % len(enu)][0] * enu[i][1] for i in range(len(enu)))) / 2
print(json.dumps({"cells": cells, "sheet": sgl([(round(p[0], 8), round(p[1], 8), p[2]) for p in pts]),
                  "unrounded": sgl(pts)}))
)py";
  const RunTool::Result oracle =
      RunTool::python(QString::fromUtf8(code), {QString::number(h)}, geo.out);
  QVERIFY2(oracle.exitCode == 0, oracle.err.constData());
  const QJsonObject o = QJsonDocument::fromJson(oracle.out).object();
  const double m2 = o["sheet"].toDouble();
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  const QString ha = br.toString(m2 / 10000.0, 'f', 4);
  // The row tells the two computations apart, or it is the one where they agree.
  QCOMPARE(br.toString(o["unrounded"].toDouble() / 10000.0, 'f', 4) != ha, roundingShows);

  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // In this series of codes the zone is the number less 31960: 31982 gives 22 and 31983 gives 23.
  w->setDrawingUtmZone(epsg - 31960);
  QList<QStringList> rows;
  const QJsonArray cells = o["cells"].toArray();
  for (int i = 0; i < cells.size(); ++i)
    rows << QStringList{QString("M-%1").arg(i + 1),
                        "x",
                        "90°00'00\"",
                        "100,00",
                        "1",
                        "2",
                        cells[i].toArray()[0].toString(),
                        cells[i].toArray()[1].toString(),
                        QString::number(h, 'f', 2).replace('.', ','),
                        "",
                        "",
                        "",
                        ""};
  auto t = table(kHeaders, rows);
  // Simular SIGEF of the table.
  w->calculateSigefFromTable(t.get(), kHeaders, 1.0);
  // The simulation shows its result in a window of its own, which the test finds by looking for
  // the summary label in the visible top-level windows.
  QLabel* summary = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible())
      if (auto* l = top->findChild<QLabel*>(QStringLiteral("sigefResumo"))) summary = l;
  QVERIFY(summary);
  // The hectares are rounded to four decimals, but the square metres beside them are cut to a
  // whole number, hence trunc(): 1234,9 m² would show as 1.234. More text may follow, so just the
  // start is compared.
  QVERIFY2(summary->text().startsWith(QStringLiteral("Área no SGL: %1 ha  (%2 m²)")
                                          .arg(ha, br.toString(std::trunc(m2), 'f', 0))),
           qPrintable(summary->text() + " / " + ha));
  // Closed before the memorial is run, so that the simulation's window does not stay open under
  // the next dialog.
  summary->window()->close();
  // The memorial of the same table.
  MrvdTestResponder r;
  r.path(out.filePath("memorial.docx")).button(QMessageBox::Ok);
  QString proposed;
  runOnTable(*w, t.get(), [&](MemorialDialog* d) {
    proposed = d->area->text();
    d->modelo->setCurrentIndex(d->modelo->findText("Memorial Tabela SIGEF"));
    d->saidaDocx->setChecked(true);
    d->saidaPdf->setChecked(false);
    pressOk(d);
  });
  QCOMPARE(proposed, ha + " ha");
  const QString text = docxText(out.filePath("memorial.docx"));
  QVERIFY2(text.contains("com área de " + ha + " ha,"), qPrintable(text));
  // These come from the full square metres, not from the hectare text: for 23.000,40 m² the
  // hectares read 2,3000, and multiplying back would lose the 0,40. One alqueire is taken as
  // 24.200 m².
  QVERIFY2(text.contains("Área m²\n" + br.toString(m2, 'f', 2) + " m²\n"), qPrintable(text));
  QVERIFY2(text.contains("Área Alqueires\n" + br.toString(m2 / 24200, 'f', 4) + " Alqs\n"),
           qPrintable(text));
}

void TstMemorialCommand::typedAreaAsked_data() {
  // The button text with %1 for the local geodetic area and %2 for the typed one. The first is not
  // known until the dialog is open, so the test fills them in there.
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("written");
  QTest::addColumn<bool>("sgl");  // the memorial states the SGL area
  QTest::newRow("use the SGL area") << "Usar %1 (SGL)" << true << true;
  QTest::newRow("keep the typed one") << "Manter %2" << true << false;
  QTest::newRow("back to the dialog") << "Voltar" << false << false;
}

// A SIGEF model with an area other than the SGL one (here the stamp's plane area) is asked
// about, naming both figures, before its closing sentence states the SGL one.
void TstMemorialCommand::typedAreaAsked() {
  QFETCH(QString, answer);
  QFETCH(bool, written);
  QFETCH(bool, sgl);
  QTemporaryDir out;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(23);
  CadCanvas::PropertyInfoBlock b;
  b.imovel = QStringLiteral("Sítio Ribeirão");
  b.areaTotal = QStringLiteral("1,7000 ha");
  w->canvas()->infoBlocks.push_back(b);
  // 1,7 ha or so near Lavras: the SGL figure differs from the typed one.
  auto t = table(kHeaders, {row("M-1", "850"), row("M-2", "851"), row("M-3", "852")});
  // Real coordinates in place of the shared ones: a right triangle with legs of 5 seconds, about
  // 144 m east and 154 m north, or some 1,1 ha. That is far enough from 1,7000 ha for the question
  // to be asked.
  t->item(0, 6)->setText("45°00'00.000\"W");
  t->item(0, 7)->setText("21°15'00.000\"S");
  t->item(1, 6)->setText("44°59'55.000\"W");
  t->item(1, 7)->setText("21°15'00.000\"S");
  t->item(2, 6)->setText("44°59'55.000\"W");
  t->item(2, 7)->setText("21°14'55.000\"S");
  MrvdTestResponder r;
  QString sglText;
  runOnTable(*w, t.get(), [&](MemorialDialog* d) {
    sglText = d->areaSgl;
    d->area->setText(QStringLiteral("1,7000 ha"));
    d->saidaDocx->setChecked(true);
    d->saidaPdf->setChecked(false);
    // Queued from inside the dialog, before "Gerar" is pressed, because the button's text contains
    // a figure the dialog has just computed.
    r.buttonText(QString(answer)
                     .replace(QStringLiteral("%1"), sglText)
                     .replace(QStringLiteral("%2"), QStringLiteral("1,7000 ha")));
    // Going back writes nothing, so no path and no final Ok are queued for it. The dialog is then
    // still open, and the test has to reject it for the command to end.
    if (written) r.path(out.filePath("m.docx")).button(QMessageBox::Ok);
    pressOk(d);
    if (!written) {
      QVERIFY(d->isVisible());
      d->reject();
    }
  });
  QVERIFY(!sglText.isEmpty() && sglText != QStringLiteral("1,7000 ha"));
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Gerar Memorial"));
  QCOMPARE(r.calls().at(0).text, QStringLiteral("A área do memorial não é a que o SIGEF calcula"));
  QCOMPARE(r.calls().at(0).informativeText,
           QStringLiteral("O modelo “Memorial Corrido SIGEF” diz que a área é a do Sistema "
                          "Geodésico Local (SGL), como a calcula o SIGEF: %1 para estes "
                          "vértices. O campo Área traz 1,7000 ha (a do Bloco de Identificação)."
                          "\n\nQual área escrever no memorial?")
               .arg(sglText));
  // "Voltar" stands between the two figures. The order is compared as shown, so a change of button
  // roles would appear here.
  QCOMPARE(r.calls().at(0).buttons,
           (QStringList{"Usar " + sglText + " (SGL)", "Voltar", "Manter 1,7000 ha"}));
  // Collected to explain a failure: it shows each question with the answer that was given.
  QStringList asked;
  for (const auto& call : r.calls()) asked << call.title + ": " + call.text + " -> " + call.answer;
  QVERIFY2(QFileInfo::exists(out.filePath("m.docx")) == written, qPrintable(asked.join('\n')));
  if (!written) return;
  const QString text = docxText(out.filePath("m.docx"));
  QVERIFY2(text.contains("Área: " + (sgl ? sglText : QStringLiteral("1,7000 ha"))),
           qPrintable(text));
  const QStringList lines = WindowTest::history(*w);
  // The history speaks of the typed area just when it was kept, so that a figure other than the
  // SIGEF one leaves a trace.
  QCOMPARE(lines.contains("Gerar Memorial — área 1,7000 ha mantida como digitada; o SIGEF "
                          "calcula " +
                          sglText + " no SGL para estes vértices"),
           !sgl);
}

// The area and perimeter typed in the fields go into the memorial's sentence as they were read,
// in the Brazilian form of the table beside them, the decimals as typed.
void TstMemorialCommand::typedFiguresWritten_data() {
  QTest::addColumn<QString>("area");
  QTest::addColumn<QString>("perimetro");
  QTest::addColumn<QString>("sentence");
  // A lone point followed by one or two digits is read as a decimal sign: 12.5 is twelve and a
  // half, and 1234.56 gets its thousands point on output.
  QTest::newRow("point decimals") << "12.5 ha"
                                  << "1234.56 m"
                                  << "com área de 12,5 ha e perímetro de 1.234,56 m, situado";
  // The perimeter's unit is kept as typed, so without "m" none is added. The area's unit is always
  // "ha" in the sentence.
  QTest::newRow("Brazilian, no unit") << "12,5"
                                      << "1.234,56"
                                      << "com área de 12,5 ha e perímetro de 1.234,56, situado";
  QTest::newRow("thousands") << "1.234,5678 ha"
                             << "987.6 m"
                             << "com área de 1.234,5678 ha e perímetro de 987,6 m, situado";
}

void TstMemorialCommand::typedFiguresWritten() {
  QFETCH(QString, area);
  QFETCH(QString, perimetro);
  QFETCH(QString, sentence);
  QTemporaryDir out;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  square(w->canvas());
  auto t = table(kHeaders, {row("M-01", "1"), row("M-02", "1"), row("M-03", "1")});
  MrvdTestResponder r;
  r.path(out.filePath("m.docx")).button(QMessageBox::Ok);
  runOnTable(*w, t.get(), [&](MemorialDialog* d) {
    // A simple model, whose text makes no claim about the local geodetic system, so the typed area
    // goes through without the question of typedAreaAsked().
    d->modelo->setCurrentIndex(d->modelo->findText("Memorial Tabela Simples"));
    d->imovel->setText(QStringLiteral("Sítio Ribeirão"));
    d->municipio->setText(QStringLiteral("Lavras"));
    d->responsavel->setText(QStringLiteral("Ana Prado"));
    d->area->setText(area);
    d->perimetro->setText(perimetro);
    d->saidaDocx->setChecked(true);
    d->saidaPdf->setChecked(false);
    pressOk(d);
  });
  // Checked before the text is read, so that a refusal is reported with the words of its box.
  // value(0) gives an empty call when there was no box.
  QVERIFY2(QFileInfo::exists(out.filePath("m.docx")), qPrintable(r.calls().value(0).text));
  const QString text = docxText(out.filePath("m.docx"));
  QVERIFY2(text.contains(sentence), qPrintable(text));
}

void TstMemorialCommand::blockFiguresAgainstThePerimeter_data() {
  QTest::addColumn<QString>("model");
  QTest::addColumn<bool>("computed");  // the block's figures computed from the perimeter
  QTest::addColumn<QString>("written");
  // The models differ in what they take from the block. The simple ones state area and perimeter,
  // so the sentence is checked whole; for the SIGEF table the perimeter's cell is checked.
  const QString sentence = QStringLiteral("com área de 1,0250 ha e perímetro de 405,12 m");
  QTest::newRow("Memorial Tabela Simples, computed")
      << "Memorial Tabela Simples" << true << sentence;
  QTest::newRow("Memorial Tabela SIGEF, computed")
      << "Memorial Tabela SIGEF" << true << "Perímetro (m)\n405,12 m";
  QTest::newRow("Memorial Tabela Simples, typed, asked")
      << "Memorial Tabela Simples" << false << sentence;
  QTest::newRow("Memorial Tabela SIGEF, typed, asked")
      << "Memorial Tabela SIGEF" << false << "Perímetro (m)\n405,12 m";
}

// The block's area and perimeter computed from the 100 m square (1,0000 ha, 400,00 m), then
// M-03 moved 5 m east: the memorial states what the vertices measure now (shapely: 10.250 m²,
// 405,124922 m), following the computed figures and saying so, asking about typed ones with
// both named.
void TstMemorialCommand::blockFiguresAgainstThePerimeter() {
  QFETCH(QString, model);
  QFETCH(bool, computed);
  QFETCH(QString, written);
  QTemporaryDir out;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  square(w->canvas());
  CadCanvas::PropertyInfoBlock b;
  b.imovel = QStringLiteral("Sítio Ribeirão");
  b.areaTotal = QStringLiteral("1,0000ha | 10.000,00m²");
  b.perimetro = QStringLiteral("400,00 m");
  // The system recorded beside each figure marks it as computed by the program. Left blank, the
  // figure counts as typed by the user, and then the program may not replace it without asking.
  if (computed) b.areaSistema = b.perimetroSistema = QStringLiteral("plano UTM");
  w->canvas()->infoBlocks.push_back(b);
  auto t =
      table(kHeaders, {row("M-01", "1"), row("M-02", "1"), row("M-03", "1"), row("M-04", "1")});
  MrvdTestResponder r;
  // The area is asked about first and the perimeter second, each in a box of its own.
  if (!computed)
    r.buttonText(QStringLiteral("Usar 1,0250 ha (do perímetro)"))
        .buttonText(QStringLiteral("Usar 405,12 m (do perímetro)"));
  r.path(out.filePath("m.docx")).button(QMessageBox::Ok);
  const int before = int(WindowTest::history(*w).size());
  QStringList proposed;
  // The move of M-03 is not made in the drawing. It comes in through the two measures passed to
  // the command: 10.000 + 5 × 100 / 2 = 10.250 m², and 100 + 105 + 100,1249 + 100 = 405,1249 m.
  runOnTable(
      *w, t.get(),
      [&](MemorialDialog* d) {
        d->modelo->setCurrentIndex(d->modelo->findText(model));
        proposed << d->area->text() << d->perimetro->text();
        d->saidaDocx->setChecked(true);
        d->saidaPdf->setChecked(false);
        pressOk(d);
      },
      10250.0, 405.124922);
  // Computed figures are already up to date when the dialog opens. Typed ones stand as the user
  // wrote them until the question is answered.
  if (computed)
    QCOMPARE(proposed, (QStringList{"1,0250 ha", "405,12 m"}));
  else
    QCOMPARE(proposed, (QStringList{"1,0000 ha", "400,00 m"}));
  QVERIFY2(QFileInfo::exists(out.filePath("m.docx")), qPrintable(r.calls().value(0).text));
  const QString text = docxText(out.filePath("m.docx"));
  QVERIFY2(text.contains(written), qPrintable(text));
  // The old perimeter must not survive anywhere in the document, whichever way it was replaced.
  QVERIFY2(!text.contains(QStringLiteral("400,00")), qPrintable(text));
  const QStringList said = WindowTest::newLines(*w, before);
  const QString followed =
      QStringLiteral(
          "Gerar Memorial — o Bloco de Identificação foi calculado antes de o perímetro mudar; o "
          "memorial traz o que os vértices medem agora: %1perímetro 400,00 m → 405,12 m")
          .arg(QStringLiteral("área 1,0000 ha → 1,0250 ha; "));
  // The notice belongs to the computed case alone. Where the user was asked, the answer was the
  // user's own and the line must be missing.
  QCOMPARE(said.contains(followed), computed);
  if (computed) return;
  QCOMPARE(r.calls().at(0).text,
           QStringLiteral("A área do Bloco de Identificação não é a que os vértices medem"));
  const MrvdTestResponder::Call& asked = r.calls().at(1);
  QCOMPARE(asked.text, QStringLiteral("O perímetro do Bloco de Identificação não é o que os "
                                      "vértices medem"));
  QCOMPARE(asked.informativeText,
           QStringLiteral("O Bloco de Identificação traz 400,00 m (digitado); os vértices da "
                          "tabela medem 405,12 m.\n\nQual escrever no memorial?"));
  QCOMPARE(asked.buttons,
           (QStringList{"Usar 405,12 m (do perímetro)", "Voltar", "Manter 400,00 m"}));
}

void TstMemorialCommand::blanksNamed_data() {
  QTest::addColumn<QString>("model");
  QTest::addColumn<bool>("allBlank");  // else only "Imóvel:" is blank
  QTest::addColumn<QStringList>("named");
  // The running texts write all eight fields, so all are named. The lists follow the order of the
  // message, which is compared word for word.
  const QStringList running{
      "Imóvel",    "Proprietário(a)",        "Matrícula",         "Município/Comarca",
      "Perímetro", "Cidade/UF (assinatura)", "Data (assinatura)", "Responsável Técnico"};
  // The SIGEF table leaves out a blank owner and registration, and the place and date that
  // stand above the owners' signatures.
  const QStringList sigefTable{"Imóvel", "Município/Comarca", "Perímetro", "Responsável Técnico"};
  const QStringList simpleTable{"Imóvel",
                                "Município/Comarca",
                                "Perímetro",
                                "Cidade/UF (assinatura)",
                                "Data (assinatura)",
                                "Responsável Técnico"};
  const QStringList models{
      "Memorial Corrido SIGEF", "Memorial Corrido SIGEF (Sem Altitude)", "Memorial Corrido Simples",
      "Memorial Tabela SIGEF",  "Memorial Tabela SIGEF (Sem Altitude)",  "Memorial Tabela Simples"};
  // Matched to `models` by position, so a model added to one list needs its entry at the same
  // place in the other. Each model then gives two rows of data.
  const QList<QStringList> named{running, running, running, sigefTable, sigefTable, simpleTable};
  for (int k = 0; k < models.size(); ++k) {
    QTest::newRow(qPrintable(models[k] + ", all blank")) << models[k] << true << named[k];
    QTest::newRow(qPrintable(models[k] + ", Imóvel blank"))
        << models[k] << false << QStringList{"Imóvel"};
  }
}

// A field the model writes, left blank, is named before anything is written, and the dialog
// stays open on it.
void TstMemorialCommand::blanksNamed() {
  QFETCH(QString, model);
  QFETCH(bool, allBlank);
  QFETCH(QStringList, named);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  square(w->canvas());
  auto t = table(kHeaders, {row("M-01", "1"), row("M-02", "1"), row("M-03", "1")});
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  bool open = false;
  QString focused;
  runOnTable(*w, t.get(), [&](MemorialDialog* d) {
    d->show();
    d->modelo->setCurrentIndex(d->modelo->findText(model));
    QCOMPARE(d->modelo->currentText(), model);
    const std::pair<QLineEdit*, const char*> filled[] = {{d->imovel, "Sítio Boa Vista"},
                                                         {d->proprietario, "Ana Prado"},
                                                         {d->matricula, "12.345"},
                                                         {d->municipio, "Campinas"},
                                                         {d->perimetro, "400,00 m"},
                                                         {d->cidadeUf, "Campinas/SP"},
                                                         {d->data, "30 de dezembro de 2026"},
                                                         {d->responsavel, "Eng. Beto Lima"}};
    for (const auto& [edit, text] : filled)
      edit->setText(allBlank ? QString() : QString::fromUtf8(text));
    // Spaces alone have to count as blank. This is set after the loop, so "Imóvel" is blank in
    // both cases and is the field that must receive the focus.
    d->imovel->setText(QStringLiteral("  "));
    // The area is filled in both cases, so that the box can be about nothing but the blank fields.
    d->area->setText(QStringLiteral("1,0000 ha"));
    d->saidaDocx->setChecked(true);
    d->saidaPdf->setChecked(false);
    clickGenerate(d);
    open = d->isVisible();
    focused = d->focusWidget() == d->imovel ? "imovel" : "other";
    d->reject();
  });
  QVERIFY(open);
  QCOMPARE(focused, QStringLiteral("imovel"));
  // A second box or a file picker would raise the count, so this also shows that the check comes
  // before the question of where to save.
  QCOMPARE(r.calls().size(), 1);  // no file was asked for
  QCOMPARE(r.calls()[0].title, QStringLiteral("Gerar Memorial"));
  QCOMPARE(r.calls()[0].text,
           QStringLiteral("O memorial não foi gerado: preencha os campos abaixo (o modelo “%1” os "
                          "escreve, e sairiam em branco).\n\n• %2")
               .arg(model, named.join(QStringLiteral("\n• "))));
}

void TstMemorialCommand::replaceAsked() {
  QTemporaryDir out;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  square(w->canvas());
  // Only the PDF is there beforehand. The user chooses base.docx, which is new, so the question
  // has to look at the second output as well and name just the file that exists.
  QVERIFY(SigningFixtures::writeFile(out.filePath("base.pdf"), "old pdf"));
  auto t = table(kHeaders, {row("M-01", "1"), row("M-02", "1"), row("M-03", "1")});
  MrvdTestResponder r;
  r.path(out.filePath("base.docx")).buttonText(QStringLiteral("Cancelar"));
  const int before = WindowTest::history(*w).size();
  runOnTable(*w, t.get(), [&](MemorialDialog* d) {
    d->saidaDocx->setChecked(true);
    d->saidaPdf->setChecked(true);
    // Without a signature the PDF takes the plain name base.pdf and meets the old file. A signed
    // one would go to base_assinado.pdf and replace nothing.
    d->assinar->setChecked(false);
    pressOk(d);
  });
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().last().text,
           QStringLiteral("Estes arquivos já existem e serão substituídos:\n• base.pdf"));
  QCOMPARE(r.calls().last().buttons, (QStringList{"Substituir", "Cancelar"}));
  // The new Word file is missing too: the question comes before either file is written, so
  // cancelling cannot leave half of the pair.
  QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"base.pdf"});
  QCOMPARE(SigningFixtures::readFile(out.filePath("base.pdf")), QByteArray("old pdf"));
  QStringList lines = WindowTest::newLines(*w, before);
  lines.removeAll(QString());
  QCOMPARE(lines, QStringList{"Gerar Memorial — cancelado; nada foi gravado."});
}

void TstMemorialCommand::menuToTable() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  square(c);
  c->addPolylines({{{300000, 7400000},
                    {300000, 7400100},
                    {300100, 7400100},
                    {300100, 7400000},
                    {300000, 7400000}}},
                  QStringLiteral("0"), true);
  // The question about the starting point comes between the click and the table. It is accepted
  // with what it proposes.
  WindowTest::onNextDialog(QStringLiteral("Ponto de Início da Tabela"), [](QDialog* d) {
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  const int before = WindowTest::history(*w).size();
  // Starts from the menu's command, which leaves "GT" as the last command and waits for a click on
  // the perimeter; that click then opens the table.
  w->generateMemorialStep();
  QCOMPARE(w->lastCommand, QStringLiteral("GT"));
  // The middle of the west side, away from the corners. The move before the click lets the canvas
  // follow the mouse as it would with a user.
  const QPointF at(300000, 7400050);
  QTest::mouseMove(c, c->toScreen(at).toPoint());
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(at).toPoint());
  QDialog* tableDialog = nullptr;
  // The table opens some time after the click, so the windows are searched again and again until
  // one holds the perimeter table. The limit grows with the time scale on slow machines.
  QVERIFY(QTest::qWaitFor(
      [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(top);
              d && d->isVisible() && d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro")))
            tableDialog = d;
        return tableDialog != nullptr;
      },
      TimeScale::timeout(10000)));
  // Once the table is open the pending step is over. Left set, the flag would make the program
  // treat a later table as part of this command.
  QVERIFY(!w->memorialEmAndamento);
  QStringList lines = WindowTest::newLines(*w, before);
  QCOMPARE(
      lines.first(),
      QStringLiteral(
          "MEMORIAL DESCRITIVO — clique no perímetro fechado (início no vértice mais ao norte)"));
  QCOMPARE(lines.last(), QStringLiteral("Memorial Descritivo — confira a tabela (coluna "
                                        "Confrontante) e clique em Memorial Descritivo"));
  QPushButton* memorial = nullptr;
  for (QPushButton* b : tableDialog->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Memorial Descritivo")) memorial = b;
  // The history tells the user to go on with this button, so it also has to be the one that Enter
  // presses.
  QVERIFY(memorial && memorial->isDefault());
  bool opened = false;
  // Registered before the click. `opened` is checked right after it, with no wait, because the
  // dialog runs and is rejected during the click.
  WindowTest::onNextDialog(kDialogTitle, [&](QDialog* d) {
    opened = true;
    d->reject();
  });
  memorial->click();
  QVERIFY(opened);
  tableDialog->close();
}

// As the class is declared in this .cpp, its meta-object code has to be included below for the
// slots to be found.
QTEST_MAIN(TstMemorialCommand)
#include "tst_memorial_command.moc"
