/*
 * Checks how a drawing takes in raster images, from GeoTIFF files and from online map sources. The
 * fixtures are written once by gdal_create and then read by the tests, each of which starts from
 * an empty CadCanvas. The tests follow the layer name given to an image, its place in the raster
 * list, the selection, the opacity, the info and error texts, and what undo and redo leave in the
 * list. Online sources point at a loopback port, so no outside server is needed.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "../common/RunTool.h"
#include "canvas/CadCanvas.h"
#include "raster/Gdal.h"
#include "raster/OnlineSource.h"
#include "raster/RasterReader.h"

namespace {
// GeoTIFF fixture made by GDAL's own gdal_create.
bool gdalCreate(const QString& out, const QString& type, int bands, int w, int h, double px,
                int epsg = 31983) {
  // Every band is filled with the value 7, as the tests look at the layers and not at the pixels.
  QStringList a{"-q",
                "-of",
                "GTiff",
                "-ot",
                type,
                "-bands",
                QString::number(bands),
                "-outsize",
                QString::number(w),
                QString::number(h),
                "-burn",
                "7"};
  // An epsg of 0 or less writes the file without a coordinate system.
  if (epsg > 0) a << "-a_srs" << QStringLiteral("EPSG:%1").arg(epsg);
  const double x0 = 330000, y0 = 7396000;
  // Upper left corner, then lower right, with y falling as rows go down: 40 x 20 px of 0.5 m spans
  // 330000 to 330020 and 7396000 down to 7395990. The fixed format matters, since
  // QString::number's default of six digits would turn the northing into 7.396e+06.
  a << "-a_ullr" << QString::number(x0, 'f', 3) << QString::number(y0, 'f', 3)
    << QString::number(x0 + w * px, 'f', 3) << QString::number(y0 - h * px, 'f', 3) << out;
  const auto r = RunTool::run("gdal_create", a);
  if (r.exitCode != 0) qWarning("gdal_create: %s", r.err.constData());
  return r.exitCode == 0;
}
}  // namespace

class TestRasterLayers : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString tif(const QString& n) const { return dir.filePath(n); }

  // An XYZ source on a loopback port nobody serves: opening reads no tile.
  QString offlineMap(QString* error) const {
    // Kind 2 is the tile source with {z}/{x}/{y} in its address. The returned descriptor later
    // serves as the layer's path, and an empty one means failure, with the reason in error.
    OnlineSource s;
    s.kind = 2;
    s.url = "http://127.0.0.1:9/{z}/{x}/{y}.png";
    s.maxZoom = 14;
    return Gdal::onlineDescriptor(s, QRectF(330000, 7395000, 1000, 800), 31983,
                                  dir.filePath("cache"), error);
  }
  // "layer file opacity" a raster, in the drawing's order; `online` names the map source.
  static QStringList rasterList(const CadCanvas& c, const QString& online = QString()) {
    // The online layer's path is its whole descriptor, not a file name, so a fixed word stands in
    // for it and keeps the expected lists readable. An opacity of 1.0 prints as "1".
    QStringList out;
    for (const CadCanvas::RasterLayer& r : c.rasters)
      out << QStringLiteral("%1 %2 %3")
                 .arg(r.layer, !online.isEmpty() && r.path == online ? QStringLiteral("online")
                                                                     : QFileInfo(r.path).fileName())
                 .arg(r.opacity);
    return out;
  }

 private slots:
  // Runs once before the tests. The sample types and band counts cover both layer name prefixes,
  // and zone22.tif alone lies in another zone than the drawing's EPSG:31983.
  void initTestCase() {
    QVERIFY(Gdal::available());
    QVERIFY(gdalCreate(tif("rgb.tif"), "Byte", 3, 40, 20, 0.5));
    QVERIFY(gdalCreate(tif("gray.tif"), "Byte", 1, 30, 30, 10));
    QVERIFY(gdalCreate(tif("dem.tif"), "Float32", 1, 16, 16, 30));
    QVERIFY(gdalCreate(tif("dem16.tif"), "Int16", 1, 16, 16, 2.5));
    QVERIFY(gdalCreate(tif("zone22.tif"), "Byte", 1, 10, 10, 1, 31982));
  }

  void namesAndInfo_data() {
    // A single Byte band still counts as an image, while a single Float32 or Int16 band is named
    // as a DEM. The pixel size is written with a decimal comma, with three decimals for 0.5 m and
    // two for the sizes above 1 m.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("infoStart");
    QTest::newRow("rgb") << "rgb.tif"
                         << "GEOTIFF_1"
                         << "40 × 20 px, 3 banda(s), pixel 0,500 m — ";
    QTest::newRow("8-bit single band") << "gray.tif"
                                       << "GEOTIFF_1"
                                       << "30 × 30 px, 1 banda(s), pixel 10,00 m — ";
    QTest::newRow("float DEM") << "dem.tif"
                               << "DEM_1"
                               << "16 × 16 px, 1 banda(s), pixel 30,00 m — ";
    QTest::newRow("int16 DEM") << "dem16.tif"
                               << "DEM_1"
                               << "16 × 16 px, 1 banda(s), pixel 2,50 m — ";
  }
  void namesAndInfo() {
    QFETCH(QString, file);
    QFETCH(QString, layer);
    QFETCH(QString, infoStart);
    CadCanvas c;
    QString error, info;
    QVERIFY2(c.addRaster(tif(file), 31983, &error, &info), qPrintable(error));
    QCOMPARE(int(c.rasters.size()), 1);
    QCOMPARE(c.rasterLayer(0), layer);
    QCOMPARE(c.rasterPath(0), tif(file));
    QVERIFY(c.layerVisible.value(layer));
    QVERIFY2(info.startsWith(infoStart), qPrintable(info));
    QVERIFY2(info.contains("SIRGAS 2000"), qPrintable(info));
    // File and drawing share EPSG:31983 here, so the note about conversion must be absent;
    // reprojectedIsSaid covers the opposite case.
    QVERIFY(!info.endsWith(" (convertida pro fuso do desenho)"));
    const CadCanvas::RasterLayer& r = c.rasters.at(0);
    QCOMPARE(r.epsg, 31983);
    QCOMPARE(r.opacity, 1.0);
    QVERIFY(r.view);
    QVERIFY(!r.frente && r.recorte.isEmpty() && r.shiftX == 0 && r.shiftY == 0);
    QVERIFY(qAbs(r.bounds.left() - 330000) < 1e-6);
    QVERIFY(c.modified);
  }

  void reprojectedIsSaid() {
    CadCanvas c;
    QString info;
    QVERIFY(c.addRaster(tif("zone22.tif"), 31983, nullptr, &info));
    QVERIFY2(info.endsWith(" (convertida pro fuso do desenho)"), qPrintable(info));
  }

  void numbersSkipTakenNames() {
    CadCanvas c;
    // A plain layer takes the first name, so the images must start at 2. DEM names count
    // separately and still begin at 1.
    c.addLayer("GEOTIFF_1");
    QVERIFY(c.addRaster(tif("rgb.tif"), 31983, nullptr, nullptr));
    QVERIFY(c.addRaster(tif("gray.tif"), 31983, nullptr, nullptr));
    QCOMPARE(c.rasterLayer(0), QString("GEOTIFF_2"));
    QCOMPARE(c.rasterLayer(1), QString("GEOTIFF_3"));
    QVERIFY(c.addRaster(tif("dem.tif"), 31983, nullptr, nullptr));
    QCOMPARE(c.rasterLayer(2), QString("DEM_1"));
    QCOMPARE(c.undoDepth(), 0);
  }

  void relativePathBecomesAbsolute() {
    CadCanvas c;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const bool ok = c.addRaster("rgb.tif", 31983, nullptr, nullptr);
    // The old directory comes back before any check, because a failing QVERIFY returns at once and
    // would leave the later tests running in the wrong place.
    QDir::setCurrent(old);
    QVERIFY(ok);
    QCOMPARE(c.rasterPath(0), tif("rgb.tif"));
  }

  void failureLeavesDrawingUnchanged() {
    CadCanvas c;
    QFile bad(tif("bad.tif"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a tiff at all");
    bad.close();
    const auto layersBefore = c.layerVisible;
    // Both strings start with text so the test can tell that a failure replaces error but leaves
    // info alone.
    QString error = "x", info = "unchanged";
    QVERIFY(!c.addRaster(bad.fileName(), 31983, &error, &info));
    QVERIFY2(error.startsWith("Não foi possível abrir a imagem: "), qPrintable(error));
    QCOMPARE(info, QString("unchanged"));
    QVERIFY(c.rasters.empty());
    QCOMPARE(c.layerVisible, layersBefore);
    QVERIFY(!c.modified);
    QVERIFY(!c.addRaster(tif("missing.tif"), 31983, nullptr, nullptr));
  }

  void accessorsOutOfRange() {
    CadCanvas c;
    QVERIFY(c.addRaster(tif("rgb.tif"), 31983, nullptr, nullptr));
    QVERIFY(c.rasterPath(-1).isEmpty());
    QVERIFY(c.rasterPath(1).isEmpty());
    QVERIFY(c.rasterLayer(-1).isEmpty());
    QVERIFY(c.rasterLayer(1).isEmpty());
  }

  void onlineLayers() {
    QString e;
    const QString d = offlineMap(&e);
    QVERIFY2(!d.isEmpty(), qPrintable(e));

    CadCanvas c;
    QVERIFY(c.addRaster(tif("rgb.tif"), 31983, nullptr, nullptr));   // A
    QVERIFY(c.addRaster(tif("gray.tif"), 31983, nullptr, nullptr));  // B
    // Selects gray.tif by index. Each online layer goes in at the front of the list, so the
    // selection has to move along with its image: 1 becomes 2 after the first insertion and 4
    // after the third.
    c.selectedRasters = {1};
    QString error;
    QVERIFY2(c.addOnlineRaster(d, 31983, "Mapa", 0.0, &error, "ON_"), qPrintable(error));
    QCOMPARE(c.rasterLayer(0), QString("ON_Mapa"));
    QCOMPARE(c.rasterLayer(1), QString("GEOTIFF_1"));
    QCOMPARE(c.rasterLayer(2), QString("GEOTIFF_2"));
    QCOMPARE(c.selectedRasters, (std::set<int>{2}));
    // Opacity is held between 0.05 and 1: 0.0 becomes 0.05, 1.7 becomes 1.0 and 0.4 stays as
    // given.
    QCOMPARE(c.rasters.at(0).opacity, 0.05);
    QCOMPARE(c.rasters.at(0).title, QString("Mapa"));
    QCOMPARE(c.rasterPath(0), d);
    QVERIFY(c.addOnlineRaster(d, 31983, "Mapa", 1.7, nullptr, "ON_"));
    // A repeated title gets a number in brackets, so layer names stay unique.
    QCOMPARE(c.rasterLayer(0), QString("ON_Mapa (2)"));
    QCOMPARE(c.rasters.at(0).opacity, 1.0);
    QVERIFY(c.addOnlineRaster(d, 31983, "Mapa", 0.4, nullptr, "ON_"));
    QCOMPARE(c.rasterLayer(0), QString("ON_Mapa (3)"));
    QCOMPARE(c.rasters.at(0).opacity, 0.4);
    QCOMPARE(c.selectedRasters, (std::set<int>{4}));
    QCOMPARE(c.undoDepth(), 0);

    const int before = int(c.rasters.size());
    error.clear();
    // A refused descriptor must give a message and leave the list at its size.
    QVERIFY(!c.addOnlineRaster("<GDAL_WMS><Service name=\"FILE\"/></GDAL_WMS>", 31983, "X", 1,
                               &error, "ON_"));
    QVERIFY(!error.isEmpty());
    QCOMPARE(int(c.rasters.size()), before);
  }

  // Images enter the drawing without a step of their own: undoing an edit made before them
  // takes the edit back and leaves them, file and online, each at its end of the list.
  void addedRastersStayThroughUndo() {
    QString e;
    const QString d = offlineMap(&e);
    QVERIFY2(!d.isEmpty(), qPrintable(e));
    CadCanvas c;
    QVERIFY(c.addRaster(tif("rgb.tif"), 31983, nullptr, nullptr));
    // The only undoable step in this test, placed between the images so that one is added before
    // it and two after.
    c.addPolylines({{{330000, 7396000}, {330010, 7396000}}}, "Divisas", false);
    QVERIFY(c.addRaster(tif("gray.tif"), 31983, nullptr, nullptr));
    QVERIFY(c.addOnlineRaster(d, 31983, "Mapa", 0.4, nullptr, "ON_"));
    // Online layers enter at the front and files at the back, whatever the order of the calls.
    const QStringList all = {"ON_Mapa online 0.4", "GEOTIFF_1 rgb.tif 1", "GEOTIFF_2 gray.tif 1"};
    QCOMPARE(rasterList(c, d), all);
    QCOMPARE(c.undoDepth(), 1);
    c.undo();
    QCOMPARE(c.polylines.size(), std::size_t(0));
    QCOMPARE(rasterList(c, d), all);
    c.redo();
    QCOMPARE(c.polylines.size(), std::size_t(1));
    QCOMPARE(rasterList(c, d), all);
  }

  // An image deleted and another added after it: undoing the delete brings the first back
  // beside the second, each under its own layer name.
  void deletedImageNameStaysTaken() {
    CadCanvas c;
    QVERIFY(c.addRaster(tif("rgb.tif"), 31983, nullptr, nullptr));
    // Deleting the layer takes its image along and can be undone, so GEOTIFF_1 stays reserved and
    // the next image becomes GEOTIFF_2.
    QVERIFY(c.forceDeleteLayer("GEOTIFF_1"));
    QVERIFY(c.addRaster(tif("gray.tif"), 31983, nullptr, nullptr));
    QVERIFY(c.addRaster(tif("rgb.tif"), 31983, nullptr, nullptr));
    QCOMPARE(rasterList(c), QStringList({"GEOTIFF_2 gray.tif 1", "GEOTIFF_3 rgb.tif 1"}));
    // Takes back the deletion, as adding the two images made no step. The restored image returns
    // to its old place at the front.
    c.undo();
    QCOMPARE(rasterList(c),
             QStringList({"GEOTIFF_1 rgb.tif 1", "GEOTIFF_2 gray.tif 1", "GEOTIFF_3 rgb.tif 1"}));
    QVERIFY(c.addRaster(tif("gray.tif"), 31983, nullptr, nullptr));
    QCOMPARE(c.rasters.back().layer, QStringLiteral("GEOTIFF_4"));
  }
};

QTEST_MAIN(TestRasterLayers)
#include "tst_raster_layers.moc"
