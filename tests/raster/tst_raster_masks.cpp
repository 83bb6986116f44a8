// What a raster has nothing for is transparent: the footprint of a reprojected image,
// no-data values, internal masks and palette entries, each pixel against gdalwarp
// -dstalpha (with gdal_translate -expand rgba for palettes) on rasters made with GDAL.
#include <QtTest>
#include <cmath>

#include "RasterTestUtil.h"
#include "raster/Gdal.h"
#include "raster/GdalTesting.h"
#include "raster/RasterReader.h"

using namespace RasterTestUtil;

namespace {

// gdalwarp -dstalpha over exactly the reader's grid; band-sequential bytes or floats.
QByteArray oracle(const QString& src, const RasterReader& r, int dstEpsg, bool nearest,
                  const QString& type, const QString& workDir) {
  return warp(src, r.bounds, r.width, r.height, dstEpsg, type, workDir,
              {"-et", "0.125", "-dstalpha"}, nearest ? "near" : "bilinear");
}

struct Diff {
  int pixels = 0, alphaOff = 0, colourOff = 0, transparent = 0;
  QString first;
};

// Every pixel: alpha within 1, and where something is drawn, colour within 1.
Diff compare(const QImage& premultiplied, const QByteArray& bsq, int bands) {
  const QImage img = premultiplied.convertToFormat(QImage::Format_ARGB32);
  const int W = img.width(), H = img.height(), n = W * H;
  Diff d;
  d.pixels = n;
  if (bsq.size() != n * bands) {
    d.alphaOff = n;
    d.first = QStringLiteral("oracle has %1 bytes").arg(bsq.size());
    return d;
  }
  auto at = [&](int band, int i) { return int(uchar(bsq[band * n + i])); };
  for (int i = 0; i < n; ++i) {
    const QRgb p = img.pixel(i % W, i / W);
    const int a = at(bands - 1, i);
    d.transparent += a == 0;
    const int want[3] = {at(0, i), at(bands == 2 ? 0 : 1, i), at(bands == 2 ? 0 : 2, i)};
    const bool alphaBad = std::abs(qAlpha(p) - a) > 1;
    // Colour of nearly transparent pixels is lost to premultiplication.
    const bool colourBad =
        a >= 16 && (std::abs(qRed(p) - want[0]) > 1 || std::abs(qGreen(p) - want[1]) > 1 ||
                    std::abs(qBlue(p) - want[2]) > 1);
    d.alphaOff += alphaBad;
    d.colourOff += colourBad;
    if ((alphaBad || colourBad) && d.first.isEmpty())
      d.first = QStringLiteral("(%1,%2) ours %3,%4,%5,%6 gdal %7,%8,%9,%10")
                    .arg(i % W)
                    .arg(i / W)
                    .arg(qRed(p))
                    .arg(qGreen(p))
                    .arg(qBlue(p))
                    .arg(qAlpha(p))
                    .arg(want[0])
                    .arg(want[1])
                    .arg(want[2])
                    .arg(a);
  }
  return d;
}

// Two readings of one window, pixel by pixel: how many differ in coverage (drawn or not), in
// alpha by more than 2, and in colour as drawn (premultiplied, where both are drawn at alpha 16
// or more) by more than `tol`; and the largest colour difference.
struct Agreement {
  int pixels = 0, coverage = 0, alpha = 0, colour = 0, largest = 0;
  int awayFromEdges = 0;   // differences (coverage, or colour) farther than `reach` from an edge
  int strangeColours = 0;  // colours not found in b within 4 pixels
  QString first;
};
// Whether (c, r) lies within `reach` pixels of an edge of what `img` covers: its neighbourhood
// holds pixels drawn and pixels left out (beyond the image counts as left out: the footprint
// of a whole view meets the image's border).
bool nearEdge(const QImage& img, int c, int r, int reach) {
  bool in = false, out = false;
  for (int y = r - reach; y <= r + reach; ++y)
    for (int x = c - reach; x <= c + reach; ++x)
      (img.valid(x, y) && qAlpha(img.pixel(x, y)) > 0 ? in : out) = true;
  return in && out;
}
Agreement agreement(const QImage& a, const QImage& b, int tol, int reach = 2) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied),
               y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  Agreement g;
  g.pixels = x.width() * x.height();
  if (x.size() != y.size()) {
    g.coverage = g.pixels;
    return g;
  }
  for (int r = 0; r < x.height(); ++r)
    for (int c = 0; c < x.width(); ++c) {
      const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
      const bool cov = (qAlpha(p) > 0) != (qAlpha(q) > 0);
      const bool al = std::abs(qAlpha(p) - qAlpha(q)) > 2;
      int d = 0;
      if (qAlpha(p) >= 16 && qAlpha(q) >= 16)
        d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                      std::abs(qBlue(p) - qBlue(q))});
      g.coverage += cov;
      g.alpha += al;
      g.colour += d > tol;
      if ((cov || d > tol) && !nearEdge(x, c, r, reach) && !nearEdge(y, c, r, reach))
        ++g.awayFromEdges;
      if (d > tol) {
        bool neighbour = false;
        for (int v = std::max(0, r - 4); v <= std::min(y.height() - 1, r + 4); ++v)
          for (int u = std::max(0, c - 4); u <= std::min(y.width() - 1, c + 4); ++u)
            neighbour = neighbour || y.pixel(u, v) == p;
        g.strangeColours += !neighbour;
      }
      g.largest = std::max(g.largest, d);
      if ((cov || d > tol) && g.first.isEmpty())
        g.first = QStringLiteral("(%1,%2) %3 vs %4")
                      .arg(c)
                      .arg(r)
                      .arg(p, 8, 16, QLatin1Char('0'))
                      .arg(q, 8, 16, QLatin1Char('0'));
    }
  return g;
}

// gdalwarp -dstalpha of the window as an image (8-bit bands: colour, then alpha).
QImage oracleImage(const QByteArray& bsq, int W, int H, int bands) {
  QImage img(W, H, QImage::Format_ARGB32);
  img.fill(0);
  const int n = W * H;
  if (bsq.size() != n * bands) return QImage();
  for (int i = 0; i < n; ++i) {
    auto at = [&](int b) { return int(uchar(bsq[b * n + i])); };
    const int a = at(bands - 1);
    const int r = at(0), g = at(bands == 2 ? 0 : 1), bl = at(bands == 2 ? 0 : 2);
    img.setPixel(i % W, i / W, qRgba(r, g, bl, a));
  }
  return img;
}

}  // namespace

class TstRasterMasks : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString made(const QString& kind, int epsg, double x0, double y0, double px,
               const QStringList& extra = {}, int w = 320, int h = 240);

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(Gdal::available());
  }
  void matchesGdalwarpDstalpha_data();
  void matchesGdalwarpDstalpha();
  void reducedViewsNeverBlack_data();
  void reducedViewsNeverBlack();
  void elevationOutsideFootprint();
  void straightWarpsKeepPixels_data();
  void straightWarpsKeepPixels();
  void straightWarpsTakeGdalwarpsLevel();
  void nativeReadFollowsGdalsMask_data();
  void nativeReadFollowsGdalsMask();
};

QString TstRasterMasks::made(const QString& kind, int epsg, double x0, double y0, double px,
                             const QStringList& extra, int w, int h) {
  const QString path = dir.filePath(
      QStringLiteral("%1_%2_%3_%4x%5.tif").arg(kind).arg(epsg).arg(extra.join('_')).arg(w).arg(h));
  if (!QFileInfo::exists(path) && !make(kind, path, w, h, epsg, x0, y0, px, extra)) return {};
  return path;
}

void TstRasterMasks::matchesGdalwarpDstalpha_data() {
  QTest::addColumn<QString>("kind");  // fixture kind, see make_raster.py
  QTest::addColumn<int>("srcEpsg");
  QTest::addColumn<int>("drawingEpsg");
  QTest::addColumn<QStringList>("extra");
  QTest::addColumn<QString>("prepare");  // "mask": internal mask; "expand": palette oracle
  // Zone 22 near its eastern edge, carried into zone 23; SIRGAS 2000 geographic into 22.
  QTest::newRow("rgb, zone 22 into 23") << "rgb" << 31982 << 31983 << QStringList() << "";
  QTest::newRow("rgb with no-data, 22 into 23")
      << "rgb" << 31982 << 31983 << QStringList{"holes", "nodata"} << "";
  QTest::newRow("rgb with no-data, native")
      << "rgb" << 31982 << 31982 << QStringList{"holes", "nodata"} << "";
  QTest::newRow("gray, 22 into 23") << "gray" << 31982 << 31983 << QStringList() << "";
  QTest::newRow("gray with no-data, geographic into 22")
      << "gray" << 4674 << 31982 << QStringList{"holes", "nodata"} << "";
  QTest::newRow("gray with no-data, native")
      << "gray" << 31982 << 31982 << QStringList{"holes", "nodata"} << "";
  QTest::newRow("internal mask, native") << "rgbm" << 31982 << 31982 << QStringList() << "mask";
  QTest::newRow("internal mask, 22 into 23") << "rgbm" << 31982 << 31983 << QStringList() << "mask";
  QTest::newRow("palette, native") << "palette" << 31982 << 31982 << QStringList() << "expand";
  QTest::newRow("palette, 22 into 23") << "palette" << 31982 << 31983 << QStringList() << "expand";
  QTest::newRow("palette, geographic into 22")
      << "palette" << 4674 << 31982 << QStringList() << "expand";
}

void TstRasterMasks::matchesGdalwarpDstalpha() {
  QFETCH(QString, kind);
  QFETCH(int, srcEpsg);
  QFETCH(int, drawingEpsg);
  QFETCH(QStringList, extra);
  QFETCH(QString, prepare);
  const bool geo = srcEpsg == 4674;
  QString src = geo ? made(kind, srcEpsg, -51.02, -23.0, 0.0001, extra)
                    : made(kind, srcEpsg, 820000, 7450000, 10.0, extra);
  QVERIFY(!src.isEmpty());
  if (prepare == "mask") {
    const QString masked = dir.filePath(QStringLiteral("masked_%1.tif").arg(srcEpsg));
    const auto t =
        RunTool::run("gdal_translate", {"-q", "-b", "1", "-b", "2", "-b", "3", "-mask", "4",
                                        "--config", "GDAL_TIFF_INTERNAL_MASK", "YES", src, masked});
    QVERIFY2(t.exitCode == 0, t.err.constData());
    src = masked;
  }
  RasterReader r(src, drawingEpsg);
  QVERIFY2(r.ok, qPrintable(r.error));
  QCOMPARE(r.warped, drawingEpsg != srcEpsg);
  QString oracleSource = src;
  if (prepare == "expand") {
    oracleSource = dir.filePath(QStringLiteral("expanded_%1.tif").arg(srcEpsg));
    const auto t = RunTool::run("gdal_translate", {"-q", "-expand", "rgba", src, oracleSource});
    QVERIFY2(t.exitCode == 0, t.err.constData());
  }
  // One output pixel per pixel of the reader's grid: both sides resample the same way.
  const QImage img = r.read(r.bounds, QSize(r.width, r.height));
  QVERIFY2(r.readError.isEmpty(), qPrintable(r.readError));
  const bool gray = kind == "gray";
  QByteArray o = oracle(oracleSource, r, drawingEpsg == srcEpsg ? 0 : drawingEpsg,
                        prepare == "expand", "Byte", dir.path());
  if (drawingEpsg == srcEpsg) {
    // Read in its own grid, what is missing is what GDAL's mask band says (where band 1 holds
    // the no-data value, whatever the other bands hold); gdalwarp counts a pixel as no-data
    // only where every band holds it.
    const QString maskFile = dir.filePath("oracle_mask.raw");
    const auto m =
        RunTool::run("gdal_translate", {"-q", "-b", "mask", "-of", "ENVI", oracleSource, maskFile});
    QVERIFY2(m.exitCode == 0, m.err.constData());
    QFile mf(maskFile);
    QVERIFY(mf.open(QIODevice::ReadOnly));
    const QByteArray mask = mf.readAll();
    QCOMPARE(mask.size(), r.width * r.height);
    o.replace(o.size() - mask.size(), mask.size(), mask);
  }
  const Diff d = compare(img, o, gray ? 2 : 4);
  QVERIFY2(d.alphaOff == 0 && d.colourOff == 0,
           qPrintable(QStringLiteral("%1 alpha and %2 colours off of %3; first %4")
                          .arg(d.alphaOff)
                          .arg(d.colourOff)
                          .arg(d.pixels)
                          .arg(d.first)));
  // Each fixture has something to leave out: the footprint, the holes, the mask, the
  // half-transparent palette entry.
  QVERIFY(d.transparent > 0 || prepare == "expand");
}

void TstRasterMasks::reducedViewsNeverBlack_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("drawingEpsg");
  QTest::addColumn<QStringList>("extra");
  QTest::newRow("rgb with no-data, native") << "rgb" << 31982 << QStringList{"holes", "nodata"};
  QTest::newRow("rgb with no-data, into 23") << "rgb" << 31983 << QStringList{"holes", "nodata"};
  QTest::newRow("rgb, into 23") << "rgb" << 31983 << QStringList();
}

// Zoomed out and in, no-data (black here) never shows: not as wedges, not blended into
// the valid pixels beside it.
void TstRasterMasks::reducedViewsNeverBlack() {
  QFETCH(QString, kind);
  QFETCH(int, drawingEpsg);
  QFETCH(QStringList, extra);
  const QString src = made(kind, 31982, 820000, 7450000, 10.0, extra, 640, 480);
  QVERIFY(!src.isEmpty());
  RasterReader r(src, drawingEpsg);
  QVERIFY2(r.ok, qPrintable(r.error));
  for (const QSize& size : {QSize(r.width / 3, r.height / 3), QSize(r.width * 2, r.height * 2)}) {
    const QImage img = r.read(r.bounds, size).convertToFormat(QImage::Format_ARGB32);
    int dark = 0, clear = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        clear += qAlpha(p) == 0;
        // Valid pixels of the fixture have blue of at least 20; blending with a black
        // neighbour at half weight would bring it near 10.
        if (qAlpha(p) >= 128 && qBlue(p) < 15) ++dark;
      }
    QVERIFY2(dark == 0, qPrintable(QStringLiteral("%1 dark pixels at %2x%3")
                                       .arg(dark)
                                       .arg(size.width())
                                       .arg(size.height())));
    QVERIFY(clear > 0);
  }
}

// A DEM without no-data, reprojected: outside the source, no "elevation 0" colouring and
// no values.
void TstRasterMasks::elevationOutsideFootprint() {
  const QString src = made("dem", 31982, 820000, 7450000, 10.0);
  QVERIFY(!src.isEmpty());
  RasterReader r(src, 31983);
  QVERIFY2(r.ok, qPrintable(r.error));
  QVERIFY(r.elevation);
  QCOMPARE(r.bandCount, 1);
  const QByteArray o = oracle(src, r, 31983, false, "Float32", dir.path());
  const QVector<float> f = asFloats(o);
  const int n = r.width * r.height;
  QCOMPARE(f.size(), 2 * n);
  const QImage img = r.read(r.bounds, QSize(r.width, r.height));
  QVector<QVector<float>> v;
  QString e;
  QVERIFY2(r.readBands(r.bounds, QSize(r.width, r.height), {1}, &v, &e), qPrintable(e));
  int outside = 0, wrong = 0;
  for (int i = 0; i < n; ++i) {
    const bool none = f[n + i] == 0;  // gdalwarp's alpha
    outside += none;
    const bool drawn = qAlpha(img.pixel(i % r.width, i / r.width)) > 0;
    if (drawn == none || std::isnan(v[0][i]) != none)
      ++wrong;
    else if (!none && std::abs(v[0][i] - f[i]) > 1.0f)
      ++wrong;  // both warps place samples within 1/8 pixel
  }
  QVERIFY(outside > 0);
  QCOMPARE(wrong, 0);
}

void TstRasterMasks::straightWarpsKeepPixels_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("srcEpsg");
  QTest::addColumn<QStringList>("extra");
  QTest::addColumn<QString>("prepare");
  QTest::addColumn<QString>("view");
  struct Fixture {
    const char* name;
    const char* kind;
    int epsg;
    QStringList extra;
    const char* prepare;
  };
  const Fixture fixtures[] = {
      {"rgb with overviews", "rgb", 31982, {"overviews"}, ""},
      {"rgb with no-data", "rgb", 31982, {"holes", "nodata"}, ""},
      {"gray with no-data, geographic", "gray", 4674, {"holes", "nodata"}, ""},
      {"internal mask", "rgbm", 31982, {}, "mask"},
      {"palette", "palette", 31982, {}, "expand"},
      {"rgba", "rgba", 31982, {}, ""},
      {"rgba, graded alpha", "rgba", 31982, {"graded"}, ""},
      {"rgba 16-bit", "rgba16", 31982, {}, ""},
      {"dem", "dem", 31982, {"hole"}, ""},
  };
  // Reduced, one to one, enlarged; far reduced where the source has overviews to choose from.
  for (const Fixture& f : fixtures)
    for (const char* view : {"whole, a third", "whole, a ninth", "inner, natural", "inner, 2.5x"})
      if (f.extra.contains("overviews") || QByteArray(view) != "whole, a ninth")
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(f.name, view)))
            << f.kind << f.epsg << f.extra << f.prepare << view;
}

// Reprojected windows warped straight into the output grid keep the pixels, masks and alpha
// of the reads through the warped dataset (the earlier way, kept as the reference), and
// match gdalwarp -dstalpha of the same window at least as well.
void TstRasterMasks::straightWarpsKeepPixels() {
  QFETCH(QString, kind);
  QFETCH(int, srcEpsg);
  QFETCH(QStringList, extra);
  QFETCH(QString, prepare);
  QFETCH(QString, view);
  const bool geo = srcEpsg == 4674;
  QString src = geo ? made(kind, srcEpsg, -51.02, -23.0, 0.0001, extra, 480, 360)
                    : made(kind, srcEpsg, 820000, 7450000, 10.0, extra, 480, 360);
  QVERIFY(!src.isEmpty());
  if (prepare == "mask") {
    const QString masked = dir.filePath("masked_big.tif");
    if (!QFileInfo::exists(masked)) {
      const auto t = RunTool::run("gdal_translate",
                                  {"-q", "-b", "1", "-b", "2", "-b", "3", "-mask", "4", "--config",
                                   "GDAL_TIFF_INTERNAL_MASK", "YES", src, masked});
      QVERIFY2(t.exitCode == 0, t.err.constData());
    }
    src = masked;
  }
  const int drawing = geo ? 31982 : 31983;
  RasterReader r(src, drawing);
  QVERIFY2(r.ok, qPrintable(r.error));
  QVERIFY(r.warped);
  const QRectF b = r.bounds;
  const bool enlarged = view.endsWith("2.5x");
  const QRectF inner(b.x() + b.width() * 0.213, b.y() + b.height() * 0.281,
                     b.width() * (enlarged ? 0.23 : 0.41), b.height() * (enlarged ? 0.21 : 0.37));
  const double px = r.geoTransform[1];
  QRectF area = b;
  QSize size(r.width / 3, r.height / 3);
  if (view == "whole, a ninth") size = QSize(r.width / 9, r.height / 9);
  if (view.startsWith("inner")) {
    const double f = enlarged ? 2.5 : 1.0;
    area = inner;
    size = QSize(int(std::round(inner.width() / px * f)), int(std::round(inner.height() / px * f)));
  }
  const QImage straight = r.read(area, size);
  QVERIFY2(r.readError.isEmpty(), qPrintable(r.readError));
  GdalTesting::setStraightWarps(false);
  const QImage before = r.read(area, size);
  GdalTesting::setStraightWarps(true);
  QVERIFY2(r.readError.isEmpty(), qPrintable(r.readError));
  const bool deep = kind == "rgba16" || kind == "dem";

  // The outside oracle: gdalwarp -dstalpha of the same window into the same grid, nearest
  // neighbour where the reader enlarges (and for palette indices). Every pixel the same.
  QString oracleSource = src;
  if (prepare == "expand") {
    oracleSource = dir.filePath("expanded_big.tif");
    if (!QFileInfo::exists(oracleSource)) {
      const auto t = RunTool::run("gdal_translate", {"-q", "-expand", "rgba", src, oracleSource});
      QVERIFY2(t.exitCode == 0, t.err.constData());
    }
  }
  const QByteArray o =
      warp(oracleSource, area, size.width(), size.height(), drawing, deep ? "Float32" : "Byte",
           dir.path(), {"-et", "0.125", "-dstalpha"},
           (enlarged && kind != "dem") || prepare == "expand" ? "near" : "bilinear");
  const int n = size.width() * size.height();
  if (deep) {
    // Deeper data is stretched or coloured: what is drawn is what gdalwarp's alpha covers.
    const QVector<float> f = asFloats(o);
    QCOMPARE(f.size() % n, 0);
    const int alphaBand = f.size() / n - 1;
    int off = 0;
    for (int i = 0; i < n; ++i)
      off += (qAlpha(straight.pixel(i % size.width(), i / size.width())) > 0) !=
             (f[alphaBand * n + i] > 0);
    QCOMPARE(off, 0);
  } else {
    const QImage oracle = oracleImage(o, size.width(), size.height(), kind == "gray" ? 2 : 4);
    QVERIFY(!oracle.isNull());
    const Agreement g = agreement(straight, oracle, 2);
    QVERIFY2(g.coverage == 0 && g.alpha == 0 && g.colour == 0,
             qPrintable(QStringLiteral("against gdalwarp: %1 coverage, %2 alpha, %3 colours off "
                                       "of %4; first %5")
                            .arg(g.coverage)
                            .arg(g.alpha)
                            .arg(g.colour)
                            .arg(g.pixels)
                            .arg(g.first)));
  }

  // The reference: the same window read through the warped dataset. Coverage and colour
  // differ only at the edges of what is covered (the footprint, holes, masks, alpha), where
  // that read blended in a pixel of nothing (and elevation's shading reaches two pixels
  // farther); palette indices may take the class of a neighbour where two classes meet
  // (nearest neighbour of other samples). Enlarged elevation is shaded at the steps between
  // source pixels, which now fall where the source's pixels are: what it covers is compared.
  const int tol = kind == "dem" && enlarged ? 255 : deep ? 8 : 3;
  const Agreement g = agreement(straight, before, tol, kind == "dem" ? 4 : 2);
  const QString what = QStringLiteral(
                           "against the warped dataset: %1 coverage, %2 colours off "
                           "of %3 (%4 away from edges, %5 not beside), largest %6; "
                           "first %7")
                           .arg(g.coverage)
                           .arg(g.colour)
                           .arg(g.pixels)
                           .arg(g.awayFromEdges)
                           .arg(g.strangeColours)
                           .arg(g.largest)
                           .arg(g.first);
  if (kind == "palette")
    QVERIFY2(g.coverage * 100 <= g.pixels && g.colour * 50 <= g.pixels && g.strangeColours == 0,
             qPrintable(what));
  else
    QVERIFY2(g.awayFromEdges == 0, qPrintable(what));
}

// Reduced views warp from the level gdalwarp chooses (-ovr AUTO): each overview level of this
// raster holds a flat value of its own, so any other level gives other pixels.
void TstRasterMasks::straightWarpsTakeGdalwarpsLevel() {
  const QString src = made("rgb", 31982, 820000, 7450000, 10.0, {"overviews", "marked"}, 480, 360);
  QVERIFY(!src.isEmpty());
  RasterReader r(src, 31983);
  QVERIFY2(r.ok, qPrintable(r.error));
  for (const double f : {1.5, 2.05, 3.0, 5.0, 7.9, 12.0, 20.0}) {
    const QSize size(int(r.width / f), int(r.height / f));
    const QImage img = r.read(r.bounds, size);
    QVERIFY2(r.readError.isEmpty(), qPrintable(r.readError));
    const QByteArray o = warp(src, r.bounds, size.width(), size.height(), 31983, "Byte", dir.path(),
                              {"-et", "0.125", "-dstalpha"});
    const Agreement g = agreement(img, oracleImage(o, size.width(), size.height(), 4), 2);
    QVERIFY2(g.coverage == 0 && g.alpha == 0 && g.colour == 0,
             qPrintable(QStringLiteral("1/%1: %2 coverage, %3 alpha, %4 colours off of %5; "
                                       "first %6")
                            .arg(f)
                            .arg(g.coverage)
                            .arg(g.alpha)
                            .arg(g.colour)
                            .arg(g.pixels)
                            .arg(g.first)));
  }
}

void TstRasterMasks::nativeReadFollowsGdalsMask_data() {
  QTest::addColumn<QString>("type");  // of the cells of the grid the file is made from
  QTest::addColumn<QStringList>("translate");
  // The smallest positive double as no-data: a float holds no such value.
  QTest::newRow("float64, the smallest double as no-data")
      << "Float64" << QStringList{"-ot", "Float64", "-a_nodata", "4.9406564584124654e-324"};
  // A map server's answer (black where it has nothing) resampled to a coarser grid: where the
  // red band is 0 GDAL's mask is 0, whatever the other bands hold.
  QTest::newRow("8-bit colour resampled, no-data 0")
      << "Int32"
      << QStringList{"-ot", "Byte",     "-b",        "1",   "-b",       "1",   "-b",
                     "1",   "-scale_2", "0",         "255", "30",       "157", "-scale_3",
                     "0",   "255",      "255",       "0",   "-outsize", "50%", "50%",
                     "-r",  "average",  "-a_nodata", "0"};
  QTest::newRow("8-bit gray resampled, no-data 0")
      << "Int32"
      << QStringList{"-ot", "Byte", "-outsize", "50%", "50%", "-r", "average", "-a_nodata", "0"};
}

// Read in its own grid, pixel for pixel, a raster is drawn exactly where GDAL's mask band
// (gdal_translate -b mask) says it has data.
void TstRasterMasks::nativeReadFollowsGdalsMask() {
  QFETCH(QString, type);
  QFETCH(QStringList, translate);
  const QString tag = QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
  const QString grid = dir.filePath(tag + ".asc"), path = dir.filePath(tag + ".tif");
  {
    // Columns 0 to 5 have nothing (0), and so has every seventh cell; the smallest double
    // stands in one cell of the float grid.
    QFile f(grid);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const int W = 24, H = 16;
    QByteArray t = QByteArrayLiteral(
        "ncols 24\nnrows 16\nxllcorner 700000\nyllcorner 7400000\n"
        "cellsize 10\n");
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        QByteArray v = QByteArray::number((x * 37 + y * 11) % 250 + 3);
        if (type == "Float64") v += ".25";
        if (x < 6 || (x + y) % 7 == 0) v = "0";
        if (type == "Float64" && x == 9 && y == 3) v = "4.9406564584124654e-324";
        t += v + (x + 1 < W ? " " : "\n");
      }
    }
    f.write(t);
  }
  const auto made =
      RunTool::run("gdal_translate", QStringList{"-q", "--config", "AAIGRID_DATATYPE", type, "-of",
                                                 "GTiff", "-a_srs", "EPSG:31982"} +
                                         translate + QStringList{grid, path});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  const QString maskFile = dir.filePath(tag + "_mask.raw");
  const auto m =
      RunTool::run("gdal_translate", {"-q", "-b", "mask", "-of", "ENVI", path, maskFile});
  QVERIFY2(m.exitCode == 0, m.err.constData());
  QFile mf(maskFile);
  QVERIFY(mf.open(QIODevice::ReadOnly));
  const QByteArray mask = mf.readAll();
  RasterReader r(path, 31982);
  QVERIFY2(r.ok, qPrintable(r.error));
  QVERIFY(!r.warped);
  QCOMPARE(mask.size(), r.width * r.height);
  const QImage img = r.read(r.bounds, QSize(r.width, r.height));
  QVERIFY2(r.readError.isEmpty(), qPrintable(r.readError));
  int off = 0, masked = 0;
  QString first;
  for (int i = 0; i < mask.size(); ++i) {
    const int want = uchar(mask[i]), got = qAlpha(img.pixel(i % r.width, i / r.width));
    masked += want == 0;
    if (got != want && first.isEmpty())
      first = QStringLiteral("(%1,%2) alpha %3, mask %4")
                  .arg(i % r.width)
                  .arg(i / r.width)
                  .arg(got)
                  .arg(want);
    off += got != want;
  }
  QVERIFY(masked > 0);
  QVERIFY2(off == 0, qPrintable(QStringLiteral("%1 of %2 pixels (%3 masked) off; first %4")
                                    .arg(off)
                                    .arg(mask.size())
                                    .arg(masked)
                                    .arg(first)));
}

QTEST_GUILESS_MAIN(TstRasterMasks)
#include "tst_raster_masks.moc"
