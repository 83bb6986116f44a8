// The deed traverse window's preview and drawing on a real main window: the summary line,
// the minimap's pixels (probed with PIL and painted again by a plain reference painter), the
// closed polyline and named points drawn at a click or at a known first vertex (geometry and
// area against Python's math and shapely), sizes by diagonal, undo order, Esc, a drawing
// closed during the click, the pre-filling from a selected polyline, and the entries.
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <cmath>

#include "base/MrvdTestResponder.h"
#include "mainwindow/stamps/TraversePreviewWidget.h"
#include "tests/common/PictureDiff.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/points/SurveyPointText.h"
#include "tests/mainwindow/stamps/TraverseWindowUtil.h"

using namespace TraverseTest;

namespace {

// Each row reads from, to, azimuth, an empty field and distance. The four legs go north, east,
// south and west by 100, and the last one names P1 again, so the figure closes both by name and by
// coordinates.
const QStringList kSquare = {"P1|P2|0||100", "P2|P3|90||100", "P3|P4|180||100", "P4|P1|270||100"};

// Starting at index `from` leaves out the points the drawing already held, so a caller that noted
// the count beforehand gets just the new ones, one per line in drawing order.
QString pointsText(const CadCanvas& c, std::size_t from) {
  QStringList out;
  for (std::size_t i = from; i < c.surveyPoints.size(); ++i)
    out << surveyPointText(c.surveyPoints[i]);
  return out.join(QLatin1Char('\n'));
}

// Each point becomes a nested [x, y] pair, which the Python side unpacks as a tuple.
QJsonArray pointsJson(const QList<QPointF>& pts) {
  QJsonArray a;
  for (const QPointF& p : pts) a.append(QJsonValue(QJsonArray{p.x(), p.y()}));
  return a;
}

// Python's own vertices from the start and the legs (azimuth degrees, metres), the ring
// closed as drawn, and shapely's area of the ring we drew.
QJsonObject oracle(const QPointF& start, const QList<QPair<double, double>>& legs, bool closeByName,
                   const QList<QPointF>& drawn) {
  QJsonArray l;
  for (const auto& p : legs) l.append(QJsonValue(QJsonArray{p.first, p.second}));
  // `legs` holds [azimuth, distance] pairs and `drawn` the ring as read back from the canvas, so
  // the script can work out its own ring and measure the other against it.
  const QJsonObject in{{"start", QJsonArray{start.x(), start.y()}},
                       {"legs", l},
                       {"byName", closeByName},
                       {"drawn", pointsJson(drawn)}};
  // Azimuths run clockwise from north, hence sine for x and cosine for y. Closing by name replaces
  // the last walked vertex with the first, giving legs + 1 points; otherwise the first is
  // appended, giving legs + 2. Rings of unequal length report 1e99, because zip would silently
  // stop at the shorter one.
  return RunTool::pythonJson(QStringLiteral(R"(
import sys, json, math
from shapely.geometry import Polygon
a = json.loads(sys.argv[1])
x, y = a['start']
pts = [(x, y)]
for az, d in a['legs']:
    r = math.radians(az)
    x += d * math.sin(r); y += d * math.cos(r)
    pts.append((x, y))
if a['byName']:
    pts[-1] = pts[0]
else:
    pts.append(pts[0])
drawn = [tuple(p) for p in a['drawn']]
diff = max(math.dist(p, q) for p, q in zip(pts, drawn)) if len(pts) == len(drawn) else 1e99
print(json.dumps({'count': len(drawn), 'diff': diff, 'area': Polygon(drawn).area}))
)"),
                             {QString::fromUtf8(QJsonDocument(in).toJson(QJsonDocument::Compact))});
}

// Gives null when the dialog that came up is of another type. The callbacks then return early, and
// the checks after the blocking call fail on their unset results.
TraverseWindow* traverseWindow(QDialog* d) {
  return dynamic_cast<TraverseWindow*>(d);
}

// The minimap as its description says, painted plainly for comparison.
QImage referencePreview(const std::vector<QPointF>& pts, const std::vector<QString>& names,
                        bool dark, QSize size, const QFont& baseFont) {
  // The same pixel format as the grabbed picture is converted to, so the two can be compared pixel
  // by pixel. The image starts with undefined contents, which the full fillRect below overwrites.
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  const int w = size.width(), h = size.height();
  const QColor fig(dark ? "#d7dde5" : "#202225");
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(img.rect(), QColor(dark ? "#0c0f12" : "#ffffff"));
  p.setPen(QPen(QColor(dark ? "#2a3037" : "#d0d4d8"), 1));
  p.drawRect(QRectF(0, 0, w - 1, h - 1));
  // The bounds start inverted, so the first point sets all four of them. An empty list would leave
  // them inverted, and front() below needs at least one point anyway.
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (const QPointF& q : pts) {
    minX = std::min(minX, q.x());
    maxX = std::max(maxX, q.x());
    minY = std::min(minY, q.y());
    maxY = std::max(maxY, q.y());
  }
  // The 80 pixels leave a margin of 40 on every side, and the smaller of the two scales keeps the
  // figure's proportions. A 100 by 100 figure in 420 by 320 pixels gets min(240/100, 340/100) =
  // 2.4 pixels per unit. The 1e-6 floor avoids dividing by zero when all points share an x or a y.
  const double s =
      std::min((h - 80) / std::max(1e-6, maxY - minY), (w - 80) / std::max(1e-6, maxX - minX));
  QPolygonF scr;
  // The middle of the figure's bounds lands on the middle of the image. The y term is subtracted
  // because north points up while pixel rows count downwards.
  for (const QPointF& q : pts)
    scr << QPointF(w / 2.0 + (q.x() - (minX + maxX) / 2) * s,
                   h / 2.0 - (q.y() - (minY + maxY) / 2) * s);
  p.setPen(QPen(fig, 1.6));
  p.drawPolyline(scr);
  // Ends within 5 mm count as closed, the same bound the summary line states. A gap gets the
  // dashed red line here and also decides below whether the last vertex is labelled.
  const bool gap = QLineF(pts.front(), pts.back()).length() > 0.005;
  if (gap) {
    p.setPen(QPen(QColor("#e5484d"), 1.6, Qt::DashLine));
    p.drawLine(scr.back(), scr.front());
  }
  QFont f = baseFont;
  f.setPixelSize(11);
  p.setFont(f);
  for (int i = 0; i < scr.size(); ++i) {
    // Has to be set again on each turn, since drawing a label leaves the label's pen behind and
    // the next dot would get an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(i == 0 ? QColor("#3dd68c") : fig);
    const double r = i == 0 ? 4.5 : 3.0;
    p.drawEllipse(scr[i], r, r);
    // The last vertex of a closed ring lies on the first one, so its name would be painted over
    // the first label. With a gap it is a vertex of its own and keeps its name.
    if (!names[std::size_t(i)].isEmpty() && !(i == scr.size() - 1 && !gap)) {
      p.setPen(QColor(dark ? "#9aa4ad" : "#555b62"));
      p.drawText(scr[i] + QPointF(6, -6), names[std::size_t(i)]);
    }
  }
  QPainterPath arrow;
  arrow.addPolygon(QPolygonF(
      {QPointF(w - 22, 16), QPointF(w - 27, 30), QPointF(w - 17, 30), QPointF(w - 22, 16)}));
  // This pen also colours the letter N below, so it must replace the grey label pen left by the
  // loop before either is painted.
  p.setPen(QPen(fig, 1.4));
  p.setBrush(fig);
  p.drawPath(arrow);
  p.drawText(QRectF(w - 32, 32, 20, 14), Qt::AlignCenter, QStringLiteral("N"));
  return img;
}

}  // namespace

// All tests share one main window and its drawing, so they note counts before acting and compare
// against those, and most undo what they drew. Qt Test runs the slots in the order declared:
// drawingClosedDuringClick has to stay last, because it closes the drawing the others need.
class TstTraverseDrawing : public QObject {
  Q_OBJECT
  std::unique_ptr<MainWindow> w;
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void summary_data();
  void summary();
  void previewPixels_data();
  void previewPixels();
  void drawAtClick_data();
  void drawAtClick();
  void typedMisclosure();
  void sizes_data();
  void sizes();
  void beyondLimit();
  void escapeDuringClick();
  void prefilled();
  void prefillUnusable_data();
  void prefillUnusable();
  void entries();
  void drawingClosedDuringClick();
};

// When this check fails, Qt Test skips the test functions, so they may use `w` without testing it.
void TstTraverseDrawing::initTestCase() {
  w = WindowTest::makeWindow();
  QVERIFY(w);
}

// Clearing the modified flags first means that no drawing counts as changed when the window is
// destroyed.
void TstTraverseDrawing::cleanupTestCase() {
  for (QMdiSubWindow* s : WindowTest::drawings(*w)) canvasOf(s)->modified = false;
  w.reset();
}

void TstTraverseDrawing::summary_data() {
  QTest::addColumn<QStringList>("table");
  QTest::addColumn<QString>("text");
  QTest::newRow("square") << kSquare
                          << "4 trecho(s) · perímetro 400,00 m · área 10.000,00 m² (1,0000 ha) · "
                             "fechou (erro de fechamento "
                             "< 5 mm)";
  // The last leg stops 0.25 m before the start, so the ratio is 399.75 / 0.25 = 1599. The area
  // stays at the full 10,000 because P5 lies on the bottom side, and closing back to P1 just
  // completes that side.
  QTest::newRow("0.25 m short")
      << QStringList{"P1|P2|0||100", "P2|P3|90||100", "P3|P4|180||100", "P4|P5|270||99.75"}
      << "4 trecho(s) · perímetro 399,75 m · área 10.000,00 m² (1,0000 ha) · <span "
         "style='color:#e5484d'>erro de fechamento 0,250 m (1:1.599)</span>";
  // Out and back along one line: the perimeter is 2 × 1234.5 = 2469, while the ring encloses
  // nothing. This covers a figure without height.
  QTest::newRow("flat") << QStringList{"A|B|90||1234.5", "B|C|270||1234.5"}
                        << "2 trecho(s) · perímetro 2.469,00 m · área 0,00 m² (0,0000 ha) · fechou "
                           "(erro de fechamento < 5 mm)";
}

void TstTraverseDrawing::summary() {
  QFETCH(QStringList, table);
  QFETCH(QString, text);
  auto win = open(*w);
  QVERIFY(win);
  fill(win->table, table);
  QTest::mouseClick(win->nextButton, Qt::LeftButton);
  QCOMPARE(win->pages->currentIndex(), 1);
  QCOMPARE(win->summary->text(), text);
  // The red misclosure text is a span, so the preview's summary has to be rich text. After
  // drawing, the same label must be plain text, as drawAtClick checks.
  QCOMPARE(win->summary->textFormat(), Qt::RichText);
  QTest::mouseClick(win->backButton, Qt::LeftButton);
  QCOMPARE(win->pages->currentIndex(), 0);
  // Going back has to return the keyboard focus to the table, so that typing can go on there.
  QCOMPARE(win->focusWidget(), win->table);
}

void TstTraverseDrawing::previewPixels_data() {
  QTest::addColumn<bool>("dark");
  QTest::newRow("dark") << true;
  QTest::newRow("classic") << false;
}

void TstTraverseDrawing::previewPixels() {
  QFETCH(bool, dark);
  const bool saved = w->darkTheme;
  // The theme is switched just while the window opens and put back before the first check, so a
  // failing check can't leave it changed for later tests. The window must therefore take its
  // colours on opening.
  w->darkTheme = dark;
  auto win = open(*w);
  w->darkTheme = saved;
  QVERIFY(win);
  // Three sides of a square: the fourth is the dashed red gap along the bottom.
  fill(win->table, {"P1|P2|0||100", "P2|P3|90||100", "P3|P4|180||100"});
  QTest::mouseClick(win->nextButton, Qt::LeftButton);
  QVERIFY(QTest::qWaitForWindowExposed(win.get()));
  // Grabs the widget alone, so pixel (0, 0) is the minimap's own corner and the probe's formulas
  // need no offset.
  const QImage shot =
      win->preview->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QVERIFY(shot.width() >= 420 && shot.height() >= 320);
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("preview.png"));
  QVERIFY(shot.save(png));
  // The probe places the 0 to 100 square with its own formulas, independent of the widget's stored
  // points. It counts runs of red along the bottom side, looking at three pixel rows because an
  // antialiased line may straddle two, and staying 8 pixels clear of the dots. At least five runs
  // prove a dashed line, where a solid one would give a single run. The top side must show no red,
  // which would reveal a figure drawn upside down.
  const QJsonObject probe = RunTool::pythonJson(QStringLiteral(R"(
import sys, json
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
w, h = im.size
s = min((h - 80) / 100, (w - 80) / 100)
sx = lambda x: w / 2 + (x - 50) * s
sy = lambda y: h / 2 - (y - 50) * s
hexa = lambda p: '#%02x%02x%02x' % p
red = (0xe5, 0x48, 0x4d)
near = lambda p, q, t: max(abs(a - b) for a, b in zip(p, q)) < t
isred = lambda x, y0: any(near(im.getpixel((x, y)), red, 60) for y in (int(y0) - 1, int(y0), int(y0) + 1))
xs = range(int(sx(0)) + 8, int(sx(100)) - 8)
runs, last = 0, False
for x in xs:
    r = isred(x, sy(0))
    if r and not last: runs += 1
    last = r
fig = tuple(int(sys.argv[2][i:i + 2], 16) for i in (1, 3, 5))
n_pixels = sum(1 for x in range(w - 32, w - 12) for y in range(32, 46) if near(im.getpixel((x, y)), fig, 60))
print(json.dumps({
    'background': hexa(im.getpixel((5, 5))),
    'first': hexa(im.getpixel((int(sx(0)), int(sy(0))))),
    'vertex': hexa(im.getpixel((int(sx(100)), int(sy(100))))),
    'arrow': hexa(im.getpixel((w - 22, 26))),
    'dashes': runs >= 5, 'northLetter': n_pixels >= 5,
    'topEdgeRed': any(isred(x, sy(100)) for x in xs)}))
)"),
                                                {png, dark ? "#d7dde5" : "#202225"});
  const QString fig = dark ? "#d7dde5" : "#202225";
  QCOMPARE(probe, (QJsonObject{{"background", dark ? "#0c0f12" : "#ffffff"},
                               {"first", "#3dd68c"},
                               {"vertex", fig},
                               {"arrow", fig},
                               {"dashes", true},
                               {"northLetter", true},
                               {"topEdgeRed", false}}));
  // The reference takes its points and names from the widget, so this compares the painting alone.
  // The positions are covered by the probe above and the names by the last check.
  const QImage ref = referencePreview(win->preview->points, win->preview->names, dark, shot.size(),
                                      win->preview->font());
  const PictureDiff::Result diff = PictureDiff::compare(shot, ref, 32);
  QVERIFY2(diff.differing == 0,
           qPrintable(PictureDiff::describe(diff, QStringLiteral("traverse_preview"), true)));
  // P4 is named just as the destination of the third leg, so the list must hold one more name than
  // there are legs.
  QCOMPARE(win->preview->names, (std::vector<QString>{"P1", "P2", "P3", "P4"}));
}

void TstTraverseDrawing::drawAtClick_data() {
  QTest::addColumn<QStringList>("table");
  QTest::addColumn<QString>("layer");
  QTest::addColumn<QString>("drawnLayer");
  QTest::addColumn<bool>("byName");
  QTest::addColumn<QStringList>("names");  // the named points, in order
  QTest::addColumn<QString>("suffix");
  QTest::addColumn<double>("area");
  const QList<QPair<double, double>> square = {{0, 100}, {90, 100}, {180, 100}, {270, 100}};
  QTest::newRow("square closed by name") << kSquare << "Gleba"
                                         << "Gleba" << true << QStringList{"P1", "P2", "P3", "P4"}
                                         << " — erro de fechamento 0,000 m" << 10000.0;
  // P5 falls on the start but bears another name, so nothing is closed by name: the ring keeps P5
  // as a fifth vertex and then returns to the first. The text gives no length for the closing
  // line, as there is no gap.
  QTest::newRow("last vertex named P5")
      << QStringList{"P1|P2|0||100", "P2|P3|90||100", "P3|P4|180||100", "P4|P5|270||100"} << "Gleba"
      << "Gleba" << false << QStringList{"P1", "P2", "P3", "P4", "P5"}
      << " — fechada de volta no 1º vértice" << 10000.0;
  // Vertices without a name get no point, which leaves P2 to P4. A layer of blanks falls back to
  // "Matricula", and the closing line of 0.25 m is reported with its length.
  QTest::newRow("0.25 m short, no first name, empty layer")
      << QStringList{"|P2|0||100", "P2|P3|90||100", "P3|P4|180||100", "P4||270||99.75"} << "  "
      << "Matricula" << false << QStringList{"P2", "P3", "P4"}
      << " — fechada de volta no 1º vértice com uma linha de 0,250 m (erro de fechamento)"
      << 10000.0;
  // The first two legs end 141.4214 m east of the start, so the 141.42 m leg back misses it by
  // 0.0014 m, shown as 0,001. The legs of 100 meet at a right angle, giving 100 × 100 / 2 = 5000.
  // The layer's markup must come out literally in every text.
  QTest::newRow("markup in the layer name")
      << QStringList{"A|B|45||100", "B|C|135||100", "C|A|270||141.42"} << "<b>Gleba</b> &amp; 1"
      << "<b>Gleba</b> &amp; 1" << true << QStringList{"A", "B", "C"}
      << " — erro de fechamento 0,001 m" << 5000.0;
}

void TstTraverseDrawing::drawAtClick() {
  QFETCH(QStringList, table);
  QFETCH(QString, layer);
  QFETCH(QString, drawnLayer);
  QFETCH(bool, byName);
  QFETCH(QStringList, names);
  QFETCH(QString, suffix);
  QFETCH(double, area);
  CadCanvas* c = w->canvas();
  QVERIFY(c);
  // The canvas carries over what earlier tests left, so everything below is measured from these
  // counts.
  const std::size_t polysBefore = c->polylines.size(), pointsBefore = c->surveyPoints.size();
  const int historyBefore = WindowTest::history(*w).size();
  QPointF click;
  QString report;
  bool hidden = false;
  QList<QPair<double, double>> legs;
  // Has to be registered before exportTraverseDigitacao, which doesn't return until the dialog
  // ends. A failing check inside the lambda leaves just the lambda, not the test function.
  WindowTest::onNextDialog(kWindowTitle, [&](QDialog* d) {
    TraverseWindow* win = traverseWindow(d);
    if (!win) return;
    fill(win->table, table);
    win->layerEdit->setText(layer);
    std::vector<Leg> collected;
    if (!win->collectLegs(collected)) return;
    // The oracle gets the azimuths and distances as the window read them, so this test checks the
    // geometry and not the reading of angles. typedMisclosure covers that with angles of its own.
    for (const Leg& l : collected) legs.append({l.azimuth, l.distance});
    QTest::mouseClick(win->nextButton, Qt::LeftButton);
    QTest::mouseClick(win->drawButton, Qt::LeftButton);
    hidden = !win->isVisible();
    // An off-centre pixel, so a start wrongly taken from the middle of the view would show. The
    // expected start is converted from the same whole pixel that the click delivers.
    const QPoint at(c->width() / 2 + 37, c->height() / 2 - 21);
    click = c->toWorld(QPointF(at));
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
    report = win->summary->text();
    QCOMPARE(win->summary->textFormat(), Qt::PlainText);
    QCOMPARE(win->traverseStart, std::optional<QPointF>(click));
  });
  w->exportTraverseDigitacao();
  // Also fails when the callback gave up early, before the other results are looked at.
  QVERIFY(hidden);
  QCOMPARE(c->polylines.size(), polysBefore + 1);
  const QList<QPointF> ring = c->polylines[polysBefore];
  const QJsonObject o = oracle(click, legs, byName, ring);
  // Four legs closed by name give 5 points, the first one repeated at the end. Not closed by name
  // they give 6, since the walked end stays as a vertex.
  QCOMPARE(o.value("count").toInt(), int(legs.size()) + (byName ? 1 : 2));
  QVERIFY2(o.value("diff").toDouble() < 1e-6,
           qPrintable(QString::number(o.value("diff").toDouble())));
  QVERIFY2(std::abs(o.value("area").toDouble() - area) < 0.01,
           qPrintable(QString::number(o.value("area").toDouble(), 'f', 4)));
  QCOMPARE(c->polylineLayers[polysBefore], drawnLayer);
  QCOMPARE(c->polylineColors[polysBefore], c->currentColor);
  // Points at the ring's vertices, named; an unnamed vertex gets none.
  const double diag = std::hypot(100.0, 100.0);
  QStringList expected;
  // The repeated first point at the ring's end is not a vertex of its own.
  const int vertices = o.value("count").toInt() - 1;
  // The first row's origin followed by each row's destination. Closed by name, the list ends with
  // the first name again, one entry beyond `vertices`, so the loop below never reaches it and no
  // second point is expected there.
  QStringList vertexNames{legs.isEmpty() ? QString() : table.first().section('|', 0, 0)};
  for (const QString& r : table) vertexNames << r.section('|', 1, 1);
  for (int k = 0; k < vertices; ++k) {
    if (vertexNames[k].isEmpty()) continue;
    CadCanvas::SurveyPoint p;  // every other field as the point record starts
    p.name = vertexNames[k];
    p.x = ring[k].x();
    p.y = ring[k].y();
    p.markerSize = std::clamp(0.0015 * diag, 0.3, 5.0);
    p.textHeight = std::clamp(0.002 * diag, 0.4, 6.0);
    p.layer = drawnLayer;
    expected << surveyPointText(p);
  }
  // Compares whole records, so a wrong field, a missing point or a changed order all show up.
  QCOMPARE(pointsText(*c, pointsBefore), expected.join(QLatin1Char('\n')));
  QStringList drawnNames;
  for (std::size_t i = pointsBefore; i < c->surveyPoints.size(); ++i)
    drawnNames << c->surveyPoints[i].name;
  QCOMPARE(drawnNames, names);
  // The click prompt comes first, then the result. Layer and suffix go into one arg call, which
  // fills both places at once, so a percent sign in the layer name would not be taken for a
  // placeholder.
  QCOMPARE(WindowTest::newLines(*w, historyBefore),
           (QStringList{"Matrícula — clique no desenho onde fica o 1º vértice (Esc cancela)",
                        QStringLiteral(
                            "Matrícula — poligonal com %1 vértice(s) desenhada na camada \"%2\"%3.")
                            .arg(vertices)
                            .arg(drawnLayer, suffix)}));
  QCOMPARE(report, QStringLiteral("Desenhada na camada \"%1\"%2.").arg(drawnLayer, suffix));
  // Undo takes the points first, then the polyline.
  c->undo();
  QCOMPARE(c->surveyPoints.size(), pointsBefore);
  QCOMPARE(c->polylines.size(), polysBefore + 1);
  // The second step removes the polyline, so the next row starts from the same drawing.
  c->undo();
  QCOMPARE(c->polylines.size(), polysBefore);
}

// Five legs typed cell by cell with a 1.1 cm misclosure, closed by name: the summary's area
// is shapely's area of the ring as drawn (read from the saved drawing), and the history says
// that the misclosure went into the last side.
void TstTraverseDrawing::typedMisclosure() {
  CadCanvas* c = w->canvas();
  QVERIFY(c);
  const std::size_t polysBefore = c->polylines.size();
  const int historyBefore = WindowTest::history(*w).size();
  QString summaryText;
  WindowTest::onNextDialog(kWindowTitle, [&](QDialog* d) {
    TraverseWindow* win = traverseWindow(d);
    if (!win) return;
    // Azimuths are typed as degrees, a point, then minutes and seconds: 95.3012 is 95°30'12" and
    // 340 is 340°00'00". These rows have four fields, without the empty one that the rows given to
    // fill() carry.
    for (const QString& row : {"M1|M2|95.3012|210.45", "M2|M3|171.4530|180.25",
                               "M3|M4|251.2318|241.32", "M4|M5|340|165.5750", "M5|M1|22.3712|130"})
      for (const QString& text : QString(row).split(QLatin1Char('|'))) typeHere(*win, text);
    QTest::mouseClick(win->nextButton, Qt::LeftButton);
    summaryText = win->summary->text();
    QTest::mouseClick(win->drawButton, Qt::LeftButton);
    const QPoint at(c->width() / 2 - 40, c->height() / 2 + 25);
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
  });
  w->exportTraverseDigitacao();
  QCOMPARE(c->polylines.size(), polysBefore + 1);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("matricula.mrvd"));
  // Python reads the saved file, so the check covers the coordinates as stored and not just those
  // in memory.
  QVERIFY(c->saveToFile(path));
  c->modified = false;
  // The script walks the legs from angles written out as degrees, minutes and seconds,
  // independently of the window's reading. `e` is the distance from the walked end to the origin,
  // and the ratio is the perimeter 927.595 divided by it. `moved` compares the last drawn side
  // with the typed 130 m leg. Babel supplies the Brazilian number format that the summary is
  // compared with.
  const QJsonObject o = RunTool::pythonJson(QStringLiteral(R"(
import sys, json, math
from shapely.geometry import Polygon
from babel.numbers import format_decimal as f
d = json.load(open(sys.argv[1], encoding='utf-8'))
poly = [p for p in d['polylines'] if p['layer'] == 'Matricula'][-1]
pts = [(q['x'], q['y']) if isinstance(q, dict) else (q[0], q[1]) for q in poly['points']]
g = Polygon(pts)
# The typed legs walked from the origin: the misclosure.
x = y = 0.0
for a, dist in [((95, 30, 12), 210.45), ((171, 45, 30), 180.25), ((251, 23, 18), 241.32),
                ((340, 0, 0), 165.575), ((22, 37, 12), 130.0)]:
    r = math.radians(a[0] + a[1] / 60 + a[2] / 3600)
    x += dist * math.sin(r); y += dist * math.cos(r)
e = math.hypot(x, y)
# How far the drawn last side's end lies from where the typed last leg ends.
r = math.radians(22 + 37 / 60 + 12 / 3600)
moved = math.hypot(pts[-1][0] - pts[-2][0] - 130 * math.sin(r),
                   pts[-1][1] - pts[-2][1] - 130 * math.cos(r))
print(json.dumps({'count': len(pts), 'area': f(g.area, '#,##0.00', locale='pt_BR'),
                  'ha': f(g.area / 10000, '#,##0.0000', locale='pt_BR'),
                  'perimeter': f(130 + 210.45 + 180.25 + 241.32 + 165.575, '#,##0.00',
                                 locale='pt_BR'),
                  'moved': '%.6f' % moved, 'ratio': f(round(927.595 / e), '#,##0', locale='pt_BR'),
                  'e': '%.3f' % e, 'misclosure': '%.6f' % e}))
)"),
                                            {path});
  QVERIFY(!o.isEmpty());
  // Five vertices and the first one repeated.
  QCOMPARE(o.value("count").toInt(), 6);
  QCOMPARE(summaryText,
           QStringLiteral("5 trecho(s) · perímetro %1 m · área %2 m² (%3 ha) · <span "
                          "style='color:#e5484d'>erro de fechamento %4 m "
                          "(1:%5)</span>")
               .arg(o.value("perimeter").toString(), o.value("area").toString(),
                    o.value("ha").toString(), o.value("e").toString().replace('.', ','),
                    o.value("ratio").toString()));
  // The last side as drawn ends the whole misclosure away from the typed 130.00 m at
  // 22°37'12".
  QCOMPARE(o.value("moved").toString(), o.value("misclosure").toString());
  // The click prompt comes before this line in the history, hence last(). The misclosure appears
  // twice, as 0,011 m and as 1,1 cm.
  QCOMPARE(WindowTest::newLines(*w, historyBefore).last(),
           QStringLiteral("Matrícula — poligonal com 5 vértice(s) desenhada na camada "
                          "\"Matricula\" — erro de fechamento 0,011 m — fechamento de 1,1 cm "
                          "levado ao último lado."));
  c->undo();
  c->undo();
}

// Each width and height form a 3-4-5 triangle, so the diagonals are whole numbers. Markers are
// 0.0015 of the diagonal, held within 0.3 to 5, and text is 0.002 of it, within 0.4 to 6. At 100 m
// the values 0.15 and 0.2 are raised to the lower limits, at 1,000 m they are 1.5 and 2.0, and at
// 10,000 m the values 15 and 20 are cut to 5 and 6.
void TstTraverseDrawing::sizes_data() {
  QTest::addColumn<double>("width");
  QTest::addColumn<double>("height");
  QTest::addColumn<double>("marker");
  QTest::addColumn<double>("text");
  QTest::newRow("100 m diagonal") << 60.0 << 80.0 << 0.3 << 0.4;
  QTest::newRow("1,000 m diagonal") << 600.0 << 800.0 << 1.5 << 2.0;
  QTest::newRow("2,000 m diagonal") << 1200.0 << 1600.0 << 3.0 << 4.0;
  QTest::newRow("10,000 m diagonal") << 6000.0 << 8000.0 << 5.0 << 6.0;
}

void TstTraverseDrawing::sizes() {
  QFETCH(double, width);
  QFETCH(double, height);
  QFETCH(double, marker);
  QFETCH(double, text);
  CadCanvas* c = w->canvas();
  const std::size_t before = c->surveyPoints.size();
  const int historyBefore = WindowTest::history(*w).size();
  auto win = open(*w);
  QVERIFY(win);
  fill(win->table,
       {QStringLiteral("A|B|0||%1").arg(height), QStringLiteral("B|C|90||%1").arg(width),
        QStringLiteral("C|D|180||%1").arg(height), QStringLiteral("D|A|270||%1").arg(width)});
  // Must be set before the draw button is pressed; without a start the window hides and waits for
  // a click on the drawing.
  win->traverseStart = QPointF(500000, 7000000);
  QTest::mouseClick(win->nextButton, Qt::LeftButton);
  QTest::mouseClick(win->drawButton, Qt::LeftButton);  // the first vertex is known: no click
  QCOMPARE(win->result(), int(QDialog::Accepted));
  QCOMPARE(c->surveyPoints.size(), before + 4);
  for (std::size_t i = before; i < before + 4; ++i) {
    QCOMPARE(c->surveyPoints[i].markerSize, marker);
    QCOMPARE(c->surveyPoints[i].textHeight, text);
  }
  // Just the result line: no prompt is logged when no click is asked for.
  QCOMPARE(WindowTest::newLines(*w, historyBefore).size(), 1);
  c->undo();
  c->undo();
}

void TstTraverseDrawing::beyondLimit() {
  CadCanvas* c = w->canvas();
  const std::size_t before = c->polylines.size();
  const int historyBefore = WindowTest::history(*w).size();
  auto win = open(*w);
  QVERIFY(win);
  fill(win->table, {"A|B|90||100", "B|A|0||10"});
  // The start lies 50 short of 1e9 and the first leg of 100 east ends 50 past it, so it is a
  // walked vertex that crosses the bound.
  win->traverseStart = QPointF(1e9 - 50, 0);
  QTest::mouseClick(win->nextButton, Qt::LeftButton);
  QTest::mouseClick(win->drawButton, Qt::LeftButton);
  const QString text = QStringLiteral(
      "Matrícula — a poligonal passaria do limite de coordenadas do desenho; nada foi desenhado.");
  QCOMPARE(WindowTest::newLines(*w, historyBefore), QStringList{text});
  QCOMPARE(win->summary->text(), text);
  QCOMPARE(c->polylines.size(), before);
  // A refused drawing leaves the window open for correction. Result 0 is also the value of
  // Rejected, so the visibility check is what tells an open window from a cancelled one.
  QVERIFY(win->isVisible());
  QCOMPARE(win->result(), 0);
}

void TstTraverseDrawing::escapeDuringClick() {
  CadCanvas* c = w->canvas();
  const std::size_t before = c->polylines.size();
  const int historyBefore = WindowTest::history(*w).size();
  QStringList tableBefore, tableAfter;
  QString summaryBefore, summaryAfter;
  bool hidden = false, shownAgain = false;
  int page = -1;
  WindowTest::onNextDialog(kWindowTitle, [&](QDialog* d) {
    TraverseWindow* win = traverseWindow(d);
    if (!win) return;
    fill(win->table, kSquare);
    QTest::mouseClick(win->nextButton, Qt::LeftButton);
    tableBefore = rows(win->table);
    summaryBefore = win->summary->text();
    QTest::mouseClick(win->drawButton, Qt::LeftButton);
    hidden = !win->isVisible();
    // The key goes to the canvas, because the window is hidden while the click is awaited.
    QTest::keyClick(c, Qt::Key_Escape);
    settle();
    shownAgain = win->isVisible();
    page = win->pages->currentIndex();
    tableAfter = rows(win->table);
    summaryAfter = win->summary->text();
    // A cancelled click must not leave a start behind, or the next press of the draw button would
    // draw without asking.
    QVERIFY(!win->traverseStart);
    // Ends the dialog; until then exportTraverseDigitacao would not return.
    win->reject();
  });
  w->exportTraverseDigitacao();
  QVERIFY(hidden);
  QVERIFY(shownAgain);
  QCOMPARE(page, 1);
  QCOMPARE(tableAfter, tableBefore);
  QCOMPARE(summaryAfter, summaryBefore);
  QCOMPARE(c->polylines.size(), before);
  // The prompt alone: cancelling adds no line of its own.
  QCOMPARE(WindowTest::newLines(*w, historyBefore),
           QStringList{"Matrícula — clique no desenho onde fica o 1º vértice (Esc cancela)"});
}

void TstTraverseDrawing::prefilled() {
  CadCanvas* c = w->canvas();
  const QList<QPointF> square = {
      {1000, 2000}, {1000, 2100}, {1100, 2100}, {1100, 2000}, {1000, 2000}};
  c->addPolylines({std::vector<QPointF>(square.begin(), square.end())}, QStringLiteral("0"), false);
  const std::size_t index = c->polylines.size() - 1;
  // Both points lie near the second vertex (1000, 2100): "LONGE" 11 mm away and "M-01" 5 mm off in
  // each direction, about 7 mm away. The vertex must be named M-01 although the other point comes
  // first in the list. The remaining vertices get their numbers as names.
  CadCanvas::SurveyPoint far, named;
  far.name = QStringLiteral("LONGE");
  far.x = 1000.011;
  far.y = 2100;
  named.name = QStringLiteral("M-01");
  named.x = 1000.005;
  named.y = 2100.005;
  c->addSurveyPoints({far, named});
  c->selectedObjects = {int(index)};
  const std::size_t pointsBefore = c->surveyPoints.size();
  const int historyBefore = WindowTest::history(*w).size();
  QStringList table;
  std::optional<QPointF> start;
  bool visibleAfterDraw = true;
  WindowTest::onNextDialog(kWindowTitle, [&](QDialog* d) {
    TraverseWindow* win = traverseWindow(d);
    if (!win) return;
    table = rows(win->table);
    // The polyline's first vertex becomes the start, so the draw button below finishes at once,
    // without a click.
    start = win->traverseStart;
    QTest::mouseClick(win->nextButton, Qt::LeftButton);
    QTest::mouseClick(win->drawButton, Qt::LeftButton);
    visibleAfterDraw = win->isVisible();
  });
  w->exportTraverseDigitacao();
  QCOMPARE(table, (QStringList{"1|M-01|0°00'00\"||100,00", "M-01|3|90°00'00\"||100,00",
                               "3|4|180°00'00\"||100,00", "4|1|270°00'00\"||100,00"}));
  QCOMPARE(start, std::optional<QPointF>(QPointF(1000, 2000)));
  QVERIFY(!visibleAfterDraw);
  // The selected polyline stays and the new one is added after it, at index + 1.
  QCOMPARE(c->polylines.size(), index + 2);
  const QJsonObject o = oracle(QPointF(1000, 2000), {{0, 100}, {90, 100}, {180, 100}, {270, 100}},
                               true, c->polylines[index + 1]);
  QCOMPARE(o.value("count").toInt(), 5);
  QVERIFY(o.value("diff").toDouble() < 1e-6);
  QCOMPARE(o.value("area").toDouble(), 10000.0);
  // Every vertex gets a new point, including the one whose name came from the existing M-01.
  QCOMPARE(c->surveyPoints.size(), pointsBefore + 4);
  QCOMPARE(WindowTest::newLines(*w, historyBefore),
           QStringList{"Matrícula — poligonal com 4 vértice(s) desenhada na camada \"Matricula\" — "
                       "erro de fechamento 0,000 m."});
  // A selection left in place could fill the table of a window opened by a later test. The
  // polylines and points stay in the drawing.
  c->selectedObjects.clear();
}

void TstTraverseDrawing::prefillUnusable_data() {
  QTest::addColumn<QList<int>>(
      "selected");  // -1: the two-point line, -2: the square, else as given
  QTest::addColumn<QStringList>("table");
  QTest::newRow("two points") << QList<int>{-1} << QStringList{"||||"};
  // The two-point line is added first and has the lower index. It can't fill the table, and the
  // closed figure selected with it must not be used in its place.
  QTest::newRow("the first valid index decides") << QList<int>{-1, -2} << QStringList{"||||"};
  // The closed figure has three sides: 10 north, 10 east, then back at 225° over √200 = 14.14.
  QTest::newRow("an index past the end is skipped")
      << QList<int>{-2, 1000000}
      << QStringList{"1|2|0°00'00\"||10,00", "2|3|90°00'00\"||10,00", "3|1|225°00'00\"||14,14"};
}

void TstTraverseDrawing::prefillUnusable() {
  QFETCH(QList<int>, selected);
  QFETCH(QStringList, table);
  CadCanvas* c = w->canvas();
  c->addPolylines({{QPointF(5000, 5000), QPointF(5010, 5000)}}, QStringLiteral("0"), false);
  const int line = int(c->polylines.size()) - 1;
  c->addPolylines(
      {{QPointF(6000, 6000), QPointF(6000, 6010), QPointF(6010, 6010), QPointF(6000, 6000)}},
      QStringLiteral("0"), false);
  const int square = int(c->polylines.size()) - 1;
  c->selectedObjects.clear();
  // The placeholders become real indices here, since those depend on what earlier tests left in
  // the drawing. Other values go in unchanged.
  for (int i : selected) c->selectedObjects.insert(i == -1 ? line : i == -2 ? square : i);
  auto win = open(*w);
  QVERIFY(win);
  win->prefillFromSelection();
  QCOMPARE(rows(win->table), table);
  // An empty table has a single row and must come without a start; one set anyway would place a
  // later drawing without a click.
  QCOMPARE(win->traverseStart.has_value(), table.size() > 1);
  c->selectedObjects.clear();
  // One step for each of the two addPolylines calls above.
  c->undo();
  c->undo();
}

void TstTraverseDrawing::entries() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Fazenda Boa Vista.txt"));
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  // Each line carries from, to, azimuth and distance after the "07=" prefix. The file's name
  // without its extension must become the layer.
  f.write("07=P1,P2,10,5\r\n07=P2,P1,190,5\r\n");
  f.close();
  // Opened for import: the file dialog comes up over the window at once.
  MrvdTestResponder r;
  // Queues the answer for the file dialog, so it has to be in place before the import starts.
  r.path(path);
  QStringList table;
  QString layer;
  WindowTest::onNextDialog(kWindowTitle, [&](QDialog* d) {
    (void)QTest::qWaitFor([&] { return r.pending() == 0; }, TimeScale::timeout(5000));
    settle();
    if (TraverseWindow* win = traverseWindow(d)) {
      table = rows(win->table);
      layer = win->layerEdit->text();
    }
    d->reject();
  });
  w->importTraverseDigitacao();
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Importar Matrícula"));
  QCOMPARE(table, (QStringList{"P1|P2|10°00'00\"||5,00", "P2|P1|190°00'00\"||5,00"}));
  QCOMPARE(layer, QStringLiteral("Fazenda Boa Vista"));
  // Closing the window must hand the keyboard focus back to the command line.
  QCOMPARE(w->focusWidget(), w->commandLine);
  // The wizard entry opens it without a file dialog.
  bool opened = false;
  WindowTest::onNextDialog(kWindowTitle, [&](QDialog* d) {
    opened = true;
    d->reject();
  });
  w->openTraverseWizard();
  QVERIFY(opened);
  // Still the one call from the import, so the wizard showed no file dialog.
  QCOMPARE(r.calls().size(), 1);
  // The menu entry "Matrícula..." and the tool button reach the same window.
  QStringList reached;
  // Actions are matched by their exact text or by the start of their tooltip, and each match adds
  // one line. A second matching action, or one that opens nothing, therefore changes the list
  // compared below.
  for (QAction* a : w->findChildren<QAction*>()) {
    const bool entry = a->text() == QStringLiteral("Matrícula...");
    const bool button =
        a->toolTip().startsWith(QStringLiteral("Matrícula — tabela De/Para/Azimute"));
    if (!entry && !button) continue;
    bool shown = false;
    WindowTest::onNextDialog(kWindowTitle, [&](QDialog* d) {
      shown = true;
      d->reject();
    });
    a->trigger();
    reached << (entry ? QStringLiteral("menu:%1").arg(shown)
                      : QStringLiteral("button:%1").arg(shown));
  }
  // Sorted so that the order in which the actions are found doesn't matter.
  reached.sort();
  QCOMPARE(reached, (QStringList{"button:1", "menu:1"}));
  QCOMPARE(r.calls().size(), 1);
}

void TstTraverseDrawing::drawingClosedDuringClick() {
  CadCanvas* c = w->canvas();
  // These pointers turn null when the objects are deleted, which is how the test sees that the
  // canvas and the window are gone. The plain `c` must not be used after that.
  QPointer<CadCanvas> gone(c);
  QPointer<TraverseWindow> window;
  bool hidden = false, endedWithDrawing = false;
  WindowTest::onNextDialog(kWindowTitle, [&](QDialog* d) {
    TraverseWindow* win = traverseWindow(d);
    if (!win) return;
    window = win;
    fill(win->table, kSquare);
    // Pressed without going through the preview page first, unlike in the other tests.
    QTest::mouseClick(win->drawButton, Qt::LeftButton);
    hidden = !win->isVisible();
    // With the flag cleared, the drawing has no changes to ask about when its subwindow closes.
    c->modified = false;
    w->subWindowFor(c)->close();
    (void)QTest::qWaitFor([&] { return gone.isNull(); }, TimeScale::timeout(5000));
    // Read inside the callback, because the window is gone once the call returns. The null test
    // comes first in case it is deleted even earlier.
    endedWithDrawing = window && !window->isVisible() && window->result() == QDialog::Rejected;
  });
  w->exportTraverseDigitacao();  // returns: the window ended with its drawing
  QVERIFY(hidden);
  QVERIFY(endedWithDrawing);
  QVERIFY(QTest::qWaitFor([&] { return gone.isNull(); }, TimeScale::timeout(5000)));
  // The window must be deleted by the time the call has returned, not just hidden.
  QVERIFY(window.isNull());
  // Without a drawing the entries show nothing.
  QVERIFY(QTest::qWaitFor([&] { return !w->canvas(); }, TimeScale::timeout(5000)));
  const int historyBefore = WindowTest::history(*w).size();
  w->exportTraverseDigitacao();
  QCOMPARE(WindowTest::newLines(*w, historyBefore), QStringList());
  // A traverse window still found among the top-level widgets must at least be hidden, so this
  // also holds for one awaiting deletion.
  for (QWidget* top : QApplication::topLevelWidgets())
    QVERIFY(!dynamic_cast<TraverseWindow*>(top) || !top->isVisible());
}

QTEST_MAIN(TstTraverseDrawing)
#include "tst_traverse_drawing.moc"
