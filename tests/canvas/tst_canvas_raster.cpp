// Raster rendering on the canvas: background renders that settle and match gdalwarp,
// a loopback XYZ layer, superseded requests, destruction mid-render, print reads.
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QtTest>
#include <cstdio>

#include "../raster/RasterTestUtil.h"
#include "canvas/CadCanvas.h"
#include "raster/Gdal.h"
#include "raster/RasterReader.h"
#include "tests/common/TimeScale.h"

using namespace RasterTestUtil;

namespace {
const QRectF kBounds(328500, 7397000 - 3000, 3000, 3000);  // the 1500 x 1500 px source at 2 m
const QSize kView(400, 300);

CadCanvas::RasterLayer layerFor(const QString& path) {
  CadCanvas::RasterLayer r;
  r.path = path;
  r.layer = "Imagem";
  r.bounds = kBounds;
  r.epsg = 31983;
  r.opacity = 1.0;
  r.view = std::make_shared<CadCanvas::RasterView>();
  return r;
}

void centre(CadCanvas& c, const QPointF& world, double scale) {
  c.viewScale = scale;
  c.panX = -world.x() * scale;
  c.panY = world.y() * scale;
}

// The scene painter is not part of these tests: the rasters are painted directly.
QImage paintRasters(CadCanvas& c, QColor background = Qt::black) {
  QImage img(c.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(background);
  QPainter p(&img);
  for (std::size_t i = 0; i < c.rasters.size(); ++i) c.paintRaster(p, c.rasters[i]);
  return img;
}

// Paints and runs the event loop until the canvas has no render pending.
bool settle(CadCanvas& c, int timeoutMs, QImage* out = nullptr) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < TimeScale::ms(timeoutMs)) {
    paintRasters(c);
    QTest::qWait(20);
    if (c.rasterRenderSettled()) {
      if (out) *out = paintRasters(c);
      return true;
    }
  }
  return false;
}

// gdalwarp of the visible window of the canvas, as an image.
QImage oracle(const QString& src, const CadCanvas& c, const QString& dir) {
  const QRectF v = c.visibleWorldRect();
  const QByteArray raw = warp(src, v, c.width(), c.height(), 31983, "Byte", dir);
  QImage img(c.size(), QImage::Format_ARGB32);
  if (raw.size() != 3 * c.width() * c.height()) return QImage();
  const int n = c.width() * c.height();
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const int i = y * c.width() + x;
      img.setPixel(x, y, qRgb(uchar(raw[i]), uchar(raw[n + i]), uchar(raw[2 * n + i])));
    }
  return img;
}

double similar(const QImage& a, const QImage& b, int tol) {
  if (a.size() != b.size()) return 0;
  int good = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) <= tol && std::abs(qGreen(p) - qGreen(q)) <= tol &&
          std::abs(qBlue(p) - qBlue(q)) <= tol)
        ++good;
    }
  return double(good) / (a.width() * a.height());
}
}  // namespace

class TstCanvasRaster : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString src;
  std::unique_ptr<StandInServer> server;

  // The source cut into XYZ tiles by gdal2tiles and served on the loopback, once.
  bool startTileServer() {
    if (server) return server->port() > 0;
    const auto t = RunTool::run("gdal2tiles.py", {"--xyz", "-q", "-z", "12-15", "-w", "none", "-r",
                                                  "bilinear", src, dir.filePath("root/tiles")});
    if (t.exitCode != 0) {
      qWarning("%s", t.err.constData());
      return false;
    }
    server = std::make_unique<StandInServer>(dir.filePath("root"), dir.filePath("requests.log"));
    return server->port() > 0;
  }
  QString xyzLayer(const QString& route) {
    OnlineSource s;
    s.kind = 2;
    s.url = server->base() + route + "/{z}/{x}/{y}.png";
    s.maxZoom = 15;
    QString e;
    const QString d = Gdal::onlineDescriptor(s, kBounds, 31983, dir.filePath("cache"), &e);
    if (d.isEmpty()) qWarning("%s", qPrintable(e));
    return d;
  }

 private slots:
  void initTestCase();
  void cleanupTestCase() {
    // The exit child leaves its render running on purpose: the exit is what it shows.
    if (qEnvironmentVariableIsEmpty("MRVD_EXIT_CHILD_URL"))
      QVERIFY(CadCanvas::waitForRasterPools(TimeScale::timeout(30000)));
  }
  void localFileSettlesAndMatchesGdalwarp();
  void panKeepsCacheZoomRenders();
  void hiddenMissingClipOpacity();
  void newerRequestWins();
  void xyzLayerSettlesAndMatches();
  void failedReadsAskedAgain_data();
  void failedReadsAskedAgain();
  void destroyedMidRender();
  void exitDuringRead();
  void printModeReadsDirectly();
  void printReadSize_data();
  void printReadSize();
};

void TstCanvasRaster::initTestCase() {
  loopbackOnly();
  QVERIFY(Gdal::available());
  src = dir.filePath("src.tif");
  QVERIFY(make("rgb", src, 1500, 1500, 31983, 328500, 7397000, 2.0));
}

void TstCanvasRaster::localFileSettlesAndMatchesGdalwarp() {
  CadCanvas c;
  c.resize(kView);
  c.rasters.push_back(layerFor(src));
  centre(c, QPointF(329700, 7395600), 0.5);
  // The first paint shows nothing and arms the render timer.
  const QImage first = paintRasters(c);
  QCOMPARE(first.pixel(200, 150), QColor(Qt::black).rgba());
  QVERIFY(c.rasterRenderTimer && c.rasterRenderTimer->isActive());
  QCOMPARE(c.rasterRenderTimer->interval(), 70);
  QVERIFY(c.rasters[0].view->dirty);
  QImage shown;
  QVERIFY(settle(c, 5000, &shown));
  const auto& v = *c.rasters[0].view;
  QCOMPARE(v.imageScale, 0.5);
  QCOMPARE(v.image.size(), QSize(600, 450));  // one and a half times the view
  const QImage want = oracle(src, c, dir.path());
  QVERIFY(!want.isNull());
  const double share = similar(shown, want, 12);
  QVERIFY2(share > 0.95, qPrintable(QString::number(share)));
}

void TstCanvasRaster::panKeepsCacheZoomRenders() {
  CadCanvas c;
  c.resize(kView);
  c.rasters.push_back(layerFor(src));
  centre(c, QPointF(329700, 7395600), 0.5);
  QVERIFY(settle(c, 5000));
  const auto g = c.rasters[0].view->generation.load();
  // A pan of less than a quarter of the view needs no new read.
  c.panX += 60;
  c.panY -= 40;
  paintRasters(c);
  QVERIFY(c.rasterRenderSettled());
  QCOMPARE(c.rasters[0].view->generation.load(), g);
  // A resize that keeps the raster's visible part inside the cache needs none either.
  c.resize(380, 290);
  paintRasters(c);
  QVERIFY(c.rasterRenderSettled());
  // One wheel step in renders anew; meanwhile the old picture is shown stretched.
  const QImage before = paintRasters(c);
  c.zoomIn();
  const QImage stretched = paintRasters(c);
  QVERIFY(!c.rasterRenderSettled());
  QVERIFY(stretched.pixel(200, 150) != QColor(Qt::black).rgba());
  QVERIFY(stretched != before);
  QVERIFY(settle(c, 5000));
  QCOMPARE(c.rasters[0].view->generation.load(), g + 1);
  QVERIFY(std::abs(c.rasters[0].view->imageScale - c.viewScale) < 1e-12);
}

void TstCanvasRaster::hiddenMissingClipOpacity() {
  CadCanvas c;
  c.resize(kView);
  c.rasters.push_back(layerFor(src));
  c.layerVisible.insert("Imagem", false);
  centre(c, QPointF(329700, 7395600), 0.5);
  paintRasters(c);
  c.startRasterRenders();  // what the gathering timer does when it fires
  QVERIFY(c.rasters[0].view->dirty);
  QVERIFY(!c.rasters[0].view->pending);
  QVERIFY(c.rasters[0].view->image.isNull());
  c.layerVisible.insert("Imagem", true);
  QVERIFY(settle(c, 5000));
  const QImage full = paintRasters(c);

  // A clip paints only inside it; a clip of zero width paints the whole raster.
  c.rasters[0].recorte = QRectF(329700, 7395600, 200, 100);
  QImage clipped = paintRasters(c);
  const QPointF in = c.toScreen(QPointF(329800, 7395650));
  QCOMPARE(clipped.pixel(in.toPoint()), full.pixel(in.toPoint()));
  QCOMPARE(clipped.pixel(10, 10), QColor(Qt::black).rgba());
  c.rasters[0].recorte = QRectF(329700, 7395600, 0, 100);
  QCOMPARE(paintRasters(c), full);

  // Opacity 0.5 draws the raster half transparent, its selection frame fully opaque.
  c.rasters[0].opacity = 0.5;
  c.selectedRasters = {0};
  c.rasters[0].bounds = QRectF(329500, 7395500, 300, 200);
  c.rasters[0].view->image = QImage();  // fresh cache for the smaller bounds
  QVERIFY(settle(c, 5000));
  const QImage half = paintRasters(c);
  const QPoint mid = c.toScreen(QPointF(329650, 7395600)).toPoint();
  const QRgb a = full.pixel(mid), b = half.pixel(mid);
  QVERIFY(std::abs(qRed(b) - qRed(a) / 2) <= 2 && std::abs(qGreen(b) - qGreen(a) / 2) <= 2);
  const QPoint corner = c.toScreen(QPointF(329500, 7395700)).toPoint();
  QCOMPARE(QColor(half.pixel(corner)), QColor("#3794ff"));

  // A missing raster paints nothing, not even when selected.
  c.rasters[0].missing = true;
  QCOMPARE(paintRasters(c).pixel(corner), QColor(Qt::black).rgba());
}

void TstCanvasRaster::newerRequestWins() {
  CadCanvas c;
  c.resize(kView);
  c.rasters.push_back(layerFor(src));
  centre(c, QPointF(329700, 7395600), 0.5);
  paintRasters(c);
  c.startRasterRenders();
  const auto g1 = c.rasters[0].view->generation.load();
  // A second request before the first arrives: only its tiles may reach the cache.
  centre(c, QPointF(329200, 7395200), 0.8);
  c.rasters[0].view->dirty = true;
  c.startRasterRenders();
  QCOMPARE(c.rasters[0].view->generation.load(), g1 + 1);
  QVERIFY(CadCanvas::waitForRasterPools(TimeScale::timeout(10000)));
  QVERIFY(settle(c, 5000));
  QCOMPARE(c.rasters[0].view->imageScale, 0.8);
  QCOMPARE(c.rasters[0].view->imageRect, c.rasters[0].view->requestedRect);
  QVERIFY(c.rasters[0].view->imageRect.contains(c.visibleWorldRect()));
}

void TstCanvasRaster::xyzLayerSettlesAndMatches() {
  QVERIFY(startTileServer());
  const QString d = xyzLayer("/tiles");
  QVERIFY(Gdal::isDescriptor(d));
  CadCanvas c;
  c.resize(kView);
  auto r = layerFor(d);
  c.rasters.push_back(r);
  centre(c, QPointF(329700, 7395600), 0.5);
  QImage shown;
  QVERIFY(settle(c, 15000, &shown));
  QVERIFY(!server->requests().isEmpty());
  const QImage want = oracle(src, c, dir.path());
  const double share = similar(shown, want, 16);
  QVERIFY2(share > 0.9, qPrintable(QString::number(share)));
}

// A tile server that fails: a request whose reads failed is asked again on its own, so a
// passing fault still ends in the picture; one that keeps failing settles after four tries
// and says so, instead of a blank picture shown as if it were the image.
void TstCanvasRaster::failedReadsAskedAgain_data() {
  QTest::addColumn<QString>("route");
  QTest::addColumn<bool>("recovers");
  QTest::newRow("refused once") << QStringLiteral("/flaky") << true;
  QTest::newRow("always refused") << QStringLiteral("/t403/tiles") << false;
}

void TstCanvasRaster::failedReadsAskedAgain() {
  QFETCH(QString, route);
  QFETCH(bool, recovers);
  QVERIFY(startTileServer());
  const QString d = xyzLayer(route);
  QVERIFY(Gdal::isDescriptor(d));
  CadCanvas c;
  c.resize(kView);
  QStringList said;
  c.textCallback = [&said](const QString& t) { said << t; };
  c.rasters.push_back(layerFor(d));
  // Away from the other cases' view: no tile of this one was asked before.
  centre(c, QPointF(330300, 7396200), 0.5);
  QImage shown;
  QVERIFY(settle(c, 30000, &shown));
  QMap<QString, int> tries;
  for (const QString& line : server->requests()) {
    const QString path = line.section('\t', 0, 0);
    if (path.startsWith(route + "/")) ++tries[path];
  }
  // A tile at the seam of the request's pieces is read by each piece that covers it: a tile
  // refused once is asked again at least once; a tile always refused is asked in each of the
  // four rounds by every piece that needs it.
  QVERIFY(!tries.isEmpty());
  for (auto it = tries.cbegin(); it != tries.cend(); ++it)
    QVERIFY2(recovers ? it.value() >= 2 : it.value() % 4 == 0,
             qPrintable(it.key() + ": " + QString::number(it.value())));
  if (recovers) {
    QCOMPARE(said, QStringList());
    const double share = similar(shown, oracle(src, c, dir.path()), 16);
    QVERIFY2(share > 0.9, qPrintable(QString::number(share)));
  } else {
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].startsWith(
                 QStringLiteral("Imagem “Imagem”: a leitura falhou 4 vezes seguidas (")) &&
                 said[0].endsWith(QStringLiteral(") — a parte que faltou fica em branco; mova ou "
                                                 "aproxime o desenho para tentar de novo")),
             qPrintable(said[0]));
    QCOMPARE(shown.pixel(kView.width() / 2, kView.height() / 2), qRgb(0, 0, 0));
  }
}

void TstCanvasRaster::destroyedMidRender() {
  for (int round = 0; round < 5; ++round) {
    auto* c = new CadCanvas;
    c->resize(kView);
    c->rasters.push_back(layerFor(src));
    c->rasters.push_back(layerFor(src));
    centre(*c, QPointF(329700 + round * 50, 7395600), 0.5 + round * 0.1);
    paintRasters(*c);
    c->startRasterRenders();
    if (round % 2) QTest::qWait(5);  // some tiles may already be on their way back
    delete c;
  }
  QVERIFY(CadCanvas::waitForRasterPools(TimeScale::timeout(10000)));
  QTest::qWait(50);  // queued tiles of the closed canvases arrive and vanish
}

// The program ends while a tile is still being read: the read finishes before GDAL's and
// the shared readers' state goes, and the process exits cleanly. Run in a child, whose
// exit is what is looked at.
void TstCanvasRaster::exitDuringRead() {
  const QByteArray childUrl = qgetenv("MRVD_EXIT_CHILD_URL");
  if (!childUrl.isEmpty()) {
    OnlineSource s;
    s.kind = 2;
    s.url = QString::fromUtf8(childUrl);
    s.maxZoom = 15;
    QString e;
    const QString d = Gdal::onlineDescriptor(s, kBounds, 31983, dir.filePath("cache"), &e);
    QVERIFY2(!d.isEmpty(), qPrintable(e));
    // Post routines run last-added first: this one runs after the canvas's own.
    qAddPostRoutine([] {
      std::fprintf(stderr, "renders idle at exit: %d\n", int(CadCanvas::waitForRasterPools(0)));
    });
    auto* c = new CadCanvas;  // a window still open when the program quits
    c->resize(kView);
    c->rasters.push_back(layerFor(d));
    centre(*c, QPointF(329700, 7395600), 0.5);
    paintRasters(*c);
    c->startRasterRenders();
    QTest::qWait(400);  // the slow tiles are being served now
    return;
  }
  QVERIFY(startTileServer());
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("MRVD_EXIT_CHILD_URL", server->base() + "/slow/tiles/{z}/{x}/{y}.png");
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {"exitDuringRead"});
  QVERIFY(child.waitForFinished(TimeScale::timeout(30000)));
  const QByteArray out = child.readAllStandardOutput(), err = child.readAllStandardError();
  QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
           (out + err).constData());
  QVERIFY2(out.contains("PASS   : TstCanvasRaster::exitDuringRead()"), out.constData());
  QVERIFY2(err.contains("renders idle at exit: 1"), err.constData());
  QVERIFY(server->requests().join('\n').contains("/slow/tiles/"));
}

void TstCanvasRaster::printModeReadsDirectly() {
  CadCanvas c;
  c.printRendering = true;
  c.resize(kView);
  c.rasters.push_back(layerFor(src));
  centre(c, QPointF(329700, 7395600), 0.5);
  const QImage img = paintRasters(c, Qt::white);
  QVERIFY(c.rasterRenderTimer == nullptr);
  QVERIFY(c.rasters[0].view->image.isNull());
  const QImage want = oracle(src, c, dir.path());
  const double share = similar(img, want, 12);
  QVERIFY2(share > 0.95, qPrintable(QString::number(share)));
}

void TstCanvasRaster::printReadSize_data() {
  QTest::addColumn<QSizeF>("screen");
  QTest::addColumn<QSize>("read");
  QTest::newRow("8000 x 6000") << QSizeF(8000, 6000) << QSize(4096, 3072);
  QTest::newRow("tall") << QSizeF(1000, 9000) << QSize(455, 4096);
  QTest::newRow("small") << QSizeF(400.7, 300.2) << QSize(400, 300);
  QTest::newRow("sliver") << QSizeF(0.3, 5000) << QSize(1, 4096);
}

void TstCanvasRaster::printReadSize() {
  QFETCH(QSizeF, screen);
  QFETCH(QSize, read);
  QCOMPARE(CadCanvas::rasterPrintReadSize(screen.width(), screen.height()), read);
}

QTEST_MAIN(TstCanvasRaster)
#include "tst_canvas_raster.moc"
