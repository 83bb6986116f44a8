// The location sketch's geometry: the closed perimeters of the drawing (areas measured by
// shapely), and the four box functions on the cases the sketch meets.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPolygonF>
#include <QRect>
#include <QtTest>
#include <cmath>

#include "base/MrvdTestResponder.h"
#include "base/TextFold.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// Draws small sets of polylines on named layers and checks which of them the window reports as
// perimeters, then checks the window's box functions with fixed figures. Each slot that fetches
// columns takes its rows from the _data slot of the same name. For the perimeter rows marked -1,
// the expected figure is worked out at run time from shapely's areas, so the choice of the largest
// is judged by an outside tool. The box rows carry results derived by hand in degrees or image
// pixels; compareBox checks the degrees to a tolerance, while pixel rectangles must match exactly.
struct Poly {
  QString layer;
  std::vector<QPointF> v;
};
using Polys = QList<Poly>;

// Width over height on the ground, passed as the wanted aspect. It keeps its full precision
// because the boxes derived from it are compared to 1e-12 degrees.
constexpr double kAspect = 1.4315371542548538;

// The gap moves only the closing vertex, along x, so the ring misses its start by exactly that
// distance: 0 closes it, 0.02 leaves it 2 cm open.
std::vector<QPointF> square(double x0, double y0, double side, double gap = 0) {
  return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0 + gap, y0}};
}

// A rectangle of the area (m²), 2 m high, at UTM-sized northings.
std::vector<QPointF> rectOfArea(double x0, double area) {
  // With the height held at 2 m the width follows from the area: 30 m² gives a rectangle 15 m
  // wide.
  const double h = 2.0, w = area / h;
  return {
      {x0, 7000000}, {x0 + w, 7000000}, {x0 + w, 7000000 + h}, {x0, 7000000 + h}, {x0, 7000000}};
}

// shapely's area of each ring (closing vertex included).
QList<double> shapelyAreas(const QList<QPolygonF>& rings) {
  // The rings travel as one JSON argument and the areas come back in the same order, so the caller
  // can match them by index.
  QJsonArray all;
  for (const QPolygonF& r : rings) {
    QJsonArray pts;
    for (const QPointF& p : r) pts.append(QJsonArray{p.x(), p.y()});
    all.append(QJsonValue(pts));
  }
  const auto r = RunTool::python(
      QStringLiteral("import json,sys\nfrom shapely.geometry import Polygon\n"
                     "print(json.dumps([Polygon(p).area for p in json.loads(sys.argv[1])]))\n"),
      {QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact))});
  QList<double> out;
  // When python fails its output does not parse and the list stays empty; the caller's comparison
  // of sizes then reports it.
  for (const QJsonValue v : QJsonDocument::fromJson(r.out).array()) out.append(v.toDouble());
  return out;
}

// Boxes equal to 1e-12 degrees.
void compareBox(const QRectF& r, const QRectF& expected) {
  // QVERIFY2 returns from this helper only, not from the slot that called it, so a slot should
  // call it last. The tolerance is about 0.1 micrometre on the ground, yet well above the rounding
  // of doubles near 47.
  QVERIFY2(std::abs(r.x() - expected.x()) < 1e-12 && std::abs(r.y() - expected.y()) < 1e-12 &&
               std::abs(r.width() - expected.width()) < 1e-12 &&
               std::abs(r.height() - expected.height()) < 1e-12,
           qPrintable(QStringLiteral("%1 %2 %3 %4")
                          .arg(r.x(), 0, 'g', 15)
                          .arg(r.y(), 0, 'g', 15)
                          .arg(r.width(), 0, 'g', 15)
                          .arg(r.height(), 0, 'g', 15)));
}

}  // namespace

// Lets the test tables carry these types as columns. The macro specialises a Qt template and so
// has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Polys)
Q_DECLARE_METATYPE(QSizeF)

class TestCroquiBounds : public QObject {
  Q_OBJECT

 private slots:
  // The expected numbers are indexes into polys, in the order the window should return them; an
  // empty list means that no perimeter may be found.
  void perimeters_data() {
    QTest::addColumn<Polys>("polys");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QList<int>>("expected");  // -1: the largest by shapely's area
    // Case, accents and extra words in the layer name make no difference, and a named perimeter
    // wins over size: the 90 m square on layer 0 is left out.
    QTest::newRow("Perímetro, PERIMETRO_IMOVEL, perímetro 2")
        << Polys{{"Perímetro", square(0, 0, 10)},
                 {"PERIMETRO_IMOVEL", square(20, 0, 5)},
                 {"perímetro 2", square(40, 0, 3)},
                 {"0", square(100, 0, 90)}}
        << QStringList() << QList<int>{0, 1, 2};
    // Neither name contains "perimetro" once folded, so the rule of the largest figure decides:
    // 144 m² beats 100 m².
    QTest::newRow("Perimeter e Área não contam")
        << Polys{{"Perimeter", square(0, 0, 10)}, {"Área", square(20, 0, 12)}} << QStringList()
        << QList<int>{-1};
    QTest::newRow("dois em PERÍMETRO, um maior em 0") << Polys{{"PERÍMETRO", square(0, 0, 10)},
                                                               {"0", square(100, 0, 90)},
                                                               {"PERÍMETRO", square(20, 0, 4)}}
                                                      << QStringList() << QList<int>{0, 2};
    // On a tie the figure drawn first wins, here index 1.
    QTest::newRow("10, 30 e 30 m²: o primeiro de 30")
        << Polys{{"0", rectOfArea(0, 10)}, {"0", rectOfArea(100, 30)}, {"A", rectOfArea(200, 30)}}
        << QStringList() << QList<int>{-1};
    // The larger square, 100 m² against 64 m², drops out because its ends lie 0.02 m apart; a gap
    // of 0.01 m still counts as closed.
    QTest::newRow("fecho a 0,01 m conta, a 0,02 não")
        << Polys{{"0", square(500000, 7400000, 10, 0.02)}, {"0", square(500100, 7400000, 8, 0.01)}}
        << QStringList() << QList<int>{1};
    // A perimeter layer does not excuse an open figure. The first triangle has three vertices and
    // ends 10 m from its start; the second repeats its first vertex.
    QTest::newRow("triângulo fechado conta, aberto não")
        << Polys{{"Perímetro", {{0, 0}, {10, 0}, {0, 10}}},
                 {"Perímetro", {{20, 0}, {30, 0}, {20, 10}, {20, 0}}}}
        << QStringList() << QList<int>{1};
    QTest::newRow("camada desligada, mesmo sozinha")
        << Polys{{"Perímetro", square(0, 0, 10)}} << QStringList{"Perímetro"} << QList<int>{};
    // Hidden figures count neither by name nor by size: the 2500 m² square on B is passed over and
    // the 25 m² one on A remains.
    QTest::newRow("camada desligada ignorada, resta a maior")
        << Polys{{"Perímetro", square(0, 0, 10)}, {"B", square(20, 0, 50)}, {"A", square(90, 0, 5)}}
        << QStringList{"Perímetro", "B"} << QList<int>{-1};
    QTest::newRow("figura sem área nunca é lembrada")
        << Polys{{"0", {{0, 0}, {10, 0}, {20, 0}, {0, 0}}}} << QStringList() << QList<int>{};
  }

  void perimeters() {
    QFETCH(Polys, polys);
    QFETCH(QStringList, hidden);
    QFETCH(QList<int>, expected);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    // One call for each figure keeps the drawing order equal to the index in polys, on which the
    // expected indexes and the tie rule depend.
    for (const Poly& p : polys) c->addPolylines({p.v}, p.layer, false);
    for (const QString& h : hidden) c->layerVisible[h] = false;

    // The oracle for "the largest": shapely's areas of the qualifying non-perimeter figures.
    if (expected == QList<int>{-1}) {
      QList<QPolygonF> rings;
      QList<int> which;
      for (int i = 0; i < polys.size(); ++i) {
        const auto& v = polys[i].v;
        // Four vertices are the fewest that close a triangle. The extra 1e-9 absorbs rounding: at
        // eastings near 500100 a gap of 0.01 is not held exactly.
        if (v.size() < 4 || QLineF(v.front(), v.back()).length() > 0.01 + 1e-9 ||
            hidden.contains(polys[i].layer) ||
            TextFold::folded(polys[i].layer).contains("perimetro"))
          continue;
        rings.append(QPolygonF(QList<QPointF>(v.cbegin(), v.cend())));
        // Skipped figures shift the positions in rings, so this maps them back: when only polys[2]
        // qualifies, ring 0 stands for index 2.
        which.append(i);
      }
      const QList<double> areas = shapelyAreas(rings);
      QCOMPARE(areas.size(), rings.size());
      int best = -1;
      // A later area must exceed the best by more than 1e-9, so rounding between two equal areas
      // cannot take the choice from the first.
      for (int k = 0; k < areas.size(); ++k)
        if (areas[k] > 0 && (best < 0 || areas[k] > areas[best] + 1e-9)) best = k;
      expected = best < 0 ? QList<int>{} : QList<int>{which[best]};
    }
    // The window returns its rings without the closing vertex, so the last point is cut: a square
    // stored with five vertices is compared as four.
    std::vector<QPolygonF> want;
    for (int i : expected)
      want.emplace_back(QList<QPointF>(polys[i].v.cbegin(), polys[i].v.cend() - 1));
    QCOMPARE(w->drawingPerimeters(), want);
  }

  void perimetersWithoutDrawing() {
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    // This figure would count as a perimeter, so the empty answer at the end can only come from
    // the missing canvas.
    w->canvas()->addPolylines({square(0, 0, 10)}, "Perímetro", false);
    MrvdTestResponder r;
    r.buttonText("Não salvar");
    for (QMdiSubWindow* s : WindowTest::drawings(*w)) s->close();
    QTRY_VERIFY(!w->canvas());
    QCOMPARE(w->drawingPerimeters(), std::vector<QPolygonF>{});
  }

  void searchBounds_data() {
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QRectF>("expected");
    // One point at -23°: 0.00012° each side, then widened to the aspect in longitude:
    // 0.00024 × 111320 × 1.4315... / (111320 × cos 23°).
    const double lonExtent = 0.00024 * kAspect / std::cos(23 * M_PI / 180);
    // The box stays centred on the point: cos 23° is 0.9205, so the width is about 0.000373, half
    // on each side of -47, and the latitude runs from -23.00012 to -22.99988.
    QTest::newRow("um ponto a -23°")
        << QRectF(-47, -23, 0, 0) << QRectF(-47 - lonExtent / 2, -23.00012, lonExtent, 0.00024);
    // 0.01 × 0.002 at -23°: 0.0116 × 0.00232, too wide, so the latitude grows about its centre.
    const double mid = -23 + 0.001;
    // 0.0116 × 0.92051 / 1.43154 is about 0.00746, more than the padded 0.00232, so the height is
    // the side that must grow. The padding is 8 % of the extent on each side, 0.0008 in longitude.
    const double latExtent = 0.0116 * std::cos(mid * M_PI / 180) / kAspect;
    QTest::newRow("0,01 × 0,002 a -23°")
        << QRectF(-47, -23, 0.01, 0.002)
        << QRectF(-47.0008, mid - latExtent / 2, 0.0116, latExtent);
  }

  void searchBounds() {
    QFETCH(QRectF, box);
    QFETCH(QRectF, expected);
    const QRectF r = MainWindow::computeCroquiSearchBounds(box, kAspect);
    compareBox(r, expected);
  }

  void searchBoundsFigures() {
    // The rounded figures users see: about 0.000373 by 0.00024, and 0.00746 high.
    const QRectF p = MainWindow::computeCroquiSearchBounds(QRectF(-47, -23, 0, 0), kAspect);
    // These texts are typed in rather than computed, so a mistake shared by the formulas above and
    // the window's code would still show here.
    QCOMPARE(QString::number(p.width(), 'f', 6), QStringLiteral("0.000373"));
    QCOMPARE(QString::number(p.height(), 'f', 6), QStringLiteral("0.000240"));
    const QRectF b = MainWindow::computeCroquiSearchBounds(QRectF(-47, -23, 0.01, 0.002), kAspect);
    QCOMPARE(QString::number(b.height(), 'f', 5), QStringLiteral("0.00746"));
  }

  void fitToAspect_data() {
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<double>("aspect");
    QTest::addColumn<QRectF>("expected");
    // Longitude shrinks with the cosine at the box's middle latitude: from -23 with a height of 1
    // the middle is -22.5.
    const double c = std::cos(-22.5 * M_PI / 180);
    QTest::newRow("estreita cresce em longitude")
        << QRectF(-47, -23, 0.001, 1) << kAspect
        << QRectF(-46.9995 - kAspect / c / 2, -23, kAspect / c, 1);
    // At this latitude 2 / c degrees of longitude are as long as 2 degrees of latitude, so aspect
    // 1 doubles the height about the same centre, from -23.5 to -21.5.
    QTest::newRow("larga cresce em latitude")
        << QRectF(-47, -23, 2 / c, 1) << 1.0 << QRectF(-47, -23.5, 2 / c, 2);
    const QRectF exact(-47, -23, kAspect / c, 1);
    QTest::newRow("já na proporção") << exact << kAspect << exact;
    // An aspect or a side that is zero or negative gives no proportion to fit, so this row and the
    // ones after it expect the box back unchanged.
    QTest::newRow("aspecto zero") << QRectF(-47, -23, 1, 1) << 0.0 << QRectF(-47, -23, 1, 1);
    QTest::newRow("aspecto negativo") << QRectF(-47, -23, 1, 1) << -1.0 << QRectF(-47, -23, 1, 1);
    QTest::newRow("largura zero") << QRectF(-47, -23, 0, 1) << kAspect << QRectF(-47, -23, 0, 1);
    QTest::newRow("altura negativa")
        << QRectF(-47, -23, 1, -1) << kAspect << QRectF(-47, -23, 1, -1);
  }

  void fitToAspect() {
    QFETCH(QRectF, box);
    QFETCH(double, aspect);
    QFETCH(QRectF, expected);
    const QRectF r = MainWindow::fitGeographicBoundsToAspect(box, aspect);
    compareBox(r, expected);
  }

  // Screen y grows downwards and latitude upwards, so what is cut at the top is the north: in
  // "parte fora" y stays at -23 while the height falls from 0.005 to 0.00375.
  void visibleBounds_data() {
    QTest::addColumn<QSizeF>("image");
    QTest::addColumn<QSizeF>("viewport");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRectF>("expected");
    // The slot visibleBounds writes this same box out again; change both together.
    const QRectF b(-47, -23, 0.01, 0.005);
    QTest::newRow("imagem inteira dentro")
        << QSizeF(200, 100) << QSizeF(800, 600) << QPointF(100, 50) << 2.0 << b;
    // Panned 100 px (50 image px, a quarter) out at the left and 25 image px out at the top.
    QTest::newRow("parte fora") << QSizeF(200, 100) << QSizeF(800, 600) << QPointF(-100, -50) << 2.0
                                << QRectF(-46.9975, -23, 0.0075, 0.00375);
    // The image starts at x 900, past the 800 px view, so the width is zero; its full height is
    // still in range and is kept.
    QTest::newRow("toda fora à direita") << QSizeF(200, 100) << QSizeF(800, 600) << QPointF(900, 0)
                                         << 2.0 << QRectF(-47, -23, 0, 0.005);
    QTest::newRow("escala zero") << QSizeF(200, 100) << QSizeF(800, 600) << QPointF(0, 0) << 0.0
                                 << QRectF(0, 0, 0, 0);
    QTest::newRow("imagem vazia") << QSizeF(0, 100) << QSizeF(800, 600) << QPointF(0, 0) << 1.0
                                  << QRectF(0, 0, 0, 0);
  }

  void visibleBounds() {
    QFETCH(QSizeF, image);
    QFETCH(QSizeF, viewport);
    QFETCH(QPointF, offset);
    QFETCH(double, scale);
    QFETCH(QRectF, expected);
    const QRectF bounds(-47, -23, 0.01, 0.005);
    const QRectF r =
        MainWindow::computeVisibleGeographicBounds(image, viewport, offset, scale, bounds);
    compareBox(r, expected);
  }

  // The expected rectangles are in image pixels. A null one is the answer both when the view is
  // barely enlarged and when less than a pixel is in sight.
  void cropRect_data() {
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("expected");
    // A 1000 × 500 image in an 800 × 400 view fits at 0.8.
    QTest::newRow("na escala de ajuste") << QPointF(0, 0) << 0.8 << QRect();
    QTest::newRow("exatamente 1,01 vez") << QPointF(0, 0) << 0.808 << QRect();
    // 800 / 0.80801 is 990.09 and 400 / 0.80801 is 495.04, both rounded up to whole pixels.
    QTest::newRow("logo acima de 1,01 vez") << QPointF(0, 0) << 0.80801 << QRect(0, 0, 991, 496);
    // The view begins at image pixel (800, 400) and could hold 400 × 200, but only 200 × 100
    // pixels of the image are left there.
    QTest::newRow("ampliada num canto") << QPointF(-1600, -800) << 2.0 << QRect(800, 400, 200, 100);
    // The image is 8000 px wide on screen at this scale, so half a screen pixel remains, a
    // sixteenth of an image pixel.
    QTest::newRow("menos de um pixel visível") << QPointF(-7999.5, 0) << 8.0 << QRect();
    QTest::newRow("fora da imagem") << QPointF(9000, 0) << 8.0 << QRect();
    QTest::newRow("frações arredondadas para fora")
        << QPointF(-10.5, -7.25) << 2.0 << QRect(5, 3, 400, 200);
  }

  void cropRect() {
    QFETCH(QPointF, offset);
    QFETCH(double, scale);
    QFETCH(QRect, expected);
    const QRect r = MainWindow::computeCroquiCropPixelRect(QSizeF(1000, 500), QSizeF(800, 400),
                                                           offset, scale, 0.8);
    QCOMPARE(r, expected);
    QCOMPARE(r.isNull(), expected.isNull());
  }
};

QTEST_MAIN(TestCroquiBounds)
#include "tst_croqui_bounds.moc"
