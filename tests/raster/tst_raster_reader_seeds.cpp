// The raster reader over the GeoTIFFs its fuzz target starts from, made here by GDAL's own
// tools (fuzz/seeds/fuzz_raster_reader.sh): every data type, stripped and tiled, masks,
// palettes, overviews, a rotated grid, no reference system, and cut copies. Sizes and band
// counts against gdalinfo; the burnt value (7) read back from every real-valued type; a cut
// file refused or read, never a crash, and every picture of the size asked.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "raster/Gdal.h"
#include "raster/RasterReader.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

class TstRasterReaderSeeds : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
 private slots:
  void initTestCase() {
    QVERIFY(Gdal::available());
    const auto r = RunTool::run(
        "bash", {TestPaths::sourceDir() + "/fuzz/seeds/fuzz_raster_reader.sh", dir.filePath("s")});
    QVERIFY2(r.exitCode == 0, r.err.constData());
  }
  void seeds_data();
  void seeds();
};

void TstRasterReaderSeeds::seeds_data() {
  QTest::addColumn<QString>("file");
  const QStringList files = QDir(dir.filePath("s")).entryList({"*.tif"}, QDir::Files, QDir::Name);
  QVERIFY(files.size() >= 30);
  for (const QString& f : files) QTest::newRow(qPrintable(f)) << dir.filePath("s/" + f);
}

void TstRasterReaderSeeds::seeds() {
  QFETCH(QString, file);
  const QString name = QFileInfo(file).completeBaseName();
  const auto info = RunTool::run("gdalinfo", {"-json", file});
  const QJsonObject j = QJsonDocument::fromJson(info.out).object();
  RasterReader r(file, 31982);
  // What the reader refuses, in its words.
  const QHash<QString, QString> refused{
      {"girada", "Imagem com rotação no georreferenciamento (não suportada)."},
      {"sem_srs", "A imagem não tem coordenadas (não é um GeoTIFF georreferenciado)."}};
  if (name.startsWith("cortado")) {
    QVERIFY(r.ok || !r.error.isEmpty());
  } else if (refused.contains(name)) {
    QVERIFY(!r.ok);
    QCOMPARE(r.error, refused.value(name));
  } else {
    QVERIFY2(r.ok, qPrintable(r.error));
  }
  if (!r.ok) return;
  if (!j.isEmpty()) {
    QCOMPARE(QJsonArray({r.width, r.height}), j["size"].toArray());
    QCOMPARE(r.bandCount, int(j["bands"].toArray().size()));
  }
  const QImage img = r.read(r.bounds, QSize(24, 16), 20000);
  QVERIFY(img.isNull() || img.size() == QSize(24, 16));
  QVector<QVector<float>> values;
  QString error;
  const bool read = r.readBands(r.bounds, QSize(r.width, r.height), {1}, &values, &error);
  if (name.startsWith("tipo_") && !name.startsWith("tipo_C")) {
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(values.size(), 1);
    QCOMPARE(values.first(), QVector<float>(r.width * r.height, 7.0f));
  } else if (read) {
    QCOMPARE(values.size(), 1);
    QCOMPARE(values.first().size(), r.width * r.height);
  }
}

QTEST_GUILESS_MAIN(TstRasterReaderSeeds)
#include "tst_raster_reader_seeds.moc"
