// The shapefile reader where GDAL cannot be loaded: the .prj decides by its text alone.
#include <QtTest>

#include "gis/ShpImport.h"
#include "gis/ShpImportInternal.h"
#include "raster/Gdal.h"
#include "raster/GdalTesting.h"
#include "tests/gis/ShpFixture.h"

class TstShpImportNoGdal : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    GdalTesting::setCandidates({"/nonexistent/libgdal.so.32"});
    GdalTesting::resetFailedLoad();
    QVERIFY(!Gdal::available());
  }

  void prjWithoutGdal_data() {
    QTest::addColumn<QString>("prj");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("converted");
    const QString utm23 =
        "PROJCS[\"SIRGAS_2000_UTM_Zone_23S\",GEOGCS[\"GCS_SIRGAS_2000\"],UNIT[\"Meter\",1.0]]";
    const QString noGdal =
        "o sistema de coordenadas do .prj não é o do desenho e o componente de conversão (GDAL) "
        "não está instalado";
    QTest::newRow("our zone") << utm23 << 23 << "SIRGAS 2000 UTM Zone 23S"
                              << "" << false;
    QTest::newRow("another zone") << utm23 << 22 << "SIRGAS 2000 UTM Zone 23S" << noGdal << false;
    QTest::newRow("north") << QString(utm23).replace("23S", "23N") << 23
                           << "SIRGAS 2000 UTM Zone 23N" << noGdal << false;
    QTest::newRow("blank .prj is none")
        << " \n\t" << 23 << "sem .prj — coordenadas tratadas como UTM do desenho"
        << "" << false;
    QTest::newRow("geographic .prj")
        << "GEOGCS[\"GCS_SIRGAS_2000\",DATUM[\"D_SIRGAS_2000\"]]" << 23 << "GCS SIRGAS 2000"
        << "" << true;
    QTest::newRow("unnamed") << "  [oops" << 23 << "do .prj"
                             << "" << true;
  }
  void prjWithoutGdal() {
    QFETCH(QString, prj);
    QFETCH(int, zone);
    QFETCH(QString, note);
    QFETCH(QString, error);
    QFETCH(bool, converted);
    ShpFixture::Shp s;
    const QPointF p = converted ? QPointF(-45.5, -23.25) : QPointF(330000, 7395000);
    s.point(p.x(), p.y());
    const ShpImport::Layer l = ShpImport::read(s.bytes(), prj, "t", zone);
    QCOMPARE(l.crsNote, note);
    QCOMPARE(l.error, error);
    QCOMPARE(l.points.size(), 1);
    QCOMPARE(l.points[0], converted ? ShpImport::interno::geographicToUtmSouth(p, zone) : p);
  }
};

QTEST_MAIN(TstShpImportNoGdal)
#include "tst_shpimport_nogdal.moc"
