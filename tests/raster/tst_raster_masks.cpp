// What a raster has nothing for is transparent: the footprint of a reprojected image,
// no-data values, internal masks and palette entries, each pixel against gdalwarp
// -dstalpha (with gdal_translate -expand rgba for palettes) on rasters made with GDAL.
#include <QtTest>
#include <cmath>

#include "RasterTestUtil.h"
#include "raster/Gdal.h"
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
};

QString TstRasterMasks::made(const QString& kind, int epsg, double x0, double y0, double px,
                             const QStringList& extra, int w, int h) {
  const QString path =
      dir.filePath(QStringLiteral("%1_%2_%3.tif").arg(kind).arg(epsg).arg(extra.join('_')));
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
  const QByteArray o = oracle(oracleSource, r, drawingEpsg == srcEpsg ? 0 : drawingEpsg,
                              prepare == "expand", "Byte", dir.path());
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

QTEST_GUILESS_MAIN(TstRasterMasks)
#include "tst_raster_masks.moc"
