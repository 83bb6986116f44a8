// The GDAL loader when no usable GDAL is present: a missing library, a library without
// GDAL's entry points and a GDAL another account could change. Real GDAL is never loaded
// here.
#include <QtTest>

#include <unistd.h>

#include "raster/Gdal.h"
#include "raster/GdalTesting.h"
#include "raster/RasterReader.h"

class TstGdalLoader : public QObject {
  Q_OBJECT
 private slots:
  void notFoundIsRemembered();
  void libraryWithoutEntryPoints();
  void refusedWhereAnotherAccountCouldChange_data();
  void refusedWhereAnotherAccountCouldChange();
};

void TstGdalLoader::notFoundIsRemembered() {
  GdalTesting::setCandidates({"/nonexistent/libgdal.so.32", "libgdal-does-not-exist.so"});
  GdalTesting::resetFailedLoad();
  QCOMPARE(Gdal::libraryPath(), QString());  // never starts loading
  const int before = GdalTesting::searchCount();
  QString e1, e2;
  QVERIFY(!Gdal::available(&e1));
  QCOMPARE(
      e1,
      QString("O componente de leitura de imagens (GDAL) não foi encontrado neste computador."));
  QVERIFY(!Gdal::available(&e2));
  QVERIFY(!Gdal::hasDriver("ECW"));
  RasterReader r("/tmp/whatever.tif", 31983);
  QVERIFY(!r.ok);
  QCOMPARE(r.error, e1);
  QCOMPARE(e2, e1);
  QCOMPARE(GdalTesting::searchCount(), before + 1);  // searched once, never again
  QCOMPARE(Gdal::libraryPath(), QString());
  QVERIFY(Gdal::precisaLeitorEcw("foto.ECW"));
  QVERIFY(!Gdal::precisaLeitorEcw("foto.jp2"));
}

void TstGdalLoader::libraryWithoutEntryPoints() {
  // zlib loads fine but is not GDAL: it must be called too old, by its full name.
  const QString z = QFileInfo("/usr/lib/x86_64-linux-gnu/libz.so.1").canonicalFilePath();
  if (z.isEmpty()) QSKIP("zlib not found");
  GdalTesting::setCandidates({z, "libgdal.so.32"});
  GdalTesting::resetFailedLoad();
  const int before = GdalTesting::searchCount();
  QString e;
  QVERIFY(!Gdal::available(&e));
  QCOMPARE(e, QString("A GDAL encontrada (%1) é antiga demais.").arg(z));
  QVERIFY(!Gdal::available(&e));
  QCOMPARE(GdalTesting::searchCount(), before + 1);
  QCOMPARE(Gdal::libraryPath(), QString());
}

void TstGdalLoader::refusedWhereAnotherAccountCouldChange_data() {
  QTest::addColumn<bool>("otherOwner");
  QTest::newRow("pasta 0777") << false;
  QTest::newRow("arquivo de outra conta") << true;
}

void TstGdalLoader::refusedWhereAnotherAccountCouldChange() {
  QFETCH(bool, otherOwner);
  if (otherOwner && ::geteuid() != 0)
    QSKIP("giving the file to another account needs root; this run is not root");
  const QString gdal = QFileInfo("/usr/lib/x86_64-linux-gnu/libgdal.so.32").canonicalFilePath();
  if (gdal.isEmpty()) QSKIP("no libgdal.so.32 on this machine to copy");
  QTemporaryDir tmp;
  QVERIFY(tmp.isValid());
  const QString folder = QFileInfo(tmp.path()).canonicalFilePath() + "/gdal";
  QVERIFY(QDir().mkdir(folder));
  const QString copy = folder + "/libgdal.so.32";
  QVERIFY(QFile::copy(gdal, copy));
  QString why;
  if (otherOwner) {
    QVERIFY(::chown(QFile::encodeName(copy).constData(), 65534, 65534) == 0);
    why = QString("O arquivo %1 pertence a outra conta deste computador.").arg(copy);
  } else {
    QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    why = QString("Outra conta deste computador pode gravar na pasta %1.").arg(folder);
  }
  // The environment names the copy; the system's own GDAL behind it is not tried.
  qputenv("MARVENDO_GDAL_LIBRARY", QFile::encodeName(copy));
  GdalTesting::useProgramCandidates();
  GdalTesting::resetFailedLoad();
  const int before = GdalTesting::searchCount();
  QString e;
  const bool loaded = Gdal::available(&e);
  qunsetenv("MARVENDO_GDAL_LIBRARY");
  QVERIFY(!loaded);
  QCOMPARE(e, QString("A GDAL em %1 não foi carregada e os recursos de imagem ficam desligados. %2")
                  .arg(copy, why));
  QVERIFY(!Gdal::available(&e));
  QCOMPARE(GdalTesting::searchCount(), before + 1);  // said once, not searched again
  QCOMPARE(Gdal::libraryPath(), QString());
}

QTEST_GUILESS_MAIN(TstGdalLoader)
#include "tst_gdal_loader.moc"
