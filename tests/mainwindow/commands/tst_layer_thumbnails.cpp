// Thumbnails of image layers in the layers panel: read off the GUI thread, equal to what
// GDAL's own gdal_translate makes of the file at 44 x 32.
#include <QGraphicsOpacityEffect>
#include <QTemporaryDir>

#include "raster/Gdal.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/commands/LayerTestKit.h"

namespace {

// A smooth picture saved as PNG and georeferenced by gdal_translate.
bool makeGeoTiff(const QString& dir, const QString& name, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), 128));
  const QString png = dir + QStringLiteral("/") + name + QStringLiteral(".png");
  if (!img.save(png)) return false;
  const auto r = RunTool::run(QStringLiteral("gdal_translate"),
                              {"-q", "-of", "GTiff", "-a_srs", "EPSG:31983", "-a_ullr", "330000",
                               "7396000", QString::number(330000 + w), QString::number(7396000 - h),
                               png, dir + QStringLiteral("/") + name + QStringLiteral(".tif")});
  if (r.exitCode != 0) qWarning("gdal_translate: %s", r.err.constData());
  return r.exitCode == 0;
}

QLabel* thumbnailOf(const MainWindow& w, const QString& layer) {
  const int row = LayerTest::rowOf(*w.layersTable, layer);
  QWidget* cell = row >= 0 ? w.layersTable->cellWidget(row, 0) : nullptr;
  return cell ? cell->findChild<QLabel*>(QStringLiteral("layerThumbnail")) : nullptr;
}

}  // namespace

class TestLayerThumbnails : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void initTestCase() {
    QVERIFY(Gdal::available());
    QVERIFY(makeGeoTiff(dir.path(), QStringLiteral("orto"), 440, 320));
  }

  void thumbnailMatchesGdalTranslate() {
    const QString tif = dir.filePath(QStringLiteral("orto.tif"));
    const QString want = dir.filePath(QStringLiteral("want.png"));
    const auto r =
        RunTool::run(QStringLiteral("gdal_translate"),
                     {"-q", "-of", "PNG", "-outsize", "44", "32", "-r", "average", tif, want});
    QCOMPARE(r.exitCode, 0);
    const QImage oracle = QImage(want).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(oracle.size(), QSize(44, 32));

    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QString error;
    QVERIFY2(c->addRaster(tif, 31983, &error, nullptr), qPrintable(error));
    const QString layer = c->rasterLayer(0);
    LayerTest::settle(*w);
    // The picture arrives later and brings one rebuild.
    QTRY_VERIFY_WITH_TIMEOUT(
        thumbnailOf(*w, layer) && !thumbnailOf(*w, layer)->styleSheet().isEmpty(),
        TimeScale::timeout(20000));
    const QImage got =
        thumbnailOf(*w, layer)->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(got.size(), QSize(44, 32));
    int worst = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 44; ++x) {
        const QColor a = got.pixelColor(x, y), b = oracle.pixelColor(x, y);
        worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                          std::abs(a.blue() - b.blue())});
      }
    QVERIFY2(worst <= 12, qPrintable(QString::number(worst)));
    QVERIFY(!thumbnailOf(*w, layer)->graphicsEffect());
    // Hidden: the picture at 40 % opacity.
    c->toggleLayer(layer);
    LayerTest::settle(*w);
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(thumbnailOf(*w, layer)->graphicsEffect());
    QVERIFY(fade);
    QCOMPARE(fade->opacity(), 0.4);
  }

  // While a large raster is read the window keeps turning: the row shows its icon at once
  // and a zero-delay timer fires before the picture is there.
  void largeRasterDoesNotBlock() {
    QVERIFY(makeGeoTiff(dir.path(), QStringLiteral("grande"), 6000, 6000));
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QString error;
    QVERIFY2(c->addRaster(dir.filePath(QStringLiteral("grande.tif")), 31983, &error, nullptr),
             qPrintable(error));
    const QString layer = c->rasterLayer(0);
    w->refreshLayersPanelNow();
    QLabel* first = thumbnailOf(*w, layer);
    QVERIFY(first);
    QVERIFY(first->styleSheet().isEmpty());  // the icon, not a picture
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    QTRY_VERIFY_WITH_TIMEOUT(fired, TimeScale::timeout(5000));
    QTRY_VERIFY_WITH_TIMEOUT(
        thumbnailOf(*w, layer) && !thumbnailOf(*w, layer)->styleSheet().isEmpty(),
        TimeScale::timeout(60000));
  }

  // A file that cannot be read keeps its icon, and is not tried again.
  void unreadableKeepsIcon() {
    const QString bad = dir.filePath(QStringLiteral("ruim.tif"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a tiff");
    f.close();
    auto w = LayerTest::window();
    QVERIFY(w);
    LayerTest::addImageLayer(*w->canvas(), QStringLiteral("Ruim"), 1.0, bad);
    int rebuilds = 0;
    connect(w->layersTable->model(), &QAbstractItemModel::rowsRemoved, this,
            [&rebuilds] { ++rebuilds; });
    w->refreshLayersPanelNow();
    QTRY_COMPARE_WITH_TIMEOUT(rebuilds, 2,
                              TimeScale::timeout(20000));  // the one queued after the read
    QVERIFY(thumbnailOf(*w, QStringLiteral("Ruim"))->styleSheet().isEmpty());
    w->refreshLayersPanelNow();
    QCoreApplication::processEvents();
    QCOMPARE(rebuilds, 3);
  }
};

QTEST_MAIN(TestLayerThumbnails)
#include "tst_layer_thumbnails.moc"
