// GeoTIFF writers, overviews and image conversion, checked with gdalinfo -json.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>
#include <cmath>
#include <memory>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "RasterTestUtil.h"
#include "SmallDisk.h"
#include "raster/Gdal.h"
#include "raster/GdalTesting.h"
#include "raster/RasterReader.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TimeScale.h"

using namespace RasterTestUtil;

namespace {
QJsonObject info(const QString& path) {
  const auto r = RunTool::run("gdalinfo", {"-json", path});
  return QJsonDocument::fromJson(r.out).object();
}
QString structure(const QJsonObject& j, const QString& key) {
  return j["metadata"].toObject()["IMAGE_STRUCTURE"].toObject()[key].toString();
}
QString value(const QString& path, int px, int py, int band = 1) {
  const auto r = RunTool::run("gdallocationinfo", {"-valonly", "-b", QString::number(band), path,
                                                   QString::number(px), QString::number(py)});
  return QString::fromUtf8(r.out).trimmed();
}
Gdal::RenderFn gradient() {
  return [](const QRectF& w, const QSize& s) {
    QImage img(s, QImage::Format_ARGB32);
    img.fill(QColor(200, 100, int(w.x()) % 256, 255));
    return img;
  };
}
const Gdal::Progress kGo = [](double) { return true; };
// Pixels DEFLATE cannot shrink: the file grows with the image.
Gdal::RenderFn noise() {
  return [](const QRectF&, const QSize& s) {
    QImage img(s, QImage::Format_RGBA8888);
    quint32 x = 2463534242u;
    for (int y = 0; y < s.height(); ++y) {
      auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
      for (int i = 0; i < s.width(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        line[i] = x | 0xff000000u;
      }
    }
    return img;
  };
}
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
}
QStringList leftovers(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}
// Everything in a folder, folders and links too.
QStringList entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
std::vector<float> noiseFloats(const QSize& s) {
  std::vector<float> v(size_t(s.width()) * size_t(s.height()));
  quint32 x = 88172645u;
  for (float& f : v) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    f = float(x) / 4096.0f;
  }
  return v;
}
qint64 sizeOf(const QString& path) {
  return QFileInfo(path).size();
}
const char* const kSidecars[] = {".ovr", ".aux.xml", ".msk"};
}  // namespace

class TstGeoTiffWrite : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString rgb, rgba, u16, dem;
 private slots:
  void initTestCase();
  void colourFile();
  void wrongSizedChunkIsTransparent();
  void elevationFile();
  void sizeLimits();
  void cancelKeepsExistingFile();
  void cutWriteKeepsExistingFile_data();
  void cutWriteKeepsExistingFile();
  void cancelDuringOverviewsKeepsImage();
  void unknownEpsgWritesNoProjection();
  void overviewFactors_data();
  void overviewFactors();
  void convert_data();
  void convert();
  void convertRefusals_data();
  void convertRefusals();
  void convertCancel_data();
  void convertCancel();
  void transformWkt();
  void fullDiskKeepsOldSet_data();
  void fullDiskKeepsOldSet();
  void cutOverviewsKeepOldFile_data();
  void cutOverviewsKeepOldFile();
  void overviewsWithoutLinks();
  void plantedLinksLose_data();
  void plantedLinksLose();
  void folderSwappedForLink_data();
  void folderSwappedForLink();
  void nearlyFullDisk_data();
  void nearlyFullDisk();
  void nonRegularFilesRefused_data();
  void nonRegularFilesRefused();
  void staleWorkingFolders_data();
  void staleWorkingFolders();
  void otherAccountsFilesStay_data();
  void otherAccountsFilesStay();

 private:
  // A noise GeoTIFF of `side` pixels (with its overviews), made once.
  QString noiseSource(int side);
  // One write of `out` by the writer named `kind`, `side` pixels a side.
  bool writeKind(const QString& kind, const QString& out, int side, bool pyramids, QString* e);
};

void TstGeoTiffWrite::initTestCase() {
  QVERIFY(Gdal::available());
  rgb = dir.filePath("src/rgb.tif");
  rgba = dir.filePath("src/rgba.tif");
  u16 = dir.filePath("src/u16.tif");
  dem = dir.filePath("src/dem.tif");
  QDir().mkpath(dir.filePath("src"));
  QVERIFY(make("rgb", rgb, 1200, 700, 31982, 800000, 7450000, 1.0));
  QVERIFY(make("rgba", rgba, 1200, 700, 31982, 800000, 7450000, 1.0));
  QVERIFY(make("rgba16", u16, 600, 400, 31982, 800000, 7450000, 1.0));
  QVERIFY(make("dem", dem, 600, 400, 31983, 300000, 7400000, 5.0));
}

void TstGeoTiffWrite::colourFile() {
  const QString out = dir.filePath("cor.tif");
  QList<double> seen;
  QString e;
  const Gdal::Progress p = [&](double f) {
    seen << f;
    return true;
  };
  QVERIFY2(
      Gdal::writeGeoTiff(out, QRectF(700000, 7400000, 2100.4, 2100), 1.0, 31982, gradient(), p, &e),
      qPrintable(e));
  const QJsonObject j = info(out);
  QCOMPARE(j["size"].toArray(), QJsonArray({2101, 2100}));
  QCOMPARE(j["geoTransform"].toArray(), QJsonArray({700000.0, 1.0, 0.0, 7402100.0, 0.0, -1.0}));
  QCOMPARE(structure(j, "COMPRESSION"), QString("DEFLATE"));
  QCOMPARE(structure(j, "PREDICTOR"), QString("2"));
  QVERIFY(j["coordinateSystem"].toObject()["wkt"].toString().contains("31982"));
  const QJsonArray bands = j["bands"].toArray();
  QCOMPARE(bands.size(), 4);
  const QStringList ci{"Red", "Green", "Blue", "Alpha"};
  for (int i = 0; i < 4; ++i) {
    const QJsonObject b = bands[i].toObject();
    QCOMPARE(b["colorInterpretation"].toString(), ci[i]);
    QCOMPARE(b["block"].toArray(), QJsonArray({256, 256}));  // tiled
    QCOMPARE(b["overviews"].toArray().size(), 3);            // 2, 4, 8 for 2101 pixels
  }
  QVERIFY(QFileInfo::exists(out + ".ovr"));
  // Four chunks of at most 2048 pixels, then the overview step, ending at 1.
  QVERIFY(seen.size() >= 4);
  QCOMPARE(seen[0], 0.85 / 4);
  QCOMPARE(seen[3], 0.85);
  QVERIFY(std::abs(seen.last() - 1.0) < 1e-9);
  QCOMPARE(value(out, 10, 10, 1), QString("200"));
  QCOMPARE(value(out, 10, 10, 4), QString("255"));
  QCOMPARE(leftovers(dir.path()).filter(QRegularExpression("^\\.")), QStringList());
}

void TstGeoTiffWrite::wrongSizedChunkIsTransparent() {
  const QString out = dir.filePath("buraco.tif");
  const Gdal::RenderFn render = [](const QRectF& w, const QSize& s) {
    if (w.x() > 700000) return QImage();  // the eastern chunk gives nothing
    QImage img(s, QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
  };
  QVERIFY(Gdal::writeGeoTiff(out, QRectF(700000, 7400000, 2100, 10), 1.0, 31982, render, kGo));
  QCOMPARE(value(out, 10, 5, 4), QString("255"));
  QCOMPARE(value(out, 2080, 5, 4), QString("0"));
  QCOMPARE(value(out, 2080, 5, 1), QString("0"));
}

void TstGeoTiffWrite::elevationFile() {
  const QString out = dir.filePath("mdt.tif");
  const Gdal::SampleFn sample = [](const QRectF& w, const QSize& s) {
    std::vector<float> v(size_t(s.width()) * s.height(), 512.5f);
    v[0] = std::nanf("");
    if (w.x() > 700000) v.pop_back();  // one value too few: the whole chunk is no-data
    return v;
  };
  QString e;
  QVERIFY2(
      Gdal::writeGeoTiffFloat(out, QRectF(700000, 7400000, 2100, 20), 1.0, 31983, sample, kGo, &e),
      qPrintable(e));
  const QJsonObject j = info(out);
  QCOMPARE(structure(j, "PREDICTOR"), QString("3"));
  const QJsonObject b = j["bands"].toArray()[0].toObject();
  QCOMPARE(b["type"].toString(), QString("Float32"));
  QCOMPARE(b["noDataValue"].toDouble(), -9999.0);
  QCOMPARE(value(out, 0, 0), QString("-9999"));
  QCOMPARE(value(out, 5, 5), QString("512.5"));
  QCOMPARE(value(out, 2060, 5), QString("-9999"));
}

void TstGeoTiffWrite::sizeLimits() {
  QString e;
  QVERIFY(!Gdal::writeGeoTiff(dir.filePath("z.tif"), QRectF(0, 0, 0, 10), 1.0, 31982, gradient(),
                              kGo, &e));
  QCOMPARE(e, QString("Tamanho de imagem inválido (diminua a resolução ou a área)."));
  QVERIFY(!Gdal::writeGeoTiff(dir.filePath("z.tif"), QRectF(0, 0, 40000, 50000.1), 1.0, 31982,
                              gradient(), kGo, &e));
  QCOMPARE(e, QString("Tamanho de imagem inválido (diminua a resolução ou a área)."));
  // Exactly two billion pixels pass the size check (cancelled at the first chunk).
  QVERIFY(!Gdal::writeGeoTiff(
      dir.filePath("z.tif"), QRectF(0, 0, 40000, 50000), 1.0, 31982, gradient(),
      [](double) { return false; }, &e));
  QCOMPARE(e, QString("Cancelado."));
  QVERIFY(Gdal::writeGeoTiff(dir.filePath("fino.tif"), QRectF(0, 0, 0.4, 3), 1.0, 31982, gradient(),
                             kGo, &e));
  QCOMPARE(info(dir.filePath("fino.tif"))["size"].toArray(), QJsonArray({1, 3}));
  QVERIFY(!QFileInfo::exists(dir.filePath("z.tif")));
}

void TstGeoTiffWrite::cancelKeepsExistingFile() {
  const QString out = dir.filePath("existente.tif");
  QFile f(out);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("conteudo anterior");
  f.close();
  QString e;
  QVERIFY(!Gdal::writeGeoTiff(
      out, QRectF(0, 0, 3000, 10), 1.0, 31982, gradient(), [](double f) { return f < 0.3; }, &e));
  QCOMPARE(e, QString("Cancelado."));
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("conteudo anterior"));
  QCOMPARE(leftovers(dir.path()).filter(QRegularExpression("^\\.")), QStringList());
}

void TstGeoTiffWrite::cutWriteKeepsExistingFile_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("colour image") << "colour";
  QTest::newRow("elevation") << "float";
  QTest::newRow("conversion") << "convert";
}

void TstGeoTiffWrite::cutWriteKeepsExistingFile() {
  // A good 600 px image with its overviews, then a larger one cut by the file-size limit
  // (as a full disk cuts it): the write is refused and the old files stay byte for byte.
  QFETCH(QString, kind);
  const QString folder = dir.filePath("cut_" + kind);
  QDir().mkpath(folder);
  const QString out = folder + "/saida.tif";
  QString e;
  QVERIFY2(Gdal::writeGeoTiff(out, QRectF(0, 0, 600, 600), 1.0, 31982, noise(), kGo, &e),
           qPrintable(e));
  QVERIFY(QFileInfo::exists(out + ".ovr"));
  const QByteArray image = bytesOf(out), overviews = bytesOf(out + ".ovr");
  const QStringList files = leftovers(folder);
  const QString source = folder + "/../fonte_" + kind + ".tif";
  if (kind == "convert")
    QVERIFY(Gdal::writeGeoTiff(source, QRectF(0, 0, 2000, 2000), 1.0, 31982, noise(), kGo, &e));
  bool ok = true;
  {
    const FileSizeLimit limit(image.size() + 200000);
    if (kind == "colour")
      ok = Gdal::writeGeoTiff(out, QRectF(0, 0, 2000, 2000), 1.0, 31982, noise(), kGo, &e);
    else if (kind == "float")
      ok = Gdal::writeGeoTiffFloat(
          out, QRectF(0, 0, 2000, 2000), 1.0, 31982,
          [](const QRectF&, const QSize& s) {
            std::vector<float> v(size_t(s.width()) * size_t(s.height()));
            quint32 x = 88172645u;
            for (float& f : v) {
              x ^= x << 13;
              x ^= x >> 17;
              x ^= x << 5;
              f = float(x) / 4096.0f;
            }
            return v;
          },
          kGo, &e);
    else
      ok = Gdal::converterParaGeoTiff(source, out, 2, true, kGo, &e);
  }
  QVERIFY(!ok);
  // A conversion GDAL itself gives up on says so in its own words.
  const QString cut = QStringLiteral("Não foi possível gravar “%1”: ").arg(out);
  QVERIFY2(e.startsWith(cut) || (kind == "convert" && e.startsWith("A conversão falhou: ")),
           qPrintable(e));
  if (e.startsWith(cut))
    QVERIFY2(e.endsWith(QStringLiteral(". O arquivo anterior foi mantido.")), qPrintable(e));
  QCOMPARE(leftovers(folder), files);
  QVERIFY(bytesOf(out) == image);
  QVERIFY(bytesOf(out + ".ovr") == overviews);
}

void TstGeoTiffWrite::cancelDuringOverviewsKeepsImage() {
  const QString out = dir.filePath("semov.tif");
  QString e;
  QVERIFY(Gdal::writeGeoTiff(
      out, QRectF(0, 0, 1000, 1000), 1.0, 31982, gradient(), [](double f) { return f <= 0.85; },
      &e));
  QCOMPARE(info(out)["size"].toArray(), QJsonArray({1000, 1000}));
  QVERIFY(!QFileInfo::exists(out + ".ovr"));
}

void TstGeoTiffWrite::unknownEpsgWritesNoProjection() {
  const QString out = dir.filePath("semsrs.tif");
  QVERIFY(Gdal::writeGeoTiff(out, QRectF(0, 0, 10, 10), 1.0, 999999, gradient(), kGo));
  QVERIFY(!info(out).contains("coordinateSystem") ||
          info(out)["coordinateSystem"].toObject()["wkt"].toString().isEmpty());
}

void TstGeoTiffWrite::overviewFactors_data() {
  QTest::addColumn<int>("w");
  QTest::addColumn<int>("h");
  QTest::addColumn<QJsonArray>("sizes");
  QTest::newRow("511x300") << 511 << 300 << QJsonArray({256});
  QTest::newRow("1024x100") << 1024 << 100 << QJsonArray({512, 256});
}
void TstGeoTiffWrite::overviewFactors() {
  QFETCH(int, w);
  QFETCH(int, h);
  QFETCH(QJsonArray, sizes);
  const QString p = dir.filePath(QString("ov%1.tif").arg(w));
  QVERIFY(make("gray", p, w, h, 31982, 0, 1000, 1.0));
  QString e;
  QVERIFY2(buildRasterOverviews(p, kGo, &e), qPrintable(e));
  QJsonArray got;
  for (const auto& o : info(p)["bands"].toArray()[0].toObject()["overviews"].toArray())
    got << o.toObject()["size"].toArray()[0];
  QCOMPARE(got, sizes);
  QVERIFY(!buildRasterOverviews(dir.filePath("nada.tif"), kGo, &e));
  QVERIFY(!e.isEmpty());
}

void TstGeoTiffWrite::convert_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("cog");
  QTest::addColumn<bool>("pyramids");
  QTest::addColumn<QString>("compression");
  QTest::addColumn<QString>("predictor");
  QTest::addColumn<int>("bands");
  QTest::addColumn<int>("overviews");
  QTest::newRow("rgb photo, cog") << "rgb" << 0 << true << true << "YCbCr JPEG"
                                  << "" << 3 << 2;
  QTest::newRow("rgb photo, cog, no pyramids") << "rgb" << 0 << true << false << "YCbCr JPEG"
                                               << "" << 3 << 0;
  QTest::newRow("rgba photo, gtiff: alpha as mask") << "rgba" << 0 << false << true << "YCbCr JPEG"
                                                    << "" << 3 << 2;
  QTest::newRow("rgba lossless, gtiff") << "rgba" << 2 << false << true << "DEFLATE"
                                        << "2" << 4 << 2;
  QTest::newRow("16-bit photo, gtiff") << "u16" << 0 << false << false << "DEFLATE"
                                       << "2" << 4 << 0;
  QTest::newRow("float dem, gtiff") << "dem" << 1 << false << true << "DEFLATE"
                                    << "3" << 1 << 1;
  QTest::newRow("float dem, cog") << "dem" << 1 << true << false << "DEFLATE"
                                  << "3" << 1 << 0;
}

void TstGeoTiffWrite::convert() {
  QFETCH(QString, source);
  QFETCH(int, mode);
  QFETCH(bool, cog);
  QFETCH(bool, pyramids);
  QFETCH(QString, compression);
  QFETCH(QString, predictor);
  QFETCH(int, bands);
  QFETCH(int, overviews);
  const QString in = dir.filePath("src/" + source + ".tif");
  const QString out =
      dir.filePath("conv/" + QString(QTest::currentDataTag()).replace(' ', '_') + ".tif");
  QDir().mkpath(dir.filePath("conv"));
  GdalTesting::setCogDriverHidden(!cog);
  double last = -1;
  bool monotone = true;
  QString e;
  const bool ok = Gdal::converterParaGeoTiff(
      in, out, mode, pyramids,
      [&](double f) {
        monotone = monotone && f >= last;
        last = f;
        return true;
      },
      &e);
  GdalTesting::setCogDriverHidden(false);
  QVERIFY2(ok, qPrintable(e));
  QCOMPARE(last, 1.0);
  QVERIFY(monotone);
  const QJsonObject j = info(out);
  QCOMPARE(structure(j, "COMPRESSION"), compression);
  if (!predictor.isEmpty()) QCOMPARE(structure(j, "PREDICTOR"), predictor);
  if (cog) QCOMPARE(structure(j, "LAYOUT"), QString("COG"));
  const QJsonArray b = j["bands"].toArray();
  QCOMPARE(b.size(), bands);
  QCOMPARE(b[0].toObject()["overviews"].toArray().size(), overviews);
  if (source == "rgba" && mode == 0)
    QVERIFY(b[0].toObject()["mask"].toObject()["flags"].toArray().contains("PER_DATASET"));
  QCOMPARE(j["geoTransform"].toArray()[0].toDouble(), source == "dem" ? 300000.0 : 800000.0);
  QVERIFY(!QFileInfo::exists(out + ".ovr"));
  QCOMPARE(leftovers(dir.filePath("conv")).filter(QRegularExpression("^\\.")), QStringList());
}

void TstGeoTiffWrite::convertRefusals_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("destination");
  QTest::addColumn<QString>("message");
  QTest::newRow("same file")
      << "src/rgb.tif"
      << "src/../src/rgb.tif"
      << "Escolha outro nome para o GeoTIFF: ele não pode substituir a própria imagem de origem.";
  QTest::newRow("link to the source")
      << "src/rgb.tif"
      << "link.tif"
      << "Escolha outro nome para o GeoTIFF: ele não pode substituir a própria imagem de origem.";
  QTest::newRow("no georeference")
      << "nogeo.tif"
      << "out_nogeo.tif"
      << "A imagem não tem georreferência (nem no arquivo nem num .aux / .tfw ao lado) — não dá "
         "para gerar um GeoTIFF que caia no lugar certo.";
  QTest::newRow("missing") << "nada.tif"
                           << "out_nada.tif"
                           << "Não foi possível abrir a imagem: ";
  QTest::newRow("a folder at the name")
      << "src/rgb.tif"
      << "pasta.tif"
      << "Não foi possível gravar “%1”: já existe uma pasta com esse nome.";
  QTest::newRow("ecw") << "foto.ecw"
                       << "out_ecw.tif"
                       << "Este computador não tem leitor de ECW.";
}

void TstGeoTiffWrite::convertRefusals() {
  QFETCH(QString, source);
  QFETCH(QString, destination);
  QFETCH(QString, message);
  QFile::link(rgb, dir.filePath("link.tif"));
  if (!QFileInfo::exists(dir.filePath("nogeo.tif")))
    QVERIFY(make("nogeo", dir.filePath("nogeo.tif"), 50, 50, 31982, 0, 0, 1.0));
  if (Gdal::hasDriver("ECW") && source.endsWith(".ecw")) QSKIP("this GDAL reads ECW");
  QDir().mkpath(dir.filePath("pasta.tif"));
  QString e;
  bool converted = false;  // refused before a byte is converted
  QVERIFY(!Gdal::converterParaGeoTiff(
      dir.filePath(source), dir.filePath(destination), 0, true,
      [&](double) {
        converted = true;
        return true;
      },
      &e));
  QVERIFY(!converted);
  QVERIFY2(e.startsWith(message.contains("%1") ? message.arg(dir.filePath(destination)) : message),
           qPrintable(e));
  QVERIFY(QFileInfo(rgb).size() > 1000);  // the source is intact
  if (destination == "pasta.tif") QVERIFY(QFileInfo(dir.filePath(destination)).isDir());
  if (!destination.contains("rgb") && destination != "link.tif" && destination != "pasta.tif")
    QVERIFY(!QFileInfo::exists(dir.filePath(destination)));
}

void TstGeoTiffWrite::convertCancel_data() {
  QTest::addColumn<bool>("cog");
  QTest::addColumn<double>("stopAt");
  QTest::newRow("while translating") << true << 0.3;
  QTest::newRow("while building pyramids") << false << 0.71;
}

void TstGeoTiffWrite::convertCancel() {
  QFETCH(bool, cog);
  QFETCH(double, stopAt);
  const QString folder = dir.filePath("cancel_" + QString::number(cog));
  QDir().mkpath(folder);
  const QString out = folder + "/saida.tif";
  QFile f(out);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("GeoTIFF anterior");
  f.close();
  GdalTesting::setCogDriverHidden(!cog);
  QString e;
  const bool ok = Gdal::converterParaGeoTiff(
      rgb, out, 2, true, [&](double x) { return x < stopAt; }, &e);
  GdalTesting::setCogDriverHidden(false);
  QVERIFY(!ok);
  QCOMPARE(e, QString("Conversão cancelada."));
  QCOMPARE(leftovers(folder), QStringList({"saida.tif"}));  // no .ovr, .aux.xml or temporary
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("GeoTIFF anterior"));
}

void TstGeoTiffWrite::transformWkt() {
  const QString wkt =
      QString::fromUtf8(RunTool::run("gdalsrsinfo", {"-o", "wkt1", "EPSG:31982"}).out).trimmed();
  QVERIFY(!wkt.isEmpty());
  QVector<QPointF> none;
  QString e;
  QVERIFY2(Gdal::transformFromWkt(wkt, 31983, none, &e), qPrintable(e));
  QVERIFY(!Gdal::transformFromWkt("isto não é WKT", 31983, none, &e));
  QVERIFY(e.startsWith("Não foi possível converter as coordenadas: "));
  QVector<QPointF> pts{{800000, 7450000}, {810000, 7460000}};
  QVERIFY(Gdal::transformFromWkt(wkt, 31983, pts, &e));
  const auto r = RunTool::run("cs2cs", {"-f", "%.3f", "EPSG:31982", "EPSG:31983"},
                              "800000 7450000\n810000 7460000\n");
  const auto lines = r.out.split('\n');
  for (int i = 0; i < 2; ++i) {
    const auto f = lines[i].simplified().split(' ');
    QVERIFY(std::abs(f[0].toDouble() - pts[i].x()) < 0.01);
    QVERIFY(std::abs(f[1].toDouble() - pts[i].y()) < 0.01);
  }
  QVector<QPointF> keep{{1, 2}};
  QVERIFY(!Gdal::transformFromWkt(wkt, 999999, keep, &e));
  QCOMPARE(keep[0], QPointF(1, 2));
}

QString TstGeoTiffWrite::noiseSource(int side) {
  const QString p = dir.filePath(QStringLiteral("fontes/ruido_%1.tif").arg(side));
  QDir().mkpath(dir.filePath("fontes"));
  if (!QFileInfo::exists(p) &&
      !Gdal::writeGeoTiff(p, QRectF(0, 0, side, side), 1.0, 31982, noise(), kGo))
    return {};
  return p;
}

bool TstGeoTiffWrite::writeKind(const QString& kind, const QString& out, int side, bool pyramids,
                                QString* e) {
  const QRectF area(0, 0, side, side);
  if (kind == "colour") return Gdal::writeGeoTiff(out, area, 1.0, 31982, noise(), kGo, e);
  if (kind == "float")
    return Gdal::writeGeoTiffFloat(
        out, area, 1.0, 31982, [](const QRectF&, const QSize& s) { return noiseFloats(s); }, kGo,
        e);
  const QString source = noiseSource(side);
  if (kind == "convert") {
    GdalTesting::setCogDriverHidden(true);
    const bool ok = Gdal::converterParaGeoTiff(source, out, 2, pyramids, kGo, e);
    GdalTesting::setCogDriverHidden(false);
    return ok;
  }
  if (kind == "copy") {
    RasterReader r(source, 31982);
    return r.ok && r.writeGeoTiff(out, area, 1.0, 31982, kGo, e);
  }
  // "overviews": of the image that is there
  return buildRasterOverviews(out, kGo, e);
}

void TstGeoTiffWrite::fullDiskKeepsOldSet_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("colour image") << "colour";
  QTest::newRow("elevation") << "float";
  QTest::newRow("conversion with pyramids") << "convert";
  QTest::newRow("offline copy") << "copy";
}

// A disk with room for the new image but not for its overviews: the write fails with its
// cause, and the old image, its overviews and its .aux.xml stay byte for byte.
void TstGeoTiffWrite::fullDiskKeepsOldSet() {
  QFETCH(QString, kind);
  QString e;
  // The sizes of the new set and of the old one, written where there is room.
  const QString dry = dir.filePath("seco_" + kind);
  QDir().mkpath(dry);
  QVERIFY2(writeKind(kind, dry + "/novo.tif", 1000, false, &e), qPrintable(e));
  const qint64 image = sizeOf(dry + "/novo.tif");
  QVERIFY(writeKind(kind, dry + "/novo2.tif", 1000, true, &e));
  const qint64 whole = sizeOf(dry + "/novo2.tif") + sizeOf(dry + "/novo2.tif.ovr");
  QVERIFY(writeKind(kind, dry + "/antigo.tif", 600, true, &e));
  QFile aux(dry + "/antigo.tif.aux.xml");
  QVERIFY(aux.open(QIODevice::WriteOnly));
  aux.write("<PAMDataset><Metadata><MDI key=\"dono\">anterior</MDI></Metadata></PAMDataset>\n");
  aux.close();
  qint64 old = 0;
  for (const QString& f : leftovers(dry))
    if (f.startsWith("antigo")) old += (sizeOf(dry + "/" + f) + 4095) / 4096 * 4096;
  QVERIFY(whole - image > 200000);
  const QString folder = dir.filePath("cheio_" + kind);
  SmallDisk disk(folder, old + image + (whole - image) / 2 + 65536);
  if (!disk.ok()) QSKIP(qPrintable(disk.reason()));
  const QString out = folder + "/saida.tif";
  QHash<QString, QByteArray> before;
  for (const QString& f : leftovers(dry))
    if (f.startsWith("antigo")) {
      const QString to = out + f.mid(QStringLiteral("antigo.tif").size());
      QVERIFY(QFile::copy(dry + "/" + f, to));
      before[QFileInfo(to).fileName()] = bytesOf(to);
    }
  QVERIFY(before.contains("saida.tif.ovr") || kind == "convert");
  QVERIFY(!writeKind(kind, out, 1000, true, &e));
  QVERIFY2(e.contains("disco cheio"), qPrintable(e));
  QStringList want = before.keys(), got = entries(folder);
  want.sort();
  got.sort();
  QCOMPARE(got, want);
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    QVERIFY2(bytesOf(folder + "/" + it.key()) == it.value(), qPrintable(it.key()));
}

void TstGeoTiffWrite::cutOverviewsKeepOldFile_data() {
  QTest::addColumn<bool>("disk");   // a full disk, else a file-size limit
  QTest::addColumn<bool>("old");    // an overview file there before
  QTest::addColumn<bool>("links");  // the disk takes links (not FAT)
  QTest::newRow("fresh, size limit") << false << false << true;
  QTest::newRow("over an old one, size limit") << false << true << true;
  QTest::newRow("fresh, full disk") << true << false << true;
  QTest::newRow("over an old one, full disk") << true << true << true;
  QTest::newRow("no links, over an old one, size limit") << false << true << false;
  QTest::newRow("no links, over an old one, full disk") << true << true << false;
}

// Overviews added to an image that is there (the raster import's offer), cut on the way:
// false with the cause, and the old overview file (or none) as it was.
void TstGeoTiffWrite::cutOverviewsKeepOldFile() {
  QFETCH(bool, disk);
  QFETCH(bool, old);
  QFETCH(bool, links);
  const QString source = noiseSource(1000);
  QVERIFY(!source.isEmpty());
  // Overviews of another picture of the same size: a build in place would change them.
  const QString flat = dir.filePath("fontes/plana.tif");
  if (!QFileInfo::exists(flat))
    QVERIFY(Gdal::writeGeoTiff(flat, QRectF(0, 0, 1000, 1000), 1.0, 31982, gradient(), kGo));
  const QString folder = dir.filePath(
      "ov_" + QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_"));
  std::unique_ptr<SmallDisk> small;
  if (disk) {
    small = std::make_unique<SmallDisk>(folder, sizeOf(source) + sizeOf(flat + ".ovr") + 300000);
    if (!small->ok()) QSKIP(qPrintable(small->reason()));
  }
  QDir().mkpath(folder);
  const QString image = folder + "/importada.tif";
  QVERIFY(QFile::copy(source, image));
  if (old) QVERIFY(QFile::copy(flat + ".ovr", image + ".ovr"));
  const QStringList files = entries(folder);
  const QByteArray pixels = bytesOf(image), overviews = bytesOf(image + ".ovr");
  QString e;
  bool ok;
  {
    std::unique_ptr<FileSizeLimit> limit;
    if (!disk) limit = std::make_unique<FileSizeLimit>(200 * 1024);
    GdalTesting::setLinksRefused(!links);
    ok = buildRasterOverviews(image, kGo, &e);
    GdalTesting::setLinksRefused(false);
  }
  QVERIFY(!ok);
  QCOMPARE(e, QStringLiteral("Não foi possível gravar “%1”: %2.%3")
                  .arg(image + ".ovr",
                       disk ? QStringLiteral("disco cheio")
                            : QStringLiteral("arquivo maior que o limite permitido"),
                       old ? QStringLiteral(" O arquivo anterior foi mantido.") : QString()));
  QCOMPARE(entries(folder), files);
  QVERIFY(bytesOf(image) == pixels);
  QVERIFY(bytesOf(image + ".ovr") == overviews);  // "(sem arquivo)" when there was none
}

// On a disk without links (FAT) the overviews of an image that is there are built elsewhere
// and come beside it whole.
void TstGeoTiffWrite::overviewsWithoutLinks() {
  const QString folder = dir.filePath("sem_ligacoes");
  QDir().mkpath(folder);
  const QString p = folder + "/cinza.tif";
  QVERIFY(make("gray", p, 1024, 100, 31982, 0, 1000, 1.0));
  QString e;
  GdalTesting::setLinksRefused(true);
  const bool ok = buildRasterOverviews(p, kGo, &e);
  GdalTesting::setLinksRefused(false);
  QVERIFY2(ok, qPrintable(e));
  QJsonArray got;
  for (const auto& o : info(p)["bands"].toArray()[0].toObject()["overviews"].toArray())
    got << o.toObject()["size"].toArray()[0];
  QCOMPARE(got, QJsonArray({512, 256}));
  QCOMPARE(entries(folder), QStringList({"cinza.tif", "cinza.tif.ovr"}));
}

void TstGeoTiffWrite::plantedLinksLose_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("race");  // another account plants links while the write runs
  for (const char* k : {"colour", "convert", "copy", "overviews"}) {
    QTest::newRow(qPrintable(QStringLiteral("%1, links planted before").arg(k))) << k << false;
    QTest::newRow(qPrintable(QStringLiteral("%1, another account racing").arg(k))) << k << true;
  }
}

// A folder the group shares (anyone may add and remove names in it): links to a private file
// of the user planted at the names the writers use, before and during the write, never make a
// writer change that file, and no link is ever published as the image or a sidecar.
void TstGeoTiffWrite::plantedLinksLose() {
  QFETCH(QString, kind);
  QFETCH(bool, race);
  std::unique_ptr<TestAccount> other;
  if (race) {
    other = std::make_unique<TestAccount>();
    if (!other->ok()) QSKIP(qPrintable(other->reason()));
  }
  const QString source = noiseSource(600);
  QVERIFY(!source.isEmpty());
  // Racing, the folders lie where the other account can reach them (the test's own temporary
  // folder may be under one it cannot enter).
  QTemporaryDir own;
  const QString base = race ? other->reachableFolder() : own.path();
  if (base.isEmpty()) QSKIP(qPrintable(other->reason()));
  QVERIFY(::chmod(QFile::encodeName(base).constData(), 0755) == 0);
  const QString shared = base + "/comum", victim = base + "/segredo.txt";
  QVERIFY(QDir().mkpath(shared));
  QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0777) == 0);
  const QByteArray secret("só do usuário\n");
  {
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write(secret);
  }
  QVERIFY(::chmod(QFile::encodeName(victim).constData(), 0600) == 0);
  const QString out = shared + "/saida.tif";
  if (kind == "overviews")
    QVERIFY(QFile::copy(source, out));
  else
    QVERIFY(QFile::link(victim, out));
  for (const char* s : kSidecars) QVERIFY(QFile::link(victim, out + s));

  QProcess attacker;
  if (race) {
    // Every new name in the folder: a file becomes a link to the secret; a folder is moved
    // away and one of the attacker's own, full of such links, takes its name.
    const QString script = QStringLiteral(R"(
import os, sys, time
shared, victim, stop = sys.argv[1], sys.argv[2], sys.argv[3]
deadline = time.time() + float(sys.argv[4])
known = set(os.listdir(shared))
names = ["saida.tif", "saida.tif.ovr", "saida.tif.aux.xml", "saida.tif.msk"]
mine = set()
acts = 0
while not os.path.exists(stop) and time.time() < deadline:
    try:
        listing = list(os.scandir(shared))
    except OSError:
        continue
    for e in listing:
        if e.name in known or e.name in mine:
            continue
        try:
            if e.is_dir(follow_symlinks=False):
                for n in names:
                    try:
                        os.symlink(victim, os.path.join(e.path, n))
                    except OSError:
                        pass
                os.rename(e.path, e.path + ".trocada")
                mine.add(e.name + ".trocada")
                os.mkdir(e.path)
                mine.add(e.name)
                for n in names:
                    os.symlink(victim, os.path.join(e.path, n))
                acts += 1
            elif not e.is_symlink():
                os.unlink(e.path)
                os.symlink(victim, e.path)
                mine.add(e.name)
                acts += 1
        except OSError:
            pass
print(acts)
)");
    const uid_t uid = other->uid();
    const gid_t gid = other->gid();
    attacker.setChildProcessModifier([uid, gid] {
      if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(97);
    });
    QVERIFY2(other->reaches(shared, true), "the other account cannot write the shared folder");
    // The attacker's own deadline: well past the five writes, so it never outlives the test.
    attacker.start("/usr/bin/python3", {"-c", script, shared, victim, base + "/pare",
                                        QString::number(TimeScale::timeout(120000) / 1000.0)});
    QVERIFY(attacker.waitForStarted(TimeScale::timeout(10000)));
    QTest::qWait(300);
  }
  for (int round = 0; round < (race ? 5 : 1); ++round) {
    QString e;
    const QString before = QFileInfo(out).symLinkTarget();
    QStringList sidecarsBefore;
    for (const char* s : kSidecars) sidecarsBefore << QFileInfo(out + s).symLinkTarget();
    const bool wrote = writeKind(kind, out, 600, true, &e);
    // Racing, the writer may find its working folder taken from it: it refuses then, and the
    // attacker has lost all the same. With nobody racing, the write goes through.
    QVERIFY2(wrote || (race && e.contains(QStringLiteral("pasta de trabalho"))), qPrintable(e));
    QCOMPARE(bytesOf(victim), secret);
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(victim).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 07777), 0600);
    // A write publishes its own file; one refused publishes nothing, so the name stays as it
    // was (the link planted before the first round, or the image of an earlier round).
    if (wrote)
      QVERIFY(!QFileInfo(out).isSymLink());
    else
      QCOMPARE(QFileInfo(out).symLinkTarget(), before);
    if (wrote) QCOMPARE(info(out)["size"].toArray(), QJsonArray({600, 600}));
    // Overviews added to an image publish their own file only; a refused write leaves every
    // sidecar name as it was.
    for (int k = 0; k < int(std::size(kSidecars)); ++k) {
      const char* s = kSidecars[k];
      if (wrote)
        QVERIFY2(!QFileInfo(out + s).isSymLink() || (kind == "overviews" && qstrcmp(s, ".ovr")), s);
      else
        QCOMPARE(QFileInfo(out + s).symLinkTarget(), sidecarsBefore.at(k));
    }
  }
  if (race) {
    QFile(base + "/pare").open(QIODevice::WriteOnly);
    if (!attacker.waitForFinished(TimeScale::timeout(20000))) attacker.kill();
    QCOMPARE(attacker.state(), QProcess::NotRunning);
    QCOMPARE(attacker.exitCode(), 0);
    // The attacker did act on what the writers made (a folder of theirs, or a file).
    QVERIFY2(attacker.readAllStandardOutput().trimmed().toInt() > 0,
             attacker.readAllStandardError().constData());
  }
}

void TstGeoTiffWrite::folderSwappedForLink_data() {
  QTest::addColumn<QString>("kind");
  for (const char* k : {"colour", "convert", "overviews"}) QTest::newRow(k) << k;
}

// An image written to <folder open to all>/vdir/saida.tif, the user's folder vdir moved aside by
// another account and its link to a private folder of the user's put in its place: refused,
// naming the link; the private folder keeps its files as they were.
void TstGeoTiffWrite::folderSwappedForLink() {
  QFETCH(QString, kind);
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString source = noiseSource(300);
  QVERIFY(!source.isEmpty());
  const QString shared = place.folder("comum", 0777);
  const QString home = place.folder("casa", 0700);
  QVERIFY(!shared.isEmpty() && !home.isEmpty());
  const QString vdir = shared + "/vdir";
  QVERIFY(QDir().mkdir(vdir));
  const QByteArray mine("imagem da casa\n");
  QVERIFY(SharedFolders::writeFile(home + "/saida.tif", mine, 0600));
  if (kind == "overviews") QVERIFY(QFile::copy(source, vdir + "/saida.tif"));
  QVERIFY(SharedFolders::swapForLink(vdir, home, other));
  QString e;
  QVERIFY(!writeKind(kind, vdir + "/saida.tif", 300, true, &e));
  QVERIFY2(e.contains(QStringLiteral("“%1” é um link simbólico de outra conta").arg(vdir)),
           qPrintable(e));
  QCOMPARE(bytesOf(home + "/saida.tif"), mine);
  QCOMPARE(
      QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      QStringList{"saida.tif"});
}

void TstGeoTiffWrite::nearlyFullDisk_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("room");  // room for the whole set, and some 200 kB more
  for (const char* k : {"colour", "float", "convert", "copy", "overviews"}) {
    QTest::newRow(qPrintable(QStringLiteral("%1, room left under 1 MiB").arg(k))) << k << true;
    QTest::newRow(qPrintable(QStringLiteral("%1, no room, nothing there before").arg(k)))
        << k << false;
  }
}

// A write that fits the disk is taken, however little room it leaves (the files byte for byte
// those written where there is room); one that does not fit says "disco cheio", and only says
// the old file was kept where there was one.
void TstGeoTiffWrite::nearlyFullDisk() {
  QFETCH(QString, kind);
  QFETCH(bool, room);
  const QString tag = QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
  const bool overviews = kind == "overviews";
  const QString source = noiseSource(200);
  QVERIFY(!source.isEmpty());
  // The set as it is written where there is room.
  const QString dry = dir.filePath("folgado_" + tag);
  QVERIFY(QDir().mkpath(dry));
  QString e;
  if (overviews) QVERIFY(QFile::copy(source, dry + "/novo.tif"));
  QVERIFY2(writeKind(kind, dry + "/novo.tif", 200, true, &e), qPrintable(e));
  QHash<QString, QByteArray> want;
  qint64 pages = 0;
  for (const QString& f : leftovers(dry)) {
    want[f] = bytesOf(dry + "/" + f);
    pages += (want[f].size() + 4095) / 4096 * 4096;
  }
  QVERIFY(want.contains("novo.tif.ovr") || kind == "convert");
  const QString folder = dir.filePath("quase_" + tag);
  // Without room: half of what the write adds (the image there before takes its own).
  const qint64 added = overviews ? pages - (want["novo.tif"].size() + 4095) / 4096 * 4096 : pages;
  SmallDisk disk(folder, room ? pages + 200 * 1024 : pages - added / 2);
  if (!disk.ok()) QSKIP(qPrintable(disk.reason()));
  const QString out = folder + "/novo.tif";
  QStringList before;
  if (overviews) {
    QVERIFY(QFile::copy(source, out));
    before << "novo.tif";
  }
  const bool ok = writeKind(kind, out, 200, true, &e);
  if (room) {
    QVERIFY2(ok, qPrintable(e));
    struct statvfs v;
    QCOMPARE(statvfs(QFile::encodeName(folder).constData(), &v), 0);
    QVERIFY2(qint64(v.f_bavail) * qint64(v.f_frsize) < (1 << 20),
             qPrintable(QString::number(qint64(v.f_bavail) * qint64(v.f_frsize))));
    QStringList got = entries(folder), names = want.keys();
    got.sort();
    names.sort();
    QCOMPARE(got, names);
    for (const QString& f : names) QVERIFY2(bytesOf(folder + "/" + f) == want[f], qPrintable(f));
  } else {
    QVERIFY(!ok);
    QCOMPARE(e, QStringLiteral("Não foi possível gravar “%1”: disco cheio.")
                    .arg(overviews ? out + ".ovr" : out));
    QCOMPARE(entries(folder), before);
  }
}

void TstGeoTiffWrite::nonRegularFilesRefused_data() {
  QTest::addColumn<QString>("planted");  // the name a FIFO takes
  QTest::newRow("FIFO at the .aux.xml") << "v.tif.aux.xml";
  QTest::newRow("FIFO at the image") << "v.tif";
}

// Overviews for an image whose .aux.xml (or the image itself) is a FIFO: refused at once,
// never waiting on it, and nothing written.
void TstGeoTiffWrite::nonRegularFilesRefused() {
  QFETCH(QString, planted);
  const QString folder = dir.filePath(
      "fifo_" + QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_"));
  QVERIFY(QDir().mkpath(folder));
  const QString image = folder + "/v.tif";
  if (planted != "v.tif") QVERIFY(QFile::copy(noiseSource(200), image));
  const QString fifo = folder + "/" + planted;
  QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QStringList files = entries(folder);
  QString e;
  QFuture<bool> build = QtConcurrent::run([&] { return buildRasterOverviews(image, kGo, &e); });
  // A hang guard, not a speed check: a build that waits on the FIFO never ends by itself.
  if (!QTest::qWaitFor([&] { return build.isFinished(); }, TimeScale::timeout(20000))) {
    // The reader waiting on the FIFO is let go, so that the test can end.
    const int w = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (w >= 0) ::close(w);
    build.waitForFinished();
    QFAIL("the build waited on the FIFO");
  }
  QVERIFY(!build.result());
  QCOMPARE(e, QStringLiteral("Não foi possível gravar “%1”: “%2” não é um arquivo comum.")
                  .arg(image + ".ovr", fifo));
  QCOMPARE(entries(folder), files);
}

void TstGeoTiffWrite::staleWorkingFolders_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("name");       // the folder left in the destination's folder
  QTest::addColumn<QStringList>("files");  // what it holds
  QTest::addColumn<QString>("state");      // "killed", "running", "another account"
  QTest::addColumn<bool>("removed");
  QTest::addColumn<QString>("back");  // an old sidecar it held, back at its name
  const QString left = ".v.tif-2jsi2sptar5im";
  const QStringList pieces{"v.tif", "v.tif.ovr", "v.tif.aux.xml"};
  QTest::newRow("a killed write's") << "colour" << left << pieces << "killed" << true << "";
  QTest::newRow("a killed write's, empty")
      << "colour" << left << QStringList() << "killed" << true << "";
  QTest::newRow("a killed overview build's")
      << "overviews" << left << QStringList{"v.tif.ovr"} << "killed" << true << "";
  QTest::newRow("a killed write's, another destination")
      << "colour"
      << ".w.tif-2jsi2sptar5im" << QStringList{"w.tif"} << "killed" << false << "";
  QTest::newRow("a write running") << "colour" << left << pieces << "running" << false << "";
  QTest::newRow("another account's")
      << "colour" << left << pieces << "another account" << false << "";
  QTest::newRow("holding something else")
      << "colour" << left << (pieces + QStringList{"notas.txt"}) << "killed" << false << "";
  QTest::newRow("a killed overview build's, the old .aux.xml set aside")
      << "overviews" << left << QStringList{"v.tif.ovr", ".antigo-v.tif.aux.xml"} << "killed"
      << true << "v.tif.aux.xml";
  QTest::newRow("a name of the user's") << "colour"
                                        << ".v.tif-antigos" << pieces << "killed" << false << "";
}

// A working folder a killed write left beside the destination is removed by the next write
// there, when it is this account's, held by no running writer and holds only a write's pieces;
// any other stays as it was.
namespace {
// What a killed write's pieces hold (an .aux.xml GDAL reads without complaint).
const QByteArray kLeft =
    "<PAMDataset><Metadata><MDI key=\"de\">antes</MDI></Metadata></PAMDataset>\n";
}  // namespace

void TstGeoTiffWrite::staleWorkingFolders() {
  QFETCH(QString, kind);
  QFETCH(QString, name);
  QFETCH(QStringList, files);
  QFETCH(QString, state);
  QFETCH(bool, removed);
  QFETCH(QString, back);
  std::unique_ptr<TestAccount> other;
  if (state == "another account") {
    other = std::make_unique<TestAccount>();
    if (!other->ok()) QSKIP(qPrintable(other->reason()));
  }
  const QString folder = dir.filePath(
      "restos_" + QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_"));
  QVERIFY(QDir().mkpath(folder));
  const QString out = folder + "/v.tif";
  if (kind == "overviews") QVERIFY(QFile::copy(noiseSource(200), out));
  const QString stale = folder + "/" + name;
  QVERIFY(QDir().mkpath(stale));
  QVERIFY(::chmod(QFile::encodeName(stale).constData(), 0700) == 0);
  for (const QString& f : files) {
    QFile piece(stale + "/" + f);
    QVERIFY(piece.open(QIODevice::WriteOnly));
    piece.write(kLeft);
  }
  if (other)
    for (const QString& f : QStringList{QString()} + files)
      QVERIFY(::lchown(QFile::encodeName(stale + "/" + f).constData(), other->uid(),
                       other->gid()) == 0);
  // A running writer holds its folder's lock.
  const int held = ::open(QFile::encodeName(stale).constData(), O_RDONLY | O_DIRECTORY);
  QVERIFY(held >= 0);
  if (state == "running") QCOMPARE(flock(held, LOCK_EX | LOCK_NB), 0);
  QString e;
  const bool ok = writeKind(kind, out, 200, true, &e);
  ::close(held);
  QVERIFY2(ok, qPrintable(e));
  QStringList want{"v.tif", "v.tif.ovr"};
  if (!removed) want << name;
  if (!back.isEmpty()) {
    want << back;
    QCOMPARE(bytesOf(folder + "/" + back), kLeft);
  }
  want.sort();
  QStringList got = entries(folder);
  got.sort();
  QCOMPARE(got, want);
  if (!removed) {
    QStringList kept = entries(stale), wanted = files;
    kept.sort();
    wanted.sort();
    QCOMPARE(kept, wanted);
    for (const QString& f : files) QCOMPARE(bytesOf(stale + "/" + f), kLeft);
  }
}

void TstGeoTiffWrite::otherAccountsFilesStay_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("mode");            // of the shared folder
  QTest::addColumn<QStringList>("theirs");  // files of the other account at the destination
  for (const int mode : {0777, 01777})
    for (const char* k : {"colour", "convert", "copy", "overviews"}) {
      const bool ov = qstrcmp(k, "overviews") == 0;
      QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(k, mode == 0777 ? "0777" : "01777")))
          << k << mode
          << (ov ? QStringList{"img2.tif.ovr"} : QStringList{"img2.tif.aux.xml", "img2.tif.msk"});
    }
  QTest::newRow("colour, their image, 0777") << "colour" << 0777 << QStringList{"img2.tif"};
}

// In a folder any account may write (with or without the sticky bit), the files of another
// account at the names a write replaces or removes are never moved or removed: the write is
// refused with the file named, and everything stays as it was.
void TstGeoTiffWrite::otherAccountsFilesStay() {
  QFETCH(QString, kind);
  QFETCH(int, mode);
  QFETCH(QStringList, theirs);
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  const QString folder = dir.filePath(
      "comum_" + QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_"));
  QVERIFY(QDir().mkpath(folder));
  QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);
  const QString out = folder + "/img2.tif";
  if (kind == "overviews") QVERIFY(QFile::copy(noiseSource(200), out));
  QHash<QString, QByteArray> before;
  for (const QString& f : theirs) {
    QFile mine(folder + "/" + f);
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("de outra conta: " + f.toUtf8() + "\n");
    mine.close();
    QVERIFY(::chown(QFile::encodeName(mine.fileName()).constData(), other.uid(), other.gid()) == 0);
  }
  for (const QString& f : entries(folder)) before[f] = bytesOf(folder + "/" + f);
  QString e;
  QVERIFY(!writeKind(kind, out, 200, true, &e));
  const bool hadOne = kind == "overviews" || theirs.contains("img2.tif");
  QCOMPARE(e, QStringLiteral("Não foi possível gravar “%1”: “%2” pertence a outra conta do "
                             "computador.%3")
                  .arg(kind == "overviews" ? out + ".ovr" : out, theirs.first(),
                       hadOne ? QStringLiteral(" O arquivo anterior foi mantido.") : QString()));
  QStringList got = entries(folder), want = before.keys();
  got.sort();
  want.sort();
  QCOMPARE(got, want);
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    QVERIFY2(bytesOf(folder + "/" + it.key()) == it.value(), qPrintable(it.key()));
  for (const QString& f : theirs) {
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(folder + "/" + f).constData(), &st), 0);
    QCOMPARE(st.st_uid, other.uid());
  }
}

QTEST_GUILESS_MAIN(TstGeoTiffWrite)
#include "tst_geotiff_write.moc"
