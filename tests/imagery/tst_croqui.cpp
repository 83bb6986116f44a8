// Location-sketch pictures against a stand-in map service on 127.0.0.1: request sizes, the
// fit to the box, the perimeter drawn over it, the disk cache, retries at smaller sizes,
// refusals, error bodies, the size cap and the cache trimming; the fitted picture against
// gdalwarp of the exact box, with the answers rendered by GDAL from a geographic fixture.
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QtTest>

#include <cmath>

#include <signal.h>
#include <sys/resource.h>

#include "base/MrvdFile.h"
#include "imagery/Croqui.h"
#include "imagery/ImageLinks.h"
#include "tests/common/TimeScale.h"
#include "tests/imagery/MapStandIn.h"
#include "tests/raster/RasterTestUtil.h"

namespace {

// Degrees of a box of the given ground size (m) centred at a latitude, as the sizing reads it.
QRectF boxOfMetres(double east, double north, double latitude) {
  // Turns metres into degrees at 111320 m to the degree, the longitude side also divided by the
  // cosine of the latitude. At the equator 100 m is 0.000898 degrees either way; at 23.5 S the
  // same 100 m spans about 0.00098 degrees of longitude.
  const double h = north / 111320.0;
  const double w = east / (std::cos(latitude * M_PI / 180.0) * 111320.0);
  // The rectangle's y is the latitude, so top() is the southern edge and bottom() the northern
  // one. Left, top, right, bottom therefore reads as west, south, east, north, the order in which
  // the address and the scripts take the box.
  return QRectF(-47.0 - w / 2, latitude - h / 2, w, h);
}

// The same box with its edges on the six decimals the request writes, so the service and
// the oracle see one box.
QRectF onSixDecimals(const QRectF& b) {
  // The four edges are rounded, and the width and height then taken from them; rounding a width on
  // its own could put the right edge off the sixth decimal.
  auto r = [](double v) { return std::round(v * 1e6) / 1e6; };
  const double x0 = r(b.left()), y0 = r(b.top()), x1 = r(b.right()), y1 = r(b.bottom());
  return QRectF(x0, y0, x1 - x0, y1 - y0);
}

// A geographic GeoTIFF around the box the service draws for `box` at w x h (the box widened
// to the picture's aspect), one fixture pixel per picture pixel: red grows eastwards, green
// northwards, blue is a sinusoidal grid of 40 pixels' period, so any shift or stretch shows.
const char* kFixture = R"(
import sys, math, numpy as np
from osgeo import gdal, osr
gdal.UseExceptions()
out = sys.argv[1]
x0, y0, x1, y1 = [float(v) for v in sys.argv[2:6]]
w, h = int(sys.argv[6]), int(sys.argv[7])
cx, cy, sx, sy = (x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0
if w / h > sx / sy:
    sx = sy * w / h
else:
    sy = sx * h / w
d = sx / w
nx, ny = int(math.ceil(sx * 1.1 / d)) + 8, int(math.ceil(sy * 1.1 / d)) + 8
left, top = cx - nx * d / 2, cy + ny * d / 2
lon = left + (np.arange(nx) + 0.5) * d
lat = top - (np.arange(ny) + 0.5) * d
period = 40 * d
red = 30 + 200 * (lon - left) / (nx * d)
green = 30 + 200 * (top - lat) / (ny * d)
blue = 128 + 100 * np.outer(np.sin(2 * math.pi * (lat - cy) / period), np.sin(2 * math.pi * (lon - cx) / period))
ds = gdal.GetDriverByName("GTiff").Create(out, nx, ny, 3, gdal.GDT_Byte)
ds.SetGeoTransform((left, d, 0, top, 0, -d))
srs = osr.SpatialReference()
srs.ImportFromEPSG(4326)
ds.SetProjection(srs.ExportToWkt())
for i, band in enumerate((np.broadcast_to(red, (ny, nx)), np.broadcast_to(green[:, None], (ny, nx)), blue)):
    ds.GetRasterBand(i + 1).WriteArray(np.clip(np.rint(band), 0, 255).astype(np.uint8))
ds = None
)";

// The oracle: gdalwarp (python3-gdal) of the fixture into exactly the box at w x h.
const char* kOracle = R"(
import sys
from osgeo import gdal
gdal.UseExceptions()
b = [float(v) for v in sys.argv[3:7]]
mem = gdal.Warp("", sys.argv[1], format="MEM", outputBounds=b, dstSRS="EPSG:4326",
                width=int(sys.argv[7]), height=int(sys.argv[8]), resampleAlg="bilinear")
gdal.GetDriverByName("PNG").CreateCopy(sys.argv[2], mem)
)";

// The export address the service is asked for this box at w x h, written out again here.
QString exportAddress(const QString& base, const QRectF& b, int w, int h) {
  // The text must equal the real request byte for byte, parameter order and six decimals included,
  // because cacheFileOf hashes it: one differing character gives another file name and the cache
  // checks fail.
  return QStringLiteral(
             "%1/arcgis/rest/services/World_Imagery/MapServer/export?bbox=%2,%3,%4,%5&bboxSR=4326"
             "&imageSR=4326&size=%6,%7&format=jpg&f=image")
      .arg(base)
      .arg(b.left(), 0, 'f', 6)
      .arg(b.top(), 0, 'f', 6)
      .arg(b.right(), 0, 'f', 6)
      .arg(b.bottom(), 0, 'f', 6)
      .arg(w)
      .arg(h);
}

// The cache names a picture by the SHA-1 of its address in hexadecimal plus ".img". The size is
// part of the address, so the same box at 2560,1280 and at 1280,640 makes two separate files.
QString cacheFileOf(const QString& address) {
  return QString::fromLatin1(
             QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex()) +
         QStringLiteral(".img");
}

// Lists folders and hidden files too, so that a leftover temporary file or a half-written picture
// shows up in a comparison. Sorted by name, which lets callers compare whole lists.
QStringList cacheEntries() {
  return QDir(Croqui::cacheDir())
      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The picture MapStandIn paints, in the same colour. Callers convert the received image to RGB32
// before comparing, since the pixel format must match as well.
QImage solid(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(20, 120, 40));
  return img;
}

// The box as both Python scripts read it: west, south, east, north. Nine decimals carry edges
// already rounded to six without further loss.
QStringList boxArgs(const QRectF& b) {
  QStringList a;
  for (double v : {b.left(), b.top(), b.right(), b.bottom()}) a << QString::number(v, 'f', 9);
  return a;
}

}  // namespace

// Runs the croqui code against the in-process map server. initTestCase points the two service
// addresses in the settings at it, init clears what the previous case left, and the cases then set
// `mode` or `answerSize`, call fetch and read the result, the logged requests and the cache
// folder.
class TstCroqui : public QObject {
  Q_OBJECT
  MapStandIn server;
  QNetworkAccessManager net;

  // Makes the callback interface blocking: starts the request and runs the event loop until the
  // callback comes. If it does not come in time, the failure is recorded and a default Result
  // returned. `returnedFirst` receives true only when the callback ran after fetchSatelliteImage
  // had returned.
  Croqui::Result fetch(const QRectF& box, const QList<QPointF>& perimeter, Croqui::MapType type,
                       bool* returnedFirst = nullptr) {
    Croqui::Result out;
    bool called = false, returned = false;
    Croqui::fetchSatelliteImage(&net, box, perimeter, type, [&](Croqui::Result r) {
      out = r;
      called = true;
      if (returnedFirst) *returnedFirst = returned;
    });
    // Set only once the call is back, so a callback made from inside the call still reads false.
    returned = true;
    // The macro leaves its function with a bare return on failure, which a function returning a
    // Result cannot do; the lambda gives it a void function to leave.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(called, TimeScale::timeout(20000)); }();
    return out;
  }

 private slots:
  void initTestCase() {
    // No port is given, so the system picks a free one; the addresses below can be built only
    // after listening has started.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    MrvdFile::settings()->setValue(QStringLiteral("Imagens/arcgisBase"), base);
    MrvdFile::settings()->setValue(QStringLiteral("Imagens/datageoBase"), base);
  }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

  // Runs before each case and each data row, so a shortened time limit, a server mode or a cached
  // picture does not carry over, and request counts start from zero.
  void init() {
    TempoImagens::setFator(1);
    // An empty path would make QDir stand for the working directory, and the recursive removal
    // would then delete that.
    if (!Croqui::cacheDir().isEmpty()) QDir(Croqui::cacheDir()).removeRecursively();
    server.mode = QStringLiteral("image");
    server.answerSize = QSize();
    server.requests.clear();
    server.userAgents.clear();
  }

  void requestSizes_data() {
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // 100 m in 333 pixels is 0.3 m to the pixel, the scale that also gives 200 pixels for 60 m and
    // 1000 for 300 m in the cases below.
    QTest::newRow("100 m square on the equator") << boxOfMetres(100, 100, 0) << 333 << 333;
    // At 0.3 m this box would take 33333 pixels across; 2560 is expected on the longer side
    // instead, with the 2:1 shape kept.
    QTest::newRow("10 km x 5 km") << boxOfMetres(10000, 5000, 0) << 2560 << 1280;
    QTest::newRow("1 km x 4 km") << boxOfMetres(1000, 4000, 0) << 640 << 2560;
    // Keeping the shape within 2560 would leave about 5 pixels of width. The narrow side is
    // expected at 64 instead, so the picture no longer has the box's aspect and the fit has more
    // to cut away.
    QTest::newRow("10 m x 5 km") << boxOfMetres(10, 5000, 0) << 64 << 1333;
    // A square in degrees is not one on the ground: 0.01 degree is 1113 m northwards but 1021 m
    // eastwards at 23.5 S, and 2560 x cos(23.5) gives 2348.
    QTest::newRow("0.01 degree at 23.5 S") << QRectF(-47.01, -23.505, 0.01, 0.01) << 2348 << 2560;
  }
  void requestSizes() {
    QFETCH(QRectF, box);
    QFETCH(int, width);
    QFETCH(int, height);
    const Croqui::RequestSize s = Croqui::computeRequestSizePx(box);
    QCOMPARE(s.width, width);
    QCOMPARE(s.height, height);
  }

  // The picture ArcGIS draws is widened to its own aspect; the fit cuts the box back out.
  void fitToBox() {
    // A 1 x 1 box drawn at 2:1 is widened to 2 degrees, from -0.5 to 1.5, so the box itself falls
    // on columns 50 to 149, the yellow ones. The blue on both sides must be cut off.
    QImage drawn(200, 100, QImage::Format_RGB32);
    drawn.fill(Qt::blue);
    for (int y = 0; y < 100; ++y)
      for (int x = 50; x < 150; ++x) drawn.setPixel(x, y, qRgb(255, 255, 0));
    // A 1 x 1 degree box in a 2:1 picture: the box is its middle half.
    const QImage fitted =
        Croqui::ajustarAoBboxEsri(QPixmap::fromImage(drawn), 0, 0, 1, 1).toImage();
    // The cut-out half is stretched back to the full size, so the picture keeps the pixel size
    // that was asked for.
    QCOMPARE(fitted.size(), QSize(200, 100));
    int yellow = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        yellow += qBlue(fitted.pixel(x, y)) < 80 && qRed(fitted.pixel(x, y)) > 200;
    // At least 97 %, that is more than 19400 of the 20000 pixels, must be yellow; the rest leaves
    // room for blue blended in at the two cut edges.
    QVERIFY2(yellow > 0.97 * 200 * 100, qPrintable(QString::number(yellow)));
    // Same aspect, or no box: unchanged.
    QCOMPARE(Croqui::ajustarAoBboxEsri(QPixmap::fromImage(drawn), 0, 0, 2, 1).toImage(), drawn);
    // A box without width has no aspect to compare with, and the picture must come back as it was.
    QCOMPARE(Croqui::ajustarAoBboxEsri(QPixmap::fromImage(drawn), 0, 0, 0, 1).toImage(), drawn);
  }

  void deliveredWithPerimeterAndCached() {
    const QRectF box = boxOfMetres(1000, 500, -23.5);
    // A closed ring along the box's own edges: the fill then covers the whole picture, and the
    // middle pixel can tell whether the overlay was drawn.
    const QList<QPointF> ring{box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft(),
                              box.topLeft()};
    bool afterReturn = false;
    const Croqui::Result r = fetch(box, ring, Croqui::EsriImagery, &afterReturn);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Callers may rely on the callback not running inside the call, whether the picture comes from
    // the network or, further down, from the cache.
    QVERIFY(afterReturn);
    QCOMPARE(r.provider, QStringLiteral("Esri World Imagery"));
    QVERIFY(!r.fromCache);
    const Croqui::RequestSize s = Croqui::computeRequestSizePx(box);
    QCOMPARE(r.image.size(), QSize(s.width, s.height));
    QCOMPARE(r.metersPerPixel, s.groundWidthM / s.width);
    QCOMPARE(server.requests.size(), 1);
    const QUrlQuery q(server.requests.first());
    QCOMPARE(server.requests.first().path(),
             QStringLiteral("/arcgis/rest/services/World_Imagery/MapServer/export"));
    QCOMPARE(q.queryItemValue("bbox"), QStringLiteral("%1,%2,%3,%4")
                                           .arg(box.left(), 0, 'f', 6)
                                           .arg(box.top(), 0, 'f', 6)
                                           .arg(box.right(), 0, 'f', 6)
                                           .arg(box.bottom(), 0, 'f', 6));
    QCOMPARE(q.queryItemValue("format"), QStringLiteral("jpg"));
    // Three parameters checked in one comparison: 4326, 4326 and image joined together.
    QCOMPARE(q.queryItemValue("bboxSR") + q.queryItemValue("imageSR") + q.queryItemValue("f"),
             QStringLiteral("43264326image"));
    QCOMPARE(server.userAgents.value(0), QByteArray("Marvendo/1.0 (georreferenciamento rural)"));
    // The ring covers the whole picture: red fill over green; its outline on the border.
    const QImage img = r.image.toImage();
    const QRgb middle = img.pixel(img.width() / 2, img.height() / 2);
    // The bare picture is (20, 120, 40) here. Red above 80 together with green below 110 can only
    // come from red laid over it.
    QVERIFY2(qRed(middle) > 80 && qGreen(middle) < 110, qPrintable(QString::number(middle, 16)));
    QCOMPARE(QDir(Croqui::cacheDir()).entryList({"*.img"}, QDir::Files).size(), 1);
    // The same request again: from the cache, after the call returned, nothing sent.
    afterReturn = false;
    // The flag was reset first so that the check below cannot pass on the first call's value. The
    // request count must stay at 1, and the picture must equal the first one, perimeter included.
    const Croqui::Result again = fetch(box, ring, Croqui::EsriImagery, &afterReturn);
    QVERIFY(again.ok);
    QVERIFY(again.fromCache);
    QVERIFY(afterReturn);
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(again.image.toImage(), img);
  }

  // The service draws the box widened to the picture's aspect; after the fit the picture must
  // be the exact box, as gdalwarp renders it from the same fixture.
  void fittedEqualsWarpOfTheBox_data() {
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<int>("type");
    // The streets map is asked for as png24, where the imagery is asked for as jpg; lossy
    // compression would use up the 3 levels of tolerance in the comparison.
    QTest::newRow("square 0.01 degree at 23.5 S")
        << QRectF(-47.01, -23.505, 0.01, 0.01) << int(Croqui::EsriStreets);
    QTest::newRow("wide 10 km x 5 km at 23.5 S")
        << boxOfMetres(10000, 5000, -23.5) << int(Croqui::EsriStreets);
    QTest::newRow("tall 1 km x 4 km at 15 S")
        << boxOfMetres(1000, 4000, -15) << int(Croqui::EsriStreets);
    // The request is 64 x 1333, an aspect of 0.048, while the box has 0.002: the service draws 24
    // times the box's width and the fit must keep only that narrow strip.
    QTest::newRow("10 m x 5 km, drawn 24 times wider")
        << boxOfMetres(10, 5000, 0) << int(Croqui::EsriStreets);
  }
  // Builds the fixture with Python, has it served in place of the map service, fetches the box
  // through the real code and compares the result pixel by pixel with gdalwarp's picture of the
  // same box.
  void fittedEqualsWarpOfTheBox() {
    QFETCH(QRectF, box);
    QFETCH(int, type);
    // Without this the request would round the edges by up to 0.0000005 degree while the oracle
    // did not. On the 10 m box, 0.00009 degree wide in 64 pixels, that is a shift of about a third
    // of a pixel.
    box = onSixDecimals(box);
    const Croqui::RequestSize s = Croqui::computeRequestSizePx(box);
    const QString dir = QDir::tempPath() + QStringLiteral("/croqui_warp");
    // Starts from an empty folder, so a fixture or oracle picture of the previous row cannot be
    // compared by mistake.
    QDir(dir).removeRecursively();
    QVERIFY(QDir().mkpath(dir));
    const QString fixture = dir + QStringLiteral("/source.tif");
    const RunTool::Result made =
        RunTool::python(QString::fromLatin1(kFixture),
                        QStringList{fixture} << boxArgs(box) << QString::number(s.width)
                                             << QString::number(s.height));
    QVERIFY2(made.exitCode == 0, made.err.constData());
    RasterTestUtil::StandInServer service(dir, dir + QStringLiteral("/log.txt"));
    QVERIFY(service.port() > 0);
    struct Restore {  // back to the map stand-in, whatever way the case ends
      QString base;
      // A failed check returns from the case at once, and only a destructor still runs then. The
      // old address is read into it before the line below replaces the setting.
      ~Restore() { MrvdFile::settings()->setValue(QStringLiteral("Imagens/arcgisBase"), base); }
    } restore{MrvdFile::settings()->value(QStringLiteral("Imagens/arcgisBase")).toString()};
    MrvdFile::settings()->setValue(QStringLiteral("Imagens/arcgisBase"), service.base());
    // No perimeter is passed, since the overlay would change the pixels being compared.
    const Croqui::Result r = fetch(box, {}, Croqui::MapType(type));
    QVERIFY2(r.ok, qPrintable(r.error));
    // A second request would mean a retry at half the size, and the comparison would no longer be
    // about the size worked out above.
    QCOMPARE(service.requests().size(), 1);
    const QString expectedPath = dir + QStringLiteral("/oracle.png");
    // The oracle gets the box itself, not the widened one the service draws, so a fit that is
    // missing or off by a little shows as differing pixels.
    const RunTool::Result warped = RunTool::python(QString::fromLatin1(kOracle),
                                                   QStringList{fixture, expectedPath}
                                                       << boxArgs(box) << QString::number(s.width)
                                                       << QString::number(s.height));
    QVERIFY2(warped.exitCode == 0, warped.err.constData());
    const QImage expected = QImage(expectedPath).convertToFormat(QImage::Format_RGB32);
    // Both pictures are brought to 32 bits a pixel, as the loop reads their scan lines directly as
    // QRgb.
    const QImage actual = r.image.toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(actual.size(), QSize(s.width, s.height));
    // Must hold before the loop, which takes its bounds from `actual` and would read past the end
    // of a smaller `expected`.
    QCOMPARE(expected.size(), actual.size());
    qint64 close = 0;
    for (int y = 0; y < actual.height(); ++y) {
      const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
      const QRgb* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
      for (int x = 0; x < actual.width(); ++x)
        close += std::abs(qRed(a[x]) - qRed(e[x])) <= 3 &&
                 std::abs(qGreen(a[x]) - qGreen(e[x])) <= 3 &&
                 std::abs(qBlue(a[x]) - qBlue(e[x])) <= 3;
    }
    const double share = double(close) / (double(actual.width()) * actual.height());
    qInfo("%s: %.2f %% of the pixels within 3 levels", QTest::currentDataTag(), 100 * share);
    // Up to 5 % may differ by more than 3 levels, to allow for two different resamplings; on the
    // 64 x 1333 picture that is about 4265 of 85312 pixels.
    QVERIFY2(share >= 0.95, qPrintable(QString::number(100 * share, 'f', 2)));
  }

  void plainPictureStreetsAndOrthophoto() {
    const QRectF box = boxOfMetres(800, 800, -22);
    Croqui::Result r = fetch(box, {box.topLeft()}, Croqui::EsriStreets);
    QVERIFY(r.ok);
    QCOMPARE(r.provider, QStringLiteral("Esri World Street Map"));
    QCOMPARE(QUrlQuery(server.requests.last()).queryItemValue("format"), QStringLiteral("png24"));
    const QImage plain = r.image.toImage();
    QCOMPARE(plain.pixel(plain.width() / 2, plain.height() / 2),
             qRgb(20, 120, 40));  // one point: no overlay
    // The orthophoto: WMS from the portal, never cached.
    for (int i = 0; i < 2; ++i) {
      // Asked twice with the same box: a cached orthophoto would show in the second round as
      // fromCache and as one request too few.
      r = fetch(box, {}, Croqui::SPOrtofoto);
      QVERIFY(r.ok);
      QVERIFY(!r.fromCache);
      QCOMPARE(r.provider, QStringLiteral("Ortofoto EMPLASA 2010 (SP)"));
    }
    // One request for the streets and two for the orthophoto.
    QCOMPARE(server.requests.size(), 3);
    const QUrl wms = server.requests.last();
    QCOMPARE(wms.path(), QStringLiteral("/geoimage/datageoimg/ORTOFOTOS_EMPLASA_2010/ows"));
    const QUrlQuery q(wms);
    QCOMPARE(q.queryItemValue("LAYERS"), QStringLiteral("ORTOFOTOS_EMPLASA_2010"));
    // CRS:84 puts longitude before latitude, the order the box is kept in; in WMS 1.3.0 EPSG:4326
    // has them the other way round.
    QCOMPARE(q.queryItemValue("CRS"), QStringLiteral("CRS:84"));
    QCOMPARE(q.queryItemValue("FORMAT"), QStringLiteral("image/jpeg"));
    QCOMPARE(QDir(Croqui::cacheDir()).entryList({"*.img"}, QDir::Files).size(),
             1);  // the streets picture only
  }

  void retriesAtSmallerSizes_data() {
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QStringList>("sizes");
    // Each attempt halves both sides, and three attempts are the most expected.
    QTest::newRow("10 km x 5 km") << boxOfMetres(10000, 5000, 0)
                                  << QStringList{"2560,1280", "1280,640", "640,320"};
    // 60 m asks for 200 pixels; after 100 the halving stops, as 50 x 50 is not tried.
    QTest::newRow("60 m square") << boxOfMetres(60, 60, 0) << QStringList{"200,200", "100,100"};
  }
  void retriesAtSmallerSizes() {
    QFETCH(QRectF, box);
    QFETCH(QStringList, sizes);
    // The server takes the request and stays quiet, so each attempt ends by its time limit, and
    // that is what leads to the next smaller size.
    server.mode = QStringLiteral("silent");
    TempoImagens::setFator(0.02);  // the 15 s transfer limit becomes 300 ms
    const Croqui::Result r = fetch(box, {}, Croqui::EsriImagery);
    QVERIFY(!r.ok);
    // Only the start is compared, because the rest of the message is the reason the attempt
    // failed.
    QVERIFY2(r.error.startsWith(QStringLiteral("Não foi possível baixar a imagem: ")),
             qPrintable(r.error));
    QStringList asked;
    for (const QUrl& u : server.requests) asked << QUrlQuery(u).queryItemValue("size");
    QCOMPARE(asked, sizes);
    QVERIFY(r.image.isNull());
    QCOMPARE(r.metersPerPixel, 0.0);
    // The provider is filled in even on failure, while the image and the scale stay empty.
    QCOMPARE(r.provider, QStringLiteral("Esri World Imagery"));
  }

  // Each row expects a single request: the server did answer, and an answer that refuses or cannot
  // be used is not asked for again, though this box would have two smaller sizes left to try.
  void refusals_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("requests");
    QTest::newRow("403 at once")
        << "403"
        << "O serviço de imagens de satélite recusou o pedido (HTTP 403 Forbidden). Isso costuma"
        << 1;
    QTest::newRow("xml exception") << "xml"
                                   << "O serviço de mapas recusou o pedido: <?xml version" << 1;
    QTest::newRow("not a picture") << "garbage"
                                   << "A imagem recebida veio corrompida — tenta de novo." << 1;
    // 40 MiB are announced but only 4096 bytes sent, so the refusal has to come from the announced
    // length; waiting for the body would end in a timeout and retries.
    QTest::newRow("over the cap") << "big"
                                  << "resposta do servidor grande demais (limite 32 MB)" << 1;
  }
  void refusals() {
    QFETCH(QString, mode);
    QFETCH(QString, start);
    QFETCH(int, requests);
    server.mode = mode;
    const Croqui::Result r = fetch(boxOfMetres(10000, 5000, 0), {}, Croqui::EsriImagery);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.startsWith(start), qPrintable(r.error));
    if (mode == QLatin1String("xml")) {
      // The first 200 bytes are quoted and lose the two leading spaces, which leaves 198.
      QCOMPARE(r.error.size(), QStringLiteral("O serviço de mapas recusou o pedido: ").size() +
                                   198);  // 200 bytes, trimmed
    }
    QCOMPARE(server.requests.size(), requests);
    // A refused answer must not reach the cache, or the next request would be served from it.
    QVERIFY(QDir(Croqui::cacheDir()).entryList({"*.img"}, QDir::Files).isEmpty());
  }

  // Calls the function directly instead of through fetch, which would run the event loop: here the
  // callback must already have come when the call returns, the opposite of what a delivered
  // picture does.
  void refusedBoxAtOnce() {
    bool called = false;
    Croqui::Result out;
    Croqui::fetchSatelliteImage(&net, QRectF(0, 0, 0, 1), {}, Croqui::EsriImagery,
                                [&](Croqui::Result r) {
                                  out = r;
                                  called = true;
                                });
    QVERIFY(called);
    QCOMPARE(out.error, QStringLiteral("Área inválida para gerar o croqui."));
    called = false;
    // The box is valid this time; the missing network manager alone must lead to the callback at
    // once.
    Croqui::fetchSatelliteImage(nullptr, QRectF(0, 0, 1, 1), {}, Croqui::EsriImagery,
                                [&](Croqui::Result) { called = true; });
    QVERIFY(called);
  }

  // A retry's smaller picture is kept under its own address: the full size is asked of the
  // network again later, and a retry at that smaller size finds it.
  void retryCachedUnderItsOwnAddress() {
    const QRectF box = boxOfMetres(10000, 5000, 0);
    const QString full = exportAddress(base(), box, 2560, 1280),
                  half = exportAddress(base(), box, 1280, 640);
    // The first attempt times out (1.5 s here), the retry is answered.
    server.mode = QStringLiteral("silent-once");
    // At a tenth the 15 s limit is 1.5 s, lengthened again by TimeScale's factor so that the
    // answered retry has time to finish.
    TempoImagens::setFator(0.1 * TimeScale::factor());
    Croqui::Result r = fetch(box, {}, Croqui::EsriImagery);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.image.toImage().convertToFormat(QImage::Format_RGB32), solid(1280, 640));
    // Kept under the full-size name, the 1280 x 640 picture would be served for later full-size
    // requests too.
    QCOMPARE(cacheEntries(), QStringList{cacheFileOf(half)});
    // The full size again: from the network, and then cached under its own address.
    r = fetch(box, {}, Croqui::EsriImagery);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(!r.fromCache);
    QCOMPARE(r.image.toImage().convertToFormat(QImage::Format_RGB32), solid(2560, 1280));
    QCOMPARE(r.metersPerPixel, Croqui::computeRequestSizePx(box).groundWidthM / 2560);
    // The names are hashes, so which comes first cannot be foreseen; the list is sorted to match
    // cacheEntries.
    QStringList both{cacheFileOf(half), cacheFileOf(full)};
    both.sort();
    QCOMPARE(cacheEntries(), both);
    // Without the full-size file, a timed-out first attempt falls back to the half-size one.
    QVERIFY(QFile::remove(Croqui::cacheDir() + QLatin1Char('/') + cacheFileOf(full)));
    server.mode = QStringLiteral("silent-once");
    r = fetch(box, {}, Croqui::EsriImagery);
    QVERIFY2(r.ok, qPrintable(r.error));
    // True although the full size was asked of the network first: each attempt looks for its own
    // address in the cache, and the second one found it.
    QVERIFY(r.fromCache);
    QCOMPARE(r.image.toImage().convertToFormat(QImage::Format_RGB32), solid(1280, 640));
    QStringList asked;
    for (const QUrl& u : server.requests) asked << QUrlQuery(u).queryItemValue("size");
    // The first fetch asked for both sizes, the second for the full one, the third for the full
    // one only, as its half size came from the disk.
    QCOMPARE(asked, (QStringList{"2560,1280", "1280,640", "2560,1280", "2560,1280"}));
  }

  // Without a per-user cache folder nothing is cached, and never in the shared temporary one.
  void noUserCacheNoDiskCache_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("folderNamed");  // a folder is named, but cannot be made
    // A relative XDG_CACHE_HOME is to be ignored by the XDG rules, so no folder is named at all;
    // in the other two rows a folder is named but a plain file stands in its path.
    QTest::newRow("relative location") << "relativo/cache" << false;
    QTest::newRow("below a plain file") << "PLAIN/sub" << true;
    QTest::newRow("a plain file") << "PLAIN" << true;
  }
  void noUserCacheNoDiskCache() {
    QFETCH(QString, location);
    QFETCH(bool, folderNamed);
    const QString plain = QDir::tempPath() + QStringLiteral("/croqui_plain");
    {
      // The block closes the file, so its one byte is on disk before the size is checked at the
      // end.
      QFile f(plain);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("x");
    }
    location.replace(QStringLiteral("PLAIN"), plain);
    const QByteArray before = qgetenv("XDG_CACHE_HOME");
    // qgetenv gives the same empty value for a variable that is unset and one set to nothing; this
    // flag tells which to restore.
    const bool had = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    struct Restore {
      QByteArray value;
      bool had;
      ~Restore() {
        if (had)
          qputenv("XDG_CACHE_HOME", value);
        else
          qunsetenv("XDG_CACHE_HOME");
      }
    } restore{before, had};
    qputenv("XDG_CACHE_HOME", location.toUtf8());
    // Cleared first, so that finding the folder at the end can only mean that this row made it.
    QDir(QDir::tempPath() + QStringLiteral("/Marvendo")).removeRecursively();
    QCOMPARE(Croqui::cacheDir().startsWith(location + QLatin1Char('/')), folderNamed);
    QCOMPARE(Croqui::cacheDir().isEmpty(), !folderNamed);
    const QRectF box = boxOfMetres(300, 300, 0);
    // The second round would come from the cache if the first had managed to store anything.
    for (int i = 0; i < 2; ++i) {
      const Croqui::Result r = fetch(box, {}, Croqui::EsriImagery);
      QVERIFY2(r.ok, qPrintable(r.error));
      QVERIFY(!r.fromCache);
      QCOMPARE(r.image.toImage().convertToFormat(QImage::Format_RGB32), solid(1000, 1000));
    }
    QCOMPARE(server.requests.size(), 2);
    QVERIFY(!QFileInfo::exists(QDir::tempPath() + QStringLiteral("/Marvendo")));
    // The relative location would have been made below the working directory.
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("relativo"))));
    QVERIFY(QFileInfo(plain).isFile());
    // Still one byte: the attempts to make a folder there neither replaced nor wrote to the plain
    // file.
    QCOMPARE(QFileInfo(plain).size(), 1);
  }

  // A cache write that fails leaves no file behind, and the picture still arrives.
  void failedCacheWrite_data() {
    QTest::addColumn<bool>("sizeLimit");
    QTest::newRow("file size limit of 64 bytes") << true;
    QTest::newRow("name taken by a folder") << false;
  }
  // Makes the write of the picture fail in one of two ways and expects the fetch to succeed with
  // no error text, the cache folder looking as it did before.
  void failedCacheWrite() {
    QFETCH(bool, sizeLimit);
    const QRectF box = boxOfMetres(10000, 5000, 0);
    const QString name = cacheFileOf(exportAddress(base(), box, 2560, 1280));
    QVERIFY(QDir().mkpath(Croqui::cacheDir()));
    QStringList expected;
    if (!sizeLimit) {
      // A folder holding exactly the name the picture would get. It is expected in the listing
      // afterwards, since cacheEntries lists folders as well.
      QVERIFY(QDir().mkpath(Croqui::cacheDir() + QLatin1Char('/') + name));
      expected << name;
    }
    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    struct Restore {
      rlimit old;
      bool on;
      // Puts the limit back even when a check ends the case early; otherwise later cases could not
      // write files of more than 64 bytes.
      ~Restore() {
        if (on) setrlimit(RLIMIT_FSIZE, &old);
      }
    } restore{old, sizeLimit};
    if (sizeLimit) {
      // Going over the limit sends SIGXFSZ, which ends the process by default. Ignored, it leaves
      // the write to fail with an error, which is the case wanted here.
      signal(SIGXFSZ, SIG_IGN);
      rlimit small = old;
      // Only the soft limit is lowered. The hard one stays, as an ordinary process could not raise
      // it again.
      small.rlim_cur = 64;
      QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    const Croqui::Result r = fetch(box, {}, Croqui::EsriImagery);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.error, QString());
    QCOMPARE(r.image.toImage().convertToFormat(QImage::Format_RGB32), solid(2560, 1280));
    // Hidden files count here too, so a temporary file left from the failed write would be found.
    QCOMPARE(cacheEntries(), expected);
    if (!sizeLimit) QVERIFY(QFileInfo(Croqui::cacheDir() + QLatin1Char('/') + name).isDir());
  }

  // A picture is decoded only when it declares at most four times the size asked each way.
  void declaredSize_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QSize>("answer");
    QTest::addColumn<QString>("error");
    const QString corrupt = QStringLiteral("A imagem recebida veio corrompida — tenta de novo.");
    QTest::newRow("four times each way") << "image" << QSize(800, 800) << QString();
    QTest::newRow("one pixel wider") << "image" << QSize(801, 800) << corrupt;
    QTest::newRow("one pixel taller") << "image" << QSize(800, 801) << corrupt;
    // The invalid QSize leaves the answer to the mode. The header alone declares ten thousand
    // million pixels, about 40 GB at 4 bytes each, so the size has to be judged before decoding.
    QTest::newRow("bitmap declaring 100000 x 100000") << "bmp" << QSize() << corrupt;
  }
  void declaredSize() {
    QFETCH(QString, mode);
    QFETCH(QSize, answer);
    QFETCH(QString, error);
    server.mode = mode;
    server.answerSize = answer;
    const QRectF box = boxOfMetres(60, 60, 0);  // asks 200 x 200
    const Croqui::Result r = fetch(box, {}, Croqui::EsriImagery);
    QCOMPARE(r.error, error);
    QCOMPARE(r.ok, error.isEmpty());
    // An unusable picture is not asked for again, although 100,100 would be the next size.
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(QUrlQuery(server.requests.first()).queryItemValue("size"), QStringLiteral("200,200"));
    if (error.isEmpty()) {
      // An accepted larger picture is delivered at its own 800 x 800, not reduced to the 200 x 200
      // asked, and is cached under the address that asked for 200,200.
      QCOMPARE(r.image.toImage().convertToFormat(QImage::Format_RGB32), solid(800, 800));
      QCOMPARE(cacheEntries(), QStringList{cacheFileOf(exportAddress(base(), box, 200, 200))});
    } else {
      QVERIFY(r.image.isNull());
      QCOMPARE(r.metersPerPixel, 0.0);
      QCOMPARE(cacheEntries(), QStringList());
    }
  }

  void expiredAndTrimmed() {
    // init has removed the folder, and the files below are written before any fetch could make it.
    QDir().mkpath(Croqui::cacheDir());
    const QString dir = Croqui::cacheDir();
    // 26 files of 20 MiB (520 MiB), the oldest first.
    const QDateTime now = QDateTime::currentDateTime();
    // velho00 is 30 hours old and velho25 five. The limit is 419430400 bytes, 400 MiB, so these
    // files are 120 MiB over it.
    for (int i = 0; i < 26; ++i) {
      QFile f(dir + QStringLiteral("/velho%1.img").arg(i, 2, 10, QLatin1Char('0')));
      QVERIFY(f.open(QIODevice::WriteOnly));
      // Sets the length without writing 20 MiB of data for each file.
      QVERIFY(f.resize(20LL * 1024 * 1024));
      // The time can be set only while the file is open.
      f.setFileTime(now.addSecs(-3600 * (30 - i)), QFileDevice::FileModificationTime);
    }
    // Storing this small picture is what sets off the trimming.
    const Croqui::Result r = fetch(boxOfMetres(300, 300, 0), {}, Croqui::EsriImagery);
    QVERIFY(r.ok);
    qint64 total = 0;
    QStringList kept;
    for (const QFileInfo& f : QDir(dir).entryInfoList({"*.img"}, QDir::Files)) {
      total += f.size();
      kept << f.fileName();
    }
    QVERIFY2(total <= 419430400, qPrintable(QString::number(total)));
    // Not trimmed further than needed. Six files less would leave 400 MiB plus the new picture,
    // just over; the seventh brings it to 380 MiB plus the picture, which is still above this
    // bound.
    QVERIFY(total > 419430400 - 20LL * 1024 * 1024);
    QVERIFY(!kept.contains("velho00.img") && kept.contains("velho25.img"));
    // A file older than 90 days is deleted when looked up and the picture downloaded.
    const int before = int(server.requests.size());
    const QRectF box = boxOfMetres(400, 400, 0);
    QVERIFY(fetch(box, {}, Croqui::EsriImagery).ok);
    for (const QFileInfo& f : QDir(dir).entryInfoList({"*.img"}, QDir::Files)) {
      // Ages only the downloaded pictures, the one for 400 m among them.
      if (f.fileName().startsWith("velho")) continue;
      QFile g(f.absoluteFilePath());
      // ReadWrite keeps the content; WriteOnly would empty the file, and the test would no longer
      // be about age alone.
      QVERIFY(g.open(QIODevice::ReadWrite));
      g.setFileTime(now.addDays(-91), QFileDevice::FileModificationTime);
    }
    const Croqui::Result fresh = fetch(box, {}, Croqui::EsriImagery);
    QVERIFY(fresh.ok);
    QVERIFY(!fresh.fromCache);
    // One request for the first download of the 400 m box and one after its file had expired.
    QVERIFY(server.requests.size() >= before + 2);
  }
};

// Supplies main with an application object, which QPixmap needs, and runs the private slots as
// cases. The moc file is included because the Q_OBJECT class is defined in this source, not in a
// header.
QTEST_MAIN(TstCroqui)
#include "tst_croqui.moc"
