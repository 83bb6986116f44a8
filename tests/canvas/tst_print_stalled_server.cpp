// Printing reads raster layers on the calling thread: an online layer whose server
// accepts connections and never answers must not hold the sheet back for long.
#include <QElapsedTimer>
#include <QImage>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "raster/Gdal.h"
#include "raster/RasterReader.h"
#include "tests/common/TimeScale.h"

class TestPrintStalledServer : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void cleanup() {
    RasterReader::clearPool();
    RasterReader::onlineRequestSeconds = 30;
    CadCanvas::printOnlineReadMs = 60000;
  }

  void exportLeavesTheLayerOut_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("url");
    QTest::newRow("XYZ tiles") << 2 << "http://127.0.0.1:%1/{z}/{x}/{y}.png";
    QTest::newRow("WMS") << 0 << "http://127.0.0.1:%1/wms";
  }
  void exportLeavesTheLayerOut() {
    QFETCH(int, kind);
    QFETCH(QString, url);
    RasterReader::onlineRequestSeconds = 1;
    CadCanvas::printOnlineReadMs = 500;

    // Listening but never accepting while the export runs on this thread: the
    // connection is made by the kernel and the request waits for an answer forever.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));

    OnlineSource s;
    s.kind = kind;
    s.url = url.arg(server.serverPort());
    s.layer = "ortofoto";
    s.version = "1.3.0";
    s.crs = "EPSG:31983";
    s.maxZoom = 16;
    QString e;
    const QRectF area(330000, 7395000, 400, 300);
    const QString d = Gdal::onlineDescriptor(s, area, 31983, dir.filePath("cache"), &e);
    QVERIFY2(!d.isEmpty(), qPrintable(e));

    CadCanvas c;
    QVERIFY2(c.addOnlineRaster(d, 31983, "Mapa", 1.0, &e, "ON_"), qPrintable(e));
    c.polylines.append({QPointF(330000, 7395000), QPointF(330400, 7395000),
                        QPointF(330400, 7395300), QPointF(330000, 7395300),
                        QPointF(330000, 7395000)});
    c.polylineColors.append(QColor("#000000"));
    c.polylineLayers.append("0");
    c.polylineStyles.append(CadCanvas::LineStyle());

    const QString path = dir.filePath(QString("stalled_%1.png").arg(kind));
    QElapsedTimer t;
    t.start();
    QVERIFY2(c.exportDrawingImage(path, QSizeF(100, 100), 100, 90, 5000, QRectF(), &e),
             qPrintable(e));
    // Untouched, a stalled tile request waits minutes; a wide margin keeps slow machines green.
    QVERIFY2(t.elapsed() < TimeScale::ms(30000), qPrintable(QString::number(t.elapsed())));
    QVERIFY(server.hasPendingConnections() ||
            server.waitForNewConnection(0));  // tiles were asked for

    const QImage img(path);
    QVERIFY(!img.isNull());
    QCOMPARE(img.pixelColor(2, 2), QColor(Qt::white));
    int dark = 0;  // the outline still crosses the centre row
    for (int x = 0; x < img.width(); ++x) dark += qRed(img.pixel(x, img.height() / 2)) < 128;
    QVERIFY(dark >= 2);
  }
};

QTEST_MAIN(TestPrintStalledServer)
#include "tst_print_stalled_server.moc"
