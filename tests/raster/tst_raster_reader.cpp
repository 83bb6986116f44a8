// RasterReader against gdalwarp of the same windows, its refusals of bad input,
// its colouring rules and the reader pool.
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <cmath>

#include "RasterTestUtil.h"
#include "raster/Gdal.h"
#include "raster/RasterReader.h"

using namespace RasterTestUtil;

namespace {
// A little-endian GeoTIFF header claiming an absurd size, with one tiny strip.
QByteArray hugeTiff(quint32 side) {
  // The length is passed explicitly because the signature ends in a NUL byte, which a plain C
  // string constructor would drop.
  QByteArray b("II*\0", 4);
  auto u16 = [&](quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
  // Both writers put the low byte first, as the II signature announces: u16(258) appends 02 01.
  auto u32 = [&](quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
  };
  u32(8);
  const int n = 10;
  u16(n);
  // Offset of the first byte after the directory: 8 header bytes, a 2-byte count, ten 12-byte
  // entries and a 4-byte link give 134. An added entry must be counted in n, or the offsets below
  // point into the directory.
  const quint32 data = 8 + 2 + n * 12 + 4;
  // A 16-bit value can go through u32 because in little-endian order its two bytes come first in
  // the field, where TIFF keeps short values.
  auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
    u16(tag);
    u16(type);
    u32(count);
    u32(value);
  };
  // TIFF orders directory entries by ascending tag, so a new one belongs at its sorted place.
  entry(256, 4, 1, side);
  entry(257, 4, 1, side);
  entry(258, 3, 1, 8);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, 1);
  // The strip sits behind 24 bytes of pixel scale and 48 of tie point: 134 + 72 = 206.
  entry(273, 4, 1, data + 72);
  entry(278, 4, 1, 1);
  entry(279, 4, 1, 16);
  entry(33550, 12, 3, data);       // pixel scale
  entry(33922, 12, 6, data + 24);  // tie point
  // A zero link ends the chain of directories.
  u32(0);
  // Pixel (0, 0) is tied to 500000, 7400000 with pixels of one unit; the windows read in
  // hugeTiffDoesNotCrash start from that corner.
  const double scale[3] = {1, 1, 0}, tie[6] = {0, 0, 0, 500000, 7400000, 0};
  b.append(reinterpret_cast<const char*>(scale), 24);
  b.append(reinterpret_cast<const char*>(tie), 48);
  b.append(QByteArray(16, '\x7f'));
  return b;
}

// Fraction of the pixels whose three colours all lie within tol of the oracle's. The oracle holds
// whole planes one after the other, red, green, blue: for 400 x 275 the green plane starts at byte
// 110000.
double shareWithin(const QImage& img, const QByteArray& bsq, int tol) {
  const int W = img.width(), H = img.height();
  // A failed or short oracle counts as no agreement instead of being read past its end.
  if (bsq.size() < W * H * 3) return 0;
  int good = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const QRgb p = img.pixel(x, y);
      const int o[3] = {uchar(bsq[y * W + x]), uchar(bsq[W * H + y * W + x]),
                        uchar(bsq[2 * W * H + y * W + x])};
      // A pixel that is not fully opaque is a miss even when its colours match, so a window
      // reaching outside the image lowers the share.
      if (std::abs(qRed(p) - o[0]) <= tol && std::abs(qGreen(p) - o[1]) <= tol &&
          std::abs(qBlue(p) - o[2]) <= tol && qAlpha(p) == 255)
        ++good;
    }
  return double(good) / (W * H);
}
}  // namespace

// Qt Test runs initTestCase first and skips the rest if it fails, so the other slots can count on
// both shared rasters. They only read those; a test that needs a damaged or unusual file makes its
// own in dir, which is deleted with the object.
class TstRasterReader : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // The two files are in neighbouring UTM zones, 31982 (zone 22) for rgb and 31983 (zone 23) for
  // dem, so opening either with the other's code forces a reprojection.
  QString rgb, dem;

 private slots:
  void initTestCase();
  void rgbMatchesGdalwarp_data();
  void rgbMatchesGdalwarp();
  void demMatchesGdalwarp();
  void outsideAndHalfOverlap();
  void refusals_data();
  void refusals();
  void hugeTiffDoesNotCrash();
  void noProjectionThenAssumed();
  void alphaBorder();
  void elevationColouring();
  void bandRequestChecked();
  void poolLendsDistinctReaders();
};

void TstRasterReader::initTestCase() {
  QVERIFY(dir.isValid());
  QVERIFY(Gdal::available());
  rgb = dir.filePath("rgb.tif");
  dem = dir.filePath("dem.tif");
  // The corner given is the north-western one: 2000 x 1500 pixels of 1 m cover 800000 to 802000
  // east and 7448500 to 7450000 north. Windows elsewhere in the tests depend on these numbers.
  QVERIFY(make("rgb", rgb, 2000, 1500, 31982, 800000, 7450000, 1.0, {"overviews"}));
  QVERIFY(make("dem", dem, 600, 500, 31983, 300000, 7400000, 5.0, {"hole"}));
}

void TstRasterReader::rgbMatchesGdalwarp_data() {
  QTest::addColumn<int>("epsg");
  QTest::addColumn<QRectF>("area");
  QTest::addColumn<QSize>("size");
  // The native rows differ in ground size per output pixel: 1600 m over 400 pixels is 4 m, 100 m
  // over 400 is 0.25 m, and the last is exactly 1 m.
  QTest::newRow("native, reduced")
      << 31982 << QRectF(800200, 7448700, 1600, 1100) << QSize(400, 275);
  QTest::newRow("native, enlarged")
      << 31982 << QRectF(800513.3, 7449011.7, 100, 80) << QSize(400, 320);
  QTest::newRow("native, 1:1") << 31982 << QRectF(800100, 7448600, 300, 200) << QSize(300, 200);
  // The null area tells the test to derive the window from the reprojected bounds, which are known
  // only once the reader is open.
  QTest::newRow("other zone") << 31983 << QRectF() << QSize(300, 240);
}

// Opens the file in the row's system, reads one window, and has gdalwarp produce the same window
// as raw bytes to compare with.
void TstRasterReader::rgbMatchesGdalwarp() {
  QFETCH(int, epsg);
  QFETCH(QRectF, area);
  QFETCH(QSize, size);
  RasterReader r(rgb, epsg);
  QVERIFY2(r.ok, qPrintable(r.error));
  QCOMPARE(r.bandUse, epsg == 31982 ? 3 : 4);  // the warp adds the alpha of its footprint
  QCOMPARE(r.bandCount, 3);
  QVERIFY(r.hasOverviews);
  if (area.isNull()) {
    QVERIFY(r.warped);
    QCOMPARE(r.sourceEpsg, 31982);
    const QRectF b = r.bounds;
    // The middle 40 % of each side keeps clear of the corners of the bounding box, which the
    // tilted footprint of a reprojected image leaves empty.
    area = QRectF(b.x() + b.width() * 0.3, b.y() + b.height() * 0.3, b.width() * 0.4,
                  b.height() * 0.4);
  }
  const QImage img = r.read(area, size);
  QCOMPARE(img.size(), size);
  QVERIFY(r.readError.isEmpty());
  const QByteArray oracle =
      warp(rgb, area, size.width(), size.height(), epsg == 31982 ? 0 : epsg, "Byte", dir.path());
  QVERIFY(!oracle.isEmpty());
  // Two levels of tolerance and 1 % of misses absorb resampling differences: of the 72000 pixels
  // of a 300 x 240 picture, 720 may differ.
  const double share = shareWithin(img, oracle, 2);
  QVERIFY2(share >= 0.99, qPrintable(QString::number(share)));
}

// Compares elevations as floats, not colours, so both the values and the position of the missing
// data are checked.
void TstRasterReader::demMatchesGdalwarp() {
  RasterReader r(dem, 31982);  // reprojected from zone 23 into zone 22
  QVERIFY2(r.ok, qPrintable(r.error));
  QVERIFY(r.elevation && r.warped && !r.byteData);
  const QRectF b = r.bounds;
  const QRectF area(b.x() + b.width() * 0.25, b.y() + b.height() * 0.25, b.width() * 0.5,
                    b.height() * 0.5);
  const QSize size(200, 160);
  QVector<QVector<float>> bands;
  QString e;
  QVERIFY2(r.readBands(area, size, {1}, &bands, &e), qPrintable(e));
  const QVector<float> o = asFloats(warp(dem, area, 200, 160, 31982, "Float32", dir.path()));
  // Also guards the loop: an oracle that failed or came back short stops the test before anything
  // is indexed.
  QCOMPARE(o.size(), 200 * 160);
  int good = 0, holes = 0;
  for (int i = 0; i < o.size(); ++i) {
    const float v = bands[0][i];
    // Where either side lacks data the pixel is good only if both do. These cases must leave the
    // loop here, because a difference with NaN or -9999 would say nothing about the elevation.
    if (o[i] == -9999.0f || std::isnan(v)) {
      holes += std::isnan(v) ? 1 : 0;
      if (std::isnan(v) == (o[i] == -9999.0f)) ++good;
      continue;
    }
    if (std::abs(v - o[i]) <= 3.0f) ++good;  // 1% of the 300 m relief
  }
  QVERIFY(holes > 0);  // the no-data hole comes back as NaN
  QVERIFY2(good >= 0.99 * o.size(), qPrintable(QString::number(good)));
}

// An area without any overlap is a valid request, answered with a transparent picture or NaN
// values of the size asked, not an error.
void TstRasterReader::outsideAndHalfOverlap() {
  RasterReader r(rgb, 31982);
  QVERIFY(r.ok);
  const QImage out = r.read(QRectF(0, 0, 100, 100), QSize(50, 50));
  QCOMPARE(out.size(), QSize(50, 50));
  for (int y = 0; y < 50; y += 7)
    for (int x = 0; x < 50; x += 7) QCOMPARE(qAlpha(out.pixel(x, y)), 0);
  QVector<QVector<float>> v;
  QVERIFY(r.readBands(QRectF(0, 0, 100, 100), QSize(10, 10), {1, 2}, &v));
  QCOMPARE(v.size(), 2);
  QVERIFY(std::isnan(v[0][0]) && std::isnan(v[1][99]));
  // The western half of this area lies outside the raster (which starts at 800000).
  const QImage half = r.read(QRectF(799900, 7449000, 200, 100), QSize(200, 100));
  QCOMPARE(qAlpha(half.pixel(50, 50)), 0);
  QCOMPARE(qAlpha(half.pixel(99, 50)), 0);
  // At 1 m per pixel column 100 begins exactly at 800000, so columns 99 and 100 pin the edge to
  // the pixel; a shift of one column fails.
  QCOMPARE(qAlpha(half.pixel(100, 50)), 255);
  QCOMPARE(qAlpha(half.pixel(199, 50)), 255);
}

// Each row gives a kind, which refusals() turns into a file or uses directly as the path, and the
// beginning of the expected error. Messages ending in a colon leave out the detail that follows.
void TstRasterReader::refusals_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("message");
  QTest::newRow("no georeference")
      << "nogeo"
      << "A imagem não tem coordenadas (não é um GeoTIFF georreferenciado).";
  QTest::newRow("rotated") << "rotated"
                           << "Imagem com rotação no georreferenciamento (não suportada).";
  // Grids whose pixel size divides every window into infinities (made by gdal_edit).
  const QString badGrid =
      "Georreferenciamento inválido: o tamanho do pixel da imagem é zero, quase zero ou não é um "
      "número.";
  // The four numbers are the left, top, right and bottom given to gdal_edit for a 40 x 30 image.
  // Here 0.00000004 / 40 and 0.00000003 / 30 make pixels of about 1e-9.
  QTest::newRow("pixel next to zero")
      << "ullr 700000 7400000.00000003 700000.00000004 7400000" << badGrid;
  // 4e-309 / 40 is 1e-310, a subnormal double: not zero, so a plain comparison with zero would let
  // it through.
  QTest::newRow("pixel below the normal doubles") << "ullr 0 3e-309 4e-309 0" << badGrid;
  QTest::newRow("pixel height not a number") << "ullr 700000 nan 700040 7400000" << badGrid;
  QTest::newRow("pixel width not a number") << "ullr nan 7400030 700040 7400000" << badGrid;
  QTest::newRow("truncated") << "truncated"
                             << "Não foi possível abrir a imagem: ";
  QTest::newRow("missing") << "missing"
                           << "Não foi possível abrir a imagem: ";
  QTest::newRow("descriptor to local file")
      << "<GDAL_WMS><Service name=\"TMS\"><ServerUrl>file:///etc/passwd</ServerUrl></Service>"
         "<DataWindow><UpperLeftX>0</UpperLeftX></DataWindow></GDAL_WMS>"
      << "Não foi possível conectar na camada online: ";
  QTest::newRow("vrt of a local file")
      << "<VRTDataset rasterXSize=\"10\" rasterYSize=\"10\"><VRTRasterBand dataType=\"Byte\" "
         "band=\"1\">"
         "<SimpleSource><SourceFilename relativeToVRT=\"0\">/etc/passwd</SourceFilename>"
         "</SimpleSource></VRTRasterBand></VRTDataset>"
      << "Não foi possível conectar na camada online: ";
  QTest::newRow("cache elsewhere, unknown element")
      << "<GDAL_WMS><Service name=\"WMS\"><ServerUrl>http://127.0.0.1:1/</ServerUrl></Service>"
         "<Cache><Path>/tmp/x</Path><Unique>false</Unique></Cache></GDAL_WMS>"
      << "Não foi possível conectar na camada online: ";
  QTest::newRow("connection string") << "WMS:http://127.0.0.1:1/wms"
                                     << "Não foi possível conectar na camada online: ";
  // This one is expected to fail as an image file, with the other message, unlike the descriptors
  // and the connection string around it.
  QTest::newRow("vsi prefix") << "/vsicurl/http://127.0.0.1:1/a.tif"
                              << "Não foi possível abrir a imagem: ";
  QTest::newRow("entity")
      << "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><GDAL_WMS>&e;</GDAL_WMS>"
      << "Não foi possível conectar na camada online: ";
}

// Builds the input the kind asks for, then checks the refusal, its message, and that a refused
// reader still answers read().
void TstRasterReader::refusals() {
  QFETCH(QString, kind);
  QFETCH(QString, message);
  QString path;
  if (kind == "nogeo" || kind == "rotated") {
    path = dir.filePath(kind + ".tif");
    QVERIFY(make(kind, path, 64, 64, 31982, 800000, 7450000, 1.0));
  } else if (kind == "truncated") {
    path = dir.filePath("truncated.tif");
    // The cut is made on a copy because later tests still need rgb whole.
    QFile::copy(rgb, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(300));
  } else if (kind == "missing") {
    path = dir.filePath("missing.tif");
  } else if (kind.startsWith("ullr ")) {
    // Named after the row, so the rows of this kind do not share a file.
    path = dir.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + ".tif");
    // Starts from a valid grid of 1 m pixels (40 x 30 over 40 m x 30 m); only the gdal_edit step
    // below spoils it, so the refusal can be put down to the grid.
    QCOMPARE(RunTool::run("gdal_create",
                          {"-q", "-of", "GTiff", "-outsize", "40", "30", "-burn", "7", "-a_srs",
                           "EPSG:31982", "-a_ullr", "700000", "7400030", "700040", "7400000", path})
                 .exitCode,
             0);
    // mid(5) drops the "ullr " prefix and leaves the four numbers as separate arguments.
    QCOMPARE(RunTool::run("gdal_edit.py",
                          QStringList{"-a_ullr"} + kind.mid(5).split(' ') + QStringList{path})
                 .exitCode,
             0);
  } else {
    // Descriptors, connection strings and prefixed paths go to the reader as they are.
    path = kind;
  }
  RasterReader r(path, 31982);
  QVERIFY(!r.ok);
  QVERIFY2(r.error.startsWith(message), qPrintable(r.error));
  // Callers get a picture of the requested size even from a reader that is not ok, also for
  // whatever bounds it reports.
  QCOMPARE(r.read(QRectF(0, 0, 1, 1), QSize(4, 4)).size(), QSize(4, 4));
  QCOMPARE(r.read(r.bounds, QSize(24, 16)).size(), QSize(24, 16));
}

void TstRasterReader::hugeTiffDoesNotCrash() {
  // Beyond what GDAL takes: refused with our sentence.
  const QString p = dir.filePath("huge.tif");
  QFile f(p);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(hugeTiff(0xFFFFFFFFu));
  // Closing flushes the buffered bytes; the reader opens the file by name and would otherwise find
  // it incomplete.
  f.close();
  RasterReader r(p, 0);
  QVERIFY(!r.ok);
  QVERIFY2(r.error.startsWith("Não foi possível abrir a imagem: "), qPrintable(r.error));
  // Two billion pixels a side with one tiny strip: opens, and reads without crashing.
  const QString q = dir.filePath("huge2.tif");
  QFile g(q);
  QVERIFY(g.open(QIODevice::WriteOnly));
  // 2000000000 still fits a signed 32-bit integer, whose limit is 2147483647; 0xFFFFFFFF above
  // does not.
  g.write(hugeTiff(2000000000u));
  g.close();
  RasterReader big(q, 0);
  // Refusing this file is accepted too, provided there is a message; the point is that nothing
  // crashes.
  if (!big.ok) {
    QVERIFY(!big.error.isEmpty());
    return;
  }
  const QImage img = big.read(QRectF(500000, 7399000, 1000, 1000), QSize(64, 64));
  QCOMPARE(img.size(), QSize(64, 64));
  QVector<QVector<float>> v;
  QString e;
  // The result is deliberately not checked, as the strip data is missing for nearly all rows; only
  // the one list per requested band is required.
  big.readBands(QRectF(500000, 7399000, 1000, 1000), QSize(8, 8), {1}, &v, &e);
  QCOMPARE(v.size(), 1);
}

void TstRasterReader::noProjectionThenAssumed() {
  const QString p = dir.filePath("noproj.tif");
  QVERIFY(make("noproj", p, 100, 100, 0, 800000, 7450000, 1.0));
  {
    RasterReader r(p, 31983);
    QVERIFY(r.ok);
    QVERIFY(!r.warped);
    QCOMPARE(
        r.crsName,
        QString(
            "sem sistema de coordenadas (usando as coordenadas do arquivo como E/N do desenho)"));
    // The y of bounds is the southern edge: 7450000 less 100 rows of 1 m.
    QCOMPARE(r.bounds, QRectF(800000, 7449900, 100, 100));
  }
  // The assumption is stored by path and read when a reader opens, hence the new reader below.
  Gdal::setAssumedEpsg(p, 31982);
  RasterReader r(p, 31983);
  QVERIFY(r.ok);
  QVERIFY(r.warped);
  QCOMPARE(r.sourceEpsg, 31982);
  QVERIFY(r.bounds.x() < 300000);  // now in zone 23 coordinates
  // Clears the assumption, which outlives the readers and would otherwise stay attached to this
  // path.
  Gdal::setAssumedEpsg(p, 0);
}

void TstRasterReader::alphaBorder() {
  const QString p8 = dir.filePath("rgba.tif"), p16 = dir.filePath("rgba16.tif");
  QVERIFY(make("rgba", p8, 100, 100, 31982, 800000, 7450000, 1.0));
  QVERIFY(make("rgba16", p16, 100, 100, 31982, 800000, 7450000, 1.0));
  RasterReader r8(p8, 31982), r16(p16, 31982);
  QVERIFY(r8.ok && r16.ok);
  QVERIFY(r8.hasAlpha && r16.hasAlpha);
  QCOMPARE(r8.bandUse, 4);
  // The whole raster at 1 m per pixel, so picture and raster pixels coincide.
  const QRectF all(800000, 7449900, 100, 100);
  const QImage a = r8.read(all, QSize(100, 100)), b = r16.read(all, QSize(100, 100));
  QCOMPARE(qAlpha(a.pixel(2, 50)), 0);
  QCOMPARE(qAlpha(a.pixel(50, 2)), 0);
  QCOMPARE(qAlpha(a.pixel(50, 50)), 255);
  QCOMPARE(qAlpha(b.pixel(2, 50)), 255);
  QCOMPARE(qAlpha(b.pixel(50, 2)), 0);  // the alpha of deeper data counts as well
}

// Checks which missing-data values turn transparent, then that the colour ramp runs from blue at
// the lowest elevation to red at the highest.
void TstRasterReader::elevationColouring() {
  const QString p = dir.filePath("dem16.tif");
  QVERIFY(make("dem16", p, 100, 100, 31982, 800000, 7450000, 1.0));
  RasterReader r(p, 31982);
  QVERIFY(r.ok && r.elevation);
  const QImage img = r.read(QRectF(800000, 7449900, 100, 100), QSize(100, 100));
  QCOMPARE(qAlpha(img.pixel(50, 2)), 0);     // -32768 without declared no-data
  QCOMPARE(qAlpha(img.pixel(50, 97)), 255);  // -9999 is coloured unless declared
  RasterReader f(dem, 31983);
  QVERIFY(f.ok);
  // The full extent of dem, 3000 m x 2500 m at 25 m per pixel. Values and colours are read with
  // the same area and size so that their positions match.
  const QRectF area(300000, 7397500, 3000, 2500);
  QVector<QVector<float>> v;
  QVERIFY(f.readBands(area, QSize(120, 100), {1}, &v));
  const QImage c = f.read(area, QSize(120, 100));
  int lo = -1, hi = -1;
  for (int i = 0; i < v[0].size(); ++i) {
    // A NaN taken as the first lo or hi would stay there, since comparisons with it are false.
    if (std::isnan(v[0][i])) continue;
    if (lo < 0 || v[0][i] < v[0][lo]) lo = i;
    if (hi < 0 || v[0][i] > v[0][hi]) hi = i;
  }
  // Values are stored row by row, 120 to a row: index 1325 is column 5 of row 11.
  const QRgb low = c.pixel(lo % 120, lo / 120), high = c.pixel(hi % 120, hi / 120);
  QVERIFY(qBlue(low) > qRed(low));
  QVERIFY(qRed(high) > qBlue(high));
}

void TstRasterReader::bandRequestChecked() {
  RasterReader r(rgb, 31982);
  QString e;
  QVector<QVector<float>> v;
  QVERIFY(!r.readBands(QRectF(800000, 7449000, 10, 10), QSize(5, 5), {1, 5}, &v, &e));
  QCOMPARE(e, QString("a imagem tem 3 banda(s); a banda 5 não existe"));
  // A refused request still leaves one list per requested band.
  QCOMPARE(v.size(), 2);
  QVERIFY(!r.readBands(QRectF(800000, 7449000, 10, 10), QSize(0, 5), {1}, &v, &e));
  QCOMPARE(e, QString("trecho vazio"));
}

// Five threads hold a reader of the same file at once; the live count is then followed as the
// readers come back, are lent again, and the pool is cleared. Counts are relative to base because
// readers may be alive elsewhere.
void TstRasterReader::poolLendsDistinctReaders() {
  // Drops idle readers left by earlier tests, which would otherwise be lent here without raising
  // the count.
  RasterReader::clearPool();
  const int base = RasterReader::liveReaders();
  // got reports that a thread has its reader; go keeps it lent until the counts are taken. Without
  // go, an early thread could return its reader for a later one to reuse, and fewer than five
  // would be seen.
  QSemaphore got, go;
  QList<QThread*> threads;
  QAtomicInt okCount;
  QList<RasterReader*> seen;
  QMutex seenMutex;
  for (int i = 0; i < 5; ++i) {
    threads << QThread::create([&] {
      auto r = RasterReader::shared(rgb, 31983);
      if (r->ok && !r->read(QRectF(r->bounds.center(), QSizeF(50, 50)), QSize(32, 32)).isNull())
        okCount.ref();
      {
        QMutexLocker l(&seenMutex);
        seen << r.get();
      }
      got.release();
      go.acquire();
    });
    threads.last()->start();
  }
  got.acquire(5);
  QCOMPARE(RasterReader::liveReaders() - base, 5);
  QCOMPARE(QSet<RasterReader*>(seen.begin(), seen.end()).size(), 5);
  go.release(5);
  for (QThread* t : threads) {
    // The reader goes back when the thread's function ends, so the count below is settled only
    // after every wait.
    t->wait();
    delete t;
  }
  QCOMPARE(okCount.loadRelaxed(), 5);
  QCOMPARE(RasterReader::liveReaders() - base, 4);  // the fifth one back is closed
  {
    auto again = RasterReader::shared(rgb, 31983);
    QCOMPARE(RasterReader::liveReaders() - base, 4);  // lent from the pool
    // Of the four, one is lent and three idle: clearing closes the idle ones and leaves the lent
    // one usable.
    RasterReader::clearPool();
    QCOMPARE(RasterReader::liveReaders() - base, 1);
  }
  QCOMPARE(RasterReader::liveReaders() - base, 0);  // lent before the clear: closed on return
}

QTEST_GUILESS_MAIN(TstRasterReader)
#include "tst_raster_reader.moc"
