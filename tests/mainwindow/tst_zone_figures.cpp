// What a drawing states about its positions follows them into another zone on every way:
// FUSO Converter and a paste from a drawing of another zone write the vertex table, COTAR's
// texts and a ground text's turn again from the carried positions; Declarar writes the table's
// longitudes and latitudes from its own E and N; a table carried there and back reads as
// first written. Expected values: pyproj (EPSG:3197x, 4674) and shapely, pasted as literals.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "canvas/Cotas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/sigef/PlainVertexTableDialog.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

using Rows = QList<QList<QString>>;
using Footer = QList<QList<QString>>;

// A 200 m square at 66,5° W 10° S in 19S, clockwise from its north-west vertex.
const QList<QPointF> kSquare19{
    {773800, 8893700}, {774000, 8893700}, {774000, 8893500}, {773800, 8893500}};
// pyproj EPSG:31979 → 4674 of each vertex.
const Rows kTable19{{"A", "B", "90°00'00\"", "200,00", "773800,000", "8893700,000",
                     "66°30'08,933\"W", "9°59'55,146\"S"},
                    {"B", "C", "180°00'00\"", "200,00", "774000,000", "8893700,000",
                     "66°30'02,369\"W", "9°59'55,097\"S"},
                    {"C", "D", "270°00'00\"", "200,00", "774000,000", "8893500,000",
                     "66°30'02,320\"W", "10°00'01,602\"S"},
                    {"D", "A", "00°00'00\"", "200,00", "773800,000", "8893500,000",
                     "66°30'08,883\"W", "10°00'01,652\"S"}};
// The same 200 m square in Acre, at 71,95° W 9,5° S in 18S.
const QList<QPointF> kSquare18{
    {834900, 8948600}, {835100, 8948600}, {835100, 8948400}, {834900, 8948400}};
const Rows kTable18{{"A", "B", "90°00'00\"", "200,00", "834900,000", "8948600,000",
                     "71°57'00,558\"W", "9°29'53,376\"S"},
                    {"B", "C", "180°00'00\"", "200,00", "835100,000", "8948600,000",
                     "71°56'54,008\"W", "9°29'53,319\"S"},
                    {"C", "D", "270°00'00\"", "200,00", "835100,000", "8948400,000",
                     "71°56'53,950\"W", "9°29'59,822\"S"},
                    {"D", "A", "00°00'00\"", "200,00", "834900,000", "8948400,000",
                     "71°57'00,500\"W", "9°29'59,879\"S"}};
const Footer kSquareFooter{{"4,0000 ha", "40.000,00 m²", "1,6529 alq"}, {"800,00 m"}};

// pyproj EPSG:31979 → 31980 of kSquare19: the carried ring COTAR and the turn follow.
const QList<QPointF> kSquare20{{115915.837717, 8892696.422992},
                               {116115.983781, 8892700.066010},
                               {116119.627115, 8892499.920282},
                               {115919.481070, 8892496.276612}};
// The table in 20S: E and N of kSquare20 to the millimetre, azimuths and sides between them,
// footer by shapely of the written E and N; longitudes and latitudes of the ground, as before.
const Rows kTable20{{"A", "B", "88°57'26\"", "200,18", "115915,838", "8892696,423",
                     "66°30'08,933\"W", "9°59'55,146\"S"},
                    {"B", "C", "178°57'26\"", "200,18", "116115,984", "8892700,066",
                     "66°30'02,369\"W", "9°59'55,097\"S"},
                    {"C", "D", "268°57'26\"", "200,18", "116119,627", "8892499,920",
                     "66°30'02,320\"W", "10°00'01,602\"S"},
                    {"D", "A", "358°57'26\"", "200,18", "115919,481", "8892496,277",
                     "66°30'08,883\"W", "10°00'01,652\"S"}};
const Footer kFooter20{{"4,0072 ha", "40.071,69 m²", "1,6559 alq"}, {"800,72 m"}};
// COTAR of kSquare20 clockwise: each side above, its azimuth below, shapely's area.
const QStringList kCotar20{"200,18 m",    "88°57'26\"", "200,18 m",    "178°57'26\"", "200,18 m",
                           "268°57'25\"", "200,18 m",   "358°57'26\"", "40.071,72 m²"};
// A text at the square's centre turned 30° in 19S: pyproj's carried centre, and 30° plus the
// turn of grid north from the carried probe 10 m north.
const QPointF kCentre19(773900, 8893600);
const QPointF kCentre20(116017.732421, 8892598.171474);
const double kTextTurn20 = 31.0428596571;

CadCanvas::TableEntity vertexTable(const Rows& rows, const Footer& footer) {
  const QStringList h = PlainVertexTableDialog::headers();
  CadCanvas::TableEntity t = CadCanvas::buildTableEntity(
      QStringLiteral("ÁREA TOTAL"), {}, {h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]}, rows,
      {{QStringLiteral("Área Total (plano UTM)"), footer[0]},
       {QStringLiteral("Perímetro (plano UTM)"), footer[1]}},
      2.0);
  return t;
}

Footer footerOf(const CadCanvas::TableEntity& t) {
  Footer out;
  for (const auto& f : t.footer) out << f.second;
  return out;
}

Cotas::Options cotarOptions() {
  Cotas::Options o;
  o.above = Cotas::Distancia;
  o.below = Cotas::Azimute;
  o.area = true;
  o.textHeight = 2;
  o.layer = QStringLiteral("Cotas");
  return o;
}

// The ring as a closed line (drawn clockwise, or counter-clockwise), COTAR's texts on it as
// COTAR writes them (clockwise from the first vertex), its vertex table beside it and a ground
// text turned 30° at its centre.
void fillSquare(CadCanvas* c, const QList<QPointF>& ring, const Rows& rows, bool ccw) {
  CadCanvas::Edit step(*c);
  CadCanvas::Vertices line;
  if (ccw)
    line = {ring[0], ring[3], ring[2], ring[1], ring[0]};
  else
    line = {ring[0], ring[1], ring[2], ring[3], ring[0]};
  c->polylines.push_back(line);
  c->polylineColors.push_back(QColor(Qt::white));
  c->polylineLayers.push_back(QStringLiteral("0"));
  c->polylineStyles.push_back({});
  for (const CadCanvas::TextLabel& t :
       Cotas::build(std::vector<QPointF>(ring.begin(), ring.end()), cotarOptions()))
    c->textLabels.push_back(t);
  CadCanvas::TextLabel sede;
  const QPointF centre = (ring[0] + ring[2]) / 2;
  sede.x = centre.x();
  sede.y = centre.y();
  sede.text = QStringLiteral("Sede");
  sede.rotation = 30;
  c->textLabels.push_back(sede);
  CadCanvas::TableEntity t = vertexTable(rows, kSquareFooter);
  t.originX = ring[1].x() + 100;
  t.originY = ring[1].y();
  c->tables.push_back(t);
}

QStringList cotarWords(const CadCanvas* c) {
  QStringList out;
  for (const CadCanvas::TextLabel& t : std::as_const(c->textLabels))
    if (t.layer == QLatin1String("Cotas")) out << t.text;
  return out;
}

// FUSO with `zone` picked and the box answered `answer`; the box's text.
QString fuso(MainWindow& w, int zone, const QString& answer) {
  WindowTest::onNextModal([zone](QWidget* dlg) {
    QComboBox* combo = dlg->findChild<QComboBox*>(QStringLiteral("utmZonePicker"));
    combo->setCurrentIndex(combo->findData(zone));
    QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  MrvdTestResponder r;
  r.buttonText(answer);
  w.chooseUtmZone();
  return r.calls().isEmpty() ? QString() : r.calls().at(0).text;
}

bool near(const QPointF& a, const QPointF& b, double within) {
  return QLineF(a, b).length() < within;
}

}  // namespace

class TstZoneFigures : public QObject {
  Q_OBJECT
 private slots:
  void pasteConvertsWhatTheCopyStates();
  void declaringRelocatesTheTable();
  void roundTripsComeBack_data();
  void roundTripsComeBack();
  void cotarOfACounterClockwiseRing();
};

// The ring, its COTAR texts, its table and the ground text copied from a 19S drawing and
// pasted at the same coordinate into a filled 20S drawing read as FUSO writes them.
void TstZoneFigures::pasteConvertsWhatTheCopyStates() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* source = w->canvas();
  QVERIFY(w->setDrawingUtmZone(19));
  fillSquare(source, kSquare19, kTable19, false);
  source->selectedObjects = {0};
  for (int i = 0; i < int(source->textLabels.size()); ++i) source->selectedTextLabels.insert(i);
  source->selectedTables = {0};
  w->copySelectionToClipboard();
  w->newDrawing();
  CadCanvas* c = w->canvas();
  QVERIFY(c != source);
  QVERIFY(w->setDrawingUtmZone(20));
  c->addPolylines({{QPointF(115000, 8892000), QPointF(115100, 8892000)}}, QStringLiteral("0"),
                  false);
  const int lines = int(WindowTest::history(*w).size());
  MrvdTestResponder r;
  r.button(QMessageBox::Yes);  // "Colar na mesma coordenada de origem?"
  w->pasteClipboard();
  QCOMPARE(c->polylines.size(), std::size_t(2));
  for (int k = 0; k < 4; ++k) QVERIFY(near(c->polylines.at(1).at(k), kSquare20[k], 0.001));
  QCOMPARE(c->tables.size(), std::size_t(1));
  QCOMPARE(c->tables.at(0).rows, kTable20);
  QCOMPARE(footerOf(c->tables.at(0)), kFooter20);
  QCOMPARE(cotarWords(c), kCotar20);
  const CadCanvas::TextLabel& sede = c->textLabels.at(c->textLabels.size() - 1);
  QCOMPARE(sede.text, QStringLiteral("Sede"));
  QVERIFY(near(QPointF(sede.x, sede.y), kCentre20, 0.001));
  QVERIFY2(std::abs(sede.rotation - kTextTurn20) < 1e-6,
           qPrintable(QString::number(sede.rotation)));
  const QStringList said = WindowTest::newLines(*w, lines);
  const QString converted = QStringLiteral(
      "Colar — objeto(s) lidos em SIRGAS 2000 / UTM 19S e convertidos para UTM 20S, o fuso do "
      "desenho; recalculados no fuso 20S: 1 tabela(s) de vértices, 9 texto(s) do COTAR.");
  QVERIFY2(said.contains(converted), qPrintable(said.join('\n')));
}

// Declarar 20S on a 19S drawing holding the table: its E and N stay and its longitudes and
// latitudes are those of them in 20S (pyproj EPSG:31980 → 4674), said in the box and the
// history; undo gives the 19S table back.
void TstZoneFigures::declaringRelocatesTheTable() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QVERIFY(w->setDrawingUtmZone(19));
  fillSquare(c, kSquare19, kTable19, false);
  // A mark 594 km south: the shift is said between the content's extreme latitudes.
  CadCanvas::SurveyPoint mark;
  mark.name = QStringLiteral("M9");
  mark.x = 773800;
  mark.y = 8300000;
  c->addSurveyPoints({mark});
  const int lines = int(WindowTest::history(*w).size());
  const QString box = fuso(*w, 20, QStringLiteral("Declarar o 20S"));
  QCOMPARE(c->fusoUtm, 20);
  Rows declared = kTable19;
  const QStringList lonLat20[] = {{"60°30'08,933\"W", "9°59'55,146\"S"},
                                  {"60°30'02,369\"W", "9°59'55,097\"S"},
                                  {"60°30'02,320\"W", "10°00'01,602\"S"},
                                  {"60°30'08,883\"W", "10°00'01,652\"S"}};
  for (int r = 0; r < 4; ++r) {
    declared[r][6] = lonLat20[r][0];
    declared[r][7] = lonLat20[r][1];
  }
  QCOMPARE(c->tables.at(0).rows, declared);
  QCOMPARE(footerOf(c->tables.at(0)), kSquareFooter);
  QVERIFY2(box.contains(QStringLiteral("Ao declarar, as longitudes e latitudes de 1 tabela(s) "
                                       "são recalculadas das suas coordenadas no fuso 20S.")),
           qPrintable(box));
  // The shift said in words: pyproj's Geod (GRS80) over 6° of longitude at the content's
  // farthest and nearest latitudes (15,362175° S and 9,998631° S): 644,183 and 657,830 km.
  QVERIFY2(box.contains(QStringLiteral("cada ponto vai para outro lugar, a uma distância entre "
                                       "644,2 e 657,8 km de onde está hoje")),
           qPrintable(box));
  const QStringList said = WindowTest::newLines(*w, lines);
  QVERIFY2(!said.isEmpty() && said.last().endsWith(QStringLiteral(
                                  "; longitudes e latitudes de 1 tabela(s) recalculadas das "
                                  "suas coordenadas no fuso 20S")),
           qPrintable(said.join('\n')));
  c->undo();
  QCOMPARE(c->fusoUtm, 19);
  QCOMPARE(c->tables.at(0).rows, kTable19);
}

void TstZoneFigures::roundTripsComeBack_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::newRow("19S → 20S → 19S, 66,5° W 10° S") << 19 << 20;
  QTest::newRow("18S → 19S → 18S, Acre") << 18 << 19;
}

// FUSO there and back: every cell and the footer of the table as first written, and COTAR's
// texts (also those of the side due north, at the tie of their turn) where they were.
void TstZoneFigures::roundTripsComeBack() {
  QFETCH(int, from);
  QFETCH(int, to);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QVERIFY(w->setDrawingUtmZone(from));
  const Rows& rows = from == 19 ? kTable19 : kTable18;
  fillSquare(c, from == 19 ? kSquare19 : kSquare18, rows, false);
  const std::vector<CadCanvas::TextLabel> before(c->textLabels.begin(), c->textLabels.end());
  for (int trip = 0; trip < 2; ++trip) {
    fuso(*w, to, QStringLiteral("Converter para o %1S").arg(to));
    QCOMPARE(c->fusoUtm, to);
    fuso(*w, from, QStringLiteral("Converter para o %1S").arg(from));
    QCOMPARE(c->fusoUtm, from);
    QCOMPARE(c->tables.at(0).rows, rows);
    QCOMPARE(footerOf(c->tables.at(0)), kSquareFooter);
    QCOMPARE(c->textLabels.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      const CadCanvas::TextLabel& t = c->textLabels.at(i);
      QCOMPARE(t.text, before[i].text);
      QVERIFY2(near(QPointF(t.x, t.y), QPointF(before[i].x, before[i].y), 1e-6) &&
                   std::abs(t.rotation - before[i].rotation) < 1e-6,
               qPrintable(QStringLiteral("%1: %2 %3 at %4°")
                              .arg(t.text)
                              .arg(t.x, 0, 'f', 4)
                              .arg(t.y, 0, 'f', 4)
                              .arg(t.rotation)));
    }
  }
}

// Which side of a-b the point lies on: 1 left, -1 right.
int sideOf(const QPointF& a, const QPointF& b, const QPointF& p) {
  const double cross = (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
  return cross > 0 ? 1 : -1;
}

// COTAR on the square drawn counter-clockwise (its texts along the clockwise ring), FUSO
// 19S → 20S: every text reads as COTAR writes it on the carried ring, 0,85 of its height from
// its side's middle, along the side and on the side of the line it was.
void TstZoneFigures::cotarOfACounterClockwiseRing() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QVERIFY(w->setDrawingUtmZone(19));
  fillSquare(c, kSquare19, kTable19, true);
  QList<int> sidesBefore;
  for (int k = 0; k < 8; ++k) {
    const CadCanvas::TextLabel& t = c->textLabels.at(std::size_t(k));
    sidesBefore << sideOf(kSquare19[k / 2], kSquare19[(k / 2 + 1) % 4], QPointF(t.x, t.y));
  }
  fuso(*w, 20, QStringLiteral("Converter para o 20S"));
  QCOMPARE(c->fusoUtm, 20);
  QCOMPARE(cotarWords(c), kCotar20);
  for (int k = 0; k < 8; ++k) {
    const CadCanvas::TextLabel& t = c->textLabels.at(std::size_t(k));
    const QPointF a = kSquare20[k / 2], b = kSquare20[(k / 2 + 1) % 4];
    const double along = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / M_PI;
    const double turn = std::fmod(std::abs(t.rotation - along), 180.0);
    QVERIFY2(std::abs(QLineF((a + b) / 2, QPointF(t.x, t.y)).length() - 1.7) < 0.001 &&
                 std::min(turn, 180.0 - turn) < 1e-4 &&
                 sideOf(a, b, QPointF(t.x, t.y)) == sidesBefore[k],
             qPrintable(QStringLiteral("%1 at %2 %3, %4°")
                            .arg(t.text)
                            .arg(t.x, 0, 'f', 4)
                            .arg(t.y, 0, 'f', 4)
                            .arg(t.rotation)));
  }
  const CadCanvas::TextLabel& area = c->textLabels.at(8);
  QVERIFY(near(QPointF(area.x, area.y), (kSquare20[0] + kSquare20[2]) / 2, 0.01));
}

QTEST_MAIN(TstZoneFigures)
#include "tst_zone_figures.moc"
