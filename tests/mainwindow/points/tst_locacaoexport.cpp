// Exportar TXT para Locação on the real window: the perimeter's vertices through the
// dialog's columns and start choice into the file, read back by Python.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "canvas/ToolMode.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// A rectangle 50.25 wide and 80.5 high, counter-clockwise from its south-west corner. The last
// point repeats the first, which is what makes it closed: five points, but four vertices in the
// file.
const std::vector<QPointF> kRing{{500000, 7000000},
                                 {500050.25, 7000000},
                                 {500050.25, 7000080.5},
                                 {500000, 7000080.5},
                                 {500000, 7000000}};

// Puts named points on two opposite corners of kRing: the south-west one with altitude and sigmas,
// the north-east one with zeros. The other two corners stay without a point, so the export has to
// name them V1 and V2.
void addPoints(CadCanvas* c) {
  CadCanvas::SurveyPoint a;
  // The comma is the file's separator and the other name holds a line break. Written as they are,
  // they would split a row, so both are expected in the output as A B.
  a.name = QStringLiteral("A,B");
  a.x = 500000;
  a.y = 7000000;
  a.elevation = 512.34;
  a.sigmaX = 0.01;
  a.sigmaY = 0.02;
  a.sigmaZ = 0.03;
  a.layer = QStringLiteral("0");
  CadCanvas::SurveyPoint b = a;
  b.name = QStringLiteral("A\nB");
  b.x = 500050.25;
  b.y = 7000080.5;
  // The point was copied for its layer, so the copied altitude and sigmas have to be cleared. At
  // zero they count as no imported data.
  b.elevation = 0;
  b.sigmaX = b.sigmaY = b.sigmaZ = 0;
  c->addSurveyPoints({a, b});
}

// The index follows the order of the columns in the file: 0 name, 1 north, 2 east, 3 altitude, 4
// to 6 the three sigmas.
QCheckBox* column(QDialog* d, int i) {
  return d->findChild<QCheckBox*>(QStringLiteral("locacaoCol%1").arg(i));
}

}  // namespace

// Reaches the export in two ways: by typing TXT and clicking a line, or by calling
// exportLocacaoPicked with a ring and the clicked position. Both go on to the same dialog, where
// columns and start vertex are chosen, and then to a save path that the responder supplies. The
// clicked position matters in both, since by default the file starts at the vertex nearest to it.
class TstLocacaoExport : public QObject {
  Q_OBJECT
 private slots:
  // Removing the group drops the remembered columns and start choice, so a test begins with all
  // seven columns checked and the start at the clicked vertex. Other settings are left alone.
  void init() {
    auto s = WindowTest::settings();
    s.remove(QStringLiteral("Locacao"));
  }
  void notClosed();
  void clickedPerimeter();
  void exportsWithChosenColumns();
  void failedWriteKeepsTheFile();
  void borrowedHeightsNamed();
};

void TstLocacaoExport::notClosed() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int before = WindowTest::history(*w).size();
  // Four points whose last differs from the first. The refusal comes as a history line and no
  // dialog is expected, so none is prepared here.
  w->exportLocacaoPicked(w->canvas(), {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, QPointF(0, 0));
  QCOMPARE(
      WindowTest::newLines(*w, before),
      QStringList{
          "Exportar TXT — a polilinha clicada não está fechada. Clique num perímetro fechado."});
}

void TstLocacaoExport::clickedPerimeter() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // A closed ring and an open line beside it.
  c->addPolylines({kRing, {{500100, 7000000}, {500150, 7000000}, {500150, 7000080}}},
                  QStringLiteral("0"), true);
  addPoints(c);
  const QString path = QDir::temp().filePath(QStringLiteral("clique_locacao.txt"));
  MrvdTestResponder r;
  r.path(path);
  QString preview;
  // Prepared now although the dialog opens only after the click on the ring further down. The
  // preview is copied before the export button is pressed.
  WindowTest::onNextDialog(QStringLiteral("Exportar TXT para Locação"), [&](QDialog* d) {
    preview = d->findChild<QPlainTextEdit*>(QStringLiteral("locacaoPreview"))->toPlainText();
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("primaryButton")), Qt::LeftButton);
  });
  int before = WindowTest::history(*w).size();
  WindowTest::type(*w, QStringLiteral("TXT"));
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{"Comando: TXT",
                        "Exportar TXT para Locação — clique na polilinha fechada; Esc cancela"}));
  // On the ring's east side, nearer its north-east corner: the start vertex.
  before = WindowTest::history(*w).size();
  // The click is 20.5 from the north-east corner and 60 from the south-east one, so the file
  // starts at the north-east.
  QTest::mouseClick(c, Qt::LeftButton, {}, c->toScreen(QPointF(500050.25, 7000060)).toPoint());
  // From the north-east the rows follow the ring: north-west, south-west, south-east. Only corners
  // without a point take a number, so V1 is the second row and V2 the fourth. North is written
  // before east.
  QCOMPARE(preview, QStringLiteral("A B,7000080.5000,500050.2500,0.000,0.000,0.000,0.000\n"
                                   "V1,7000080.5000,500000.0000,0.000,0.000,0.000,0.000\n"
                                   "A B,7000000.0000,500000.0000,512.340,0.010,0.020,0.030\n"
                                   "V2,7000000.0000,500050.2500,0.000,0.000,0.000,0.000"));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // The same rows as the preview, but each ends in CR LF, the last one too, while the preview has
  // plain line feeds and none at its end.
  QCOMPARE(f.readAll(), QByteArray("A B,7000080.5000,500050.2500,0.000,0.000,0.000,0.000\r\n"
                                   "V1,7000080.5000,500000.0000,0.000,0.000,0.000,0.000\r\n"
                                   "A B,7000000.0000,500000.0000,512.340,0.010,0.020,0.030\r\n"
                                   "V2,7000000.0000,500050.2500,0.000,0.000,0.000,0.000\r\n"));
  // The open line is clicked too, and refused by the export.
  WindowTest::type(*w, QStringLiteral("TXT"));
  before = WindowTest::history(*w).size();
  // This lies halfway up the open line's last segment, which runs along x 500150 from y 7000000 to
  // 7000080. The pick accepts any polyline, and whether it is closed is decided afterwards.
  QTest::mouseClick(c, Qt::LeftButton, {}, c->toScreen(QPointF(500150, 7000040)).toPoint());
  QCOMPARE(
      WindowTest::newLines(*w, before),
      QStringList{
          "Exportar TXT — a polilinha clicada não está fechada. Clique num perímetro fechado."});
  // Esc leaves the pick without a line of its own.
  WindowTest::type(*w, QStringLiteral("TXT"));
  before = WindowTest::history(*w).size();
  QTest::keyClick(c, Qt::Key_Escape);
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
  // An empty history does not show that the pick has ended, so the tool mode is checked as well.
  QCOMPARE(c->toolMode, int(ToolMode::Idle));
}

// Chooses columns and the northern start in the dialog and checks that the preview, the file, the
// settings and the history agree on them.
void TstLocacaoExport::exportsWithChosenColumns() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  addPoints(c);
  const QString path = QDir::temp().filePath(QStringLiteral("saida_locacao.txt"));
  MrvdTestResponder r;
  r.path(path);
  QString preview, previewNone, northText;
  bool exportDisabled = false;
  WindowTest::onNextDialog(QStringLiteral("Exportar TXT para Locação"), [&](QDialog* d) {
    auto* pre = d->findChild<QPlainTextEdit*>(QStringLiteral("locacaoPreview"));
    auto* north = d->findChild<QRadioButton*>(QStringLiteral("locacaoInicioNorte"));
    northText = north->text();
    // With no column checked there is nothing to write: the preview shows a message in place of
    // rows and the export button is disabled until a column is back.
    for (int i = 0; i < 7; ++i) column(d, i)->setChecked(false);
    previewNone = pre->toPlainText();
    auto* go = d->findChild<QPushButton*>(QStringLiteral("primaryButton"));
    exportDisabled = !go->isEnabled();
    for (int i : {0, 1, 2, 3}) QTest::mouseClick(column(d, i), Qt::LeftButton);
    north->setChecked(true);
    preview = pre->toPlainText();
    QTest::mouseClick(go, Qt::LeftButton);
  });
  const int before = WindowTest::history(*w).size();
  // The position is next to the south-west corner, which would be the start by default. The
  // northern start chosen in the dialog must win over it.
  w->exportLocacaoPicked(c, kRing, QPointF(500001, 7000001));
  QCOMPARE(previewNone, QStringLiteral("(nenhuma coluna marcada)"));
  QVERIFY(exportDisabled);
  // Both northern corners lie at 7000080.5. The expected one is the western, which has no point
  // and so shows as V1, although the eastern comes first in the ring.
  QCOMPARE(northText, QStringLiteral("ponto mais ao norte (V1)"));
  QCOMPARE(preview, QStringLiteral(
                        "V1,7000080.5000,500000.0000,0.000\nA B,7000000.0000,500000.0000,512.340\n"
                        "V2,7000000.0000,500050.2500,0.000\nA B,7000080.5000,500050.2500,0.000"));
  // Works on the raw bytes, since a text reader could hide a byte order mark or translate line
  // ends. Equal counts of CR LF and LF prove that no bare line feed is left.
  const QJsonObject py = RunTool::pythonJson(QStringLiteral(R"(
import json, sys
raw = open(sys.argv[1], 'rb').read()
print(json.dumps({'bom': raw.startswith(b'\xef\xbb\xbf'), 'crlf': raw.count(b'\r\n'), 'lf': raw.count(b'\n'),
                  'rows': [l.split(',') for l in raw.decode('utf-8').split('\r\n')]}))
)"),
                                             {path});
  // The last row, a single empty text, is what remains after the final CR LF when the file is
  // split.
  const QJsonObject expected =
      QJsonDocument::fromJson(R"({"bom": false, "crlf": 4, "lf": 4, "rows": [
    ["V1", "7000080.5000", "500000.0000", "0.000"], ["A B", "7000000.0000", "500000.0000", "512.340"],
    ["V2", "7000000.0000", "500050.2500", "0.000"], ["A B", "7000080.5000", "500050.2500", "0.000"], [""]]})")
          .object();
  QCOMPARE(py, expected);
  auto s = WindowTest::settings();
  // One digit per column in file order: name, north, east and altitude on, the three sigmas off.
  QCOMPARE(s.value(QStringLiteral("Locacao/colunas")).toString(), QStringLiteral("1111000"));
  QCOMPARE(s.value(QStringLiteral("Locacao/inicio")).toString(), QStringLiteral("norte"));
  // Two corners have a point, yet only one counts as having imported data, because the north-east
  // point holds zeros.
  QCOMPARE(
      WindowTest::newLines(*w, before),
      QStringList{
          QStringLiteral("Exportar TXT — 4 vértice(s) gravado(s) em %1 — colunas: Nome, Norte (N), "
                         "Este (E), Altitude — 1 com altitude/sigmas importados (2 sem ponto "
                         "cadastrado: nomeados V1, V2...)")
              .arg(QDir::toNativeSeparators(path))});
  // The one call is the request for the path, so no error message came up.
  QCOMPARE(r.calls().size(), 1);
}

void TstLocacaoExport::failedWriteKeepsTheFile() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const QString path = QDir::temp().filePath(QStringLiteral("limite_locacao.txt"));
  {
    // The inner block closes the file, which writes its content to disk before the export meets
    // it.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("antigo\r\n");
  }
  std::vector<QPointF> ring;
  // The angle reaches 399 x 0.0157 = 6.264, just under a full turn of 6.283, so the ring does not
  // overlap itself. A row such as V1 with zero heights takes 53 bytes, so 400 rows need over 21000
  // bytes, far beyond the limit of 4096.
  for (int i = 0; i < 400; ++i)
    ring.push_back(
        QPointF(500000 + 100 * std::cos(i * 0.0157), 7000000 + 100 * std::sin(i * 0.0157)));
  ring.push_back(ring.front());
  MrvdTestResponder r;
  // The path answers the save request and OK the error message that follows, which is why two
  // calls are expected.
  r.path(path).button(QMessageBox::Ok);
  WindowTest::onNextDialog(QStringLiteral("Exportar TXT para Locação"), [](QDialog* d) {
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("primaryButton")), Qt::LeftButton);
  });
  {
    // The limit object lives only inside this block, so the checks below run without it.
    const FileSizeLimit limit(4096);
    w->exportLocacaoPicked(w->canvas(), ring, QPointF(500100, 7000000));
  }
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(
      r.calls()[1].text,
      QStringLiteral("Não foi possível salvar o arquivo: arquivo maior que o limite permitido."));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // The old content must survive byte for byte: a failed export may neither empty the existing
  // file nor leave half of the new rows in it.
  QCOMPARE(f.readAll(), QByteArray("antigo\r\n"));
}

// A virtual vertex without data of its own takes the altitude and sigmas of the surveyed
// point 5 m away: the file gets them, and the history says where they came from, as the
// vertex table does.
void TstLocacaoExport::borrowedHeightsNamed() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Its altitude and sigmas are not set, so the vertex has a name and a position on the ring's
  // south-west corner but no data of its own.
  CadCanvas::SurveyPoint v;
  v.name = QStringLiteral("QXZA-V-0007");
  v.x = 500000;
  v.y = 7000000;
  v.layer = QStringLiteral("0");
  CadCanvas::SurveyPoint p = v;
  p.name = QStringLiteral("P51");
  // Offsets of 3 and 4 give the distance of 5 m that the history names, inside the 6 m within
  // which a vertex may borrow.
  p.x = 500003;
  p.y = 7000004;
  p.elevation = 700.5;
  p.sigmaX = p.sigmaY = 0.05;
  p.sigmaZ = 0.1;
  c->addSurveyPoints({v, p});
  const QString path = QDir::temp().filePath(QStringLiteral("herdados_locacao.txt"));
  MrvdTestResponder r;
  r.path(path);
  QString intro;
  WindowTest::onNextDialog(QStringLiteral("Exportar TXT para Locação"), [&](QDialog* d) {
    // The label is found by a phrase in its text, so changing that phrase in the dialog leaves
    // intro empty and fails the comparison below.
    for (QLabel* l : d->findChildren<QLabel*>())
      if (l->text().contains(QStringLiteral("na polilinha"))) intro = l->text();
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("primaryButton")), Qt::LeftButton);
  });
  const int before = WindowTest::history(*w).size();
  w->exportLocacaoPicked(c, kRing, QPointF(500001, 7000001));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // The first row keeps the vertex's own name and coordinates and borrows only 700.5 and the
  // sigmas. The other corners are more than 47 m from P51 and stay at zero; their V1 to V3 are row
  // numbers, not vertex codes.
  QCOMPARE(f.readAll(),
           QByteArray("QXZA-V-0007,7000000.0000,500000.0000,700.500,0.050,0.050,0.100\r\n"
                      "V1,7000000.0000,500050.2500,0.000,0.000,0.000,0.000\r\n"
                      "V2,7000080.5000,500050.2500,0.000,0.000,0.000,0.000\r\n"
                      "V3,7000080.5000,500000.0000,0.000,0.000,0.000,0.000\r\n"));
  QCOMPARE(intro, QStringLiteral("4 vértice(s) na polilinha — 1 com altitude/sigmas dos pontos "
                                 "importados (1 de vértice(s) V, herdados do ponto com dados mais "
                                 "próximo — veja o histórico). Marque as colunas que vão para o "
                                 "arquivo (na ordem abaixo, separadas por vírgula)."));
  // The line on borrowing comes before the export line. Its distance is written with a decimal
  // comma, while the file itself uses points.
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{
               "Exportar TXT — 1 vértice(s) V sem cota/sigma herdaram do ponto com dados mais "
               "próximo (até 6 m — origem do offset): QXZA-V-0007 de \"P51\" a 5,00 m",
               QStringLiteral("Exportar TXT — 4 vértice(s) gravado(s) em %1 — colunas: Nome, Norte "
                              "(N), Este (E), Altitude, Sigma 1, Sigma 2, Sigma 3 — 1 com "
                              "altitude/sigmas importados (1 herdado(s) por vértice(s) V) (3 sem "
                              "ponto cadastrado: nomeados V1, V2...)")
                   .arg(QDir::toNativeSeparators(path))}));
}

QTEST_MAIN(TstLocacaoExport)
#include "tst_locacaoexport.moc"
