// GT on the real window: the start question, the pick, every cell of the plain table
// against cs2cs, Python and shapely, the history lines, and the plot placed by a click.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

#include "base/MrvdTestResponder.h"
#include "mainwindow/documents/MemorialDialog.h"
#include "mainwindow/sigef/PlainVertexTableDialog.h"
#include "mainwindow/sigef/VertexTableWidgets.h"
#include "tests/common/OdsPerimeterRows.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigefIdentificationSample.h"
#include "tests/common/TableTyping.h"
#include "tests/mainwindow/SlopeSurvey.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/commands/CanvasClicks.h"
#include "tests/mainwindow/sigef/SurveyPointMaker.h"

namespace {
using SP = CadCanvas::SurveyPoint;
// runGt finds the window by this exact title; with a different one it would wait out its time
// limit and return null.
const QString kTableTitle = QStringLiteral("Tabela do perímetro — Marvendo v1.0");

using SurveyPointMaker::pt;

// Degrees of a "%1°%2'%3\"%4" cell.
double dmsValue(const QString& t) {
  // The seconds must have a decimal comma and a hemisphere letter must follow, so the dash shown
  // for a position outside UTM does not match.
  static const QRegularExpression re(QStringLiteral("^(\\d+)°(\\d+)'([0-9]+,[0-9]+)\"([NSEW])$"));
  const auto m = re.match(t);
  // NaN makes the tolerance comparison in the caller false, so a cell that cannot be read fails
  // the test instead of counting as zero degrees.
  if (!m.hasMatch()) return std::nan("");
  // 46°57'30,529"W gives 46 + 0.95 + 0.00848 = 46.95848, returned negative because of the W.
  const double v = m.captured(1).toDouble() + m.captured(2).toDouble() / 60 +
                   m.captured(3).replace(',', '.').toDouble() / 3600;
  return m.captured(4) == "S" || m.captured(4) == "W" ? -v : v;
}

// A cell without an item reads as an empty text, so it compares equal to a blank one.
QStringList column(QTableWidget* t, int c) {
  QStringList out;
  for (int r = 0; r < t->rowCount(); ++r)
    out << (t->item(r, c) ? t->item(r, c)->text() : QString());
  return out;
}

// Answers the start question and clicks the polyline at `at` (world).
QDialog* runGt(MainWindow& w, bool atClick, const QPointF& at, bool expectTable = true) {
  // The handler is set before GT is typed, because the command opens this question first and waits
  // for the click on the perimeter after it.
  WindowTest::onNextDialog(QStringLiteral("Ponto de Início da Tabela"), [atClick](QDialog* d) {
    const auto radios = d->findChildren<QRadioButton*>();
    // The radio button is found by its label, and the choice is made explicitly for both starts,
    // so the result does not depend on what the dialog had selected.
    for (QRadioButton* r : radios)
      if (r->text() == (atClick ? QStringLiteral("Iniciar onde eu clicar na polilinha")
                                : QStringLiteral("Iniciar sempre pelo vértice mais ao norte")))
        r->setChecked(true);
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  WindowTest::type(w, QStringLiteral("GT"));
  CadCanvas* c = w.canvas();
  QTest::mouseMove(c, c->toScreen(at).toPoint());
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(at).toPoint());
  // For refused perimeters no table will come, and returning here avoids waiting out the whole
  // time limit.
  if (!expectTable) return nullptr;
  QDialog* found = nullptr;
  QTest::qWaitFor(
      [&] {
        // Polled from the event loop, since the table may appear some time after the click. The
        // test for visibility skips table windows that are still alive but hidden.
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(top);
              d && d->isVisible() && d->windowTitle() == kTableTitle)
            found = d;
        return found != nullptr;
      },
      TimeScale::timeout(10000));
  return found;
}

// The 10 m square A-B-C-D with its points, picked by GT from the north.
QDialog* squareTable(MainWindow& w) {
  // The points lie exactly on the vertices with height 1, so the table is made without reports
  // about offsets or zero heights. B and C are equally far north, and the table starts at B: its
  // rows are B, C, D, A.
  CadCanvas* c = w.canvas();
  c->addSurveyPoints({pt("A", 0, 0, 1, 0, 0, 0), pt("B", 0, 10, 1, 0, 0, 0),
                      pt("C", 10, 10, 1, 0, 0, 0), pt("D", 10, 0, 1, 0, 0, 0)});
  c->addPolylines({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, QStringLiteral("0"), true);
  return runGt(w, false, QPointF(0, 5));
}
}  // namespace

// Each test draws a perimeter with named points, runs GT through the command line and a click, and
// reads the resulting window or what is made from it. The expected figures come from outside
// programs or from literals, so the table's own arithmetic is not used to check itself.
class TstPlainTable : public QObject {
  Q_OBJECT
 private slots:
  void table_data();
  void table();
  void heightsOnSlopeSurvey();
  void scaleTexts_data();
  void scaleTexts();
  void plotAndUndo();
  void reportsAndNeighbours();
  void offsetsCollapse();
  void repairedThenAskedAgain();
  void sigefTableWord();
  void rowButtonsAndGroups();
  void refusals();
  void memorialAsBuilt();
  void editsKeptForEveryDocument();
  void everyDocumentAfterEachEdit_data();
  void everyDocumentAfterEachEdit();
};

void TstPlainTable::table_data() {
  QTest::addColumn<int>("zone");
  QTest::addColumn<QString>("epsg");
  QTest::addColumn<bool>("reversed");
  QTest::addColumn<bool>("atClick");
  // The EPSG code is the projected system handed to cs2cs for the zone set on the drawing, so the
  // two columns have to change together.
  QTest::newRow("zone 22 clockwise, north start") << 22 << "EPSG:31982" << false << false;
  QTest::newRow("zone 22 drawn counter-clockwise") << 22 << "EPSG:31982" << true << false;
  QTest::newRow("zone 26 start at the click") << 26 << "EPSG:5396" << false << true;
}

void TstPlainTable::table() {
  QFETCH(int, zone);
  QFETCH(QString, epsg);
  QFETCH(bool, reversed);
  QFETCH(bool, atClick);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(zone);
  CadCanvas* c = w->canvas();
  // Clockwise from the northernmost vertex; the last one is a little over 1 km away. Zone 26
  // holds the country only west of its meridian (Trindade, 29.3° W): there at 28.5° W.
  const double E = zone == 26 ? 350000 : 650000, N = 7300000;
  // This is the expected order of the rows for the start in the north. P4 has neither height nor
  // sigmas, which later makes it the pink row and the one vertex missing from "3 de 4".
  QList<SP> order{pt("P1", E + 12.345, N + 300.5, 812.35, 0.012, 0.013, 0.021),
                  pt("P2", E + 260.1, N + 120.004, 805.1, 0.011, 0.011, 0.02),
                  pt("P3", E + 230, N - 800.25, 790.0, 0.009, 0.01, 0.018),
                  pt("P4", E - 790.5, N - 410, 0, 0, 0, 0)};
  std::vector<QPointF> ring;
  for (const SP& p : order) ring.emplace_back(p.x, p.y);
  // The point of P3 lies 0.4 m away from the polyline's vertex.
  ring[2] += QPointF(0, 0.4);
  // The drawing then runs P2, P3, P4, P1 or, reversed, P1, P4, P3, P2. P3 is drawn vertex 2 or 3,
  // the number its offset message gives, while the table's rows keep to the clockwise order.
  std::rotate(ring.begin(), ring.begin() + 1, ring.end());
  if (reversed) std::reverse(ring.begin(), ring.end());
  // Closed after the rotation and the reversal; done earlier, the repeated point would end up in
  // the middle of the ring.
  ring.push_back(ring.front());
  c->addSurveyPoints(std::vector<SP>(order.begin(), order.end()));
  c->addPolylines({ring}, QStringLiteral("PERIMETRO"), true);
  // A click near P3 on the side P2-P3 starts there.
  const QPointF click =
      atClick ? QPointF(E + 231, N - 700)
              : QPointF((ring[0].x() + ring[1].x()) / 2, (ring[0].y() + ring[1].y()) / 2);
  // With the start at the click the expected rows are P3, P4, P1, P2: the click is about 100 m
  // from P3 and some 820 m from P2. The direction stays clockwise.
  if (atClick) std::rotate(order.begin(), order.begin() + 2, order.end());
  const int before = WindowTest::history(*w).size();
  QDialog* d = runGt(*w, atClick, click);
  QVERIFY(d);
  auto* t = d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  QVERIFY(t);
  QCOMPARE(t->rowCount(), 4);
  QStringList hs;
  for (int k = 0; k < t->columnCount(); ++k) hs << t->horizontalHeaderItem(k)->text();
  QCOMPARE(hs, PlainVertexTableDialog::headers());
  // The neighbour column the history asks the user to check is in view.
  QVERIFY(!t->isColumnHidden(12));

  // Oracles: azimuths and lengths from Python, area and perimeter from shapely in the pt_BR form.
  QJsonArray pts;
  // The figures are computed from the points and not from the polyline. The two differ by 0.4 m at
  // P3, and the table works with the point.
  for (const SP& p : order) pts.append(QJsonArray{p.x, p.y});
  // The azimuth is atan2 of the difference in E over the one in N, plus 360 when negative. Seconds
  // that round to 60 carry into the minutes and those into the degrees, so 89°59'59.7" reads
  // 90°00'00" and not 89°59'60". The alqueire here is 24200 m².
  const QJsonObject o = RunTool::pythonJson(
      QStringLiteral("import json,sys,math\nfrom shapely.geometry import Polygon, LinearRing\nfrom "
                     "babel.numbers import format_decimal as f\n"
                     "p=json.loads(sys.argv[1]);n=len(p);az=[];di=[]\n"
                     "for k in range(n):\n"
                     "  a=p[k];b=p[(k+1)%n];v=math.degrees(math.atan2(b[0]-a[0],b[1]-a[1]))\n"
                     "  v=v+360 if v<0 else v\n"
                     "  d=math.floor(v);m=math.floor((v-d)*60);s=round(((v-d)*60-m)*60)\n"
                     "  if s==60: s=0;m+=1\n"
                     "  if m==60: m=0;d+=1\n"
                     "  "
                     "az.append('%02d°%02d\\'%02d\"'%(d%360,m,s));di.append(('%.2f'%math.hypot(b[0]"
                     "-a[0],b[1]-a[1])).replace('.',','))\n"
                     "g=Polygon(p);A=g.area;L=LinearRing(p).length\n"
                     "fm=lambda v,k: f(v,'#,##0.'+'0'*k,locale='pt_BR')\n"
                     "print(json.dumps({'az':az,'di':di,'sum':[fm(A/10000,4)+' ha',fm(A,2)+' "
                     "m²',fm(A/24200,4)+' alq',fm(L,2)+' m']}))"),
      {QString::fromUtf8(QJsonDocument(pts).toJson(QJsonDocument::Compact))});
  QVERIFY(!o.isEmpty());
  QStringList az, di;
  for (const auto& v : o["az"].toArray()) az << v.toString();
  for (const auto& v : o["di"].toArray()) di << v.toString();
  QCOMPARE(column(t, 2), az);
  QCOMPARE(column(t, 3), di);
  // Longitude and latitude against cs2cs, within 0.001".
  QByteArray in;
  // One line per row, E before N and in the table's order, so line r of the answer belongs to row
  // r.
  for (const SP& p : order)
    in += QByteArray::number(p.x, 'f', 4) + ' ' + QByteArray::number(p.y, 'f', 4) + '\n';
  const RunTool::Result cs =
      RunTool::run(QStringLiteral("cs2cs"), {"-f", "%.10f", epsg, "EPSG:4674"}, in);
  QCOMPARE(cs.exitCode, 0);
  const QStringList lines = QString::fromUtf8(cs.out).split('\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 4);
  // cs2cs writes EPSG:4674 with the latitude first, as that system defines its axes. Field 0
  // therefore goes with column 7 and field 1 with column 6. Multiplying degrees by 3600 puts the
  // difference in seconds.
  for (int r = 0; r < 4; ++r) {
    const QStringList f = lines[r].split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    QVERIFY2(std::abs(dmsValue(t->item(r, 7)->text()) - f[0].toDouble()) * 3600 <= 0.001,
             qPrintable(t->item(r, 7)->text()));
    QVERIFY2(std::abs(dmsValue(t->item(r, 6)->text()) - f[1].toDouble()) * 3600 <= 0.001,
             qPrintable(t->item(r, 6)->text()));
  }
  // Three decimals and a comma without a thousands point, the form of the coordinates, heights and
  // sigmas in the table.
  auto br3 = [](double v) { return QString::number(v, 'f', 3).replace('.', ','); };
  QStringList de, para, x, y, alt, sx, sy, sz;
  // The modulo makes the last row's "Para" the first row's "De", which closes the perimeter.
  for (int r = 0; r < 4; ++r) {
    de << order[r].name;
    para << order[(r + 1) % 4].name;
    x << br3(order[r].x);
    y << br3(order[r].y);
    alt << br3(order[r].elevation);
    sx << br3(order[r].sigmaX);
    sy << br3(order[r].sigmaY);
    sz << br3(order[r].sigmaZ);
  }
  QCOMPARE(column(t, 0), de);
  QCOMPARE(column(t, 1), para);
  QCOMPARE(column(t, 4), x);
  QCOMPARE(column(t, 5), y);
  QCOMPARE(column(t, 8), alt);
  QCOMPARE(column(t, 9), sx);
  QCOMPARE(column(t, 10), sy);
  QCOMPARE(column(t, 11), sz);
  // The summary's rows are hectares, square metres, alqueires and perimeter, the order in which
  // the script returns its sums.
  auto* summary = d->findChild<QTableWidget*>(QStringLiteral("tabelaResumo"));
  QStringList sum;
  for (const auto& v : o["sum"].toArray()) sum << v.toString();
  QCOMPARE((QStringList{summary->item(0, 1)->text(), summary->item(1, 1)->text(),
                        summary->item(2, 1)->text(), summary->item(3, 1)->text()}),
           sum);
  // The offset report, its tooltip, the pink row of P4 and the data report.
  const QString offset = QStringLiteral(
                             "Gerar Tabela — vértice %1: usado o ponto \"P3\" a 0,400 m do vértice "
                             "da polilinha (a tabela usa as coordenadas do ponto)")
                             .arg(reversed ? 3 : 2);
  const int p3 = int(de.indexOf("P3"));
  const int p4 = int(de.indexOf("P4"));
  QCOMPARE(t->item(p3, 0)->toolTip(), offset);
  // The colour is read in the distance column, not in that of the height, which shows that the
  // mark covers more than the zero itself. The row of P3, moved but with a height, has no
  // background.
  QCOMPARE(t->item(p4, 3)->background().color(), QColor(255, 150, 165, 95));
  QCOMPARE(t->item(p3, 3)->background().style(), Qt::NoBrush);
  const QString prompt =
      atClick
          ? QStringLiteral("GERAR TABELA — clique no perímetro fechado (início no ponto clicado)")
          : QStringLiteral(
                "GERAR TABELA — clique no perímetro fechado (início no vértice mais ao norte)");
  // The order of the lines is part of the check: the prompt, the moved vertex, the zero height,
  // the summary of the data and then the table.
  QStringList want{prompt, offset,
                   "Gerar Tabela — 1 vértice(s) com altitude zerada, marcados em rosa na tabela",
                   "Gerar Tabela — cota/sigmas em 3 de 4 vértices; há 3 ponto(s) com dados no "
                   "desenho, o mais perto de um vértice fica a 0,00 m (\"P1\", camada \"0\") — "
                   "confira se os nomes/coordenadas batem com o perímetro",
                   "Gerar Tabela — 4 trecho(s), tabela editável criada"};
  QStringList got = WindowTest::newLines(*w, before);
  // The echo of the typed command is taken out, leaving what GT itself reported.
  got.removeAll(QStringLiteral("Comando: GT"));
  if (got != want) qWarning() << got;
  QCOMPARE(got, want);
  QCOMPARE(w->lastCommand, QStringLiteral("GT"));
  d->close();
}

// The survey on a slope after PA named its vertices (height 0): each row takes the height of
// its own surveyed point; the one vertex with a point 5.24 m away borrows it by the virtual
// rule, marked in its row and named in the history; the others stay at zero, pink.
void TstPlainTable::heightsOnSlopeSurvey() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(SlopeSurvey::kZone);
  CadCanvas* c = w->canvas();
  // Two sets of points go in: the surveyed ones with heights, and the numbered ones on the
  // vertices, which carry the names but a height of zero. The table has to take its name from one
  // and its height from the other.
  const std::vector<SP> surveyed = SlopeSurvey::surveyed();
  c->addSurveyPoints(surveyed);
  c->addSurveyPoints(SlopeSurvey::numbered());
  const std::vector<QPointF> ring = SlopeSurvey::ring();
  c->addPolylines({ring}, QStringLiteral("PERIMETRO"), true);
  const int before = WindowTest::history(*w).size();
  QDialog* d = runGt(*w, false, (ring[0] + ring[1]) / 2);
  QVERIFY(d);
  auto* t = d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  QCOMPARE(t->rowCount(), 12);
  // The name must be one of the surveyed points, as the result of the search is dereferenced
  // directly.
  const auto byName = [&](const QString& n) {
    return *std::find_if(surveyed.begin(), surveyed.end(),
                         [&](const SP& p) { return p.name == n; });
  };
  const SP p51 = byName(QStringLiteral("P51"));
  const double away = std::hypot(p51.x - ring[4].x(), p51.y - ring[4].y());
  // The distance is checked before it is relied on: the texts below quote 5,24 m, inside the 6 m
  // limit they also mention.
  QCOMPARE(QString::number(away, 'f', 2), QStringLiteral("5.24"));
  auto br3 = [](double v) { return QString::number(v, 'f', 3).replace('.', ','); };
  // Colours as alpha, red, green, blue in hexadecimal. #5fff96a5 is alpha 95 with 255, 150, 165,
  // the same pink as in the table test.
  const QString borrowed = QStringLiteral("{#463794ff}");
  const QString pink = QStringLiteral("{#5fff96a5}");
  const QString altTip = QStringLiteral(
      "{Altitude herdada do ponto \"P51\", a 5,24 m — vértice V sem cota própria (ponto com "
      "dados mais próximo, até 6 m)}");
  const QString sigmaTip = QStringLiteral(
      "{Sigmas herdados do ponto \"P51\", a 5,24 m — vértice V sem sigmas próprios (ponto com "
      "dados mais próximo, até 6 m)}");
  // Every row's name, altitude and sigmas with the cells' marks.
  QStringList want, got;
  // Three groups: rows 0 to 3 take M01 to M04, row 4 borrows from P51, and rows 5 to 11 have
  // nothing near enough. That gives the 7 zero heights and the "5 de 12" in the history.
  for (int r = 0; r < 12; ++r) {
    QStringList cells{QStringLiteral("ABCD-V-%1").arg(101 + r, 4, 10, QLatin1Char('0'))};
    if (r < 4) {
      const SP m = byName(QStringLiteral("M%1").arg(r + 1, 2, 10, QLatin1Char('0')));
      cells << br3(m.elevation) << br3(m.sigmaX) << br3(m.sigmaY) << br3(m.sigmaZ);
    } else if (r == 4) {
      cells << br3(p51.elevation) + borrowed + altTip << br3(p51.sigmaX) + borrowed + sigmaTip
            << br3(p51.sigmaY) + borrowed + sigmaTip << br3(p51.sigmaZ) + borrowed + sigmaTip;
    } else {
      for (int k = 0; k < 4; ++k) cells << QStringLiteral("0,000") + pink;
    }
    want << cells.join(QLatin1Char('|'));
    QStringList seen{t->item(r, 0)->text()};
    // Columns 8 to 11 are the altitude and the sigmas X, Y and Z. Background and tooltip are
    // appended to the text just when present, so a mark in a wrong place changes the compared line
    // as much as a missing one.
    for (int col = 8; col <= 11; ++col) {
      const QTableWidgetItem* it = t->item(r, col);
      QString s = it->text();
      if (it->background().style() != Qt::NoBrush)
        s += QStringLiteral("{%1}").arg(it->background().color().name(QColor::HexArgb));
      if (!it->toolTip().isEmpty()) s += QStringLiteral("{%1}").arg(it->toolTip());
      seen << s;
    }
    got << seen.join(QLatin1Char('|'));
  }
  QCOMPARE(got, want);
  // Longitudes and latitudes with minutes and seconds on two digits.
  static const QRegularExpression dms(QStringLiteral("^\\d+°\\d{2}'\\d{2},\\d{3}\"[NSEW]$"));
  // The pattern asks for two digits in the minutes and seconds, so 5 minutes must read 05'. The
  // degrees are free in width.
  for (int r = 0; r < 12; ++r)
    for (int col : {6, 7})
      QVERIFY2(dms.match(t->item(r, col)->text()).hasMatch(), qPrintable(t->item(r, col)->text()));
  // This data role carries the name of the point the height was borrowed from. The next line
  // checks that a row left at zero has no value there, not even an empty one.
  QCOMPARE(t->item(4, 8)->data(Qt::UserRole + 42).toString(), QStringLiteral("P51"));
  QVERIFY(!t->item(5, 8)->data(Qt::UserRole + 42).isValid());
  QStringList lines = WindowTest::newLines(*w, before);
  lines.removeAll(QStringLiteral("Comando: GT"));
  QCOMPARE(lines.mid(1, 3),
           (QStringList{"Gerar Tabela — 1 vértice(s) V sem cota/sigma herdaram do ponto com dados "
                        "mais próximo (até 6 m — origem do offset): ABCD-V-0105 de \"P51\" a "
                        "5,24 m",
                        "Gerar Tabela — 7 vértice(s) com altitude zerada, marcados em rosa na "
                        "tabela",
                        "Gerar Tabela — cota/sigmas em 5 de 12 vértices; há 304 ponto(s) com dados "
                        "no desenho, o mais perto de um vértice fica a 0,00 m (\"M01\", camada "
                        "\"Pontos_Importados\") — confira se os nomes/coordenadas batem com o "
                        "perímetro"}));
  d->close();
}

void TstPlainTable::scaleTexts_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("height");
  // The point separates thousands: 2500 times 2 mm gives 5.0, and the bare 500 below gives 1.0 the
  // same way. A text without a number, a zero and a scale beyond a million fall back to 2.0, which
  // is also what 1:1000 gives.
  QTest::newRow("thousands point") << "1:2.500" << 5.0;
  QTest::newRow("bare number") << "500" << 1.0;
  QTest::newRow("no number") << "escala" << 2.0;
  QTest::newRow("1:1000") << "1:1000" << 2.0;
  QTest::newRow("beyond a million") << "1:2000000" << 2.0;
  QTest::newRow("zero") << "1:0" << 2.0;
}

void TstPlainTable::scaleTexts() {
  QFETCH(QString, text);
  QFETCH(double, height);
  QCOMPARE(PlainVertexTableDialog::textHeightForScale(text), height);
  // With 0 as third argument the scale is worked out from the first two. A third argument that is
  // not zero is the scale itself, rounded to a whole number: 2499.6 becomes 2500.
  QCOMPARE(MainWindow::escalaDaTabelaForTesting(2.0, 4.0, 0), 1000);
  QCOMPARE(MainWindow::escalaDaTabelaForTesting(2.0, 3.0, 0), 1429);
  QCOMPARE(MainWindow::escalaDaTabelaForTesting(2.0, 3.0, 2499.6), 2500);
  // The arguments are the differences in E and N, in that order: one metre due east is 90°.
  QCOMPARE(PlainVertexTableDialog::azimuthText(1, 0), QStringLiteral("90°00'00\""));
}

void TstPlainTable::plotAndUndo() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QDialog* d = squareTable(*w);
  QVERIFY(d);
  CadCanvas* c = w->canvas();
  // Nothing checked: the warning, the window stays.
  const auto boxes = d->findChildren<QCheckBox*>();
  // Cleared first so that the two boxes checked further down are the whole selection.
  for (QCheckBox* b : boxes) b->setChecked(false);
  {
    MrvdTestResponder r;
    r.button(QMessageBox::Ok);
    // The box is answered before click() returns, so the responder's record can be read on the
    // next line.
    d->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().first().title, QStringLiteral("Plotar tabela"));
    QCOMPARE(r.calls().first().text, QStringLiteral("Marque ao menos uma coluna para plotar."));
    QVERIFY(d->isVisible());
  }
  // Checked in the order 2, 0, while the plotted headers come out as De, Azimute: the order of the
  // table decides, not that of the clicks.
  d->findChild<QCheckBox*>(QStringLiteral("plotarColuna2"))->setChecked(true);
  d->findChild<QCheckBox*>(QStringLiteral("plotarColuna0"))->setChecked(true);
  d->findChild<QComboBox*>(QStringLiteral("tabelaEscala"))->setEditText(QStringLiteral("1:2.500"));
  const int before = WindowTest::history(*w).size();
  const int tables = int(c->tables.size());
  // The button just arms the placement. The table is added by the click on the canvas that
  // follows, and the prompt is the one new line until then.
  d->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{"Gerar Tabela — clique no desenho para posicionar a tabela"});
  // A spot 20 m to the right of the square, away from the perimeter.
  const QPoint where = c->toScreen(QPointF(30, 5)).toPoint();
  QTest::mouseMove(c, where);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, where);
  QTRY_COMPARE_WITH_TIMEOUT(int(c->tables.size()), tables + 1, TimeScale::timeout(5000));
  const CadCanvas::TableEntity te = c->tableAt(tables);
  QCOMPARE(te.title, QStringLiteral("ÁREA TOTAL"));
  QCOMPARE(te.textHeight, 5.0);
  QCOMPARE(te.headers, (QList<QString>{"De", "Azimute"}));
  // Each band counts the chosen columns below it, one each here, and not the columns it has in the
  // full table.
  QCOMPARE(te.groups, (QList<std::pair<QString, int>>{{"VÉRTICES", 1}, {"DESCRIÇÃO", 1}}));
  // The order starts at B and runs clockwise: east to C, south to D, west to A, and north again,
  // which reads 00°00'00" and not 360°.
  QCOMPARE(
      te.rows,
      (QList<QList<QString>>{
          {"B", "90°00'00\""}, {"C", "180°00'00\""}, {"D", "270°00'00\""}, {"A", "00°00'00\""}}));
  // 100 m² is 0,0100 ha, and 100 / 24200 = 0.00413 alqueire rounds to 0,0041. The footer comes
  // along although no box was checked for it.
  QCOMPARE(te.footer, (QList<std::pair<QString, QList<QString>>>{
                          {"Área Total", {"0,0100 ha", "100,00 m²", "0,0041 alq"}},
                          {"Perímetro", {"40,00 m"}}}));
  // Placing the table is one step for undo.
  c->undo();
  QCOMPARE(int(c->tables.size()), tables);
}

void TstPlainTable::reportsAndNeighbours() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Local coordinates: outside the UTM ranges; no point has data.
  c->addSurveyPoints({pt("A", 0, 0, 0, 0, 0, 0), pt("B", 0, 10, 0, 0, 0, 0),
                      pt("C", 10, 10, 0, 0, 0, 0), pt("D", 10, 0, 0, 0, 0, 0),
                      pt("far", 500, 500, 0, 0, 0, 0)});
  // With coordinates this small the positions cannot be turned into degrees, and the zone is not
  // asked for: the columns show a dash and the history says why.
  c->addPolylines({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, QStringLiteral("0"), true);
  CadCanvas::ConfrontanteEntry x, y;
  x.nome = QStringLiteral("Xavier");
  // Three positions cover the two sides B-C and C-D, and the other neighbour has A-B. Side D-A
  // belongs to neither.
  x.trechoVertexPositions = {{0, 10}, {10, 10}, {10, 0}};
  y.nome = QStringLiteral("Yara");
  y.trechoVertexPositions = {{0, 0}, {0, 10}};
  c->confrontantes = {x, y};
  // Set while the table is being made, as when the memorial command has started it. It adds the
  // last history line and makes the memorial button the default. Resetting it right after the run
  // does not undo either.
  w->memorialEmAndamento = true;
  const int before = WindowTest::history(*w).size();
  QDialog* d = runGt(*w, false, QPointF(0, 5));
  w->memorialEmAndamento = false;
  QVERIFY(d);
  auto* t = d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  // Rows B, C, D, A: X along B-C and C-D (phrase on the first only), none along D-A (said, not
  // left blank, which would give the side to X), Y along A-B.
  QCOMPARE(column(t, 0), (QStringList{"B", "C", "D", "A"}));
  QCOMPARE(column(t, 12), (QStringList{x.memorialDescricao(), "", "confrontante não cadastrado",
                                       y.memorialDescricao()}));
  // If the description were empty, the blank cell meaning "same neighbour as above" could not be
  // told from a cell with its text.
  QVERIFY(!x.memorialDescricao().isEmpty());
  // Column 6 is the longitude. Its dash goes with the history line about vertices outside the UTM
  // range.
  QCOMPARE(column(t, 6), (QStringList{"—", "—", "—", "—"}));
  QCOMPARE(column(t, 8), (QStringList{"0,000", "0,000", "0,000", "0,000"}));
  QStringList got = WindowTest::newLines(*w, before);
  got.removeAll(QStringLiteral("Comando: GT"));
  QCOMPARE(
      got,
      (QStringList{"GERAR TABELA — clique no perímetro fechado (início no vértice mais ao norte)",
                   "Gerar Tabela — 4 vértice(s) com altitude zerada, marcados em rosa na tabela",
                   "Gerar Tabela — 4 vértice(s) fora das coordenadas UTM (mais de 4° do meridiano "
                   "central do fuso, ou fora do Brasil): longitude/latitude saem como \"—\". "
                   "Desenhe/importe o "
                   "perímetro em UTM (SIRGAS 2000) pra ter as coordenadas geográficas no memorial.",
                   "Gerar Tabela — nenhum ponto do desenho tem cota nem sigma (5 pontos "
                   "verificados): importe os pontos com cota e sigmas (Ferramentas > Importar "
                   "Pontos: Nome, Norte, Este, Cota, Sigma X, Sigma Y, Sigma Z)",
                   "Gerar Tabela — 4 trecho(s), tabela editável criada",
                   "Memorial Descritivo — confira a tabela (coluna Confrontante) e clique em "
                   "Memorial Descritivo"}));
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Memorial Descritivo")) QVERIFY(b->isDefault());
  d->close();
}

void TstPlainTable::offsetsCollapse() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(22);  // the survey's zone, which the table would ask for otherwise
  CadCanvas* c = w->canvas();
  std::vector<QPointF> ring;
  std::vector<SP> pts;
  for (int i = 0; i < 10; ++i) {
    // The minus sign makes the ring run clockwise. Ten vertices 36° apart on a 100 m circle lie
    // about 62 m from each other, so a point 0.25 m off can belong to just one of them.
    const double a = -2 * M_PI * i / 10;
    ring.emplace_back(650000 + 100 * std::cos(a), 7300000 + 100 * std::sin(a));
    pts.push_back(pt(QStringLiteral("V%1").arg(i + 1), ring.back().x() + 0.25, ring.back().y(), 800,
                     0.01, 0.01, 0.02));
  }
  ring.push_back(ring.front());
  c->addSurveyPoints(pts);
  c->addPolylines({ring}, QStringLiteral("0"), true);
  const int before = WindowTest::history(*w).size();
  QDialog* d = runGt(*w, false, (ring[0] + ring[1]) / 2);
  QVERIFY(d);
  QStringList offsets;
  // Both wordings are collected: the line of a single vertex and the one that counts the rest.
  for (const QString& l : WindowTest::newLines(*w, before))
    if (l.contains(QStringLiteral("usado o ponto")) || l.contains(QStringLiteral("afastado")))
      offsets << l;
  QStringList want;
  // Both %1 in the text are replaced by the one arg call, so vertex 3 names point "V3". Eight
  // lines are written one by one, and 10 - 8 leaves the 2 of the summary.
  for (int i = 0; i < 8; ++i)
    want << QStringLiteral(
                "Gerar Tabela — vértice %1: usado o ponto \"V%1\" a 0,250 m do vértice da "
                "polilinha (a tabela usa as coordenadas do ponto)")
                .arg(i + 1);
  want << QStringLiteral("Gerar Tabela — … e mais 2 vértice(s) afastado(s)");
  QCOMPARE(offsets, want);
  // Every moved row carries its line, also those past the eighth.
  auto* t = d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  for (int r = 0; r < t->rowCount(); ++r)
    QVERIFY(
        t->item(r, 0)->toolTip().contains(t->item(r, 0)->text() + QStringLiteral("\" a 0,250 m")));
  d->close();
}

void TstPlainTable::repairedThenAskedAgain() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->addSurveyPoints({pt("A", 0, 0, 1, 0, 0, 0), pt("B", 0, 10, 1, 0, 0, 0),
                      pt("C", 10, 10, 1, 0, 0, 0), pt("D", 10, 0, 1, 0, 0, 0)});
  // The pick takes the later of two polylines on one place.
  c->addPolylines({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, QStringLiteral("Outra"), false);
  // This ring repeats (10, 10) as neighbouring vertices and lies on the other polyline, so it has
  // both problems at once.
  c->addPolylines({{{0, 0}, {0, 10}, {10, 10}, {10, 10}, {10, 0}, {0, 0}}}, QStringLiteral("0"),
                  true);
  MrvdTestResponder r;
  // Two answers for two boxes in a row. Removing the repeated vertex does not settle the
  // duplicate, so the check runs again and asks about what is left, this time without a removal
  // button. Without the second answer the run would stop there.
  r.buttonText(QStringLiteral("Remover repetidos e continuar"))
      .buttonText(QStringLiteral("Continuar assim"));
  QDialog* d = runGt(*w, false, QPointF(0, 5));
  QVERIFY(d);
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls()[0].buttons,
           (QStringList{"Remover repetidos e continuar", "Continuar assim", "Cancelar"}));
  QCOMPARE(r.calls()[1].buttons, (QStringList{"Continuar assim", "Cancelar"}));
  QCOMPARE(d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"))->rowCount(), 4);
  // The repaired object is index 1, the later polyline: four vertices and the closing point, one
  // fewer than drawn.
  QCOMPARE(c->objectGeometry(1).size(), 5);
  d->close();
}

void TstPlainTable::sigefTableWord() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->addPolylines({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, QStringLiteral("0"), true);
  const int before = WindowTest::history(*w).size();
  WindowTest::onNextDialog(QStringLiteral("Ponto de Início da Tabela"), [](QDialog* d) {
    for (QRadioButton* r : d->findChildren<QRadioButton*>())
      if (r->text() == QStringLiteral("Iniciar onde eu clicar na polilinha")) r->setChecked(true);
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  // The long word is recorded as GTS in lastCommand, so the repeat goes by the short name. The
  // start question is the same as for GT.
  WindowTest::type(*w, QStringLiteral("TABELASIGEF"));
  const QPoint at = c->toScreen(QPointF(0, 5)).toPoint();
  QTest::mouseMove(c, at);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
  QCOMPARE(w->lastCommand, QStringLiteral("GTS"));
  QStringList got = WindowTest::newLines(*w, before);
  got.removeAll(QStringLiteral("Comando: TABELASIGEF"));
  // No points are drawn, so the first vertex already stops the table. The prompt names the start
  // at the click chosen above.
  QCOMPARE(got, (QStringList{
                    "GERAR TABELA SIGEF — clique no perímetro fechado (início no ponto clicado)",
                    "Gerar Tabela SIGEF — vértice 1 sem ponto; tabela não gerada"}));
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(
      r.calls().at(0).text,
      QStringLiteral(
          "O vértice 1 não possui um ponto cadastrado no nó.\nCoordenadas: X=0,0000, Y=0,0000"));
}

void TstPlainTable::rowButtonsAndGroups() {
  // Neighbouring headers of the same band are counted together. "Vértice" alone belongs to
  // DESCRIÇÃO, while De and Para form VÉRTICES.
  QCOMPARE(VertexTableWidgets::groupsFor({"De", "Para"}),
           (QList<std::pair<QString, int>>{{"VÉRTICES", 2}}));
  QCOMPARE(VertexTableWidgets::groupsFor({"Azimute"}),
           (QList<std::pair<QString, int>>{{"DESCRIÇÃO", 1}}));
  QCOMPARE(VertexTableWidgets::groupsFor({"Vértice", "E/Long", "N/Lat"}),
           (QList<std::pair<QString, int>>{{"DESCRIÇÃO", 3}}));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(22);  // the survey's zone, which the table would ask for otherwise
  CadCanvas* c = w->canvas();
  std::vector<SP> pts;
  std::vector<QPointF> ring;
  for (int i = 0; i < 6; ++i) {
    // Starting at 90° puts R1 in the north, and the minus sign runs clockwise, so the names follow
    // the table's rows from the first.
    const double a = -2 * M_PI * i / 6 + M_PI / 2;
    ring.emplace_back(650000 + 50 * std::cos(a), 7300000 + 50 * std::sin(a));
    pts.push_back(pt(QStringLiteral("R%1").arg(i + 1), ring.back().x(), ring.back().y(), 800, 0.01,
                     0.01, 0.01));
  }
  ring.push_back(ring.front());
  c->addSurveyPoints(pts);
  c->addPolylines({ring}, QStringLiteral("0"), true);
  QDialog* d = runGt(*w, false, (ring[0] + ring[1]) / 2);
  QVERIFY(d);
  auto* t = d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  QCOMPARE(column(t, 0), (QStringList{"R1", "R2", "R3", "R4", "R5", "R6"}));
  t->clearSelection();
  // Cells in two separate rows and different columns. Removing rows must take both, R2 and R5,
  // although neither row is selected as a whole and the second one shifts up when the first goes.
  t->item(1, 3)->setSelected(true);
  t->item(4, 5)->setSelected(true);
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Excluir linha")) b->click();
  QCOMPARE(column(t, 0), (QStringList{"R1", "R3", "R4", "R6"}));
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Adicionar linha")) b->click();
  // Four rows remain and the new one makes five. It stays blank on purpose, to show below that it
  // is left out of the SIGEF table.
  QCOMPARE(t->rowCount(), 5);
  // "Planilha SIGEF" takes the table as it stands (the blank row left out); the window stays
  // with it for the next document, behind the SIGEF table until that one closes.
  const int before = WindowTest::history(*w).size();
  // QPointer turns null when the dialog is destroyed, so later checks can tell a hidden window
  // from a deleted one.
  QPointer<QDialog> alive(d);
  // The zone question opens while the click below is being handled, so its answer has to be ready
  // before.
  WindowTest::onNextDialog(QStringLiteral("Gerar Tabela SIGEF — confirmar fuso"), [](QDialog* z) {
    z->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  d->findChild<QPushButton*>(QStringLiteral("planilhaSigefButton"))->click();
  // 4 rows against 6 vertices: removing rows changed the table and left the drawn perimeter as it
  // was.
  QCOMPARE(WindowTest::newLines(*w, before).mid(0, 2),
           (QStringList{"Gerar Tabela SIGEF — da tabela do perímetro como está na tela: 4 "
                        "linha(s), 6 vértice(s) no perímetro",
                        "Gerar Tabela SIGEF — 4 trecho(s), tabela editável criada"}));
  QTableWidget* sheet = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible())
      if (auto* s = top->findChild<QTableWidget*>(QStringLiteral("sigefTabelaPerimetro")))
        sheet = s;
  QVERIFY(sheet);
  QCOMPARE(column(sheet, 0), (QStringList{"R1", "R3", "R4", "R6"}));
  QVERIFY(alive && !alive->isVisible());
  // The source table keeps its edits and its blank row. What was skipped for the sheet has not
  // been deleted here.
  QCOMPARE(column(t, 0), (QStringList{"R1", "R3", "R4", "R6", ""}));
  // Guarded: waiting for one window to go lets others in the list be deleted too.
  QList<QPointer<QWidget>> tops;
  for (QWidget* top : QApplication::topLevelWidgets()) tops << top;
  for (const QPointer<QWidget>& top : tops)
    if (top && top->isVisible() &&
        top->windowTitle() == QStringLiteral("Tabela Perímetro - SIGEF — Marvendo v1.0")) {
      // The title selects the SIGEF window, and the wait lasts until it is destroyed. The
      // perimeter table comes back after that, which is why its visibility is polled and not
      // checked at once.
      QPointer<QWidget> sigef(top);
      top->close();
      QTRY_VERIFY_WITH_TIMEOUT(!sigef, TimeScale::timeout(5000));
    }
  QTRY_VERIFY(alive && alive->isVisible());
}

void TstPlainTable::refusals() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->addSurveyPoints(
      {pt("A", 0, 0, 1, 0, 0, 0), pt("B", 0, 10, 1, 0, 0, 0), pt("C", 10, 10, 1, 0, 0, 0)});
  // Three perimeters with one problem each: this one lacks its closing point, the second has a
  // vertex without a point, and the third has two distinct vertices.
  c->addPolylines({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}, QStringLiteral("0"), true);
  c->addPolylines({{{0, 20}, {0, 30}, {10, 30}, {10, 20}, {0, 20}}}, QStringLiteral("0"), true);
  c->addPolylines({{{0, 50}, {5, 55}, {0, 50}}}, QStringLiteral("0"), true);
  // H lies 1.2 m from vertex 4, too far to count as its point, whereas the table test accepts one
  // at 0.4 m.
  c->addSurveyPoints({pt("E", 0, 20, 1, 0, 0, 0), pt("F", 0, 30, 1, 0, 0, 0),
                      pt("G", 10, 30, 1, 0, 0, 0), pt("H", 11.2, 20, 1, 0, 0, 0)});
  {
    // Cancelling the start question arms nothing and writes nothing.
    const int before = WindowTest::history(*w).size();
    WindowTest::onNextDialog(QStringLiteral("Ponto de Início da Tabela"),
                             [](QDialog* d) { d->reject(); });
    WindowTest::type(*w, QStringLiteral("GT"));
    QStringList got = WindowTest::newLines(*w, before);
    got.removeAll(QStringLiteral("Comando: GT"));
    if (!got.isEmpty()) qWarning() << got;
    QCOMPARE(got, QStringList{});
    // The keyboard focus must return to the command line after the question, so the user can go on
    // typing.
    QTRY_VERIFY_WITH_TIMEOUT(w->focusWidget() == w->commandLine, TimeScale::timeout(5000));
  }
  MrvdTestResponder r;
  // One answer for each of the first two refusals. The third is added later, before its own click.
  r.button(QMessageBox::Ok).button(QMessageBox::Ok);
  int before = WindowTest::history(*w).size();
  // On the side from (10, 10) to (10, 0). The missing side, from there to the origin, has no line
  // to click.
  runGt(*w, false, QPointF(10, 5), false);
  // value() gives an empty call when no box was shown, so the comparison fails with a readable
  // text instead of reading past the end of the list.
  QCOMPARE(r.calls().value(0).text,
           QStringLiteral(
               "O perímetro selecionado está aberto.\nFeche a polilinha antes de gerar a tabela."));
  QVERIFY(WindowTest::newLines(*w, before)
              .contains(QStringLiteral("Gerar Tabela — perímetro aberto; tabela não gerada")));
  before = WindowTest::history(*w).size();
  runGt(*w, false, QPointF(5, 30), false);
  QCOMPARE(
      r.calls().value(1).text,
      QStringLiteral(
          "O vértice 4 não possui um ponto cadastrado no nó.\nCoordenadas: X=10,0000, Y=20,0000"));
  QVERIFY(WindowTest::newLines(*w, before)
              .contains(QStringLiteral("Gerar Tabela — vértice 4 sem ponto; tabela não gerada")));
  // A closed polyline of three points has two vertices: refused as open.
  r.button(QMessageBox::Ok);
  before = WindowTest::history(*w).size();
  runGt(*w, false, QPointF(2.5, 52.5), false);
  QCOMPARE(r.calls().value(2).text,
           QStringLiteral(
               "O perímetro selecionado está aberto.\nFeche a polilinha antes de gerar a tabela."));
  QVERIFY(WindowTest::newLines(*w, before)
              .contains(QStringLiteral("Gerar Tabela — perímetro aberto; tabela não gerada")));
}

void TstPlainTable::memorialAsBuilt() {
  // The memorial's figures are the table's rows as they are: a coordinate edited after the
  // table was built moves them (shapely: C at X 20 gives 150 m² and 54,14 m); a distance
  // typed over a side, which no coordinate gives, does not.
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(22);  // which the memorial would ask for otherwise
  QDialog* d = squareTable(*w);
  QVERIFY(d);
  auto* t = d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  // The row is looked up by name because the table starts at B and not at the first drawn vertex.
  // Column 4 is the X coordinate.
  t->item(int(column(t, 0).indexOf(QStringLiteral("C"))), 4)->setText(QStringLiteral("20,000"));
  // Row 1 is C, and column 3 is the distance to the next vertex.
  t->item(1, 3)->setText(QStringLiteral("1234,00"));
  QString area, perimeter;
  // The two fields are read while the dialog is open, then it is rejected so no document is
  // written. The cast relies on this title belonging to a MemorialDialog.
  WindowTest::onNextDialog(QStringLiteral("Gerar Memorial — dados do memorial descritivo"),
                           [&](QDialog* m) {
                             area = static_cast<MemorialDialog*>(m)->area->text();
                             perimeter = static_cast<MemorialDialog*>(m)->perimetro->text();
                             m->reject();
                           });
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Memorial Descritivo")) QTest::mouseClick(b, Qt::LeftButton);
  // With C at X 20 the shape is a trapezoid of (20 + 10) / 2 · 10 = 150 m². Its sides are 10 + 20
  // + 14.14 + 10 = 54.14 m, where the typed 1234 m has no part.
  QCOMPARE(area, QStringLiteral("0,0150 ha"));
  QCOMPARE(perimeter, QStringLiteral("54,14 m"));
}

namespace {
// Just visible windows are searched, so a table waiting hidden behind another is not returned.
// Null while there is none lets callers poll with QTRY_VERIFY.
QTableWidget* visibleTable(const char* name) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible())
      if (auto* t = top->findChild<QTableWidget*>(QString::fromLatin1(name))) return t;
  return nullptr;
}

// One text per row, so a failed check can print the whole sheet.
QStringList rowTexts(QTableWidget* t) {
  QStringList out;
  for (int r = 0; r < t->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c)
      cells << (t->item(r, c) ? t->item(r, c)->text() : "");
    out << cells.join(" | ");
  }
  return out;
}
}  // namespace

// One edit of the table (a height, a vertex renamed in "De", a neighbour) goes into every
// document made from it after another, the table staying open with it; closing it asks first.
void TstPlainTable::editsKeptForEveryDocument() {
  QTemporaryDir out;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(23);
  WindowTest::settings().setValue("Profissional/nome", "Eng. Beto Lima");
  CadCanvas* c = w->canvas();
  // The first point has height 0 and gets 740,500 typed in later. Heights of the other two stay as
  // surveyed and must reach the documents unchanged.
  c->addSurveyPoints({pt("T7RT-M-0001", 300050, 7400150, 0, 0.01, 0.01, 0.02),
                      pt("T7RT-M-0002", 300100, 7400000, 812.3, 0.01, 0.01, 0.02),
                      pt("T7RT-M-0003", 300000, 7400000, 815.7, 0.01, 0.01, 0.02)});
  const QPointF m1(300050, 7400150), m2(300100, 7400000), m3(300000, 7400000);
  c->addPolylines({{m1, m2, m3, m1}}, QStringLiteral("0"), true);
  // Neighbours are tied to their perimeter by object index, so the index is looked up by geometry
  // instead of being assumed.
  const int perimeter = c->objectIndexForGeometry(CadCanvas::Vertices{m1, m2, m3, m1});
  QVERIFY(perimeter >= 0);
  // A road along two sides gives their limit type; two neighbours recorded on the perimeter.
  c->addPolylines({{m3, m1, m2}}, QStringLiteral("ESTRADA"), false);
  CadCanvas::ConfrontanteEntry joao;
  joao.perimeterObjectIndex = perimeter;
  joao.nome = QStringLiteral("João Prado");
  joao.cns = QStringLiteral("026054");
  joao.imovelNumero = QStringLiteral("4.774");
  // Three positions mean two sides, M-0001 to M-0002 and on to M-0003. The other neighbour has the
  // remaining side, back to the first vertex.
  joao.trechoVertexPositions = {m1, m2, m3};
  CadCanvas::ConfrontanteEntry rita;
  rita.perimeterObjectIndex = perimeter;
  rita.nome = QStringLiteral("Rita Campos");
  rita.cns = QStringLiteral("121111");
  rita.imovelNumero = QStringLiteral("1.200");
  rita.trechoVertexPositions = {m3, m1};
  c->setConfrontantesForPerimeter(perimeter, {joao, rita});
  QDialog* d = runGt(*w, false, (m2 + m3) / 2);  // the side without the road
  QVERIFY(d);
  auto* t = d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  QCOMPARE(column(t, 0), (QStringList{"T7RT-M-0001", "T7RT-M-0002", "T7RT-M-0003"}));
  // The second row is blank because the first neighbour goes on there. This decides how far the
  // typed text reaches later.
  QCOMPARE(column(t, 12),
           (QStringList{"Imóvel de Matrícula nº 4.774, propriedade de João Prado", "",
                        "Imóvel de Matrícula nº 1.200, propriedade de Rita Campos"}));
  // The edits go through the cell editor, as typed by a user: column 8 is the altitude, 0 the "De"
  // name and 12 the neighbour.
  TableTyping::type(t, 0, 8, QStringLiteral("740,500"));
  TableTyping::type(t, 1, 0, QStringLiteral("T7RT-V-0002"));
  TableTyping::type(t, 0, 12, QStringLiteral("Estrada Municipal T7-99"));
  const QStringList edited{"T7RT-M-0001", "T7RT-V-0002", "T7RT-M-0003"};
  // "Para" follows "De".
  QCOMPARE(column(t, 1), (QStringList{"T7RT-V-0002", "T7RT-M-0003", "T7RT-M-0001"}));
  // Run after each document to see that making it changed nothing in the table and left it open. A
  // failed check ends just this lambda, though Qt Test has recorded the failure by then.
  const auto stillEdited = [&] {
    QVERIFY(d->isVisible());
    QCOMPARE(column(t, 0), edited);
    QCOMPARE(column(t, 1), (QStringList{"T7RT-V-0002", "T7RT-M-0003", "T7RT-M-0001"}));
    QCOMPARE(t->item(0, 8)->text(), QStringLiteral("740,500"));
    QCOMPARE(t->item(0, 12)->text(), QStringLiteral("Estrada Municipal T7-99"));
  };

  // The memorial (read back by python-docx).
  const QString docx = out.filePath(QStringLiteral("memorial.docx"));
  {
    MrvdTestResponder r;
    // The answers are queued in the order they are needed: the path of the file to write, then the
    // box after writing.
    r.path(docx).button(QMessageBox::Ok);
    WindowTest::onNextDialog(
        QStringLiteral("Gerar Memorial — dados do memorial descritivo"), [](QDialog* dlg) {
          auto* m = static_cast<MemorialDialog*>(dlg);
          m->modelo->setCurrentIndex(m->modelo->findText(QStringLiteral("Memorial Tabela SIGEF")));
          m->imovel->setText(QStringLiteral("Sítio T7"));
          m->municipio->setText(QStringLiteral("Lavras"));
          m->saidaDocx->setChecked(true);
          // Both outputs are set explicitly, so just the docx is made whatever the dialog had
          // checked.
          m->saidaPdf->setChecked(false);
          m->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
        });
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Memorial Descritivo")) b->click();
    QStringList asked;
    // The file is awaited, as it may not exist when the click returns. If it does not come, the
    // titles and texts of the boxes shown form the failure message.
    QTRY_VERIFY2(QFileInfo::exists(docx), qPrintable([&] {
                   for (const auto& call : r.calls()) asked << call.title + ": " + call.text;
                   return asked.join('\n');
                 }()));
  }
  const RunTool::Result m =
      RunTool::python(QStringLiteral("import sys, docx\nd = docx.Document(sys.argv[1])\n"
                                     "for t in d.tables:\n  for row in t.rows:\n"
                                     "    print(' | '.join(c.text for c in row.cells))\n"),
                      {docx});
  QCOMPARE(m.exitCode, 0);
  const QStringList memorial = QString::fromUtf8(m.out).split('\n', Qt::SkipEmptyParts);
  QStringList memorialRows, neighbours;
  // Rows are told apart by their shape: seven cells starting with a vertex code are sides, and two
  // cells with " ao " in the first are stretches of a neighbour.
  for (const QString& l : memorial) {
    const QStringList cells = l.split(" | ");
    // Cell 6 is the altitude, which the memorial writes with two decimals: 740,500 in the table is
    // 740,50 here.
    if (cells.size() == 7 && cells[0].startsWith("T7RT-"))
      memorialRows << cells[0] + ">" + cells[1] + "@" + cells[6];
    if (cells.size() == 2 && cells[0].contains(" ao ")) neighbours << l;
  }
  // The rename made in one "De" cell shows twice, as start of the second side and end of the
  // first.
  QCOMPARE(memorialRows,
           (QStringList{"T7RT-M-0001>T7RT-V-0002@740,50", "T7RT-V-0002>T7RT-M-0003@812,30",
                        "T7RT-M-0003>T7RT-M-0001@815,70"}));
  // A blank neighbour cell goes on with the one above: the road replaces João's stretch.
  QCOMPARE(neighbours,
           (QStringList{"T7RT-M-0001 ao T7RT-M-0003 | Estrada Municipal T7-99",
                        "T7RT-M-0003 ao T7RT-M-0001 | Imóvel de Matrícula nº 1.200, propriedade "
                        "de Rita Campos"}));
  stillEdited();

  // Simular SIGEF.
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Simular SIGEF")) b->click();
  QTableWidget* sim = nullptr;
  QTRY_VERIFY((sim = visibleTable("sigefTabela")) != nullptr);
  QStringList simulated;
  // The simulated sheet has the next vertex in column 4 and the height in column 3, brought here
  // into the same form as the memorial's rows.
  for (int r = 0; r < sim->rowCount(); ++r)
    simulated << sim->item(r, 0)->text() + ">" + sim->item(r, 4)->text() + "@" +
                     sim->item(r, 3)->text();
  QCOMPARE(simulated,
           (QStringList{"T7RT-M-0001>T7RT-V-0002@740,50", "T7RT-V-0002>T7RT-M-0003@812,30",
                        "T7RT-M-0003>T7RT-M-0001@815,70"}));
  // Closed before the next document, so that the following search and the check of the table see
  // one document window at a time.
  sim->window()->close();
  stillEdited();

  // The SIGEF sheet.
  WindowTest::onNextDialog(QStringLiteral("Gerar Tabela SIGEF — confirmar fuso"), [](QDialog* z) {
    z->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Planilha SIGEF")) b->click();
  QTableWidget* sheet = nullptr;
  QTRY_VERIFY((sheet = visibleTable("sigefTabelaPerimetro")) != nullptr);
  // Copied into texts at once: the sheet's window is closed further down, and the pointer should
  // not be needed after that.
  const QStringList sheetRows = rowTexts(sheet);
  QVERIFY2(sheetRows.size() >= 3 && sheetRows[0].startsWith("T7RT-M-0001 | ") &&
               sheetRows[0].contains(" | 740,500 | ") && sheetRows[1].startsWith("T7RT-V-0002 | "),
           qPrintable(sheetRows.join('\n')));
  // The typed neighbour on its stretch, without the identifiers of the one it replaced;
  // Rita's stretch, not edited, as the drawing gives it.
  QStringList sheetHeads;
  // Columns are found by header, so the check does not depend on their position in the sheet.
  for (int k = 0; k < sheet->columnCount(); ++k)
    sheetHeads << sheet->horizontalHeaderItem(k)->text();
  QStringList sheetNeighbours;
  for (int r = 0; r < sheet->rowCount(); ++r) {
    QStringList cells;
    for (const char* h : {"CNS", "Matrícula", "Tipo Limite", "Descritivo"}) {
      const QTableWidgetItem* it = sheet->item(r, int(sheetHeads.indexOf(QString::fromUtf8(h))));
      cells << (it ? it->text() : QString());
    }
    sheetNeighbours << cells.join(" | ");
  }
  // The typed text covers two rows, as the blank cell goes on with the one above. The CNS and the
  // matrícula of the replaced neighbour are gone from both. LA3 stands on the two sides the road
  // runs along and is absent from the one between the second and third vertices.
  QCOMPARE(sheetNeighbours,
           (QStringList{" |  | LA3 | Estrada Municipal T7-99", " |  |  | Estrada Municipal T7-99",
                        "121111 | 1.200 | LA3 | Por Estrada"}));
  QVERIFY(!d->isVisible());  // the sheet in front takes the input
  sheet->window()->close();
  QTRY_VERIFY(d->isVisible());
  stillEdited();

  // Closing asks; "Não" keeps the table and its edits.
  {
    // The question belongs to closing with unsaved edits, and "No" must stop the close. Exactly
    // one box is expected.
    MrvdTestResponder r;
    r.button(QMessageBox::No);
    d->close();
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls()[0].text, QStringLiteral("A tabela tem alterações que não foram salvas.\n"
                                               "Fechar e perder o que foi digitado nela?"));
  }
  stillEdited();

  // The plotted table.
  const int tables = int(c->tables.size());
  d->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  // To the right of the triangle, whose easternmost vertex is at E 300100.
  const QPoint where = c->toScreen(QPointF(300300, 7400050)).toPoint();
  QTest::mouseMove(c, where);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, where);
  QTRY_COMPARE_WITH_TIMEOUT(int(c->tables.size()), tables + 1, TimeScale::timeout(5000));
  // The new table is the last one, so its index is the count taken before plotting.
  const CadCanvas::TableEntity te = c->tableAt(tables);
  QStringList plotted;
  for (const QList<QString>& row : te.rows) plotted << row.value(0) + ">" + row.value(1);
  QCOMPARE(plotted, (QStringList{"T7RT-M-0001>T7RT-V-0002", "T7RT-V-0002>T7RT-M-0003",
                                 "T7RT-M-0003>T7RT-M-0001"}));
  // Its footer says the UTM plane, as the memorials do.
  QCOMPARE(te.footer.value(0).first, QStringLiteral("Área Total (plano UTM)"));
  QCOMPARE(te.footer.value(1).first, QStringLiteral("Perímetro (plano UTM)"));
}

namespace {
// Five vertices in zone 23S, two neighbours: Ana along V01-V02-V03, Bento the rest.
const std::vector<QPointF> kFive{
    {300000, 7400650}, {300700, 7400600}, {300700, 7400000}, {300000, 7400000}, {299900, 7400300}};

// Returns null when no button has this exact text, and the callers pass the result straight to a
// click, so the label must match the window's.
QPushButton* button(QDialog* d, const QString& text) {
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Each row as "De>Para | Azimute | Dist. | Longitude | Latitude | altitude to 2 decimals".
QStringList tableRows(QTableWidget* t) {
  QStringList out;
  const auto cell = [t](int r, int c) { return t->item(r, c) ? t->item(r, c)->text() : QString(); };
  for (int r = 0; r < t->rowCount(); ++r) {
    // The typed height is read as a number and written again with two decimals, so "806" and
    // "806,00" compare equal. A height with a thousands point would not parse.
    const double h = QString(cell(r, 8)).replace(',', '.').toDouble();
    out << QStringLiteral("%1>%2 | %3 | %4 | %5 | %6 | %7")
               .arg(cell(r, 0), cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 6), cell(r, 7),
                    QLocale(QLocale::Portuguese, QLocale::Brazil).toString(h, 'f', 2));
  }
  return out;
}

// The docx's paragraphs, then its tables' rows with " | " between cells (python-docx).
QStringList docxLines(const QString& path) {
  // The paragraphs come first and the table rows after them, whatever their order on the page. The
  // text is written without a final line break, so splitting it leaves no empty entry at the end.
  const RunTool::Result r =
      RunTool::python(QStringLiteral("import sys, docx\nd = docx.Document(sys.argv[1])\n"
                                     "parts = [p.text for p in d.paragraphs]\n"
                                     "for t in d.tables:\n  for row in t.rows:\n"
                                     "    parts.append(' | '.join(c.text for c in row.cells))\n"
                                     "sys.stdout.write('\\n'.join(parts))\n"),
                      {path});
  return QString::fromUtf8(r.out).split('\n');
}

// Gives the first group of the first line that matches, so a pattern needs one group around the
// figure wanted. The text for no match then shows up in the failed comparison.
QString matched(const QStringList& lines, const QString& pattern) {
  const QRegularExpression re(pattern);
  for (const QString& l : lines)
    if (const auto m = re.match(l); m.hasMatch()) return m.captured(1);
  return QStringLiteral("(não achado)");
}

// The memorial of `model` made from the table, as python-docx reads it.
QStringList memorialOf(MainWindow& w, QDialog* d, const QString& model, const QString& file) {
  // The responder lives as long as this function, which covers the save path and the closing box.
  // The dialog handler is set before the click, because the dialog opens during it.
  MrvdTestResponder r;
  r.path(file).button(QMessageBox::Ok);
  WindowTest::onNextDialog(QStringLiteral("Gerar Memorial — dados do memorial descritivo"),
                           [model](QDialog* dlg) {
                             auto* m = static_cast<MemorialDialog*>(dlg);
                             m->modelo->setCurrentIndex(m->modelo->findText(model));
                             m->imovel->setText(QStringLiteral("Sítio T9"));
                             m->municipio->setText(QStringLiteral("Lavras"));
                             m->saidaDocx->setChecked(true);
                             m->saidaPdf->setChecked(false);
                             m->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
                           });
  QTest::mouseClick(button(d, QStringLiteral("Memorial Descritivo")), Qt::LeftButton);
  // A memorial that is not written comes back as one line holding the window's history, so the
  // caller's comparison fails with the reason in view.
  if (!QTest::qWaitFor([&] { return QFileInfo::exists(file); }, TimeScale::timeout(10000)))
    return {QStringLiteral("(memorial não gerado: %1)").arg(WindowTest::history(w).join('\n'))};
  return docxLines(file);
}
}  // namespace

// Each edit of the table (a coordinate, a height, a name, a neighbour, a row removed, a row
// added) and every document made after it: the table's own cells and footer, Simular SIGEF,
// the SIGEF sheet and its spreadsheet, both memorial kinds, the consent letters and the
// plotted table give the same rows and figures (the memorials and letters read by
// python-docx, the spreadsheet by python3-odf). Expected: pyproj (EPSG:31983 to 4674) for the
// longitudes and latitudes, shapely for the UTM area and perimeter, the SIGEF local system (GRS80,
// ECEF to ENU at the centroid, degrees rounded to 8 decimals) computed in Python for the SGL ones.
void TstPlainTable::everyDocumentAfterEachEdit_data() {
  // One row per kind of edit, with the figures written out: the test applies the edit and holds
  // each document against the same lists. A difference between two documents therefore shows as
  // one of them leaving the common expectation.
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QStringList>("rows");        // the table's, as tableRows() writes them
  QTest::addColumn<QStringList>("footer");      // ha, m², perimeter (shapely)
  QTest::addColumn<QStringList>("sgl");         // ha, whole m², m² to 2 decimals, perimeter
  QTest::addColumn<QStringList>("descritivo");  // the SIGEF sheet's, per row
  QTest::addColumn<QStringList>("letters");     // code>next@height per stretch row, both letters

  // Position texts of the five unmoved vertices, longitude before latitude. Rows that edit
  // something else reuse them, which also says that the edit must not shift a position.
  const QString v1 = QStringLiteral("46°57'30,529\"W | 23°29'31,244\"S"),
                v2 = QStringLiteral("46°57'05,887\"W | 23°29'33,179\"S"),
                v3 = QStringLiteral("46°57'06,175\"W | 23°29'52,678\"S"),
                v4 = QStringLiteral("46°57'30,842\"W | 23°29'52,369\"S"),
                v5 = QStringLiteral("46°57'34,221\"W | 23°29'42,574\"S");
  // The drawing's neighbours have no limit line here, so no text of theirs: only a typed one.
  const QString typed = QStringLiteral("Estrada Municipal T9");
  // V03 moves 170 m west. From V02 that is -170 and -600, so atan(170/600) past 180° gives
  // 195°49'09" and the side is 623,62 m. The area loses a triangle of 170 · 600 / 2 = 51000 m²,
  // from 470.000 down to 419.000. The two sides that meet at V03 change and the rest stay.
  QTest::newRow("coordinate: V03 X 300700 → 300530")
      << "coordinate"
      << QStringList{"V01>V02 | 94°05'08\" | 701,78 | " + v1 + " | 801,00",
                     "V02>V03 | 195°49'09\" | 623,62 | " + v2 + " | 802,25",
                     "V03>V04 | 270°00'00\" | 530,00 | 46°57'12,165\"W | 23°29'52,603\"S | 803,00",
                     "V04>V05 | 341°33'54\" | 316,23 | " + v4 + " | 804,00",
                     "V05>V01 | 15°56'43\" | 364,01 | " + v5 + " | 805,00"}
      << QStringList{"41,9000 ha", "419.000,00 m²", "2.535,64 m"}
      << QStringList{"41,9034", "419.033", "419.033,98", "2.535,74"}
      << QStringList{"", "", "", "", ""}
      << QStringList{"V01>V02@801,00", "V02>V03@802,25", "V03@803,00", "V03>V04@803,00",
                     "V04>V05@804,00", "V05>V01@805,00", "V01@801,00"};
  // The height leaves the UTM area and perimeter alone but enters the local system: its area goes
  // from 470.032,09 to 470.032,48 m². At whole square metres the two look the same.
  QTest::newRow("height: V02 812,50")
      << "height"
      << QStringList{"V01>V02 | 94°05'08\" | 701,78 | " + v1 + " | 801,00",
                     "V02>V03 | 180°00'00\" | 600,00 | " + v2 + " | 812,50",
                     "V03>V04 | 270°00'00\" | 700,00 | " + v3 + " | 803,00",
                     "V04>V05 | 341°33'54\" | 316,23 | " + v4 + " | 804,00",
                     "V05>V01 | 15°56'43\" | 364,01 | " + v5 + " | 805,00"}
      << QStringList{"47,0000 ha", "470.000,00 m²", "2.682,02 m"}
      << QStringList{"47,0032", "470.032", "470.032,48", "2.682,10"}
      << QStringList{"", "", "", "", ""}
      << QStringList{"V01>V02@801,00", "V02>V03@812,50", "V03@803,00", "V03>V04@803,00",
                     "V04>V05@804,00", "V05>V01@805,00", "V01@801,00"};
  // The new name appears as "De" of its own row and as "Para" of the row above, and likewise in
  // both pairs of the letters. The figures are those of the unedited perimeter.
  QTest::newRow("name: V04 → M-ALT")
      << "name"
      << QStringList{"V01>V02 | 94°05'08\" | 701,78 | " + v1 + " | 801,00",
                     "V02>V03 | 180°00'00\" | 600,00 | " + v2 + " | 802,25",
                     "V03>M-ALT | 270°00'00\" | 700,00 | " + v3 + " | 803,00",
                     "M-ALT>V05 | 341°33'54\" | 316,23 | " + v4 + " | 804,00",
                     "V05>V01 | 15°56'43\" | 364,01 | " + v5 + " | 805,00"}
      << QStringList{"47,0000 ha", "470.000,00 m²", "2.682,02 m"}
      << QStringList{"47,0032", "470.032", "470.032,09", "2.682,10"}
      << QStringList{"", "", "", "", ""}
      << QStringList{"V01>V02@801,00",   "V02>V03@802,25", "V03@803,00", "V03>M-ALT@803,00",
                     "M-ALT>V05@804,00", "V05>V01@805,00", "V01@801,00"};
  // Typed once, the text appears on two rows: V02 was blank, the neighbour above going on, and V03
  // starts the other neighbour's stretch, where it stops.
  QTest::newRow("neighbour typed on V01")
      << "neighbour"
      << QStringList{"V01>V02 | 94°05'08\" | 701,78 | " + v1 + " | 801,00",
                     "V02>V03 | 180°00'00\" | 600,00 | " + v2 + " | 802,25",
                     "V03>V04 | 270°00'00\" | 700,00 | " + v3 + " | 803,00",
                     "V04>V05 | 341°33'54\" | 316,23 | " + v4 + " | 804,00",
                     "V05>V01 | 15°56'43\" | 364,01 | " + v5 + " | 805,00"}
      << QStringList{"47,0000 ha", "470.000,00 m²", "2.682,02 m"}
      << QStringList{"47,0032", "470.032", "470.032,09", "2.682,10"}
      << QStringList{typed, typed, "", "", ""}
      << QStringList{"V01>V02@801,00", "V02>V03@802,25", "V03@803,00", "V03>V04@803,00",
                     "V04>V05@804,00", "V05>V01@805,00", "V01@801,00"};
  // V05 now runs straight to V02, 800 m east and 300 m north: 854,40 m at 69°26'38". The area
  // loses the 125000 m² triangle at V01. In the letters one stretch now starts at V02 and the
  // other ends at V05, so the new side is in neither.
  QTest::newRow("row V01 removed, neighbour typed on V02")
      << "removed"
      << QStringList{"V02>V03 | 180°00'00\" | 600,00 | " + v2 + " | 802,25",
                     "V03>V04 | 270°00'00\" | 700,00 | " + v3 + " | 803,00",
                     "V04>V05 | 341°33'54\" | 316,23 | " + v4 + " | 804,00",
                     "V05>V02 | 69°26'38\" | 854,40 | " + v5 + " | 805,00"}
      << QStringList{"34,5000 ha", "345.000,00 m²", "2.470,63 m"}
      << QStringList{"34,5027", "345.026", "345.026,83", "2.470,71"}
      << QStringList{typed, "", "", ""}
      << QStringList{"V02>V03@802,25", "V03@803,00", "V03>V04@803,00", "V04>V05@804,00",
                     "V05@805,00"};
  // V06 splits the side from V05 to V01: 50 and 250 m give 254,95 m, then 50 and 100 m give 111,80
  // m. The triangle between them adds 3750 m². The letters take V06 into the stretch that held
  // that side.
  QTest::newRow("row V06 added after V05")
      << "added"
      << QStringList{"V01>V02 | 94°05'08\" | 701,78 | " + v1 + " | 801,00",
                     "V02>V03 | 180°00'00\" | 600,00 | " + v2 + " | 802,25",
                     "V03>V04 | 270°00'00\" | 700,00 | " + v3 + " | 803,00",
                     "V04>V05 | 341°33'54\" | 316,23 | " + v4 + " | 804,00",
                     "V05>V06 | 11°18'36\" | 254,95 | " + v5 + " | 805,00",
                     "V06>V01 | 26°33'54\" | 111,80 | 46°57'32,339\"W | 23°29'34,472\"S | 806,00"}
      << QStringList{"47,3750 ha", "473.750,00 m²", "2.684,77 m"}
      << QStringList{"47,3782", "473.782", "473.782,12", "2.684,85"}
      << QStringList{"", "", "", "", "", ""}
      << QStringList{"V01>V02@801,00", "V02>V03@802,25", "V03@803,00",     "V03>V04@803,00",
                     "V04>V05@804,00", "V05>V06@805,00", "V06>V01@806,00", "V01@801,00"};
}

void TstPlainTable::everyDocumentAfterEachEdit() {
  QFETCH(QString, edit);
  QFETCH(QStringList, rows);
  QFETCH(QStringList, footer);
  QFETCH(QStringList, sgl);
  QFETCH(QStringList, descritivo);
  QFETCH(QStringList, letters);
  QTemporaryDir out;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(23);
  WindowTest::settings().setValue("Profissional/nome", "Eng. Beto Lima");
  WindowTest::settings().setValue(
      "Profissional/credenciais",
      "Engenheiro Agrimensor - CREA: 1234567890/D\nCredenciado no INCRA - código T9AB");
  CadCanvas* c = w->canvas();
  const QStringList names{"V01", "V02", "V03", "V04", "V05"};
  std::vector<SP> points;
  // The heights are 801, 802.25, 803, 804 and 805, different for each vertex, so a height that
  // lands on a neighbouring row shows up.
  for (int i = 0; i < 5; ++i)
    points.push_back(pt(names[i], kFive[std::size_t(i)].x(), kFive[std::size_t(i)].y(),
                        i == 1 ? 802.25 : 801.0 + i, 0.01, 0.01, 0.02));
  c->addSurveyPoints(points);
  std::vector<QPointF> ring = kFive;
  ring.push_back(kFive.front());
  c->addPolylines({ring}, QStringLiteral("0"), true);
  const int perimeter = c->objectIndexForGeometry(CadCanvas::Vertices(ring.begin(), ring.end()));
  QVERIFY(perimeter >= 0);
  CadCanvas::ConfrontanteEntry ana, bento;
  ana.perimeterObjectIndex = bento.perimeterObjectIndex = perimeter;
  ana.nome = QStringLiteral("Ana Prado");
  ana.imovelNumero = QStringLiteral("1.111");
  // The two stretches share their end vertices V03 and V01, which is why both codes appear in both
  // letters.
  ana.trechoVertexPositions = {kFive[0], kFive[1], kFive[2]};
  bento.nome = QStringLiteral("Bento Reis");
  bento.imovelNumero = QStringLiteral("2.222");
  bento.trechoVertexPositions = {kFive[2], kFive[3], kFive[4], kFive[0]};
  c->setConfrontantesForPerimeter(perimeter, {ana, bento});
  QDialog* d = runGt(*w, false, (kFive[1] + kFive[2]) / 2);
  QVERIFY(d);
  auto* t = d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  QCOMPARE(t->rowCount(), 5);

  // One branch per kind of edit. Each goes through the cells and buttons as a user would, so the
  // table's own reaction to an edit is what the documents are made from.
  if (edit == QLatin1String("coordinate")) {
    TableTyping::type(t, 2, 4, QStringLiteral("300530"));
  } else if (edit == QLatin1String("height")) {
    TableTyping::type(t, 1, 8, QStringLiteral("812,50"));
  } else if (edit == QLatin1String("name")) {
    TableTyping::type(t, 3, 0, QStringLiteral("M-ALT"));
  } else if (edit == QLatin1String("neighbour")) {
    TableTyping::type(t, 0, 12, QStringLiteral("Estrada Municipal T9"));
  } else if (edit == QLatin1String("removed")) {
    // A real click on a cell of the first row, so the button acts on a row picked with the mouse.
    // After the removal row 0 is V02, the row the neighbour is then typed on.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier,
                      t->visualItemRect(t->item(0, 3)).center());
    QTest::mouseClick(button(d, QStringLiteral("Excluir linha")), Qt::LeftButton);
    TableTyping::type(t, 0, 12, QStringLiteral("Estrada Municipal T9"));
  } else if (edit == QLatin1String("added")) {
    QTest::mouseClick(button(d, QStringLiteral("Adicionar linha")), Qt::LeftButton);
    QCOMPARE(t->rowCount(), 6);
    // Name, X, Y and height are typed, and the azimuths, distances and positions are left to the
    // table. The row above it changes as well, since V05 now leads to V06.
    TableTyping::type(t, 5, 0, QStringLiteral("V06"));
    TableTyping::type(t, 5, 4, QStringLiteral("299950"));
    TableTyping::type(t, 5, 5, QStringLiteral("7400550"));
    TableTyping::type(t, 5, 8, QStringLiteral("806"));
  }

  // The table itself: each row and the footer, from the rows as they are now.
  QCOMPARE(tableRows(t), rows);
  auto* summary = d->findChild<QTableWidget*>(QStringLiteral("tabelaResumo"));
  // The third row of the summary, the alqueires, is left out, so the list matches the three
  // entries of the footer column.
  QCOMPARE((QStringList{summary->item(0, 1)->text(), summary->item(1, 1)->text(),
                        summary->item(3, 1)->text()}),
           footer);
  // What each document's rows carry: code, next code, longitude, latitude, height.
  QStringList geodetic;
  // The azimuth and distance fields are skipped, because Simular SIGEF and the sheet work in the
  // local system and their sides are not those of the UTM plane.
  for (const QString& r : rows) {
    const QStringList f = r.split(QStringLiteral(" | "));
    geodetic << QStringLiteral("%1 | %2 | %3 | %4").arg(f[0], f[3], f[4], f[5]);
  }

  // Simular SIGEF.
  QTest::mouseClick(button(d, QStringLiteral("Simular SIGEF")), Qt::LeftButton);
  QTableWidget* sim = nullptr;
  QTRY_VERIFY((sim = visibleTable("sigefTabela")) != nullptr);
  QStringList simulated;
  for (int r = 0; r < sim->rowCount(); ++r)
    simulated << QStringLiteral("%1>%2 | %3 | %4 | %5")
                     .arg(sim->item(r, 0)->text(), sim->item(r, 4)->text(), sim->item(r, 1)->text(),
                          sim->item(r, 2)->text(), sim->item(r, 3)->text());
  // Read before the window is closed, as the label goes with it.
  const QString simSummary =
      sim->window()->findChild<QLabel*>(QStringLiteral("sigefResumo"))->text();
  sim->window()->close();
  QCOMPARE(simulated, geodetic);
  // Uses the area rounded to whole square metres. The value with two decimals in the same list is
  // for the memorial, where the effect of a height can be seen.
  QVERIFY2(simSummary.startsWith(QStringLiteral("Área no SGL: %1 ha  (%2 m²)      •      Perímetro "
                                                "no SGL (soma dos lados no plano local): %3 m")
                                     .arg(sgl[0], sgl[1], sgl[3])),
           qPrintable(simSummary));

  // Both memorial kinds.
  const QStringList sigefMemorial =
      memorialOf(*w, d, QStringLiteral("Memorial Tabela SIGEF"), out.filePath("sigef.docx"));
  QStringList memorialRows;
  // A side of the memorial's table has seven cells in the order of the perimeter table. Joining
  // the first two with ">" gives the form of tableRows, so the expected rows serve unchanged.
  for (const QString& l : sigefMemorial) {
    const QStringList cells = l.split(QStringLiteral(" | "));
    if (cells.size() == 7 && (cells[0].startsWith('V') || cells[0].startsWith('M')))
      memorialRows << cells[0] + ">" + cells.mid(1).join(QStringLiteral(" | "));
  }
  QCOMPARE(memorialRows, rows);
  // The SGL area, the perimeter of the UTM plane, as its closing sentence says.
  QCOMPARE(matched(sigefMemorial, QStringLiteral("^Área m² \\| ([\\d.,]+) m²$")), sgl[2]);
  // This memorial takes its area from the local system and its perimeter from the UTM plane, so
  // the two figures come from different expected lists.
  QCOMPARE(matched(sigefMemorial, QStringLiteral("^Perímetro \\(m\\) \\| ([\\d.,]+ m)$")),
           footer[2]);
  const QStringList simple =
      memorialOf(*w, d, QStringLiteral("Memorial Tabela Simples"), out.filePath("simples.docx"));
  // The simple memorial takes both figures from the UTM plane, the same ones as the footer of the
  // table.
  QCOMPARE(matched(simple, QStringLiteral("com área de ([\\d.,]+ ha)")), footer[0]);
  QCOMPARE(matched(simple, QStringLiteral("perímetro de ([\\d.,]+ m)")), footer[2]);

  // The SIGEF sheet, and the consent letters made while it is in front of the hidden table.
  WindowTest::onNextDialog(QStringLiteral("Gerar Tabela SIGEF — confirmar fuso"), [](QDialog* z) {
    z->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  QTest::mouseClick(button(d, QStringLiteral("Planilha SIGEF")), Qt::LeftButton);
  QTableWidget* sheet = nullptr;
  QTRY_VERIFY((sheet = visibleTable("sigefTabelaPerimetro")) != nullptr);
  QStringList heads;
  for (int k = 0; k < sheet->columnCount(); ++k) heads << sheet->horizontalHeaderItem(k)->text();
  const auto sheetCell = [&](int r, const char* h) {
    const QTableWidgetItem* it = sheet->item(r, int(heads.indexOf(QString::fromUtf8(h))));
    return it ? it->text() : QString();
  };
  QStringList sheetRows, sheetNeighbours;
  // Stops at the first row without a vertex code, so spare rows below the perimeter do not enter
  // the comparison.
  for (int r = 0; r < sheet->rowCount() && !sheetCell(r, "Vértice").isEmpty(); ++r) {
    sheetRows << QStringLiteral("%1 | %2 | %3 | %4")
                     .arg(sheetCell(r, "Vértice"), sheetCell(r, "E/Long"), sheetCell(r, "N/Lat"),
                          sheetCell(r, "h"));
    sheetNeighbours << sheetCell(r, "Descritivo");
  }
  QCOMPARE(sheetNeighbours, descritivo);
  QStringList sheetExpected;
  for (const QString& g : geodetic) {
    const QStringList f = g.split(QStringLiteral(" | "));
    // The sheet writes degrees, minutes and seconds apart, its height to 3 decimals.
    static const QRegularExpression dms(QStringLiteral("^(\\d+)°(\\d+)'([\\d,]+)\"([NSEW])$"));
    QStringList geo;
    // 46°57'30,529"W becomes "46 57 30,529 W".
    for (const QString& v : {f[1], f[2]}) {
      const auto m = dms.match(v);
      geo << QStringLiteral("%1 %2 %3 %4")
                 .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
    }
    // The sheet names just the start of each side, so "V01>V02" is cut at the arrow. A zero
    // appended to "801,00" gives its three decimals.
    sheetExpected << QStringLiteral("%1 | %2 | %3 | %4")
                         .arg(f[0].section('>', 0, 0), geo[0], geo[1], f[3] + QLatin1Char('0'));
  }
  QCOMPARE(sheetRows, sheetExpected);
  // The spreadsheet written from it, read by python3-odf: the same rows and neighbour texts.
  {
    const QString ods = out.filePath(QStringLiteral("planilha.ods"));
    MrvdTestResponder r;
    // The export asks in this order: two questions answered with Yes, the path, and a final box.
    // With one answer fewer it would not run to its end, and the boxes shown are listed when the
    // export reports failure.
    r.button(QMessageBox::Yes).button(QMessageBox::Yes).path(ods).button(QMessageBox::Ok);
    const bool written =
        w->exportSigefOdsFromTable(sheet, heads, SigefIdentificationSample::complete());
    QStringList asked;
    for (const auto& call : r.calls()) asked << call.title + ": " + call.text;
    QVERIFY2(written, qPrintable(asked.join('\n')));
    QStringList odsRows, odsNeighbours;
    // Rows are kept when they have the twelve cells read here and a code that is on the sheet,
    // which drops titles and headings of the spreadsheet.
    for (const QStringList& cells : OdsPerimeterRows::read(ods)) {
      if (cells.size() < 12 || cells[0].isEmpty() ||
          !sheetRows.join('\n').contains(cells[0] + " | "))
        continue;
      odsRows << QStringLiteral("%1 | %2 | %3 | %4").arg(cells[0], cells[1], cells[3], cells[5]);
      odsNeighbours << cells[11];
    }
    QCOMPARE(odsRows, sheetExpected);
    QCOMPARE(odsNeighbours, descritivo);
  }

  // Declared outside the block so that the history lines are still at hand for the checks after
  // the letters have been read.
  QStringList said;
  {
    MrvdTestResponder r;
    r.path(out.filePath(QString()));
    WindowTest::onNextDialog(QStringLiteral("Gerar Anuências — 2 confrontante(s) — dados comuns"),
                             [](QDialog* a) {
                               // The fields have no names to search for, so each is reached
                               // through the label whose buddy it is. The fields whose labels ask
                               // for the interested parties or the district get a text, then the
                               // documents are made.
                               for (QLabel* l : a->findChildren<QLabel*>())
                                 if (auto* e = qobject_cast<QLineEdit*>(l->buddy());
                                     e && (l->text().startsWith(QLatin1String("Interessados")) ||
                                           l->text() == QLatin1String("Bairro:")))
                                   e->setText(QStringLiteral("Carlos Pedra"));
                               for (QPushButton* b : a->findChildren<QPushButton*>())
                                 if (b->text() == QLatin1String("Gerar")) b->click();
                             });
    const int before = int(WindowTest::history(*w).size());
    w->activateGerarAnuencias();
    // The click picks the perimeter by the middle of its side V03-V04, which no edit of the table
    // moves in the drawing. The letters must still follow the table and not the drawn vertices.
    CanvasClicks::click(c, (kFive[2] + kFive[3]) / 2);
    // The command ends with the line counting the documents, so waiting for it makes sure the
    // files are there before they are read. A failure shows the history and the boxes instead.
    QTRY_VERIFY2(WindowTest::history(*w).last().contains(QStringLiteral("documento(s) gerado(s)")),
                 qPrintable([&] {
                   QStringList said = WindowTest::newLines(*w, before);
                   for (const auto& call : r.calls()) said << call.title + ": " + call.text;
                   return said.join('\n');
                 }()));
    said = WindowTest::newLines(*w, before);
  }
  QStringList letterRows;
  for (const QString& file :
       QDir(out.path()).entryList({"*_Declaracao_*.docx"}, QDir::Files, QDir::Name)) {
    for (const QString& l : docxLines(out.filePath(file))) {
      const QStringList cells = l.split(QStringLiteral(" | "));
      // Seven cells mark a row of a stretch, and "Código" in the first one is its heading.
      if (cells.size() != 7 || cells[0] == QStringLiteral("Código")) continue;
      // The last vertex of a stretch has no next one. Its row has an empty fifth cell and is
      // written without the arrow, the azimuth and the distance, as in "V03@803,00".
      letterRows << (cells[4].isEmpty() ? cells[0] : cells[0] + ">" + cells[4]) + "@" + cells[3] +
                        " | " + cells[1] + " | " + cells[2] +
                        (cells[4].isEmpty() ? QString() : " | " + cells[5] + " | " + cells[6]);
    }
  }
  // Each stretch row with its vertex's position and its side as the table gives them.
  QHash<QString, QString> place, side;
  // Positions are looked up by vertex and sides by the pair, because a vertex that ends a stretch
  // needs the first without the second.
  for (const QString& r : rows) {
    const QStringList f = r.split(QStringLiteral(" | "));
    place.insert(f[0].section('>', 0, 0), f[3] + " | " + f[4]);
    side.insert(f[0], f[1] + " | " + f[2]);
  }
  QStringList letterExpected;
  for (const QString& l : letters) {
    const QString pair = l.section('@', 0, 0);
    // "V02>V03@802,25" gets the position of V02 and the azimuth and distance of V02>V03, while
    // "V03@803,00" gets its position alone. The lookups come from the edited rows, so a letter
    // made from the drawing would not match.
    letterExpected << l + " | " + place.value(pair.section('>', 0, 0)) +
                          (pair.contains('>') ? " | " + side.value(pair) : QString());
  }
  QCOMPARE(letterRows, letterExpected);
  // The letters say where their figures come from, and that must be the open table even while the
  // SIGEF sheet hides it.
  QVERIFY2(said.contains(QStringLiteral("Gerar Anuência(s) — vértices, altitudes e lados da "
                                        "tabela do perímetro aberta, como está na tela")),
           qPrintable(said.join('\n')));
  // A vertex removed in the table leaves the stretches, saying so.
  QCOMPARE(said.contains(QStringLiteral("Gerar Anuência(s) — 1 vértice(s) excluído(s) na tabela "
                                        "do perímetro fica(m) fora dos trechos: V01")),
           edit == QLatin1String("removed"));
  // Closing the sheet brings the perimeter table back, and the plot button below is in that
  // window.
  sheet->window()->close();
  QTRY_VERIFY(d->isVisible());

  // The plotted table.
  const int tables = int(c->tables.size());
  d->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  // 300 m to the right of the easternmost vertices, clear of the perimeter.
  CanvasClicks::click(c, QPointF(301000, 7400300));
  QTRY_COMPARE_WITH_TIMEOUT(int(c->tables.size()), tables + 1, TimeScale::timeout(5000));
  const CadCanvas::TableEntity te = c->tableAt(tables);
  QStringList plotted;
  for (const QList<QString>& row : te.rows)
    plotted << row.value(0) + ">" + row.value(1) + " | " + row.value(2) + " | " + row.value(3);
  // Code pair, azimuth and distance are the first four plotted columns, so the positions and the
  // height are cut off the expected rows.
  QStringList sides;
  for (const QString& r : rows) sides << r.section(QStringLiteral(" | "), 0, 2);
  QCOMPARE(plotted, sides);
  // Hectares and square metres come first in the area line of the footer. The alqueires after them
  // have no expected value here and are left aside.
  QCOMPARE(te.footer.value(0).second.mid(0, 2), footer.mid(0, 2));
  QCOMPARE(te.footer.value(1).second.value(0), footer[2]);
}

QTEST_MAIN(TstPlainTable)
#include "tst_plain_table.moc"
