// The shapefile reader where GDAL cannot be loaded: the .prj decides by its text alone.
#include <QtTest>

#include "gis/ShpImport.h"
#include "gis/ShpImportInternal.h"
#include "raster/Gdal.h"
#include "raster/GdalTesting.h"
#include "tests/common/RunTool.h"
#include "tests/gis/ShpFixture.h"

class TstShpImportNoGdal : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    GdalTesting::setCandidates({"/nonexistent/libgdal.so.32"});
    GdalTesting::resetFailedLoad();
    // On a machine that has GDAL the rows below would be converted by it, and those that expect a
    // refusal would fail for the wrong reason.
    QVERIFY(!Gdal::available());
  }

  void prjWithoutGdal_data() {
    QTest::addColumn<QString>("prj");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("error");
    // True where the point is given in degrees and expected in the UTM zone of the row.
    QTest::addColumn<bool>("converted");
    const QString utm23 =
        "PROJCS[\"SIRGAS_2000_UTM_Zone_23S\",GEOGCS[\"GCS_SIRGAS_2000\"],UNIT[\"Meter\",1.0]]";
    const QString noGdal =
        "o sistema de coordenadas do .prj não é o do desenho e o componente de conversão (GDAL) "
        "não está instalado";
    QTest::newRow("our zone") << utm23 << 23 << "SIRGAS 2000 UTM Zone 23S"
                              << "" << false;
    // The same text as the row above; only the drawing's zone differs. The points are kept as
    // read, and the error tells that they were not converted.
    QTest::newRow("another zone") << utm23 << 22 << "SIRGAS 2000 UTM Zone 23S" << noGdal << false;
    QTest::newRow("north") << QString(utm23).replace("23S", "23N") << 23
                           << "SIRGAS 2000 UTM Zone 23N" << noGdal << false;
    // White space alone counts as no .prj, so the note is the one for metres and there is no
    // error.
    QTest::newRow("blank .prj is none")
        << " \n\t" << 23 << "sem .prj — coordenadas tratadas como UTM do desenho"
        << "" << false;
    QTest::newRow("geographic .prj")
        << "GEOGCS[\"GCS_SIRGAS_2000\",DATUM[\"D_SIRGAS_2000\"]]" << 23 << "GCS SIRGAS 2000"
        << "" << true;
    // No name can be taken from this text, so the note falls back on "do .prj"; the degrees are
    // converted all the same.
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
    // The expected point comes from the reader's own formula, so this checks that the conversion
    // is applied, and with the right zone, not its arithmetic.
    QCOMPARE(l.points[0], converted ? ShpImport::interno::geographicToUtmSouth(p, zone) : p);
  }

  // Longitude and latitude asked for: a .prj naming a UTM zone is inverted (north ones too),
  // degrees stay, metres without a .prj stay as they are and say so.
  void geographicWithoutGdal_data() {
    QTest::addColumn<QString>("prj");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("epsg");  // of the point, for cs2cs; empty: kept as it is
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("assumedUtm");
    const QString utm23 =
        "PROJCS[\"SIRGAS_2000_UTM_Zone_23S\",GEOGCS[\"GCS_SIRGAS_2000\"],UNIT[\"Meter\",1.0]]";
    QTest::newRow("zone 23S") << utm23 << QPointF(330000, 7395000) << "EPSG:31983"
                              << "" << false;
    // Replacing "23S" by "23N" makes the row northern. The reference is spelled out with +proj,
    // which means north when +south is absent.
    QTest::newRow("zone 23N") << QString(utm23).replace("23S", "23N") << QPointF(330000, 395000)
                              << "+proj=utm +zone=23 +ellps=GRS80"
                              << "" << false;
    QTest::newRow("geographic .prj")
        << "GEOGCS[\"GCS_SIRGAS_2000\",DATUM[\"D_SIRGAS_2000\"]]" << QPointF(-45.5, -23.25) << ""
        << "" << false;
    // Without a .prj the zone is unknown, so nothing can be inverted: the metres stay, there is no
    // error, and assumedUtm tells the caller what they are.
    QTest::newRow("metres without .prj") << "" << QPointF(330000, 7395000) << ""
                                         << "" << true;
    QTest::newRow("a projection without zone")
        << "PROJCS[\"Inventado\",UNIT[\"metre\",1]]" << QPointF(330000, 7395000) << ""
        << "o sistema de coordenadas do .prj não pode ser convertido sem o componente de "
           "conversão (GDAL)"
        << false;
  }
  void geographicWithoutGdal() {
    QFETCH(QString, prj);
    QFETCH(QPointF, point);
    QFETCH(QString, epsg);
    QFETCH(QString, error);
    QFETCH(bool, assumedUtm);
    ShpFixture::Shp s;
    s.point(point.x(), point.y());
    const ShpImport::Layer l = ShpImport::read(s.bytes(), prj, "t", ShpImport::kGeographic);
    QCOMPARE(l.error, error);
    QCOMPARE(l.assumedUtm, assumedUtm);
    QCOMPARE(l.points.size(), 1);
    // Rows with nothing to convert, or refused, must return the point exactly as given, and they
    // end here without cs2cs.
    if (epsg.isEmpty() || !error.isEmpty()) {
      QCOMPARE(l.points[0], point);
      return;
    }
    // Three decimals lose nothing, because the points of the converted rows are whole metres.
    const RunTool::Result r = RunTool::run(
        "cs2cs", {epsg, "+to", "EPSG:4674", "-f", "%.10f"},
        QByteArray::number(point.x(), 'f', 3) + ' ' + QByteArray::number(point.y(), 'f', 3) + '\n');
    const QList<QByteArray> f = r.out.simplified().split(' ');
    QVERIFY2(f.size() >= 2, r.err.constData());
    // EPSG:4674 is latitude first.
    QVERIFY2(std::abs(l.points[0].y() - f[0].toDouble()) < 1e-8 &&
                 std::abs(l.points[0].x() - f[1].toDouble()) < 1e-8,
             qPrintable(QString("%1 %2 vs %3")
                            .arg(l.points[0].x(), 0, 'f', 9)
                            .arg(l.points[0].y(), 0, 'f', 9)
                            .arg(QString::fromUtf8(r.out))));
  }
};

QTEST_MAIN(TstShpImportNoGdal)
#include "tst_shpimport_nogdal.moc"
