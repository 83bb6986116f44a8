// The GDAL loader when no usable GDAL is present: a missing library and a
// library without GDAL's entry points. Real GDAL is never loaded here.
#include <QtTest>

#include "raster/Gdal.h"
#include "raster/GdalTesting.h"
#include "raster/RasterReader.h"

class TstGdalLoader : public QObject {
  Q_OBJECT
 private slots:
  void notFoundIsRemembered();
  void libraryWithoutEntryPoints();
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

QTEST_GUILESS_MAIN(TstGdalLoader)
#include "tst_gdal_loader.moc"
