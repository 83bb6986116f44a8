// GIS files through the window: shapefiles and KML from GDAL's tools land where cs2cs puts
// them, perimeters go out as KML, GeoTIFFs become raster layers with GDAL's bounds, dropped
// files are filtered, and DWG opens through the stand-in converter after approval.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "gis/CotasCurvas.h"
#include "gis/DwgConvert.h"
#include "gis/DxfExport.h"
#include "gis/KmlExport.h"
#include "gis/ShpImport.h"
#include "mainwindow/UtmZone.h"
#include "sigef/SigefBase.h"
#include "tests/common/DxfElevations.h"
#include "tests/common/RunTool.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/SlopeSurvey.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// Easting and northing in zone `zone` of each "lon lat" by cs2cs.
QVector<QPointF> cs2csUtm(const QVector<QPointF>& lonLat, int zone) {
  // EPSG:4674 takes latitude first, so y goes before x: the point (-45.1, -23.2) becomes the line
  // "-23.2 -45.1" with ten decimals.
  QByteArray in;
  for (const QPointF& p : lonLat)
    in += QByteArray::number(p.y(), 'f', 10) + ' ' + QByteArray::number(p.x(), 'f', 10) + '\n';
  // The SIRGAS 2000 / UTM codes of the southern zones follow the zone number: 31960 + 22 = 31982
  // and 31960 + 23 = 31983.
  const RunTool::Result r =
      RunTool::run("cs2cs", {"-f", "%.6f", "EPSG:4674", QString("EPSG:%1").arg(31960 + zone)}, in);
  QVector<QPointF> out;
  // Results keep the order of the input, so the callers compare by index. The empty piece after
  // the last newline has one field and is dropped here.
  for (const QByteArray& line : r.out.split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() >= 2) out.push_back(QPointF(f[0].toDouble(), f[1].toDouble()));
  }
  return out;
}

// Compares each axis by itself, with the limit included; it is not a distance.
bool near(const QPointF& a, const QPointF& b, double tol) {
  return std::abs(a.x() - b.x()) <= tol && std::abs(a.y() - b.y()) <= tol;
}

// A GeoTIFF of 20 x 10 pixels over 400 x 200 m of zone 23S, made by GDAL's own tool.
bool makeSmallGeoTiff(const QString& tif) {
  // Upper left 330000, 7395100 and lower right 330400, 7394900: 400 m over 20 columns and 200 m
  // over 10 rows give square pixels of 20 m.
  const RunTool::Result made =
      RunTool::run("gdal_create",
                   {"-of", "GTiff", "-outsize", "20", "10", "-bands", "1", "-ot", "Byte", "-a_srs",
                    "EPSG:31983", "-a_ullr", "330000", "7395100", "330400", "7394900", tif});
  // The tool's own message goes to the test log, since the caller learns only that it failed.
  if (made.exitCode != 0) qWarning("%s", made.err.constData());
  return made.exitCode == 0;
}

// Picks the preselected zone in the next zone dialog and records it.
void acceptZoneDialog(QString* shown) {
  // To be armed before the import that asks. It picks nothing and clicks OK at once, so it suits
  // questions whose zone is already accepted as they open. `shown` must outlive the dialog.
  WindowTest::onNextModal([shown](QWidget* dlg) {
    if (auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("utmZonePicker")))
      *shown = combo->currentText();
    if (auto* box = dlg->findChild<QDialogButtonBox*>())
      QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
}

// A window whose drawing is in zone 23, with files dropped on it, the zone question answered.
auto dropOnWindow(const QStringList& files) {
  // A failed window is handed back as null, for the caller to check before using it.
  auto w = WindowTest::makeWindow();
  if (!w) return w;
  w->setDrawingUtmZone(23);
  // Static because the question may come after this function has returned, when a local string
  // would be gone and the handler would write through a dead pointer.
  static QString shown;
  acceptZoneDialog(&shown);
  w->importDroppedFiles(files);
  return w;
}

// The stand-in converter in an owner-only folder, set as the converter; empty on failure.
QString installConverter(const QTemporaryDir& home) {
  // The folder is closed to other accounts before the executable goes into it, so there is no
  // moment at which someone else could replace the file.
  QFile::setPermissions(home.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QDir().mkpath(home.filePath("bin"));
  const QString converter = home.filePath("bin/ODAFileConverter");
  // QFile::copy does not overwrite: a converter already standing there makes it fail too, and the
  // caller gets the empty string.
  if (!QFile::copy(TestPaths::data("gis/oda/ODAFileConverter"), converter)) return QString();
  // Made executable for the owner alone, whatever permissions the copy brought along from the test
  // data.
  QFile::setPermissions(converter,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The path is a setting of DwgConvert and not of a window, so it outlives the test that set it.
  // That is why the tests that need the converter each install their own copy first.
  DwgConvert::setConverterPath(converter);
  return converter;
}

}  // namespace

// Most of the work is a comparison with an independent tool: files are made by GDAL or Python,
// imported through a window made for the test, and checked against cs2cs, GDAL or Python again.
// `dir` is shared by the methods and their rows, so a file name used by several rows is written
// anew by each.
class TstGisWindow : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void shapefileFromOgr2ogr();
  void kmlFromOgr2ogr();
  void kmlPoints();
  void kmlFaultsSaid_data();
  void kmlFaultsSaid();
  void outsideTheZoneRefused_data();
  void outsideTheZoneRefused();
  void filledDrawingKeepsItsZone_data();
  void filledDrawingKeepsItsZone();
  void perimetersOutAsKml();
  void kmlTypedNameGetsItsSuffix_data();
  void kmlTypedNameGetsItsSuffix();
  void kmlPlacemarkNames_data();
  void kmlPlacemarkNames();
  void kmlRingsCounterClockwise_data();
  void kmlRingsCounterClockwise();
  void geoTiffBoundsFromGdalinfo();
  void droppedPathsFiltered();
  void openTakesTheDroppedRoad_data();
  void openTakesTheDroppedRoad();
  void dwgOpensAfterApproval();
  void dwgCancelWhileGuiRuns();
  void dwgWithoutConverterAsksWhere();
  void droppedZips();
  void droppedZipBesideAnotherAccountsFolder_data();
  void droppedZipBesideAnotherAccountsFolder();
  void pointsThinnedAboveLimit();
  void largeGeoTiffGetsOverviews();
  void converterSettingStartsInItsFolder();
};

void TstGisWindow::shapefileFromOgr2ogr() {
  const QString json = dir.filePath("curvas.geojson");
  QFile f(json);
  QVERIFY(f.open(QIODevice::WriteOnly));
  // Two lines of two and three vertices. The heights 0 and 850.5 are chosen so that a real height
  // of zero can be told from a missing one.
  f.write(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"ELEV":0},"geometry":{"type":"LineString","coordinates":[[-45.1,-23.2],[-45.09,-23.21]]}},
{"type":"Feature","properties":{"ELEV":850.5},"geometry":{"type":"LineString","coordinates":[[-45.2,-23.3],[-45.19,-23.31],[-45.18,-23.3]]}}]})");
  f.close();
  const QString shp = dir.filePath("curvas.shp");
  const RunTool::Result made =
      RunTool::run("ogr2ogr", {"-f", "ESRI Shapefile", "-a_srs", "EPSG:4674", shp, json});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The zone is set beforehand, so the import has no question to ask and no answer is armed.
  c->fusoUtm = 23;
  const int before = int(WindowTest::history(*w).size());
  // The second path is refused by its suffix and gets a line of its own; it must not stop the
  // shapefile beside it.
  w->importShapefilePaths({shp, dir.filePath("notas.txt")});
  // The import ends through the event loop, hence the wait; the lines of the two features arrive
  // as two polylines.
  QTRY_COMPARE_WITH_TIMEOUT(int(c->polylines.size()), 2, TimeScale::timeout(20000));
  // The vertices of both lines in file order, to match the two polylines joined below.
  const QVector<QPointF> expected = cs2csUtm(
      {{-45.1, -23.2}, {-45.09, -23.21}, {-45.2, -23.3}, {-45.19, -23.31}, {-45.18, -23.3}}, 23);
  QCOMPARE(expected.size(), 5);
  const QList<QPointF> got = c->polylines[0] + c->polylines[1];
  QCOMPARE(got.size(), 5);
  for (int i = 0; i < 5; ++i)
    QVERIFY2(near(got[i], expected[i], 0.001), qPrintable(QString::number(i)));
  // The layer takes the base name of the file.
  QCOMPARE(c->polylineLayers[0], QStringLiteral("curvas"));
  QCOMPARE(c->polylineLayers[1], QStringLiteral("curvas"));
  // The field's 0 m contour is kept beside the 850.5 m one.
  QCOMPARE(LineRecords::elevation(*c, 0), 0.0);
  QCOMPARE(LineRecords::elevation(*c, 1), 850.5);
  QStringList exported;  // where the DXF export reads them
  // Each entry is cut at its first space and the rest kept, which leaves the heights alone to
  // compare.
  for (const QString& l : DxfElevations::of(DxfExport::build(*c, false)))
    exported << l.section(' ', 1);
  QCOMPARE(exported, (QStringList{"0", "850.5"}));
  // The file is read once more directly, only to get the remark on its coordinate system: the
  // expected history line then follows the reader's own wording.
  const QList<ShpImport::Layer> layers = ShpImport::readFile(shp, 23);
  QCOMPARE(layers.size(), 1);
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{"Importar Shapefile: notas.txt — não é um shapefile (.shp ou .zip)",
                        "Importar Shapefile — curvas: 2 linha(s), 0 ponto(s) — " +
                            layers[0].crsNote + " — cota do campo ELEV"}));
  c->undo();  // one step takes the whole import back
  QCOMPARE(int(c->polylines.size()), 0);
}

void TstGisWindow::kmlFromOgr2ogr() {
  const QString json = dir.filePath("gleba.geojson");
  QFile f(json);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"Gleba"},"geometry":{"type":"Polygon","coordinates":[[[-51.5,-20.1],[-51.49,-20.1],[-51.49,-20.11],[-51.5,-20.1]]]}},
{"type":"Feature","properties":{"Name":"Trilha"},"geometry":{"type":"LineString","coordinates":[[-51.6,-20.2],[-51.61,-20.21]]}}]})");
  f.close();
  const QString kml = dir.filePath("gleba.kml");
  const RunTool::Result made = RunTool::run("ogr2ogr", {"-f", "KML", kml, json});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QString shown;
  // A new drawing has no zone, so the KML import asks. The answer must be armed before the import
  // starts.
  acceptZoneDialog(&shown);
  const int before = int(WindowTest::history(*w).size());
  w->importKmlPath(kml);
  CadCanvas* c = w->canvas();
  QTRY_COMPARE_WITH_TIMEOUT(int(c->polylines.size()), 2, TimeScale::timeout(20000));
  // Zones are 6° wide and counted from 180° W: (-51.5 + 180) / 6 = 21.4, so the point lies in the
  // 22nd.
  QCOMPARE(shown, QStringLiteral("SIRGAS 2000 / UTM 22S (EPSG:31982)"));  // mean longitude -51.5
  // The four vertices of the closed polygon and then the two of the line, the order in which the
  // features stand in the file.
  const QVector<QPointF> expected = cs2csUtm({{-51.5, -20.1},
                                              {-51.49, -20.1},
                                              {-51.49, -20.11},
                                              {-51.5, -20.1},
                                              {-51.6, -20.2},
                                              {-51.61, -20.21}},
                                             22);
  const QList<QPointF> got = c->polylines[0] + c->polylines[1];
  QCOMPARE(got.size(), expected.size());
  for (int i = 0; i < got.size(); ++i)
    QVERIFY2(near(got[i], expected[i], 0.001), qPrintable(QString::number(i)));
  QCOMPARE(c->polylineLayers[0], QStringLiteral("gleba"));
  // The zone accepted in the question becomes the drawing's own.
  QCOMPARE(c->fusoUtm, 22);
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{"Importar KML: gleba.kml — 2 linha(s)/polígono(s) na camada \"gleba\" "
                       "(SIRGAS 2000 / UTM 22S)"});
}

// Points come in as survey points, inside a MultiGeometry too, and the line counts them as
// ogrinfo reads the file (ogr2ogr wrote it): POINT "Sede", GEOMETRYCOLLECTION (POLYGON, POINT)
// "A2", POLYGON "A1", LINESTRING "Divisa".
void TstGisWindow::kmlPoints() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QString shown;
  acceptZoneDialog(&shown);
  const int before = int(WindowTest::history(*w).size());
  w->importKmlPath(TestPaths::data("gis/marcos.kml"));
  // Three polylines: the polygon inside the collection, the single polygon and the line. The two
  // points are counted apart, as survey points.
  QTRY_VERIFY_WITH_TIMEOUT(w->canvas() && w->canvas()->polylines.size() == 3,
                           TimeScale::timeout(20000));
  CadCanvas* c = w->canvas();
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{"Importar KML: marcos.kml — 3 linha(s)/polígono(s) e 2 ponto(s) na camada "
                       "\"marcos\" (SIRGAS 2000 / UTM 22S)"});
  QCOMPARE(int(c->surveyPoints.size()), 2);
  const QVector<QPointF> expected = cs2csUtm({{-51.495, -20.105}, {-51.492, -20.103}}, 22);
  // The point inside the MultiGeometry takes the name of its placemark, "A2", just as the single
  // one takes "Sede".
  const QStringList names{"Sede", "A2"};
  for (int i = 0; i < 2; ++i) {
    const CadCanvas::SurveyPoint& p = c->surveyPoints[i];
    QCOMPARE(p.name, names[i]);
    QCOMPARE(p.layer, QStringLiteral("marcos"));
    QVERIFY2(near(QPointF(p.x, p.y), expected[i], 0.001), qPrintable(names[i]));
  }
  c->undo();  // one step takes lines and points back
  QCOMPARE(int(c->polylines.size()), 0);
  QCOMPARE(int(c->surveyPoints.size()), 0);
}

// What the KML import leaves out is said: a placemark with a coordinate that is no position
// (nan, inf, 1e999, text) is not drawn at all, never with a vertex less; a file cut short
// gives what came before the cut, with a word; a file over the reader's limits is refused.
void TstGisWindow::kmlFaultsSaid_data() {
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<int>("pointLimit");  // 0: the reader's own
  QTest::addColumn<int>("drawn");       // lines drawn, each of 4 vertices
  QTest::addColumn<QStringList>("lines");
  // The feature without a fault: a closed ring of four vertices, the one that kmlFaultsSaid looks
  // for at cs2cs's positions.
  const QByteArray good =
      "<Placemark><name>Gleba</name><Polygon><outerBoundaryIs><LinearRing><coordinates>"
      "-51.5,-20.1 -51.49,-20.1 -51.49,-20.11 -51.5,-20.1</coordinates></LinearRing>"
      "</outerBoundaryIs></Polygon></Placemark>";
  // The bad tuple stands second among four good ones, and the good ones alone form a closed ring.
  // A reader that merely dropped the tuple would still draw a plausible triangle. The sound inner
  // ring catches one that dropped only the outer ring: either way a second polyline would appear.
  const auto faulty = [](const char* name, const char* tuple) {
    return QByteArray("<Placemark><name>") + name +
           "</name><Polygon><outerBoundaryIs><LinearRing><coordinates>-51.4,-20.1 " + tuple +
           " -51.39,-20.1 -51.39,-20.11 -51.4,-20.1</coordinates></LinearRing>"
           "</outerBoundaryIs><innerBoundaryIs><LinearRing><coordinates>-51.395,-20.102 "
           "-51.394,-20.102 -51.394,-20.103 -51.395,-20.102</coordinates></LinearRing>"
           "</innerBoundaryIs></Polygon></Placemark>";
  };
  const QString drawn =
      "Importar KML: k.kml — 1 linha(s)/polígono(s) na camada \"k\" (SIRGAS "
      "2000 / UTM 22S)";
  // Each row puts the good feature before the faulty one, so it also shows that the fault costs
  // nothing but its own placemark.
  for (const char* tuple : {"nan,-20.1", "-51.395,inf", "1e999,-20.1", "x,y"})
    QTest::newRow(tuple) << good + faulty("Talhão 2", tuple) << 0 << 1
                         << QStringList{QStringLiteral("Importar KML: k.kml — 1 feição(ões) não "
                                                       "importada(s): a coordenada \"%1\" de "
                                                       "\"Talhão 2\" não é longitude e latitude")
                                            .arg(tuple),
                                        drawn};
  // Two faulty features give one line with their number, and the tuple quoted is that of the
  // first. "0" in the second has a single number, so it is no pair at all.
  QTest::newRow("every feature faulty")
      << faulty("A", "nan,nan") + faulty("B", "0") << 0 << 0
      << QStringList{
             "Importar KML: k.kml — 2 feição(ões) não importada(s): a coordenada "
             "\"nan,nan\" de \"A\" não é longitude e latitude",
             "Importar KML: k.kml — nenhuma linha, polígono ou ponto"};
  // The text stops inside a line's coordinates. The slot adds no closing tags to a body that ends
  // so.
  QTest::newRow("cut short") << good + "<Placemark><name>C</name><LineString><coordinates>" << 0
                             << 1
                             << QStringList{
                                    "Importar KML: k.kml — KML inválido: o arquivo termina "
                                    "no meio do documento (está cortado?), na linha 1; "
                                    "só o que vem antes foi lido",
                                    drawn};
  // Two rings of 4 vertices make 8, one above the limit of 7. Nothing is drawn, though the first
  // ring alone would have fitted.
  QTest::newRow("over the vertex limit")
      << good + good << 7 << 0
      << QStringList{
             "Importar KML: Não foi possível ler k.kml: KML grande demais (mais de 7 "
             "vértices)"};
}

void TstGisWindow::kmlFaultsSaid() {
  QFETCH(QByteArray, body);
  QFETCH(int, pointLimit);
  QFETCH(int, drawn);
  QFETCH(QStringList, lines);
  const QString kml = dir.filePath("k.kml");
  QFile f(kml);
  // The rows share the name k.kml, so the text of the row before is cut off first.
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The closing tags are added unless the body ends with an open <coordinates>, which is how the
  // row with the cut file keeps its cut.
  f.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml "
      "xmlns=\"http://www.opengis.net/kml/2.2\"><Document>" +
      body + (body.endsWith("<coordinates>") ? "" : "</Document></kml>"));
  f.close();
  SigefBase::KmlLimits& limits = SigefBase::kmlLimits();
  const SigefBase::KmlLimits before = limits;
  // A shared_ptr to nothing still runs its deleter at the end of the scope. The limits are a
  // reference shared with the reader, and QVERIFY and QCOMPARE return early on failure, so a plain
  // restore at the end could be skipped and leave the small limit for the tests that follow.
  const std::shared_ptr<void> restore(nullptr, [&](void*) { limits = before; });
  if (pointLimit > 0) limits.points = pointLimit;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QString shown;
  // The zone is asked only when there is something to draw. An answer armed in the other rows
  // would stay waiting and could catch another dialog.
  if (drawn > 0) acceptZoneDialog(&shown);
  MrvdTestResponder responder;
  // Only the refused file opens a message box; the other faults are told in the history alone.
  if (drawn == 0 && pointLimit > 0) responder.button(QMessageBox::Ok);
  const int first = int(WindowTest::history(*w).size());
  w->importKmlPath(kml);
  // Waits for the number of history lines and not for polylines, because some rows draw nothing
  // and would have nothing to wait for.
  QTRY_COMPARE_WITH_TIMEOUT(WindowTest::newLines(*w, first).size(), lines.size(),
                            TimeScale::timeout(20000));
  QCOMPARE(WindowTest::newLines(*w, first), lines);
  // Shows both that the good feature came in and that no part of a faulty one did.
  QCOMPARE(int(c->polylines.size()), drawn);
  if (drawn > 0) {
    const QVector<QPointF> expected =
        cs2csUtm({{-51.5, -20.1}, {-51.49, -20.1}, {-51.49, -20.11}, {-51.5, -20.1}}, 22);
    QCOMPARE(c->polylines[0].size(), 4);
    for (int i = 0; i < 4; ++i)
      QVERIFY2(near(c->polylines[0][i], expected[i], 0.001), qPrintable(QString::number(i)));
  }
  if (pointLimit > 0) {
    QCOMPARE(responder.calls().size(), 1);
    // The box says the same as the history line, without the name of the command in front.
    QCOMPARE(responder.calls().first().text,
             lines.first().mid(QStringLiteral("Importar KML: ").size()));
  }
}

void TstGisWindow::outsideTheZoneRefused_data() {
  QTest::addColumn<QString>("format");  // what ogr2ogr writes
  QTest::addColumn<double>("lon");
  QTest::addColumn<double>("lat");
  QTest::addColumn<int>("drawingZone");
  QTest::addColumn<QString>("refusal");
  // (28.05 + 180) / 6 = 34.7, so the data lie in zone 35, which the refusal names.
  QTest::newRow("KML of South Africa")
      << "KML" << 28.05 << -26.2 << 23
      << "Os dados estão no fuso UTM 35S, fora dos fusos do Brasil (18 a 26): nada foi importado.";
  // (-44.9 + 180) / 6 = 22.5, so zone 23. It is a zone of Brazil, and is refused only because the
  // drawing is in 21.
  QTest::newRow("KML of 23S into a drawing in 21S")
      << "KML" << -44.9 << -21.2 << 21
      << "Os dados estão no fuso UTM 23S, fora do fuso 21S do desenho: nada foi importado.";
  // (-39 + 180) / 6 = 23.5, so zone 24, right beside the drawing's 23: being a neighbour is not
  // enough.
  QTest::newRow("shapefile of 24S into a drawing in 23S")
      << "ESRI Shapefile" << -39.0 << -10.0 << 23
      << "Os dados estão no fuso UTM 24S, fora do fuso 23S do desenho: nada foi importado.";
  // 28.05° E is 73° from the central meridian of zone 23, 45° W. The shapefile's refusal names no
  // zone for it, unlike the KML's.
  QTest::newRow("shapefile of South Africa into a drawing in 23S")
      << "ESRI Shapefile" << 28.05 << -26.2 << 23
      << "Os dados estão fora do fuso 23S do desenho (coordenadas longe demais do meridiano "
         "central): nada foi importado.";
}

// Data of another zone (South Africa's went into 26S at E ≈ 5,000,000) is refused with the
// zone named, and nothing is drawn.
void TstGisWindow::outsideTheZoneRefused() {
  QFETCH(QString, format);
  QFETCH(double, lon);
  QFETCH(double, lat);
  QFETCH(int, drawingZone);
  QFETCH(QString, refusal);
  const QString json = dir.filePath("fora.geojson");
  QFile f(json);
  QVERIFY(f.open(QIODevice::WriteOnly));
  // A closed triangle of 0.01° a side starting at the row's position. %1 and %2 come back at the
  // end, which closes the ring.
  f.write(QStringLiteral(R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                         R"("properties":{"Name":"Gleba"},"geometry":{"type":"Polygon",)"
                         R"("coordinates":[[[%1,%2],[%3,%2],[%3,%4],[%1,%2]]]}}]})")
              .arg(lon)
              .arg(lat)
              .arg(lon + 0.01)
              .arg(lat - 0.01)
              .toUtf8());
  f.close();
  const bool kml = format == "KML";
  const QString out = dir.filePath(kml ? "fora.kml" : "fora.shp");
  // The rows share these names, so an output of an earlier row is removed before ogr2ogr writes.
  QFile::remove(out);
  // KML has its coordinate system fixed by the format; the shapefile needs one assigned, or it
  // would be read by the rule for files without a .prj.
  const RunTool::Result made =
      RunTool::run("ogr2ogr", kml ? QStringList{"-f", "KML", out, json}
                                  : QStringList{"-f", format, "-a_srs", "EPSG:4674", out, json});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // The zone is set on a drawing that is still empty, so a KML import may still ask about it.
  w->setDrawingUtmZone(drawingZone);
  CadCanvas* c = w->canvas();
  QString shown;
  // South Africa's KML is refused before any question. The one from 23S gets the question and is
  // refused after the answer, and only those refusals speak of the drawing's zone.
  if (kml && refusal.contains("do desenho")) acceptZoneDialog(&shown);
  MrvdTestResponder responder;
  responder.button(QMessageBox::Ok);
  const int before = int(WindowTest::history(*w).size());
  w->importDroppedFiles({out});
  const QString line = kml ? QStringLiteral("Importar KML: fora.kml — ") + refusal
                           : QStringLiteral("Importar Shapefile — fora: ") + refusal;
  // Looks for the line among the new ones instead of comparing them all, as other lines may stand
  // beside it.
  QTRY_VERIFY_WITH_TIMEOUT(WindowTest::newLines(*w, before).contains(line),
                           TimeScale::timeout(20000));
  if (kml) {
    // Checked for the KML alone: its refusal comes in a message box with the same text as in the
    // history.
    QCOMPARE(responder.calls().size(), 1);
    QCOMPARE(responder.calls().first().text, refusal);
  }
  if (!shown.isEmpty()) QCOMPARE(shown, utmZoneLabel(drawingZone));  // the drawing's own zone
  QCOMPARE(int(c->polylines.size()), 0);
  QCOMPARE(int(c->surveyPoints.size()), 0);
  // A refusal leaves the zone as it was; data that could not come in may not relabel the drawing.
  QCOMPARE(c->fusoUtm, drawingZone);
}

// Data of zone 22S (48°18' W) into a drawing that holds a survey in 23S: no zone is asked
// (a question answered with the data's own 22S used to relabel the survey, or to draw the
// KML in 22S coordinates among 23S ones); the drawing keeps its zone and its point, the
// KML's lines are cs2cs's positions in 23S and the image is warped into EPSG 31983.
void TstGisWindow::filledDrawingKeepsItsZone_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("KML") << "kml";
  QTest::newRow("GeoTIFF em EPSG 31982") << "tif";
}

void TstGisWindow::filledDrawingKeepsItsZone() {
  QFETCH(QString, kind);
  // (-48.3 + 180) / 6 = 21.95, so the data lie in zone 22, close to its eastern edge at 48° W. In
  // 23S they are still near enough to be drawn.
  const QVector<QPointF> lonLat{
      {-48.3, -16.95}, {-48.29, -16.95}, {-48.29, -16.96}, {-48.3, -16.95}};
  QString path;
  if (kind == "kml") {
    const QString json = dir.filePath("cheio22.geojson");
    QFile f(json);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QStringList ring;
    for (const QPointF& p : lonLat) ring << QStringLiteral("[%1,%2]").arg(p.x()).arg(p.y());
    f.write(QStringLiteral(R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                           R"("properties":{"Name":"Gleba"},"geometry":{"type":"Polygon",)"
                           R"("coordinates":[[%1]]}}]})")
                .arg(ring.join(','))
                .toUtf8());
    f.close();
    path = dir.filePath("cheio22.kml");
    QFile::remove(path);
    const RunTool::Result made = RunTool::run("ogr2ogr", {"-f", "KML", path, json});
    QVERIFY2(made.exitCode == 0, made.err.constData());
  } else {
    path = dir.filePath("cheio22.tif");
    QFile::remove(path);
    // 40 x 30 pixels over 40 x 30 m, so 1 m each, in the coordinates of zone 22S. They would fall
    // elsewhere if they were taken for 23S unchanged.
    const RunTool::Result made =
        RunTool::run("gdal_create", {"-of", "GTiff", "-outsize", "40", "30", "-bands", "1", "-ot",
                                     "Byte", "-a_srs", "EPSG:31982", "-a_ullr", "787500", "8124030",
                                     "787540", "8124000", path});
    QVERIFY2(made.exitCode == 0, made.err.constData());
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The drawing must hold a survey before the import starts: an empty one with a zone may still be
  // asked about it.
  WindowTest::fillWithSurvey(*w, 23);
  // A zone question, if one came, answered with the data's own zone.
  WindowTest::ZoneAnswers zones(22);
  MrvdTestResponder responder;
  // For a message box, should the import open one. Its use is not checked, as the test is about
  // the zone.
  responder.button(QMessageBox::No);
  if (kind == "kml") {
    w->importKmlPath(path);
    QTRY_COMPARE_WITH_TIMEOUT(int(c->polylines.size()), 1, TimeScale::timeout(20000));
  } else {
    w->importGeoTiffFile(path, true);
    QTRY_COMPARE_WITH_TIMEOUT(c->rasters.size(), std::size_t(1), TimeScale::timeout(20000));
  }
  // Stopped before the checks, so nothing that opens later is answered in its place.
  zones.stop();
  QCOMPARE(c->fusoUtm, 23);
  // The survey's point has neither moved nor been converted, to the last digit.
  QCOMPARE(c->surveyPoint(0).x, 479900.0);
  QCOMPARE(c->surveyPoint(0).y, 8120792.809);
  if (kind == "kml") {
    const QVector<QPointF> expected = cs2csUtm(lonLat, 23);
    const QList<QPointF> got = c->polylines[0];
    QCOMPARE(got.size(), expected.size());
    // The ring may start anywhere and run either way: each corner found once.
    for (int i = 0; i + 1 < expected.size(); ++i)
      QVERIFY2(std::count_if(got.begin(), got.end() - 1,
                             [&](const QPointF& g) { return near(g, expected[i], 0.001); }) == 1,
               qPrintable(QStringLiteral("%1 %2")
                              .arg(expected[i].x(), 0, 'f', 3)
                              .arg(expected[i].y(), 0, 'f', 3)));
  } else {
    // The layer now carries the drawing's system and not the 31982 of the file.
    QCOMPARE(c->rasters.at(0).epsg, 31983);
  }
  // And no question came: a filled drawing's zone is not the user's to change here.
  QCOMPARE(zones.asked, QString());
}

void TstGisWindow::perimetersOutAsKml() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  w->setDrawingUtmZone(23);
  // The ring ends where it begins and the road does not. That alone decides whether KML gets a
  // polygon or a line.
  const std::vector<QPointF> ring{
      {330000, 7395000}, {330400, 7395000}, {330400, 7395300}, {330000, 7395000}};
  const std::vector<QPointF> road{{331000, 7396000}, {331500.25, 7396100.75}};
  // Three objects, of which two are selected further down; the third, on layer "X", would show up
  // in the file if the export ignored the selection.
  c->addImportedObjects(
      {{ring, Qt::white, "Divisa", 1}, {road, Qt::white, "Estrada", 1}, {road, Qt::white, "X", 1}},
      false);
  w->exportKml();
  // exportKml only starts the command. It must now be waiting for a selection, with the callback
  // set that finishes the export.
  QCOMPARE(w->lastCommand, QStringLiteral("EKML"));
  QCOMPARE(c->toolMode, 8);
  QVERIFY(c->exportSelectionDoneCallback);
  // The selection is set directly, without the mouse; kmlRingsCounterClockwise goes through a real
  // click and Enter.
  c->selectedObjects = {0, 1};
  const QString out = dir.filePath("perimetros.kml");
  MrvdTestResponder responder;
  responder.path(out);
  // A copy is called, because the command may clear the member while it finishes, and a function
  // object must not be destroyed while it runs.
  auto done = c->exportSelectionDoneCallback;
  done();
  QCOMPARE(responder.pending(), 0);
  QFile f(out);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QVector<KmlExport::Feature> features{
      {"Divisa", QVector<QPointF>(ring.begin(), ring.end())},
      {"Estrada", QVector<QPointF>(road.begin(), road.end())}};
  // Byte for byte what KmlExport builds from the two selected objects, named by their layers, with
  // the document named after the file.
  QCOMPARE(f.readAll(), KmlExport::build("perimetros", features, 23));
  // GDAL reads the same two geometries back.
  const RunTool::Result info = RunTool::run("ogrinfo", {"-al", "-q", "-geom=ISO_WKT", out});
  QCOMPARE(info.out.count("POLYGON"), 1);
  QCOMPARE(info.out.count("LINESTRING"), 1);
}

void TstGisWindow::kmlTypedNameGetsItsSuffix_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("written");
  QTest::newRow("no suffix") << "limites"
                             << "limites.kml";
  // A foreign suffix is kept and the right one added after it; replacing it would change the name
  // the user typed.
  QTest::newRow("another suffix") << "limites.txt"
                                  << "limites.txt.kml";
  // The suffix is recognised in any case, so no second one is added.
  QTest::newRow("the suffix in capitals") << "LIMITES.KML"
                                          << "LIMITES.KML";
}

// A name typed without ".kml" is written with it (Google Earth and the import choose files by
// it); the history names the file written.
void TstGisWindow::kmlTypedNameGetsItsSuffix() {
  QFETCH(QString, typed);
  QFETCH(QString, written);
  // A folder for each row, named by its tag, so the listing below shows exactly what this export
  // wrote.
  const QString folder =
      dir.filePath("sufixo_" + QString(QTest::currentDataTag()).replace(' ', '_'));
  QVERIFY(QDir().mkpath(folder));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  w->setDrawingUtmZone(23);
  const std::vector<QPointF> ring{
      {330000, 7395000}, {330400, 7395000}, {330400, 7395300}, {330000, 7395000}};
  c->addImportedObjects({{ring, Qt::white, "Divisa", 1}}, false);
  w->exportKml();
  c->selectedObjects = {0};
  MrvdTestResponder responder;
  responder.path(folder + "/" + typed);
  const int before = int(WindowTest::history(*w).size());
  auto done = c->exportSelectionDoneCallback;
  QVERIFY(done);
  done();
  QCOMPARE(responder.pending(), 0);
  // The one file must bear the final name: a second file under the name as typed would fail here
  // as well.
  QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
  QFile f(folder + "/" + written);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // The document inside is named by what stands before the last suffix, so "limites.txt.kml" gives
  // "limites.txt".
  QCOMPARE(f.readAll(),
           KmlExport::build(QFileInfo(written).completeBaseName(),
                            {{"Divisa", QVector<QPointF>(ring.begin(), ring.end())}}, 23));
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{QStringLiteral("KML exportado: %1 (1 perímetro(s), SIRGAS 2000 / UTM 23S)")
                           .arg(folder + "/" + written)});
}

void TstGisWindow::kmlPlacemarkNames_data() {
  QTest::addColumn<QString>("imovel");
  QTest::addColumn<QStringList>("layers");
  QTest::addColumn<QStringList>("names");
  QTest::newRow("layer 0, no identification")
      << QString() << QStringList{"0"} << QStringList{"Perímetro"};
  // Layer 0 says nothing about an object, so the word for a perimeter is used, numbered as soon as
  // there are two to tell apart.
  QTest::newRow("layer 0, two perimeters")
      << QString() << QStringList{"0", "0"} << QStringList{"Perímetro 1", "Perímetro 2"};
  QTest::newRow("the property's name") << QStringLiteral("Fazenda Boa Vista") << QStringList{"0"}
                                       << QStringList{"Fazenda Boa Vista"};
  // PERIMETRO counts as a layer without a name of its own, just as 0 does. The ampersand and the
  // accents also test the escaping and the encoding.
  QTest::newRow("the property's name, two perimeters")
      << QStringLiteral("Sítio Três & Cia") << QStringList{"PERIMETRO", "0"}
      << QStringList{"Sítio Três & Cia 1", "Sítio Três & Cia 2"};
  // The first takes its layer's name and does not count for the numbering: the one left over stays
  // plain "Perímetro", without a number.
  QTest::newRow("a layer that names it")
      << QString() << QStringList{"Divisa", "0"} << QStringList{"Divisa", "Perímetro"};
}

// What Google Earth lists: each placemark's name, read back by Python's XML parser.
void TstGisWindow::kmlPlacemarkNames() {
  QFETCH(QString, imovel);
  QFETCH(QStringList, layers);
  QFETCH(QStringList, names);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  w->setDrawingUtmZone(23);
  // Without a name no block is added at all, so the drawing has no identification, as opposed to
  // one with an empty name.
  if (!imovel.isEmpty()) {
    CadCanvas::PropertyInfoBlock b;
    b.imovel = imovel;
    c->infoBlocks.push_back(b);
  }
  std::vector<CadCanvas::ImportedObject> objects;
  for (int i = 0; i < layers.size(); ++i) {
    // One triangle every 1000 m, each 400 m wide, so they don't touch.
    const double x = 330000 + 1000 * i;
    objects.push_back({{{x, 7395000}, {x + 400, 7395000}, {x + 400, 7395300}, {x, 7395000}},
                       Qt::white,
                       layers[i],
                       1});
  }
  c->addImportedObjects(objects, false);
  w->exportKml();
  // The index is the order of adding, and selectedObjects is an ordered set, so the names are
  // expected in the order of `layers`.
  for (int i = 0; i < layers.size(); ++i) c->selectedObjects.insert(i);
  const QString out = dir.filePath("nomes.kml");
  MrvdTestResponder responder;
  responder.path(out);
  auto done = c->exportSelectionDoneCallback;
  QVERIFY(done);
  done();
  QCOMPARE(responder.pending(), 0);
  // The names are written as UTF-8 bytes straight to the output buffer; through print the accents
  // would depend on the locale of the machine.
  const RunTool::Result r = RunTool::run(TestPaths::python(), {"-c", R"(
import sys
import xml.etree.ElementTree as ET
ns = {'k': 'http://www.opengis.net/kml/2.2'}
for p in ET.parse(sys.argv[1]).getroot().findall('.//k:Placemark', ns):
    sys.stdout.buffer.write((p.find('k:name', ns).text + '\n').encode('utf-8'))
)",
                                                               out});
  QCOMPARE(r.exitCode, 0);
  QCOMPARE(QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts), names);
}

void TstGisWindow::kmlRingsCounterClockwise_data() {
  QTest::addColumn<bool>("counterClockwise");
  QTest::newRow("perimeter drawn clockwise") << false;
  QTest::newRow("perimeter drawn counter-clockwise") << true;
}

// EKML on the surveyed slope's perimeter, clicked and Enter as a user does: the written outer
// ring runs counter-clockwise (shapely's is_ccw on the file's coordinates), closed, through
// the vertices cs2cs gives, whichever way the perimeter was drawn.
void TstGisWindow::kmlRingsCounterClockwise() {
  QFETCH(bool, counterClockwise);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  w->setDrawingUtmZone(SlopeSurvey::kZone);
  // The same perimeter in both rows, in one direction or the other; the file must come out the
  // same way round in both.
  const std::vector<QPointF> ring = SlopeSurvey::ring(counterClockwise);
  c->addPolylines({ring}, QStringLiteral("PERIMETRO"), true);
  w->exportKml();
  QTest::qWait(20);  // the window lays itself out again after the prompt
  // The middle of the first side, so that the click meets the line away from its corners.
  const QPoint at = c->toScreen((ring[0] + ring[1]) / 2).toPoint();
  QTest::mouseMove(c, at);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
  QCOMPARE(c->selectedObjects, (std::set<int>{0}));
  const QString out = dir.filePath(counterClockwise ? "anti.kml" : "horario.kml");
  // The path must be queued before Enter, which ends the selection and opens the file dialog.
  MrvdTestResponder responder;
  responder.path(out);
  QTest::keyClick(c, Qt::Key_Return);
  QTRY_COMPARE_WITH_TIMEOUT(responder.pending(), 0, TimeScale::timeout(5000));
  // The script returns the number of outer rings, the direction, whether the first point equals
  // the last, and the points without the closing one.
  const QJsonObject o = RunTool::pythonJson(QStringLiteral(R"(
import sys, json
import xml.etree.ElementTree as ET
from shapely.geometry import LinearRing
ns = {'k': 'http://www.opengis.net/kml/2.2'}
rings = ET.parse(sys.argv[1]).getroot().findall('.//k:outerBoundaryIs/k:LinearRing/k:coordinates', ns)
pts = [tuple(map(float, t.split(',')[:2])) for t in rings[0].text.split()]
print(json.dumps({'rings': len(rings), 'ccw': LinearRing(pts).is_ccw, 'closed': pts[0] == pts[-1],
                  'pts': pts[:-1]}))
)"),
                                            {out});
  // An object without keys means that the script failed; without this check the comparisons below
  // would report a wrong count instead.
  QVERIFY(!o.isEmpty());
  QCOMPARE(o.value("rings").toInt(), 1);
  QCOMPARE(o.value("ccw").toBool(), true);
  QCOMPARE(o.value("closed").toBool(), true);
  // The same twelve vertices as cs2cs puts them, each once.
  QByteArray in;
  // SlopeSurvey's vertices do not repeat the first, so they match `pts`, from which the script has
  // taken the closing point.
  for (const QPointF& p : SlopeSurvey::vertices())
    in += QByteArray::number(p.x(), 'f', 4) + ' ' + QByteArray::number(p.y(), 'f', 4) + '\n';
  const RunTool::Result cs =
      RunTool::run("cs2cs", {"EPSG:31983", "+to", "EPSG:4674", "-f", "%.10f"}, in);
  QCOMPARE(cs.exitCode, 0);
  const QJsonArray pts = o.value("pts").toArray();
  QCOMPARE(pts.size(), 12);
  for (const QByteArray& line : cs.out.trimmed().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    // cs2cs gives latitude first and KML longitude first, so the two are crossed here before the
    // comparison.
    const double lat = f[0].toDouble(), lon = f[1].toDouble();
    int found = 0;
    // Counted, not compared by index, since the start and the direction of the ring belong to the
    // writer. 1e-8 of a degree is about a millimetre.
    for (const QJsonValue& v : pts)
      found += std::abs(v[0].toDouble() - lon) < 1e-8 && std::abs(v[1].toDouble() - lat) < 1e-8;
    QCOMPARE(found, 1);
  }
}

void TstGisWindow::geoTiffBoundsFromGdalinfo() {
  const QString tif = dir.filePath("orto.tif");
  // 400 x 200 m over 200 x 100 pixels, so 2 m each.
  const RunTool::Result made =
      RunTool::run("gdal_create", {"-of", "GTiff", "-outsize", "200", "100", "-bands", "3", "-ot",
                                   "Byte", "-a_srs", "EPSG:31983", "-a_ullr", "330000", "7395100",
                                   "330400", "7394900", tif});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  const RunTool::Result info = RunTool::run("gdalinfo", {"-json", tif});
  // The expected bounds are read back from the file by gdalinfo and not taken from the numbers
  // given to gdal_create.
  const QJsonObject corners =
      QJsonDocument::fromJson(info.out).object()["cornerCoordinates"].toObject();
  const QJsonArray ul = corners["upperLeft"].toArray(), lr = corners["lowerRight"].toArray();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(23);
  const int before = int(WindowTest::history(*w).size());
  // No zone answer is armed, so the import must get through without a question. The layer is
  // checked right after the call, without waiting.
  w->importGeoTiffFile(tif, false);
  CadCanvas* c = w->canvas();
  QCOMPARE(c->rasters.size(), 1);
  QCOMPARE(c->rasters[0].layer, QStringLiteral("GEOTIFF_1"));
  const QRectF b = c->rasters[0].bounds.normalized();
  QCOMPARE(b.left(), ul[0].toDouble());
  QCOMPARE(b.right(), lr[0].toDouble());
  // Northing grows upwards while a QRectF grows downwards, so which of top and bottom is the
  // southern edge is settled with min and max.
  QCOMPARE(std::min(b.top(), b.bottom()), lr[1].toDouble());
  QCOMPARE(std::max(b.top(), b.bottom()), ul[1].toDouble());
  const QStringList lines = WindowTest::newLines(*w, before);
  QCOMPARE(lines.size(), 1);
  // The start and the end are compared; what stands between them describes the image and is left
  // open.
  QVERIFY2(
      lines[0].startsWith("Importar GeoTIFF/DEM: orto.tif — 200 × 100 px, 3 banda(s)") &&
          lines[0].endsWith(
              ". Camada \"GEOTIFF_1\" (liga/desliga em Camadas). Desenhe por cima normalmente."),
      qPrintable(lines[0]));
  // The same file again becomes a second layer with the next number; it does not replace the
  // first.
  w->importGeoTiffFile(tif, false);
  QCOMPARE(c->rasters.at(c->rasters.size() - 1).layer, QStringLiteral("GEOTIFF_2"));
}

void TstGisWindow::openTakesTheDroppedRoad_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("zoneAsked");
  // The drawing has zone 23 but holds nothing, so the KML and the GeoTIFF still ask for
  // confirmation, while the shapefile takes the drawing's zone.
  QTest::newRow("KML by ogr2ogr") << "kml" << true;
  QTest::newRow("shapefile by ogr2ogr") << "shp" << false;
  QTest::newRow("GeoTIFF by gdal_create") << "tif" << true;
}

// "Abrir" of a GIS file imports it as a drop does, into the active drawing, which stays the
// active tab: the same content as the file dropped on a fresh window, and no error box.
void TstGisWindow::openTakesTheDroppedRoad() {
  QFETCH(QString, kind);
  QFETCH(bool, zoneAsked);
  const QString json = dir.filePath("aberto.geojson");
  QFile f(json);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"Gleba"},"geometry":{"type":"Polygon","coordinates":[[[-45.5,-21.1],[-45.49,-21.1],[-45.49,-21.11],[-45.5,-21.1]]]}}]})");
  f.close();
  // The GeoJSON feeds the two vector rows; the GeoTIFF row ignores it and makes its image from
  // numbers.
  const QString path = dir.filePath("aberto." + kind);
  QFile::remove(path);
  const RunTool::Result made =
      kind == "kml" ? RunTool::run("ogr2ogr", {"-f", "KML", path, json})
      : kind == "shp"
          ? RunTool::run("ogr2ogr", {"-f", "ESRI Shapefile", "-a_srs", "EPSG:4674", path, json})
          : RunTool::run("gdal_create", {"-of", "GTiff", "-outsize", "20", "10", "-bands", "1",
                                         "-ot", "Byte", "-a_srs", "EPSG:31983", "-a_ullr", "330000",
                                         "7395100", "330400", "7394900", path});
  QVERIFY2(made.exitCode == 0, made.err.constData());

  // Reduces a drawing to text so that two windows can be compared: layer and vertices of each
  // polyline to a tenth of a millimetre, layer and bounds of each image. An empty list also serves
  // as the sign that nothing has arrived yet.
  auto content = [](const CadCanvas& c) {
    QStringList out;
    for (std::size_t i = 0; i < c.polylines.size(); ++i) {
      QStringList pts;
      for (const QPointF& p : c.polylines.at(i))
        pts << QString::number(p.x(), 'f', 4) + ' ' + QString::number(p.y(), 'f', 4);
      out << c.polylineLayers.at(i) + ": " + pts.join(", ");
    }
    for (const CadCanvas::RasterLayer& r : c.rasters) {
      const QRectF b = r.bounds.normalized();
      out << QString("raster %1 %2 %3 %4 %5")
                 .arg(r.layer)
                 .arg(b.left())
                 .arg(b.top())
                 .arg(b.right())
                 .arg(b.bottom());
    }
    return out;
  };

  // Dropped on a window of its own.
  QStringList dropped;
  {
    // This window lives in a block of its own and is gone before the second is made, so the two
    // imports can't meet.
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    w->setDrawingUtmZone(23);
    QString shown;
    if (zoneAsked) acceptZoneDialog(&shown);
    w->importDroppedFiles({path});
    QTRY_VERIFY_WITH_TIMEOUT(!content(*w->canvas()).isEmpty(), TimeScale::timeout(20000));
    dropped = content(*w->canvas());
  }
  // Opened with "Abrir" over two drawings, the first active.
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(23);
  CadCanvas* first = w->canvas();
  w->newDrawing();
  // The new drawing took the focus; the first one is made active again, so that importing into the
  // latest tab instead of the active one would be noticed.
  w->documentArea->setActiveSubWindow(WindowTest::drawings(*w).first());
  QTRY_COMPARE(w->canvas(), first);
  QString shown;
  if (zoneAsked) acceptZoneDialog(&shown);
  // The box of an import that failed would be recorded here as a second call, which the count
  // further down rules out.
  MrvdTestResponder responder;
  responder.path(path);
  w->openDrawing();
  QTRY_VERIFY_WITH_TIMEOUT(!content(*first).isEmpty(), TimeScale::timeout(20000));
  QCOMPARE(content(*first), dropped);
  // Still the same active drawing and still two of them: a GIS file opens no tab of its own.
  QCOMPARE(w->canvas(), first);
  QCOMPARE(WindowTest::drawings(*w).size(), 2);
  QCOMPARE(responder.calls().size(), 1);  // the file dialog only: no error box
  QCOMPARE(responder.calls().first().answer, path);
}

void TstGisWindow::droppedPathsFiltered() {
  QStringList local;
  // One byte each is enough, since the filter goes by the suffix and by whether the file exists.
  // The order matters: the seven accepted ones come first, for the mid(0, 7) below, and "b.KMZ"
  // shows that capitals are accepted.
  for (const char* name :
       {"a.kml", "b.KMZ", "c.shp", "d.zip", "e.tif", "f.ret", "g.car", "h.txt", "i.dwg"}) {
    QFile f(dir.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    local << dir.filePath(name);
  }
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& p : local) urls << QUrl::fromLocalFile(p);
  // Three more that must fall out: an address on the network, a file that does not exist and a
  // folder.
  urls << QUrl("https://example.com/remoto.kml") << QUrl::fromLocalFile(dir.filePath("sumiu.kml"))
       << QUrl::fromLocalFile(dir.path());
  mime.setUrls(urls);
  QCOMPARE(MainWindow::droppedPathsPermitidos(&mime), local.mid(0, 7));
  QMimeData remote;
  remote.setUrls({QUrl("https://example.com/remoto.kml")});
  QVERIFY(MainWindow::droppedPathsPermitidos(&remote).isEmpty());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int before = int(WindowTest::history(*w).size());
  // Index 5 is f.ret. The filter lets it through, as a module may handle it; here that module is
  // absent, and the line says so instead of the file being passed over in silence.
  w->importDroppedFiles({local[5]});
  QCOMPARE(
      WindowTest::newLines(*w, before),
      QStringList{"f.ret — o comando IMPORTARCAR vem do módulo do CAR, que não está instalado."});
}

void TstGisWindow::dwgOpensAfterApproval() {
  // Under the home folder and not in the temporary one, whose listing is compared before and
  // after.
  QTemporaryDir home(QDir::homePath() + "/dwgXXXXXX");
  const QString converter = installConverter(home);
  QVERIFY(!converter.isEmpty());
  // The dot inside the name is there on purpose: only the last suffix may be cut off for the
  // drawing's title, "a.b".
  const QString dwg = home.filePath("a.b.dwg");
  const RunTool::Result r = RunTool::python(
      "import sys, ezdxf\ndoc = ezdxf.new('R2013')\nmsp = doc.modelspace()\n"
      "msp.add_lwpolyline([(330000, 7395000), (330100, 7395000), (330100, 7395100)], "
      "dxfattribs={'layer': 'Divisa'})\n"
      "doc.saveas(sys.argv[1])\n",
      {dwg});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  // Taken after the file is made and before the window, so the comparison at the end covers just
  // what opening the drawing leaves behind.
  const QStringList tempBefore = QDir::temp().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder responder;
  responder.button(QMessageBox::Yes);
  const int before = int(WindowTest::history(*w).size());
  w->openPathAsDrawing(dwg);
  QTRY_VERIFY_WITH_TIMEOUT(w->canvas() && w->canvas()->polylines.size() == 1,
                           TimeScale::timeout(30000));
  // One box and no more: the approval, with the full path of the program that would run.
  QCOMPARE(responder.calls().size(), 1);
  QCOMPARE(responder.calls()[0].text,
           "Este sistema não verifica a assinatura digital do conversor: aprove-o só se foi você "
           "quem o instalou."
           "\n\nConversor: " +
               converter + "\n\nExecutar este conversor mesmo assim?");
  CadCanvas* c = w->canvas();
  QCOMPARE(c->objectName(), QStringLiteral("a.b"));
  QCOMPARE(c->polylines[0],
           (QList<QPointF>{{330000, 7395000}, {330100, 7395000}, {330100, 7395100}}));
  const QStringList lines = WindowTest::newLines(*w, before);
  QVERIFY2(lines.contains("DWG: usando conversor em: " + converter) &&
               lines.contains("Desenho aberto: " + dwg),
           qPrintable(lines.join('\n')));
  // The folder used for the conversion must be gone after a success; dwgCancelWhileGuiRuns checks
  // the same after a cancel.
  QCOMPARE(QDir::temp().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), tempBefore);
}

// No converter anywhere: the message says where to get it and asks for the executable, which
// then converts the drawing (no menu of options is named, none exists).
void TstGisWindow::dwgWithoutConverterAsksWhere() {
  QTemporaryDir home(QDir::homePath() + "/dwgXXXXXX");
  const QString converter = installConverter(home);
  QVERIFY(!converter.isEmpty());
  // The setting points to a file that does not exist, while a working converter stands elsewhere
  // in the same home for the user to locate.
  DwgConvert::setConverterPath(home.filePath("sumiu/ODAFileConverter"));
  // Nothing installed to be found either (PATH holds no converter on the test machines).
  struct Roots {
    QStringList kept = DwgConvert::installRoots;
    // Put back by the destructor, because a failed QVERIFY returns from the middle of the test and
    // the empty list would then hold for the tests after it.
    ~Roots() { DwgConvert::installRoots = kept; }
  } roots;
  DwgConvert::installRoots = {};
  // The precondition: if something were found by itself, the question this test is about would not
  // come.
  QVERIFY(DwgConvert::autoDetectConverterPath().isEmpty());
  const QString dwg = home.filePath("sem.dwg");
  const RunTool::Result r = RunTool::python(
      "import sys, ezdxf\ndoc = ezdxf.new('R2013')\n"
      "doc.modelspace().add_line((330000, 7395000), (330100, 7395000))\ndoc.saveas(sys.argv[1])\n",
      {dwg});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder responder;
  // Three replies in the order they are used: yes to locating the converter, its path in the file
  // dialog, and yes to running it. The program just chosen is still subject to approval.
  responder.button(QMessageBox::Yes).path(converter).button(QMessageBox::Yes);
  w->openPathAsDrawing(dwg);
  QTRY_VERIFY_WITH_TIMEOUT(w->canvas() && w->canvas()->polylines.size() == 1,
                           TimeScale::timeout(30000));
  QCOMPARE(responder.calls().size(), 3);
  QCOMPARE(responder.calls()[0].text,
           DwgConvert::notFoundMessage() + "\n\nLocalizar o ODA File Converter agora?");
  QVERIFY(!responder.calls()[0].text.contains(QStringLiteral("opções")));
  QCOMPARE(responder.calls()[1].kind, MrvdTestResponder::Kind::OpenFile);
  // The path chosen is kept as the setting, so the next drawing does not ask for it again.
  QCOMPARE(DwgConvert::converterPath(), converter);
}

void TstGisWindow::dwgCancelWhileGuiRuns() {
  QTemporaryDir home(QDir::homePath() + "/dwgXXXXXX");
  const QString converter = installConverter(home);
  QVERIFY(!converter.isEmpty());
  // Approved beforehand, so the approval box does not come and the only box left is the one that
  // reports the cancel.
  DwgConvert::approveConverter(converter);
  const QString dwg = home.filePath("lento.dwg");
  QFile f(dwg);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("0\nEOF\n");
  f.close();
  qputenv("ODA_FAKE", "hang");
  // Longer than the waits before the click, so it is the cancel that ends the conversion and not
  // the time limit.
  DwgConvert::runTimeoutMs = TimeScale::ms(30000);
  const QStringList tempBefore = QDir::temp().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder responder;
  responder.button(QMessageBox::Ok);
  int ticks = 0;
  QTimer timer;
  // The timer fires only while events are handled, so its count tells whether the window stays
  // alive during the conversion.
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(20);
  w->openPathAsDrawing(dwg);
  QProgressDialog* box = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT(
      (box = w->findChild<QProgressDialog*>("dwgProgress")) && box->isVisible(),
      TimeScale::timeout(5000));
  // Five ticks of 20 ms after the box is up: a conversion run on the GUI thread would block them
  // and the wait would fail.
  QTRY_VERIFY_WITH_TIMEOUT(ticks >= 5,
                           TimeScale::timeout(5000));  // the GUI keeps running meanwhile
  QPushButton* cancelButton = box->findChild<QPushButton*>();
  QVERIFY(cancelButton);
  QCOMPARE(cancelButton->text(), QStringLiteral("Cancelar"));
  QTest::mouseClick(cancelButton, Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(responder.calls().size(), 1, TimeScale::timeout(20000));
  // Removed as soon as the conversion is over, or a later conversion in this process would hang
  // too.
  qunsetenv("ODA_FAKE");
  QCOMPARE(responder.calls()[0].title, QStringLiteral("Abrir DWG"));
  QCOMPARE(responder.calls()[0].text,
           QStringLiteral("Não foi possível abrir o DWG.\nConversão cancelada."));
  // A cancel leaves the drawing as it was, and the comparison of the temporary folder below shows
  // that the conversion's files are gone.
  QCOMPARE(int(w->canvas()->polylines.size()), 0);
  QCOMPARE(QDir::temp().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), tempBefore);
}

void TstGisWindow::droppedZips() {
  // A shapefile in a sub-folder of a zip, beside a member that tries to climb out.
  const QString shpZip = dir.filePath("lotes.zip");
  const QString tifZip = dir.filePath("ortofoto.zip");
  const QString tif = dir.filePath("src.tif");
  QVERIFY(makeSmallGeoTiff(tif));
  // The shapefile is built in memory, so no loose copy lies beside the zip for the import to find.
  // The climbing member comes without its .shx and .dbf.
  const RunTool::Result r = RunTool::python(
      "import sys, io, zipfile, shapefile\n"
      "shp, shx, dbf = io.BytesIO(), io.BytesIO(), io.BytesIO()\n"
      "w = shapefile.Writer(shp=shp, shx=shx, dbf=dbf, shapeType=shapefile.POLYLINE)\n"
      "w.field('NOME', 'C')\n"
      "w.line([[(330000, 7395000), (330100, 7395050)]])\nw.record('a')\nw.close()\n"
      "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
      "    z.writestr('dados/lotes.shp', shp.getvalue())\n"
      "    z.writestr('dados/lotes.shx', shx.getvalue())\n"
      "    z.writestr('dados/lotes.dbf', dbf.getvalue())\n"
      "    z.writestr('../../x.shp', shp.getvalue())\n"
      "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    z.write(sys.argv[3], 'imagem/orto.tif')\n",
      {shpZip, tifZip, tif});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  auto w = dropOnWindow({shpZip, tifZip});
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The climbing member is read flattened inside the private folder, as a layer of its own.
  QTRY_COMPARE_WITH_TIMEOUT(int(c->polylines.size()), 2, TimeScale::timeout(20000));
  QCOMPARE(c->polylines[0], (QList<QPointF>{{330000, 7395000}, {330100, 7395050}}));
  QCOMPARE(c->polylineLayers[0], QStringLiteral("lotes"));
  QCOMPARE(c->polylineLayers[1], QStringLiteral("x"));
  QCOMPARE(c->rasters.size(), 1);
  // The sub-folder inside the zip is dropped from the path: "imagem/orto.tif" ends up straight in
  // a folder named after the zip. An image is read from its file later on, so it has to stay on
  // disk, while the lines are copied into the drawing.
  QCOMPARE(c->rasters[0].path,
           dir.filePath("ortofoto/orto.tif"));  // the raster stays beside the zip
  QCOMPARE(c->rasters[0].bounds.normalized(),
           QRectF(QPointF(330000, 7394900), QPointF(330400, 7395100)));
  // The two levels the name "../../x.shp" passes through, seen from the folder of the zip: nothing
  // may have been written at either.
  QVERIFY(!QFileInfo::exists(QDir(dir.path()).absoluteFilePath("../../x.shp")));
  QVERIFY(!QFileInfo::exists(QDir(dir.path()).absoluteFilePath("../x.shp")));
}

void TstGisWindow::droppedZipBesideAnotherAccountsFolder_data() {
  QTest::addColumn<QString>("zip");     // its base name: the folder it would be extracted to
  QTest::addColumn<QString>("beside");  // what stands at that name: "folder" another account
                                        // made open to all, or its "link" to the user's folder
  QTest::newRow("another account's folder") << "orto"
                                            << "folder";
  QTest::newRow("another account's link to the user's folder") << "orto2"
                                                               << "link";
}

// A zipped GeoTIFF in a folder every account writes, where another account put a folder of its
// own or a link to a folder of the user's at the name it is extracted to: it goes to the user's
// data folder instead, and neither what the other account put there nor the user's folder it
// leads to changes.
void TstGisWindow::droppedZipBesideAnotherAccountsFolder() {
  QFETCH(QString, zip);
  QFETCH(QString, beside);
  // Giving a folder to another account takes rights an ordinary run lacks. Such a machine skips
  // the test, with the reason, instead of failing it.
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  // 0777 lets every account write, as in a shared folder, while the user's own folder can be
  // written by its owner alone.
  const QString common = place.folder("comum", 0777);
  const QString fotos = place.folder("fotos", 0755);
  QVERIFY(!common.isEmpty() && !fotos.isEmpty());
  // The user's file bears the very name of the image in the zip, so an extraction that followed
  // the link would overwrite it and be noticed.
  const QByteArray mine("a foto do usuário, não um GeoTIFF\n");
  QVERIFY(SharedFolders::writeFile(fotos + "/" + zip + ".tif", mine));
  const QString at = common + "/" + zip;
  if (beside == "folder") {
    QVERIFY(QDir().mkdir(at));
    // mkdir is subject to the umask, so the mode is set explicitly. It comes before the change of
    // owner, while the folder still belongs to the account running the test.
    QVERIFY(::chmod(QFile::encodeName(at).constData(), 0777) == 0);
    QVERIFY(::chown(QFile::encodeName(at).constData(), other.uid(), other.gid()) == 0);
  } else {
    QVERIFY(SharedFolders::plantLink(fotos, at, other.uid(), other.gid()));
  }
  const QString tif = dir.filePath("src.tif");
  QVERIFY(makeSmallGeoTiff(tif));
  const QString zipPath = common + "/" + zip + ".zip";
  const RunTool::Result r = RunTool::python(
      "import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    z.write(sys.argv[2], sys.argv[3])\n",
      {zipPath, tif, zip + ".tif"});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  auto w = dropOnWindow({zipPath});
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QTRY_COMPARE_WITH_TIMEOUT(c->rasters.size(), 1, TimeScale::timeout(20000));
  // The fallback is a folder of the user's own, where other accounts have no say over the names.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  QCOMPARE(c->rasters[0].path, data + "/rasters/" + zip + "/" + zip + ".tif");
  // Byte for byte the image that went into the zip, so the import read neither the user's file nor
  // anything of the other account's.
  QCOMPARE(SharedFolders::readFile(c->rasters[0].path), SharedFolders::readFile(tif));
  QCOMPARE(SharedFolders::readFile(fotos + "/" + zip + ".tif"), mine);
  // Hidden files are listed too: besides the unchanged file, nothing may have been added to the
  // folder the link leads to.
  QCOMPARE(QDir(fotos).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{zip + ".tif"});
  // The other account's folder is still empty or, in the second row, its link still leads to the
  // same place and was not replaced.
  if (beside == "folder")
    QCOMPARE(QDir(at).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{});
  else
    QCOMPARE(QFileInfo(at).symLinkTarget(), fotos);
  // As the image does not go to the usual place beside the zip, the history has to say where it
  // went.
  QVERIFY(WindowTest::history(*w).join('\n').contains(zip + ".zip — GeoTIFF extraído em " +
                                                      c->rasters[0].path));
}

void TstGisWindow::pointsThinnedAboveLimit() {
  const QString shp = dir.filePath("nuvem.shp");
  // 150,000 points on a 1 m grid of 500 columns and 300 rows. The height of point i is 800 + i %
  // 7, so it can be worked out again from the position.
  const RunTool::Result r = RunTool::python(
      "import sys, shapefile\n"
      "w = shapefile.Writer(sys.argv[1], shapeType=shapefile.POINTZ)\n"
      "w.field('COTA', 'N', 10, 2)\n"
      "for i in range(150000):\n"
      "    x, y = 330000 + (i % 500), 7395000 + (i // 500)\n"
      "    w.pointz(x, y, 800 + i % 7)\n"
      "    w.record(800 + i % 7)\n"
      "w.close()\n",
      {shp});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->fusoUtm = 23;
  const int before = int(WindowTest::history(*w).size());
  w->importShapefilePaths({shp});
  QTRY_VERIFY_WITH_TIMEOUT(!c->surveyPoints.empty(), TimeScale::timeout(60000));
  const qsizetype kept = qsizetype(c->surveyPoints.size());
  // Thinning may not exceed 100,000 and may not throw away much more than it must: at least 50,000
  // stay.
  QVERIFY2(kept <= 100000 && kept >= 50000, qPrintable(QString::number(kept)));
  // Each kept point is a point of the file with its own elevation, no two in one place.
  QSet<QPair<qint64, qint64>> seen;
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints) {
    // Turns a position back into its number: 234 m east and 2 m north of the corner give 2 x 500 +
    // 234 = 1234, and 1234 % 7 = 2, so the height must be 802. A point averaged from its
    // neighbours, or given another's height, would fail.
    const qint64 i = qint64(p.y - 7395000) * 500 + qint64(p.x - 330000);
    QCOMPARE(p.elevation, double(800 + i % 7));
    QVERIFY(!seen.contains({qint64(p.x), qint64(p.y)}));
    seen.insert({qint64(p.x), qint64(p.y)});
  }
  const QStringList lines = WindowTest::newLines(*w, before);
  QCOMPARE(lines.size(), 1);
  // Formatted as in Brazil, with a dot between the thousands, like the 150.000 in the line.
  const QString count = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qlonglong(kept));
  QVERIFY2(lines[0].startsWith("Importar Shapefile — nuvem: 0 linha(s), " + count +
                               " de 150.000 ponto(s)"),
           qPrintable(lines[0]));
}

void TstGisWindow::largeGeoTiffGetsOverviews() {
  const QString tif = dir.filePath("grande.tif");
  // 7000 x 6000 pixels of 1 m, large enough for the import to offer overviews.
  const RunTool::Result made =
      RunTool::run("gdal_create", {"-of", "GTiff", "-outsize", "7000", "6000", "-bands", "1", "-ot",
                                   "Byte", "-a_srs", "EPSG:31983", "-a_ullr", "330000", "7401000",
                                   "337000", "7395000", tif});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(23);
  QString shown;
  acceptZoneDialog(&shown);
  MrvdTestResponder responder;
  // The yes to the offer of overviews. It is the only box expected, and its title is checked
  // below.
  responder.button(QMessageBox::Yes);
  w->importGeoTiffFile(tif, true);
  CadCanvas* c = w->canvas();
  QTRY_COMPARE_WITH_TIMEOUT(c->rasters.size(), std::size_t(1), TimeScale::timeout(60000));
  QCOMPARE(shown, QStringLiteral("SIRGAS 2000 / UTM 23S (EPSG:31983)"));
  QCOMPARE(responder.calls().size(), 1);
  QCOMPARE(responder.calls()[0].title, QStringLiteral("Importar GeoTIFF/DEM"));
  // GDAL itself sees the overviews now.
  const RunTool::Result info = RunTool::run("gdalinfo", {"-json", tif});
  // Read by GDAL from the same path, so the overviews are found by other programs as well and are
  // not merely kept in the window.
  const QJsonArray bands = QJsonDocument::fromJson(info.out).object()["bands"].toArray();
  QVERIFY2(!bands[0].toObject()["overviews"].toArray().isEmpty(), info.out.left(2000).constData());
}

void TstGisWindow::converterSettingStartsInItsFolder() {
  QTemporaryDir home(QDir::homePath() + "/dwgXXXXXX");
  const QString converter = installConverter(home);
  QVERIFY(!converter.isEmpty());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Nothing stands at this path. The setting takes it as given, and the second call below shows
  // that its folder is used all the same.
  const QString other = home.filePath("outro/ODAFileConverter");
  MrvdTestResponder responder;
  // One reply for each of the two calls of chooseDwgConverter: a path first, then a cancel.
  responder.path(other).cancel();
  const int before = int(WindowTest::history(*w).size());
  w->chooseDwgConverter();
  QCOMPARE(responder.calls().size(), 1);
  QCOMPARE(responder.calls()[0].kind, MrvdTestResponder::Kind::OpenFile);
  // The dialog opens in the folder of the converter set by installConverter.
  QCOMPARE(responder.calls()[0].startPath, home.filePath("bin"));
  QCOMPARE(DwgConvert::converterPath(), other);
  QCOMPARE(WindowTest::newLines(*w, before), QStringList{"Conversor DWG: " + other});
  w->chooseDwgConverter();  // cancelled: the setting stays
  QCOMPARE(DwgConvert::converterPath(), other);
  // The start folder follows the setting, so it is now that of the path chosen in the first call.
  QCOMPARE(responder.calls().at(1).startPath, home.filePath("outro"));
}

// Makes the QApplication and runs the private slots in the order they are declared. The .moc must
// follow because the class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TstGisWindow)
#include "tst_gis_window.moc"
