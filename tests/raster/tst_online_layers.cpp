// Online layers end to end against a stand-in server on 127.0.0.1: tiles made
// with gdal2tiles, capabilities documents, empty, refused and slow answers.
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <atomic>

#include "../common/TimeScale.h"
#include "RasterTestUtil.h"
#include "raster/Gdal.h"
#include "raster/OnlineCaps.h"
#include "raster/RasterReader.h"
#include "raster/TurnLock.h"
#include "tests/common/TimeScale.h"

using namespace RasterTestUtil;

namespace {
// The margin around kInner is 200 m on every side, so reads of the inner area stay clear of the
// edges of the described one.
const QRectF kArea(330000, 7395000, 1000, 800);  // zone 23 south, inside the source raster
const QRectF kInner(330200, 7395200, 600, 400);
// 600 x 400 m on 120 x 80 pixels is 5 m a pixel in both directions, so nothing is stretched.
const QSize kSize(120, 80);

// Blocks in a local event loop until the reply finishes or the time limit passes. A late or failed
// reply returns whatever arrived, possibly nothing, and callers notice through the parsed
// document.
QByteArray fetch(const QString& url) {
  QNetworkAccessManager nam;
  QNetworkReply* r = nam.get(QNetworkRequest(QUrl(url)));
  QEventLoop loop;
  QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(TimeScale::timeout(10000), &loop, &QEventLoop::quit);
  loop.exec();
  const QByteArray b = r->readAll();
  r->deleteLater();
  return b;
}

// Share of pixels that are opaque in both images and differ by at most tol in each colour. A
// transparent pixel counts as a miss, so a blank image scores 0. Both images must have the same
// size. An empty one gives 0/0, which is not a number and fails any ">=" check.
double similar(const QImage& a, const QImage& b, int tol) {
  int good = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (qAlpha(p) == 255 && qAlpha(q) == 255 && std::abs(qRed(p) - qRed(q)) <= tol &&
          std::abs(qGreen(p) - qGreen(q)) <= tol && std::abs(qBlue(p) - qBlue(q)) <= tol)
        ++good;
    }
  return double(good) / (a.width() * a.height());
}

// Counts only alpha 255, so a half transparent pixel does not count as painted.
int opaque(const QImage& a) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += qAlpha(a.pixel(x, y)) == 255;
  return n;
}
// gdalinfo -json of a raster: what a reader of the file meets before the pixels.
QJsonObject info(const QString& file) {
  const auto r = RunTool::run("gdalinfo", {"-json", file});
  // After a failure the output does not parse and the object comes back empty. Its keys then read
  // as undefined, so two failed calls would compare equal. copyMatchesGdalwarp therefore also
  // checks the size against known numbers.
  if (r.exitCode != 0) qWarning("gdalinfo: %s", r.err.constData());
  return QJsonDocument::fromJson(r.out).object();
}

// The samples of a raster (or of one of its overview levels) as gdal_translate writes them,
// band after band.
QByteArray samples(const QString& file, int overview, const QString& workDir) {
  const QString out = workDir + "/samples.raw";
  // The old file goes first, otherwise a failed run would hand back the samples of the call
  // before.
  QFile::remove(out);
  // ENVI keeps its header in a separate file, so the output holds bare samples. BSQ puts the whole
  // of band 1 first, then band 2 and so on, an order that copyMatchesGdalwarp relies on to find
  // the alpha band.
  QStringList args{"-q", "-of", "ENVI", "-co", "INTERLEAVE=BSQ"};
  // -1 means full resolution, and level 0 is the first overview, not the full image.
  if (overview >= 0) args << "-oo" << QStringLiteral("OVERVIEW_LEVEL=%1").arg(overview);
  args << file << out;
  const auto r = RunTool::run("gdal_translate", args);
  if (r.exitCode != 0) qWarning("gdal_translate: %s", r.err.constData());
  QFile f(out);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// initTestCase fills the source raster, the server and the reference image once, and the tests
// read them. Slots run in the order declared.
class TstOnlineLayers : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString src;
  std::unique_ptr<StandInServer> server;
  QImage reference;

  // The default of 14 is the deepest level that gdal2tiles makes in initTestCase, so a deeper one
  // would ask for tiles that do not exist.
  QString descriptor(const QString& route, int maxZoom = 14) {
    OnlineSource s;
    s.kind = 2;
    s.url = server->base() + route + "/{z}/{x}/{y}.png";
    s.maxZoom = maxZoom;
    QString e;
    const QString d = Gdal::onlineDescriptor(s, kArea, 31983, dir.filePath("cache"), &e);
    if (d.isEmpty()) qWarning("%s", qPrintable(e));
    return d;
  }

 private slots:
  void initTestCase();
  void xyzReadsBack();
  void answers_data();
  void answers();
  void wmtsFromCapabilities();
  void stalledWmtsGivesUp();
  void readersShareTheCache();
  void turnsGivenInOrder();
  void copyMatchesGdalwarp_data();
  void copyMatchesGdalwarp();
  void connectionTextsOpen();
  void connectionTextsRefused_data();
  void connectionTextsRefused();
  void wmsCapabilities();
};

void TstOnlineLayers::initTestCase() {
  loopbackOnly();
  QVERIFY(Gdal::available());
  src = dir.filePath("src.tif");
  // 1500 pixels of 2 m cover 3000 m from the corner given: x from 328500 to 331500 and y from
  // 7397000 down to 7394000, which holds kArea with room to spare.
  QVERIFY(make("rgb", src, 1500, 1500, 31983, 328500, 7397000, 2.0));
  // --xyz numbers the rows from the top, as the {y} of the addresses does. Without it the tiles
  // would be stored under rows counted from the bottom.
  const auto t = RunTool::run("gdal2tiles.py", {"--xyz", "-q", "-z", "11-14", "-w", "none", "-r",
                                                "bilinear", src, dir.filePath("root/tiles")});
  QVERIFY2(t.exitCode == 0, t.err.constData());
  for (const char* f : {"wmts.xml", "wms.xml"})
    QVERIFY(
        QFile::copy(TestPaths::data(QString("raster/") + f), dir.filePath(QString("root/") + f)));
  server = std::make_unique<StandInServer>(dir.filePath("root"), dir.filePath("requests.log"));
  QVERIFY(server->port() > 0);
  // The reference comes straight from the source raster with the same area and size as the online
  // reads, so the comparisons measure only what the trip through tiles changes.
  RasterReader direct(src, 31983);
  QVERIFY(direct.ok);
  reference = direct.read(kInner, kSize);
}

void TstOnlineLayers::xyzReadsBack() {
  const QString d = descriptor("/tiles");
  QVERIFY(!d.isEmpty());
  RasterReader r(d, 31983);
  QVERIFY2(r.ok, qPrintable(r.error));
  // The tiles are in EPSG:3857 and the reader is asked for EPSG:31983, so it has to reproject.
  QVERIFY(r.warped);
  QCOMPARE(r.bandUse, 4);
  const QImage img = r.read(kInner, kSize);
  QVERIFY2(r.readError.isEmpty(), qPrintable(r.readError));
  // Tiling and reprojecting resample the colours twice, so a difference of 10 per channel is
  // allowed, and 5 % of the 9600 pixels may miss.
  const double share = similar(img, reference, 10);
  QVERIFY2(share >= 0.95, qPrintable(QString::number(share)));
  bool sawTile = false;
  // A log line holds the path, a tab and then the user agent. Only the finest level is looked at,
  // and sawTile makes sure the loop checked something.
  for (const QString& line : server->requests()) {
    if (!line.startsWith("/tiles/14/")) continue;
    sawTile = true;
    QVERIFY(line.section('\t', 1).startsWith("Mozilla/5.0"));
  }
  QVERIFY(sawTile);
  // The tiles went to our own cache folder, whatever the descriptor said.
  QVERIFY(QDir(Gdal::tileCacheFolder()).exists());
  // descriptor() names this folder as the cache. Its absence shows that the reader put its own
  // folder in place of the one in the text.
  QVERIFY(!QDir(dir.filePath("cache")).exists());
}

void TstOnlineLayers::answers_data() {
  QTest::addColumn<QString>("route");
  QTest::addColumn<bool>("painted");
  QTest::addColumn<bool>("failed");
  // 204 and 404 mean that there is no image here: the result is blank and no error is set. 403 is
  // blank as well but has to be reported, so the user can tell a refusal from an empty area.
  QTest::newRow("204 no content") << "/t204" << false << false;
  QTest::newRow("404 missing") << "/none" << false << false;
  QTest::newRow("403 refused") << "/t403" << false << true;
  // A late answer is still an answer, so the picture must be complete and without an error.
  QTest::newRow("slow answer") << "/slow" << true << false;
}

void TstOnlineLayers::answers() {
  QFETCH(QString, route);
  QFETCH(bool, painted);
  QFETCH(bool, failed);
  const QString d = descriptor(route, 14);
  RasterReader r(d, 31983);
  // Opening succeeds in every row, even for 403, because the failure belongs to the read of the
  // tiles and not to the descriptor.
  QVERIFY2(r.ok, qPrintable(r.error));
  const QImage img = r.read(kInner, kSize);
  // A failed read still returns an image of the size asked for, so callers can paint it without a
  // special case.
  QCOMPARE(img.size(), kSize);
  QCOMPARE(!r.readError.isEmpty(), failed);
  if (painted)
    QVERIFY(similar(img, reference, 10) >= 0.95);
  else
    QCOMPARE(opaque(img), 0);
}

void TstOnlineLayers::wmtsFromCapabilities() {
  const QString typed = server->base() + "/wmts";
  const QByteArray doc = fetch(OnlineCaps::capabilitiesUrl(1, typed));
  const OnlineCaps::Capabilities c = OnlineCaps::parse(doc);
  QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
  QCOMPARE(c.layers.size(), 3);
  QCOMPARE(c.layers[0].name, QString("orto"));
  // The order is that of the document. GoogleMaps comes second, so the choice checked below cannot
  // come from simply taking the first set.
  QCOMPARE(c.tileMatrixSetIds, QStringList({"WGS84", "GoogleMaps"}));
  const OnlineSource s = OnlineCaps::sourceFor(c, 0, typed, 31983, true);
  QCOMPARE(s.tileMatrixSet, QString("GoogleMaps"));
  QString e;
  const QString d = Gdal::onlineDescriptor(s, kArea, 31983, {}, &e);
  QVERIFY2(!d.isEmpty(), qPrintable(e));
  // The descriptor goes through gdalinfo first, so a text that GDAL itself rejects is told apart
  // from a fault in the reader.
  const QString file = dir.filePath("wmts_desc.xml");
  QFile f(file);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(d.toUtf8());
  f.close();
  const auto info = RunTool::run("gdalinfo", {file});
  QVERIFY2(info.exitCode == 0 && info.out.contains("Driver: WMTS"), info.err.constData());
  RasterReader r(d, 31983);
  QVERIFY2(r.ok, qPrintable(r.error));
  const QImage img = r.read(kInner, kSize);
  // The request log is printed only on failure, to show which tile was being asked for.
  if (!r.readError.isEmpty()) qDebug() << server->requests();
  QVERIFY2(r.readError.isEmpty(), qPrintable(r.readError));
  QVERIFY(opaque(img) > kSize.width() * kSize.height() / 2);
}

// Tiles that never come: the WMTS layer gives up after the request limit, as WMS and
// XYZ layers do, instead of GDAL's own five minutes.
void TstOnlineLayers::stalledWmtsGivesUp() {
  OnlineSource s;
  s.kind = 1;
  s.url = server->base() + "/stalled-wmts?SERVICE=WMTS&REQUEST=GetCapabilities";
  s.layer = "orto";
  s.tileMatrixSet = "GoogleMaps";
  QString e;
  const QString d = Gdal::onlineDescriptor(s, kArea, 31983, {}, &e);
  QVERIFY2(!d.isEmpty(), qPrintable(e));
  const int before = RasterReader::onlineRequestSeconds;
  // The limit is a static shared by all readers. It is lowered just while this one is opened, so
  // the reader has to take it up at that point, and it is put back before the next check, which
  // could leave the function early.
  RasterReader::onlineRequestSeconds = 1;
  RasterReader r(d, 31983);
  RasterReader::onlineRequestSeconds = before;
  QVERIFY2(r.ok, qPrintable(r.error));
  QElapsedTimer t;
  t.start();
  const QImage img = r.read(kInner, kSize);
  // Several requests may run out one after another, so the bound is well above the one second
  // limit, yet far below five minutes.
  QVERIFY2(t.elapsed() < TimeScale::ms(30000), qPrintable(QString::number(t.elapsed())));
  QCOMPARE(img.size(), kSize);
  QCOMPARE(opaque(img), 0);
  QVERIFY(!r.readError.isEmpty());
  // Proves that tiles were really requested and left waiting. Without it, a read that failed
  // earlier for some other reason would pass as well.
  bool asked = false;
  for (const QString& line : server->requests()) asked = asked || line.startsWith("/stalled/");
  QVERIFY(asked);
}

// Readers of one layer on several threads, as the canvas paints, over a cold cache each
// round: every one gets every tile (the shared cache folder is never read half-written).
void TstOnlineLayers::readersShareTheCache() {
  const QString d = descriptor("/tiles");
  QVERIFY(!d.isEmpty());
  const int kReaders = 8;
  for (int round = 0; round < 4; ++round) {
    // The pool is cleared before the folder is deleted, so the round has to fetch its tiles from
    // the server again.
    RasterReader::clearPool();
    QDir(Gdal::tileCacheFolder()).removeRecursively();
    std::vector<std::unique_ptr<RasterReader>> readers;
    for (int i = 0; i < kReaders; ++i) {
      readers.push_back(std::make_unique<RasterReader>(d, 31983));
      QVERIFY2(readers.back()->ok, qPrintable(readers.back()->error));
    }
    // The vector has its full size before the threads start. Each thread writes only its own
    // element, so no lock is needed, while growing it later would move the images under them.
    std::vector<QImage> images(kReaders);
    // The threads wait here until all are started. Releasing eight permits at once makes the reads
    // overlap, which is the case under test.
    QSemaphore go;
    QList<QThread*> threads;
    for (int i = 0; i < kReaders; ++i) {
      // i is captured by value because the loop goes on changing it while the threads run. The
      // rest is shared by reference and outlives them, since they are joined below.
      threads << QThread::create([&, i] {
        go.acquire();
        images[i] = readers[i]->read(kInner, kSize);
      });
      threads.last()->start();
    }
    go.release(kReaders);
    for (QThread* t : threads) {
      QVERIFY(t->wait(TimeScale::ms(60000)));
      delete t;
    }
    // The results are checked only after every thread has ended, so nothing is still writing to
    // the images or errors.
    for (int i = 0; i < kReaders; ++i) {
      QVERIFY2(readers[i]->readError.isEmpty(), qPrintable(readers[i]->readError));
      const double share = similar(images[i], reference, 10);
      QVERIFY2(share >= 0.95,
               qPrintable(QStringLiteral("round %1 reader %2: %3").arg(round).arg(i).arg(share)));
    }
  }
}

// A reader that asks for a source's turn while a copy holds it is served at one of the copy's
// next releases, though the copy asks again at once after each block it fetched.
void TstOnlineLayers::turnsGivenInOrder() {
  TurnLock lock;
  // This bound keeps the test finite. If the lock starved the reader, the copy would stop after
  // 400 blocks, the reader would get in, and the count at the end would fail instead of the test
  // hanging.
  const int kMostBlocks = 400;
  // -1 stands for not yet. The copy loop watches servedAt and stops as soon as the reader has had
  // its turn.
  std::atomic<int> released{0}, askedAt{-1}, servedAt{-1};
  QSemaphore holding;
  QThread* copy = QThread::create([&] {
    for (int i = 0; i < kMostBlocks && servedAt.load() < 0; ++i) {
      lock.lock();
      // Signalled only in the first turn and with the lock held, so the reader thread is created
      // while the source is taken.
      if (i == 0) holding.release();
      QThread::msleep(5);  // a block being fetched
      lock.unlock();
      // Counted after the unlock, so the reader may be served a moment before the last release
      // shows in the number.
      ++released;
    }
  });
  copy->start();
  holding.acquire();
  QThread* reader = QThread::create([&] {
    // The count is read before queueing. Say it is 3: the release under way makes 4, one more turn
    // of the copy makes 5, and being served at 5 still passes the limit of askedAt + 2.
    askedAt = released.load();
    lock.lock();
    servedAt = released.load();
    lock.unlock();
  });
  reader->start();
  QVERIFY(reader->wait(TimeScale::ms(60000)));
  QVERIFY(copy->wait(TimeScale::ms(60000)));
  delete reader;
  delete copy;
  // Between reading the count and queueing, the copy may release and take its turn once more.
  QVERIFY2(servedAt.load() <= askedAt.load() + 2,
           qPrintable(QStringLiteral("asked after %1 blocks, served after %2")
                          .arg(askedAt.load())
                          .arg(servedAt.load())));
}

void TstOnlineLayers::copyMatchesGdalwarp_data() {
  QTest::addColumn<double>("resolution");
  // A zoom 14 pixel is 9.55 m in the tile projection, about 8.8 m on the ground at 23.5° S, so 2 m
  // has to enlarge it.
  QTest::newRow("2 m: enlarged from the finest tiles") << 2.0;
  // Zoom 13 has about 17.5 m a pixel and zoom 12 about 35 m, so 13 is the coarsest level that is
  // still finer than 23 m.
  QTest::newRow("23 m: from the next level of tiles") << 23.0;
}

// The GeoTIFF copy of an area of an online layer is gdalwarp's of the same descriptor into
// the same grid, overviews (gdaladdo, average) included: size, georeferencing, bands and
// every sample.
void TstOnlineLayers::copyMatchesGdalwarp() {
  QFETCH(double, resolution);
  const QString d = descriptor("/tiles");
  QVERIFY(!d.isEmpty());
  RasterReader r(d, 31983);
  QVERIFY2(r.ok, qPrintable(r.error));
  const QString ours = dir.filePath("copia.tif");
  // Both rows write the same file name, and GDAL would read an .ovr left by the first row as
  // overviews of the second copy.
  QFile::remove(ours + ".ovr");
  double last = -1;
  bool rising = true;
  QString e;
  QVERIFY2(r.writeGeoTiff(
               ours, kArea, resolution, 31983,
               [&](double f) {
                 // Progress may repeat a value but not go back, apart from rounding noise, and it
                 // has to reach the end.
                 rising = rising && f >= last - 1e-9;
                 last = f;
                 return true;
               },
               &e),
           qPrintable(e));
  QVERIFY(rising && last > 0.99);

  // gdalwarp of the descriptor as the reader opens it (our cache folder), into the same grid.
  const QString desc = dir.filePath("descritor.xml");
  QFile f(desc);
  QVERIFY(f.open(QIODevice::WriteOnly));
  // safeDescriptor puts our cache folder into the text, so gdalwarp works from the same
  // description as the reader.
  f.write(Gdal::safeDescriptor(d).toUtf8());
  f.close();
  // Partly covered pixels are kept by rounding up. At 2 m the grid is 500 x 400; at 23 m, 43.5 x
  // 34.8 becomes 44 x 35.
  const int W = int(std::ceil(kArea.width() / resolution));
  const int H = int(std::ceil(kArea.height() / resolution));
  // The grid is anchored at the south-west corner, so the extra part falls to the north and east:
  // at 23 m the top is 7395000 + 35 * 23 = 7395805, 5 m above the area.
  const double top = kArea.y() + H * resolution;
  const QString oracle = dir.filePath("oraculo.tif");
  QFile::remove(oracle + ".ovr");
  // The default number format keeps six significant digits and would turn 7395805 into 7.3958e+06,
  // shifting the grid. Fixed decimals keep the corner exact.
  const auto n = [](double v) { return QString::number(v, 'f', 6); };
  const auto w = RunTool::run("gdalwarp", {"-q",
                                           "-overwrite",
                                           "-of",
                                           "GTiff",
                                           "-co",
                                           "COMPRESS=DEFLATE",
                                           "-co",
                                           "TILED=YES",
                                           "-co",
                                           "BIGTIFF=IF_SAFER",
                                           "-co",
                                           "PREDICTOR=2",
                                           "-t_srs",
                                           "EPSG:31983",
                                           "-te",
                                           n(kArea.x()),
                                           n(top - H * resolution),
                                           n(kArea.x() + W * resolution),
                                           n(top),
                                           "-tr",
                                           QString::number(resolution),
                                           QString::number(resolution),
                                           "-r",
                                           "bilinear",
                                           "-et",
                                           "0.125",
                                           "-dstalpha",
                                           desc,
                                           oracle});
  QVERIFY2(w.exitCode == 0, w.err.constData());
  const QJsonObject a = info(ours), b0 = info(oracle);
  QStringList factors;
  // The overview factors are taken from our own copy, so gdaladdo builds the same levels: a width
  // of 500 with an overview of 250 gives 2. Rounding absorbs widths that do not divide evenly.
  for (const QJsonValue o : a["bands"].toArray().at(0).toObject()["overviews"].toArray())
    factors << QString::number(
        std::lround(double(W) / o.toObject()["size"].toArray().at(0).toInt()));
  // With no factors gdaladdo would choose levels by itself, and the comparison would no longer say
  // anything about ours.
  QVERIFY(!factors.isEmpty());
  // -ro makes gdaladdo write the overviews to an .ovr file beside the raster, the one removed
  // above before each row.
  const auto add = RunTool::run("gdaladdo", QStringList{"-q", "-ro", "-r", "average", "--config",
                                                        "COMPRESS_OVERVIEW", "DEFLATE", oracle} +
                                                factors);
  QVERIFY2(add.exitCode == 0, add.err.constData());
  // Read again, because the overviews exist only now and are part of the comparison.
  const QJsonObject b = info(oracle);
  QCOMPARE(a["size"], b["size"]);
  // Comparing with known numbers rules out that both descriptions are empty and so merely equal.
  QCOMPARE(a["size"].toArray(), (QJsonArray{W, H}));
  QCOMPARE(a["geoTransform"], b["geoTransform"]);
  QCOMPARE(a["coordinateSystem"], b["coordinateSystem"]);
  QCOMPARE(a["bands"].toArray().size(), 4);
  // A key missing on both sides compares equal, so a raster without a no-data value passes only if
  // the other has none either.
  for (const char* key : {"type", "colorInterpretation", "overviews", "noDataValue"})
    for (int k = 0; k < 4; ++k)
      QCOMPARE(a["bands"].toArray().at(k).toObject()[key],
               b["bands"].toArray().at(k).toObject()[key]);
  // Compares the full image and then the first overview. The number of differing samples goes into
  // the message, to tell a stray rounding from a shifted grid.
  for (const int level : {-1, 0}) {
    const QByteArray x = samples(ours, level, dir.path()), y = samples(oracle, level, dir.path());
    QVERIFY(!x.isEmpty());
    QCOMPARE(x.size(), y.size());
    int off = 0;
    for (int i = 0; i < x.size(); ++i) off += x[i] != y[i];
    QVERIFY2(
        off == 0,
        qPrintable(
            QStringLiteral("level %1: %2 of %3 samples differ").arg(level).arg(off).arg(x.size())));
  }
  // Something was copied: the tiles cover the area.
  const QByteArray x = samples(ours, -1, dir.path());
  int opaqueSamples = 0;
  // Samples are one byte each, so the fourth band, alpha, starts at 3 * W * H: 600000 for 500 x
  // 400. The cast matters because a signed char holding 255 reads as -1. Two blank rasters would
  // also match sample for sample, hence this count.
  for (int i = 3 * W * H; i < 4 * W * H; ++i) opaqueSamples += uchar(x[i]) == 255;
  QVERIFY(opaqueSamples > W * H / 2);
}

// Layers stored as GDAL connection texts by other programs open as the same checked
// descriptors our builders write.
void TstOnlineLayers::connectionTextsOpen() {
  const QString wmts =
      "WMTS:" + server->base() +
      "/wmts?SERVICE=WMTS&REQUEST=GetCapabilities,layer=orto,tilematrixset=GoogleMaps";
  QString e;
  // The whole text is compared, so element order, the escaped ampersand, the four bands and our
  // cache folder are all fixed by this test.
  QCOMPARE(
      Gdal::safeDescriptor(wmts, &e),
      QString(
          "<GDAL_WMTS><GetCapabilitiesUrl>%1/wmts?SERVICE=WMTS&amp;REQUEST=GetCapabilities</"
          "GetCapabilitiesUrl>"
          "<Layer>orto</Layer><TileMatrixSet>GoogleMaps</TileMatrixSet><BandsCount>4</BandsCount>"
          "<Cache><Path>%2</Path></Cache></GDAL_WMTS>")
          .arg(server->base(), QDir::toNativeSeparators(Gdal::tileCacheFolder())));
  // The reader takes the connection text itself, so callers need not convert it first.
  RasterReader r(wmts, 31983);
  QVERIFY2(r.ok, qPrintable(r.error));
  QVERIFY(r.warped);

  // map=teste belongs to the server and has to stay in the address. The other parameters are the
  // request itself and move into their own elements.
  const QString wms =
      "WMS:" + server->base() +
      "/wms/mapa?map=teste&SERVICE=WMS&VERSION=1.1.1&REQUEST=GetMap&LAYERS=orto&SRS=EPSG:31983"
      "&BBOX=330000,7395000,331000,7395800&WIDTH=512&HEIGHT=512&FORMAT=image/png&TRANSPARENT=TRUE";
  const QString d = Gdal::safeDescriptor(wms, &e);
  QVERIFY2(!d.isEmpty(), qPrintable(e));
  OnlineSource s;
  s.kind = 0;
  s.url = server->base() + "/wms/mapa?map=teste";
  s.layer = "orto";
  s.version = "1.1.1";
  s.crs = "EPSG:31983";
  s.format = "image/png";
  // Our own text goes through safeDescriptor too, so both sides have the same form. WIDTH and
  // HEIGHT of the stored text have no counterpart here, so they must not influence the result.
  const QString ours =
      Gdal::safeDescriptor(Gdal::onlineDescriptor(s, QRectF(330000, 7395000, 1000, 800), 31983,
                                                  Gdal::tileCacheFolder(), &e),
                           &e);
  QCOMPARE(d, ours);
  RasterReader w(wms, 31983);
  QVERIFY2(w.ok, qPrintable(w.error));
  // BBOX lists two corners while the rectangle holds a corner and a size: 331000 - 330000 = 1000
  // and 7395800 - 7395000 = 800.
  QCOMPARE(w.bounds, QRectF(330000, 7395000, 1000, 800));
}

void TstOnlineLayers::connectionTextsRefused_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("reason");
  // Box and reference system are missing here as well, so the expected reason shows that the layer
  // is checked first.
  QTest::newRow("WMS without a layer") << "WMS:http://127.0.0.1:1/wms?SERVICE=WMS&REQUEST=GetMap"
                                       << "o endereço WMS: não diz a camada (LAYERS).";
  QTest::newRow("WMS without a box") << "WMS:http://127.0.0.1:1/wms?LAYERS=a&SRS=EPSG:31983"
                                     << "o endereço WMS: não diz a área (BBOX).";
  // AUTO systems are built from parameters and have no EPSG code, so they cannot pass the check on
  // reference systems. The commas inside the value must not confuse the reading of the box.
  QTest::newRow("WMS in a system without EPSG code")
      << "WMS:http://127.0.0.1:1/wms?LAYERS=a&SRS=AUTO:42001,9001,-45,0&BBOX=1,2,3,4"
      << "o endereço WMS: usa um sistema de coordenadas sem código EPSG.";
  QTest::newRow("WMTS without a layer") << "WMTS:http://127.0.0.1:1/wmts"
                                        << "o endereço WMTS: não diz a camada (layer=).";
  QTest::newRow("WMTS of a local file")
      << "WMTS:/etc/passwd,layer=a"
      << "o endereço da camada online precisa começar com http:// ou https://.";
  // Layer, system and box are all in order here, which leaves the scheme of the address as the
  // only cause for refusal.
  QTest::newRow("WMS of a local file")
      << "WMS:file:///etc/passwd?LAYERS=a&SRS=EPSG:4326&BBOX=1,2,3,4"
      << "o endereço da camada online precisa começar com http:// ou https://.";
}

void TstOnlineLayers::connectionTextsRefused() {
  QFETCH(QString, text);
  QFETCH(QString, reason);
  QString e;
  QVERIFY(Gdal::safeDescriptor(text, &e).isEmpty());
  QCOMPARE(e, reason);
  // The reader has to stop at the same check and pass the reason on behind its own introduction,
  // so the user learns what is wrong with the stored text.
  RasterReader r(text, 31983);
  QVERIFY(!r.ok);
  QCOMPARE(r.error, "Não foi possível conectar na camada online: " + reason);
}

void TstOnlineLayers::wmsCapabilities() {
  const OnlineCaps::Capabilities c =
      OnlineCaps::parse(fetch(OnlineCaps::capabilitiesUrl(0, server->base() + "/wms?map=teste")));
  QCOMPARE(c.error, QString());
  // The map address comes from the document and differs from the typed one, because a server may
  // answer GetMap somewhere else than GetCapabilities.
  QCOMPARE(c.getMapUrl, server->base() + "/wms/mapa?");
  QCOMPARE(c.layers.size(), 2);
  // Only the reference system and version are looked at, so "x" will do as the typed address. The
  // system matches the 31983 passed in, and the version is the document's, not the 1.1.1 used when
  // none is given.
  const OnlineSource s = OnlineCaps::sourceFor(c, 0, "x", 31983, true);
  QCOMPARE(s.crs, QString("EPSG:31983"));
  QCOMPARE(s.version, QString("1.3.0"));
}

QTEST_GUILESS_MAIN(TstOnlineLayers)
#include "tst_online_layers.moc"
