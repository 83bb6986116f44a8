// Small polylines stroked and polygons filled straight into image rows against the raster
// painter's own stroke and fill of the same path, pen and rule, and the halo labels made
// that way against those the painter makes: every pixel of every case within a few levels.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>

#include "canvas/HaloLabels.h"
#include "canvas/StrokeRaster.h"
#include "tests/common/PictureDiff.h"

namespace {
// Gives both renderers something uneven to blend over, placed by g. Drawing from g also moves it
// on, so where this call stands among the other draws decides what later cases look like.
QImage background(QRandomGenerator& g) {
  QImage img(96, 96, QImage::Format_ARGB32_Premultiplied);
  img.fill(qRgba(0, 0, 0, 255));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(30, 200, 60), 3));
  p.drawLine(QPointF(0, g.bounded(96)), QPointF(96, g.bounded(96)));
  p.fillRect(QRectF(g.bounded(60), g.bounded(60), 20, 20), QColor(0, 0, 120, 128));
  return img;
}

// The reference picture. Square caps and bevel joins are the shape the stroker must reproduce.
// poly must hold at least one point, since at(0) is read without a check.
void painterStroke(QImage& img, const QPolygonF& poly, double width, const QColor& colour,
                   Qt::PenStyle style) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QBrush(colour), width, style, Qt::SquareCap, Qt::BevelJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  path.moveTo(poly.at(0));
  for (qsizetype k = 1; k < poly.size(); ++k) path.lineTo(poly.at(k));
  p.drawPath(path);
}

// Largest difference in a single stored channel, alpha included, not a sum over channels. The
// images must have the same size and 32-bit pixels. where gets the first pixel with the worst
// value in row order and is left untouched when the images are equal.
int maxChannelDifference(const QImage& a, const QImage& b, QPoint* where) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int d = std::max(
          {std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
           std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
      if (d > worst) {
        worst = d;
        *where = QPoint(x, y);
      }
    }
  }
  return worst;
}

// The pointer starts at row y0, not at the top of the image, and y1 is exclusive. bits() first
// detaches img from any shared copy; the pointer holds only while img lives and keeps that buffer.
StrokeRaster::Rows rowsOf(QImage& img, int y0, int y1) {
  return StrokeRaster::Rows{img.bits() + qsizetype(y0) * img.bytesPerLine(), img.bytesPerLine(),
                            img.width(), y0, y1};
}
}  // namespace

// The painter is the reference for strokes and fills, with a small tolerance, as two rasterizers
// need not round antialiased edges alike. Band output and refusals are compared exactly.
class TestStrokeRaster : public QObject {
  Q_OBJECT
 private slots:
  void againstPainter_data();
  void againstPainter();
  void bandRows();
  void refused_data();
  void refused();
  void polygonFill_data();
  void polygonFill();
  void haloLabels_data();
  void haloLabels();
};

void TestStrokeRaster::againstPainter_data() {
  QTest::addColumn<double>("width");
  QTest::addColumn<double>("step");  // how far apart vertices fall, in pixels
  QTest::addColumn<int>("vertices");
  QTest::addColumn<bool>("closed");
  QTest::addColumn<int>("style");
  QTest::addColumn<bool>("translucent");
  struct Size {
    const char* name;
    // A segment moves at most 0.7 of step in x and half a step in y, so step and vertices together
    // set the extent: 0.02 with 10 vertices stays under 0.13 px across, 20 with 3 can reach 28 px.
    double step;
    int vertices;
  };
  const Size sizes[] = {{"sub-pixel", 0.02, 10},
                        {"one pixel", 0.15, 10},
                        {"ten pixels", 1.5, 10},
                        {"forty pixels", 8, 6},
                        {"three points", 20, 3}};
  for (double w : {2.0, 3.0, 4.0, 1.89, 2.835, 3.78})
    for (const Size& s : sizes) {
      const QByteArray base = QByteArray::number(w) + " px " + s.name;
      QTest::newRow(base + " open")
          << w << s.step << s.vertices << false << int(Qt::SolidLine) << false;
      QTest::newRow(base + " closed")
          << w << s.step << s.vertices << true << int(Qt::SolidLine) << false;
      // Draws the same polylines as the open row, since translucent is not part of the seed. A
      // pixel blended twice where segments overlap would show here, while an opaque colour hides
      // it.
      QTest::newRow(base + " translucent")
          << w << s.step << s.vertices << false << int(Qt::SolidLine) << true;
    }
  // Dashed pens over paths shorter than their first dash draw as solid ones.
  for (int style : {int(Qt::DashLine), int(Qt::DotLine), int(Qt::DashDotLine)})
    for (double w : {2.0, 3.0, 4.0})
      QTest::newRow(QByteArray("dashed ") + QByteArray::number(style) + " " +
                    QByteArray::number(w) + " px")
          << w << 0.02 << 10 << false << style << false;
}

void TestStrokeRaster::againstPainter() {
  QFETCH(double, width);
  QFETCH(double, step);
  QFETCH(int, vertices);
  QFETCH(bool, closed);
  QFETCH(int, style);
  QFETCH(bool, translucent);
  // Seeding from the row's own values makes a failure repeat with the same shapes. Width 2, step
  // 0.02, 10 vertices, open and solid (style 1) gives 2000 + 2 + 10 + 0 + 13 = 2025.
  QRandomGenerator g(quint32(width * 1000 + step * 100 + vertices + (closed ? 7 : 0) + style * 13));
  const QColor colour = translucent ? QColor(10, 100, 220, 150) : QColor(200, 10, 10);
  StrokeRaster::Scratch scratch;
  int stroked = 0;
  for (int t = 0; t < 150; ++t) {
    QPolygonF poly;
    double x = 30 + g.generateDouble() * 36, y = 30 + g.generateDouble() * 36;
    for (int k = 0; k < vertices; ++k) {
      poly << QPointF(x, y);
      x += (g.generateDouble() - 0.3) * step;
      y += (g.generateDouble() - 0.5) * step;
    }
    if (closed) poly << poly.first();
    QImage expected = background(g);
    QImage got = expected.copy();
    painterStroke(expected, poly, width, colour, Qt::PenStyle(style));
    const bool done =
        StrokeRaster::stroke(poly.constData(), int(poly.size()), width, qPremultiply(colour.rgba()),
                             rowsOf(got, 0, got.height()), scratch);
    if (!done) {
      // Refused only when the outline outgrows the box it strokes; nothing painted then.
      QVERIFY(step * vertices + width > StrokeRaster::kMaxSide / 2);
      continue;
    }
    ++stroked;
    QPoint at;
    const int d = maxChannelDifference(expected, got, &at);
    // The pictures are written before the check below ends the row, so they show the failing
    // polyline; a later failing row overwrites them.
    if (d > 12) {
      expected.save(QDir::temp().filePath("stroke_expected.png"));
      got.save(QDir::temp().filePath("stroke_got.png"));
    }
    QVERIFY2(d <= 12, qPrintable(QStringLiteral("polyline %1: %2 levels at %3,%4")
                                     .arg(t)
                                     .arg(d)
                                     .arg(at.x())
                                     .arg(at.y())));
  }
  // Refused polylines are skipped above, so at least 101 of the 150 must really have been
  // compared, or the row would prove too little.
  QVERIFY(stroked > 100);
}

void TestStrokeRaster::bandRows() {
  // A band gets exactly its rows of the whole stroke and nothing outside them.
  QRandomGenerator g(5);
  // The path runs from y 18.1 to 50.05, so it crosses both edges of the band and the cut falls
  // inside the stroke at the top and the bottom.
  const QPolygonF poly{QPointF(20.3, 18.1), QPointF(40.7, 31.6), QPointF(33.2, 44.9),
                       QPointF(52.5, 50.05)};
  QImage whole = background(g);
  QImage band = whole.copy();
  const QImage before = whole.copy();
  StrokeRaster::Scratch s;
  QVERIFY(StrokeRaster::stroke(poly.constData(), 4, 3, qPremultiply(qRgb(200, 10, 10)),
                               rowsOf(whole, 0, 96), s));
  QVERIFY(StrokeRaster::stroke(poly.constData(), 4, 3, qPremultiply(qRgb(200, 10, 10)),
                               rowsOf(band, 30, 41), s));
  for (int y = 0; y < 96; ++y) {
    const QImage& want = y >= 30 && y < 41 ? whole : before;
    // Whole rows are compared byte for byte, with no tolerance: bands painted apart must join
    // without a seam.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(band.constScanLine(y)), band.bytesPerLine()),
             QByteArray(reinterpret_cast<const char*>(want.constScanLine(y)), want.bytesPerLine()));
  }
}

void TestStrokeRaster::refused_data() {
  QTest::addColumn<QPolygonF>("poly");
  QTest::addColumn<double>("width");
  const double nan = std::nan(""), inf = INFINITY;
  QTest::newRow("one point") << QPolygonF{QPointF(10, 10)} << 3.0;
  QTest::newRow("same point twice") << QPolygonF{QPointF(10, 10), QPointF(10, 10)} << 3.0;
  // Comparisons with NaN are false, so a range check that only asks whether a value is too large
  // would let it through.
  QTest::newRow("NaN vertex") << QPolygonF{QPointF(10, 10), QPointF(nan, 12), QPointF(14, 10)}
                              << 3.0;
  QTest::newRow("infinite vertex") << QPolygonF{QPointF(10, 10), QPointF(inf, 12)} << 3.0;
  QTest::newRow("huge vertex") << QPolygonF{QPointF(10, 10), QPointF(1e300, 12)} << 3.0;
  // Only 5 px long, so a limit on extent alone would accept it, but 1e10 is beyond a 32-bit int,
  // whose largest value is about 2.1e9.
  QTest::newRow("small but far away")
      << QPolygonF{QPointF(1e10, 10), QPointF(1e10 + 3, 12), QPointF(1e10 + 5, 10)} << 3.0;
  // Unlike QPen, where width 0 means a one-pixel cosmetic line, zero is refused here.
  QTest::newRow("zero width") << QPolygonF{QPointF(10, 10), QPointF(12, 12)} << 0.0;
  QTest::newRow("NaN width") << QPolygonF{QPointF(10, 10), QPointF(12, 12)} << nan;
  // The line is 2 px each way, but the pen's 80 px alone makes the outline too large; in the next
  // row it is the 90 px length that does.
  QTest::newRow("wider than the box") << QPolygonF{QPointF(10, 10), QPointF(12, 12)} << 80.0;
  QTest::newRow("longer than the box") << QPolygonF{QPointF(-30, 10), QPointF(60, 12)} << 2.0;
}

void TestStrokeRaster::refused() {
  QFETCH(QPolygonF, poly);
  QFETCH(double, width);
  QImage img(96, 96, QImage::Format_ARGB32_Premultiplied);
  img.fill(qRgba(1, 2, 3, 255));
  const QImage before = img.copy();
  StrokeRaster::Scratch s;
  QVERIFY(!StrokeRaster::stroke(poly.constData(), int(poly.size()), width,
                                qPremultiply(qRgb(200, 10, 10)), rowsOf(img, 0, 96), s));
  // A refusal must come before the first write: a half-painted stroke would remain under whatever
  // is drawn next.
  QCOMPARE(img, before);
}

void TestStrokeRaster::polygonFill_data() {
  QTest::addColumn<int>("rings");
  QTest::addColumn<bool>("oddEven");
  QTest::addColumn<bool>("translucent");
  QTest::newRow("one ring") << 1 << true << true;
  QTest::newRow("one ring, opaque") << 1 << true << false;
  QTest::newRow("ring and crossing rings, odd-even") << 3 << true << true;
  QTest::newRow("ring and crossing rings, non-zero") << 3 << false << true;
}

void TestStrokeRaster::polygonFill() {
  // Random rings, crossing themselves and each other, where windings of two and three
  // tell the rules apart.
  QFETCH(int, rings);
  QFETCH(bool, oddEven);
  QFETCH(bool, translucent);
  // The bools add 0 or 1, so three translucent rings give 30 + 1 + 2 = 33 with odd-even and 32
  // with non-zero: the two rules run on different shapes.
  QRandomGenerator g(quint32(rings * 10 + oddEven + translucent * 2));
  const QColor colour = translucent ? QColor(46, 125, 50, 90) : QColor(200, 10, 10);
  StrokeRaster::Scratch scratch;
  for (int t = 0; t < 100; ++t) {
    std::vector<QPolygonF> polys(static_cast<std::size_t>(rings));
    for (QPolygonF& poly : polys) {
      const int n = 3 + int(g.bounded(40));
      for (int k = 0; k < n; ++k)
        poly << QPointF(16 + g.generateDouble() * 60, 16 + g.generateDouble() * 60);
      poly << poly.first();
    }
    QImage expected = background(g);
    QImage got = expected.copy();
    {
      QPainter p(&expected);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      QPainterPath path;
      path.setFillRule(oddEven ? Qt::OddEvenFill : Qt::WindingFill);
      for (const QPolygonF& poly : polys) {
        path.addPolygon(poly);
        path.closeSubpath();
      }
      p.drawPath(path);
    }
    // pts holds bare pointers into polys, so the polygons must not be changed or destroyed until
    // fillPolygons has returned. The two lists run in step, one entry per ring.
    std::vector<const QPointF*> pts;
    std::vector<int> sizes;
    for (const QPolygonF& poly : polys) {
      pts.push_back(poly.constData());
      sizes.push_back(int(poly.size()));
    }
    // Unlike in the stroke test, a refusal is a failure here: finite rings within the image have
    // to be filled.
    QVERIFY(StrokeRaster::fillPolygons(
        pts.data(), sizes.data(), rings,
        oddEven ? StrokeRaster::Rule::OddEven : StrokeRaster::Rule::NonZero,
        qPremultiply(colour.rgba()), rowsOf(got, 0, got.height()), scratch));
    QPoint at;
    const int d = maxChannelDifference(expected, got, &at);
    QVERIFY2(d <= 12, qPrintable(QStringLiteral("polygons %1: %2 levels at %3,%4")
                                     .arg(t)
                                     .arg(d)
                                     .arg(at.x())
                                     .arg(at.y())));
  }
}

void TestStrokeRaster::haloLabels_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("points");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<double>("dpr");
  QTest::newRow("plot name") << "P12" << 9.5 << true << 1.0;
  QTest::newRow("stand label") << "T480 · 19,60 ha" << 9.5 << true << 1.0;
  QTest::newRow("accents, descenders") << "Talhão Água (desligado) gjpq" << 10.0 << true << 1.0;
  QTest::newRow("regular weight") << "Talhão Água (desligado)" << 10.0 << false << 1.0;
  QTest::newRow("large") << "gjpqy @%&§" << 22.0 << true << 1.0;
  QTest::newRow("ratio 2") << "T7 · 3,25 ha" << 9.5 << true << 2.0;
}

void TestStrokeRaster::haloLabels() {
  // The pictures a frame makes on several threads against the painter's one by one: the
  // painted ones the very same; the blended ones of the same size, place and metrics,
  // with at most 1 % of their pixels more than 32 levels off.
  QFETCH(QString, text);
  QFETCH(double, points);
  QFETCH(bool, bold);
  QFETCH(double, dpr);
  QFont font;
  font.setPointSizeF(points);
  font.setBold(bold);
  for (const QColor& colour : {QColor(Qt::white), QColor(0x4f, 0xc3, 0xf7)}) {
    HaloLabels::clear();
    const HaloLabels::Request r{font, colour, dpr, text};
    std::vector<HaloLabels::Request> many(12, r);
    // Only the texts after the first get a number, so front() still answers the same request as r,
    // while the threads have twelve different labels to share out.
    for (int k = 1; k < 12; ++k) many[std::size_t(k)].text = text + QString::number(k);
    const HaloLabels::Picture painted = HaloLabels::picture(r);
    const HaloLabels::Picture threaded = HaloLabels::pictures(many, 4, false).front();
    HaloLabels::clear();
    const HaloLabels::Picture blended = HaloLabels::pictures(many, 4, true).front();
    QVERIFY(!painted.isNull());
    QCOMPARE(painted.image.devicePixelRatio(), dpr);
    QPoint at;
    QCOMPARE(maxChannelDifference(painted.image, threaded.image, &at), 0);
    QCOMPARE(blended.image.size(), painted.image.size());
    QCOMPARE(blended.origin, painted.origin);
    QCOMPARE(blended.metrics, painted.metrics);
    QCOMPARE(blended.image.devicePixelRatio(), dpr);
    // As a map shows them over light imagery, where the halo shows most.
    auto shown = [](const QImage& label) {
      QImage img(label.size(), QImage::Format_ARGB32_Premultiplied);
      img.fill(QColor(230, 225, 200));
      QImage l = label;
      // At ratio 2 the label would be drawn at half its size in img, whose ratio is 1. Setting the
      // ratio on the copy l leaves the label's own ratio alone, which the checks on the pictures
      // rely on.
      l.setDevicePixelRatio(1);
      QPainter p(&img);
      p.drawImage(0, 0, l);
      return img;
    };
    const PictureDiff::Result d = PictureDiff::compare(shown(painted.image), shown(blended.image));
    // The limit is a share of pixels, not the worst one, so a few glyph edges may differ strongly:
    // a 100 by 30 picture may have 30 such pixels.
    QVERIFY2(d.fraction() <= 0.01, qPrintable(PictureDiff::describe(d, "halo", true)));
    // The halo and the text are there: the painter's picture is not blank.
    QImage blank(painted.image.size(), QImage::Format_ARGB32_Premultiplied);
    // A fully transparent label leaves the plain imagery colour, so the painted one must visibly
    // change more than 50 pixels. Without this, two blank pictures of equal size would agree and
    // pass.
    blank.fill(Qt::transparent);
    QVERIFY(PictureDiff::compare(shown(painted.image), shown(blank)).differing > 50);
  }
  HaloLabels::clear();
}

QTEST_MAIN(TestStrokeRaster)
#include "tst_stroke_raster.moc"
