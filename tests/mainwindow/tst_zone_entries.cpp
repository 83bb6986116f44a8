// Every way coordinates enter a drawing, judged by one gate: a drawing filled in 23S keeps its
// zone and what comes from 22S, 24S or 22N is carried into it (cs2cs's figures, to the
// millimetre), what lies beyond its widened strip is refused naming both zones, an empty
// drawing takes the data's zone, and undo takes the entry back with the zone it found.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/sigefimport/SigefImportDialog.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/sigefimport/SigefParcelFixture.h"

namespace {

using Points = QVector<QPointF>;

// How the data comes in.
enum class Via { Paste, PointsFile, Shapefile, GeoTiff, Sigef };

// The drawing it comes into.
enum class Target { Filled23, Empty, EmptyCarrying23, BlockOnly22 };

const QString kRefusalSuffix = QStringLiteral("nada foi importado.");

QString pointsCsv(const Points& en, const QString& cs) {
  QString text = QStringLiteral("Name,Easting,Northing,Elevation,CS\n");
  for (int i = 0; i < en.size(); ++i)
    text += QStringLiteral("P%1,%2,%3,800.0,%4\n")
                .arg(i + 1)
                .arg(en[i].x(), 0, 'f', 3)
                .arg(en[i].y(), 0, 'f', 3)
                .arg(cs);
  return text;
}

// A shapefile of one line through the positions, in the EPSG code's metres.
bool writeShapefile(const QString& folder, const QString& name, const Points& en, int epsg) {
  const QString json = QDir(folder).filePath(name + ".geojson");
  QFile f(json);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QStringList coords;
  for (const QPointF& p : en)
    coords << QStringLiteral("[%1,%2]").arg(p.x(), 0, 'f', 3).arg(p.y(), 0, 'f', 3);
  f.write(
      QStringLiteral(R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                     R"("properties":{},"geometry":{"type":"LineString","coordinates":[%1]}}]})")
          .arg(coords.join(','))
          .toUtf8());
  f.close();
  const QString shp = QDir(folder).filePath(name + ".shp");
  const RunTool::Result made = RunTool::run(
      "ogr2ogr",
      {"-f", "ESRI Shapefile", "-a_srs", QStringLiteral("EPSG:%1").arg(epsg), shp, json});
  return made.exitCode == 0;
}

// Every position the drawing holds besides the 23S survey's estr1, in drawing order.
Points entered(const CadCanvas& c) {
  Points out;
  for (const auto& line : c.polylines)
    for (const QPointF& q : line) out << q;
  for (const CadCanvas::SurveyPoint& p : c.surveyPoints)
    if (p.name != QLatin1String("estr1")) out << QPointF(p.x, p.y);
  return out;
}

// A closed triangle A (its northern vertex, at `north`), B, C with a point on each vertex.
QList<QPointF> drawTriangle(CadCanvas& c, const QPointF& north) {
  const QList<QPointF> ring{north, north + QPointF(50, -80), north + QPointF(-50, -80)};
  std::vector<CadCanvas::SurveyPoint> points;
  for (int i = 0; i < 3; ++i) {
    CadCanvas::SurveyPoint p;
    p.name = QString(QChar('A' + i));
    p.x = ring[i].x();
    p.y = ring[i].y();
    p.elevation = 800;
    points.push_back(p);
  }
  c.addSurveyPoints(points);
  c.addPolylines({{ring[0], ring[1], ring[2], ring[0]}}, QStringLiteral("0"), true);
  c.zoomExtents();
  return ring;
}

int contentCount(const CadCanvas& c) {
  return int(c.polylines.size() + c.surveyPoints.size() + c.rasters.size());
}

}  // namespace

class TstZoneEntries : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void initTestCase() { QVERIFY(dir.isValid()); }
  void entries_data();
  void entries();
  void droppedDrawingOpens_data();
  void droppedDrawingOpens();
  void pointsFileZones_data();
  void pointsFileZones();
  void sigefTableRefusesPlacesOutside_data();
  void sigefTableRefusesPlacesOutside();
  void kmlOfLocalCoordinatesRefused();
  void lonLatOfEveryAcceptedVertex_data();
  void lonLatOfEveryAcceptedVertex();
  void vertexTableOfConvertedVertices_data();
  void vertexTableOfConvertedVertices();
};

void TstZoneEntries::entries_data() {
  QTest::addColumn<Via>("via");
  QTest::addColumn<Target>("target");
  QTest::addColumn<int>("sourceZone");   // the data's zone (its drawing's, for a paste)
  QTest::addColumn<QString>("named");    // the zone as the file names it
  QTest::addColumn<Points>("data");      // as written in the data's zone
  QTest::addColumn<Points>("expected");  // cs2cs's figures in the drawing; empty: refused
  QTest::addColumn<int>("zoneAfter");
  QTest::addColumn<QString>("line");  // a history line the entry writes

  // 22S at 48.6° W, 17° S (EPSG 31982), and its cs2cs 31982 → 31983 figures.
  const Points s22{{755526.141, 8118879.614}, {756526.141, 8118879.614}};
  const Points s22in23{{116593.7595, 8116920.0011}, {117594.2918, 8116950.6732}};
  // 24S at 41.5° W (EPSG 31984) → 31983.
  const Points s24{{233821.407, 8118746.355}, {234821.407, 8118746.355}};
  const Points s24in23{{872744.8432, 8117113.3858}, {873745.2230, 8117082.7190}};
  // 22N at 1° N, 48.6° W (EPSG 31976) → 31983; the program writes it N + 10 000 000.
  const Points n22{{767098.107, 110627.833}, {768098.107, 110627.833}};
  const Points n22south{{767098.107, 10110627.833}, {768098.107, 10110627.833}};
  const Points n22in23{{99205.3192, 10110750.1288}, {100206.4146, 10110748.2973}};
  // 22S at 48.985° W, inside 23S's widened strip by 15 km → 31983.
  const Points edge22{{714520.032, 8119341.765}, {715520.032, 8119341.765}};
  const Points edge22in23{{75538.0229, 8116124.2803}, {76539.2037, 8116154.9776}};
  // 22S at 50.5° W: 5.5° from 23S's meridian, beyond the widened strip.
  const Points far22{{553222.182, 8120377.067}, {554222.182, 8120377.067}};
  const Points refused;
  const QString beyond =
      QStringLiteral("Os dados estão no fuso UTM 22S, fora do fuso 23S do desenho: ");

  const QString pasted = QStringLiteral(
      "Colar — objeto(s) lidos em SIRGAS 2000 / UTM %1S e "
      "convertidos para UTM 23S, o fuso do desenho.");
  QTest::newRow("colar 22S no 23S")
      << Via::Paste << Target::Filled23 << 22 << "" << s22 << s22in23 << 23 << pasted.arg(22);
  QTest::newRow("colar 24S no 23S")
      << Via::Paste << Target::Filled23 << 24 << "" << s24 << s24in23 << 23 << pasted.arg(24);
  // A drawing of 22 holding the 22N survey in the program's convention, N + 10 000 000.
  QTest::newRow("colar 22N no 23S")
      << Via::Paste << Target::Filled23 << 22 << "" << n22south << n22in23 << 23 << pasted.arg(22);
  QTest::newRow("colar 22S na borda de dentro do 23S")
      << Via::Paste << Target::Filled23 << 22 << "" << edge22 << edge22in23 << 23 << pasted.arg(22);
  QTest::newRow("colar 22S além da faixa do 23S")
      << Via::Paste << Target::Filled23 << 22 << "" << far22 << refused << 23
      << "Colar — " + beyond + "nada foi colado.";
  QTest::newRow("colar 22S em desenho vazio")
      << Via::Paste << Target::Empty << 22 << "" << s22 << s22 << 22
      << "Colar — colado na coordenada de origem; zoom "
         "mostrando o desenho todo. Para levar o desenho "
         "sem coordenada até o perímetro: M, clique no "
         "vértice dele e depois clique no vértice do "
         "perímetro (ou digite a coordenada E,N e Enter)";
  // A drawing holding only an identification block holds content of its zone: the copy is
  // carried into it (cs2cs 31983 → 31982), not pasted as it was.
  QTest::newRow("colar 23S em desenho só com bloco, no 22S")
      << Via::Paste << Target::BlockOnly22 << 23 << ""
      << Points{{233800, 8118900}, {234000, 8118900}}
      << Points{{872728.1398, 8117267.7444}, {872928.2144, 8117261.6116}} << 22
      << "Colar — objeto(s) lidos em SIRGAS 2000 / UTM 23S e convertidos para UTM 22S, o fuso "
         "do desenho.";
  // A copy from a drawing without a zone (an opened DXF) whose figures are places: those of
  // the drawing's zone must lie in its strip (E 1 150 000 in 23S is at 38,9° W, cs2cs); local
  // figures go in as they are, to be moved into place.
  QTest::newRow("colar sem fuso, E 1 150 000, no 23S")
      << Via::Paste << Target::Filled23 << 0 << "" << Points{{1150000, 8118900}, {1150100, 8118900}}
      << refused << 23
      << "Colar — Os dados estão no fuso UTM 24S, fora do fuso 23S do desenho: nada foi colado.";
  QTest::newRow("colar sem fuso, coordenadas locais, no 23S")
      << Via::Paste << Target::Filled23 << 0 << "" << Points{{0, 0}, {100, 0}}
      << Points{{0, 0}, {100, 0}} << 23
      << "Colar — colado na coordenada de origem; zoom "
         "mostrando o desenho todo. Para levar o desenho "
         "sem coordenada até o perímetro: M, clique no "
         "vértice dele e depois clique no vértice do "
         "perímetro (ou digite a coordenada E,N e Enter)";

  const QString importedPoints = QStringLiteral(
      "Importar Pontos — %1 ponto(s) lidos em SIRGAS 2000 / UTM %2S e convertidos para UTM 23S, "
      "o fuso do desenho.");
  QTest::newRow("pontos 22S no 23S")
      << Via::PointsFile << Target::Filled23 << 22 << "SIRGAS 2000 / UTM zone 22S" << s22 << s22in23
      << 23 << importedPoints.arg(2).arg(22);
  QTest::newRow("pontos 24S no 23S")
      << Via::PointsFile << Target::Filled23 << 24 << "SIRGAS 2000 / UTM zone 24S" << s24 << s24in23
      << 23 << importedPoints.arg(2).arg(24);
  QTest::newRow("pontos 22N (EPSG:31976) no 23S")
      << Via::PointsFile << Target::Filled23 << 22 << "SIRGAS 2000 / UTM zone 22N" << n22 << n22in23
      << 23 << importedPoints.arg(2).arg(22);
  QTest::newRow("pontos 22N em desenho vazio")
      << Via::PointsFile << Target::Empty << 22 << "SIRGAS 2000 / UTM zone 22N" << n22 << n22south
      << 22 << "Importar Pontos: 2 ponto(s), SIRGAS 2000 / UTM 22S, camada Pontos_Importados";
  QTest::newRow("pontos 22S na borda de dentro do 23S")
      << Via::PointsFile << Target::Filled23 << 22 << "SIRGAS 2000 / UTM zone 22S" << edge22
      << edge22in23 << 23 << importedPoints.arg(2).arg(22);
  QTest::newRow("pontos 22S além da faixa do 23S")
      << Via::PointsFile << Target::Filled23 << 22 << "SIRGAS 2000 / UTM zone 22S" << far22
      << refused << 23 << "Importar Pontos — cancelado; nenhum ponto importado.";

  // 21S at 57° W, 17° S: twelve degrees from 23S's meridian, too far for the projection.
  QTest::newRow("shapefile 21S no 23S")
      << Via::Shapefile << Target::Filled23 << 21 << ""
      << Points{{500000, 8120000}, {500100, 8120000}} << refused << 23
      << "Importar Shapefile — s21: Os dados estão no fuso UTM 21S, fora do fuso 23S do desenho: "
         "nada foi importado.";
  QTest::newRow("shapefile 22S em desenho vazio que já tem 23")
      << Via::Shapefile << Target::EmptyCarrying23 << 22 << "" << s22 << s22 << 22 << "";
  QTest::newRow("SIGEF 22S além da faixa do 23S")
      << Via::Sigef << Target::Filled23 << 22 << "-50.5" << Points() << refused << 23
      << "Importar SIGEF — " + beyond + kRefusalSuffix;
  QTest::newRow("GeoTIFF 22S além da faixa do 23S")
      << Via::GeoTiff << Target::Filled23 << 22 << "" << far22 << refused << 23
      << "Importar GeoTIFF/DEM — g22.tif: " + beyond + kRefusalSuffix;
}

void TstZoneEntries::entries() {
  QFETCH(Via, via);
  QFETCH(Target, target);
  QFETCH(int, sourceZone);
  QFETCH(QString, named);
  QFETCH(Points, data);
  QFETCH(Points, expected);
  QFETCH(int, zoneAfter);
  QFETCH(QString, line);
  WindowTest::settings().setValue(QStringLiteral("Fuso/ultimo"), 22);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder responder;
  if (via == Via::Paste) {
    // The source drawing, in its own zone (or none), copied whole.
    if (sourceZone > 0) w->setDrawingUtmZone(sourceZone);
    CadCanvas* source = w->canvas();
    QCOMPARE(source->fusoUtm, sourceZone);
    source->addPolylines({std::vector<QPointF>(data.begin(), data.end())}, QStringLiteral("0"),
                         false);
    source->selectedObjects.insert(0);
    w->copySelectionToClipboard();
    w->newDrawing();
    QVERIFY(w->canvas() != source);
  }
  CadCanvas* c = w->canvas();
  if (target == Target::Filled23)
    WindowTest::fillWithSurvey(*w, 23, QStringLiteral("Levantamento"));
  else if (target == Target::EmptyCarrying23)
    w->setDrawingUtmZone(23);
  else if (target == Target::BlockOnly22) {
    w->setDrawingUtmZone(22);
    CadCanvas::PropertyInfoBlock block;
    block.x = 872000;
    block.y = 8117000;
    c->edit([&] { c->infoBlocks.push_back(block); });
    QVERIFY(c->holdsContent());
  }
  const int zoneBefore = c->fusoUtm;
  const int countBefore = contentCount(*c);
  const int before = WindowTest::history(*w).size();

  switch (via) {
    case Via::Paste:
      if (expected.isEmpty())
        responder.button(QMessageBox::Ok);  // the refusal
      else
        responder.button(QMessageBox::Yes);  // "Colar na mesma coordenada de origem?"
      w->pasteClipboard();
      break;
    case Via::PointsFile: {
      const QString path = dir.filePath(QStringLiteral("pontos.csv"));
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(pointsCsv(data, named).toUtf8());
      f.close();
      QString read;
      WindowTest::onNextModal([&](QWidget* m) {
        read = m->findChild<QComboBox*>("ipFuso")->currentText();
        auto* importar = m->findChild<QPushButton*>("ipImportar");
        if (importar->isEnabled())
          QTest::mouseClick(importar, Qt::LeftButton);
        else
          QTest::keyClick(m, Qt::Key_Escape);
      });
      responder.path(path);
      w->importPoints();
      // The zone the file names, north or south, is read: no guess, no other zone.
      QCOMPARE(read, QStringLiteral("SIRGAS 2000 / UTM %1S (EPSG:%2)")
                         .arg(sourceZone)
                         .arg(31960 + sourceZone));
      break;
    }
    case Via::Shapefile: {
      const QString name = QStringLiteral("s%1").arg(sourceZone);
      QVERIFY(writeShapefile(dir.path(), name, data, 31960 + sourceZone));
      w->importShapefilePaths({dir.filePath(name + ".shp")});
      QTRY_VERIFY_WITH_TIMEOUT(WindowTest::history(*w).size() > before, TimeScale::timeout(20000));
      break;
    }
    case Via::GeoTiff: {
      const QString path = dir.filePath(QStringLiteral("g22.tif"));
      QFile::remove(path);
      const QPointF p = data.front();
      const RunTool::Result made =
          RunTool::run("gdal_create",
                       {"-of", "GTiff", "-outsize", "40", "30", "-bands", "1", "-ot", "Byte",
                        "-a_srs", QStringLiteral("EPSG:%1").arg(31960 + sourceZone), "-a_ullr",
                        QString::number(p.x(), 'f', 3), QString::number(p.y() + 30, 'f', 3),
                        QString::number(p.x() + 40, 'f', 3), QString::number(p.y(), 'f', 3), path});
      QVERIFY2(made.exitCode == 0, made.err.constData());
      responder.button(QMessageBox::Ok);  // the refusal
      w->importGeoTiffFile(path, false);
      break;
    }
    case Via::Sigef: {
      // A parcel as SIGEF exports it, centred at the longitude the row names.
      QTemporaryDir tmp;
      QVERIFY(
          !SigefParcelFixture::make(tmp.path(), {"--vertices", "5", "--lon", named, "--lat", "-17"})
               .isEmpty());
      WindowTest::onNextDialog(QStringLiteral("Importar SIGEF"), [&tmp](QDialog* d) {
        auto* dlg = dynamic_cast<SigefImportDialog*>(d);
        QVERIFY(dlg);
        MrvdTestResponder r;
        r.path(tmp.filePath("Vertices.csv"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("sigefVerticesProcurar")),
                          Qt::LeftButton);
        QTest::mouseClick(dlg->importar, Qt::LeftButton);
      });
      responder.button(QMessageBox::Ok);  // the refusal
      w->importSigef();
      break;
    }
  }

  const QStringList lines = WindowTest::newLines(*w, before);
  if (!line.isEmpty()) QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
  QCOMPARE(c->fusoUtm, zoneAfter);
  if (target == Target::Filled23) {
    // What the drawing held stays where it was.
    QCOMPARE(c->surveyPoint(0).name, QStringLiteral("estr1"));
    QCOMPARE(c->surveyPoint(0).x, 479900.0);
    QCOMPARE(c->surveyPoint(0).y, 8120792.809);
  }
  const Points got = entered(*c);
  QCOMPARE(got.size(), expected.size());
  for (int i = 0; i < got.size(); ++i)
    QVERIFY2(std::hypot(got[i].x() - expected[i].x(), got[i].y() - expected[i].y()) < 0.001,
             qPrintable(QStringLiteral("%1 %2 × cs2cs %3 %4")
                            .arg(got[i].x(), 0, 'f', 4)
                            .arg(got[i].y(), 0, 'f', 4)
                            .arg(expected[i].x(), 0, 'f', 4)
                            .arg(expected[i].y(), 0, 'f', 4)));
  if (expected.isEmpty()) {
    QCOMPARE(contentCount(*c), countBefore);
    QCOMPARE(c->rasters.size(), std::size_t(0));
    return;
  }
  // Undo takes the entry back in one step, with the zone the drawing had before it.
  c->undo();
  QCOMPARE(contentCount(*c), countBefore);
  QCOMPARE(c->fusoUtm, zoneBefore);
}

void TstZoneEntries::droppedDrawingOpens_data() {
  QTest::addColumn<QString>("suffix");
  QTest::newRow(".mrvd") << "mrvd";
  QTest::newRow(".dxf") << "dxf";
}

// A drawing dropped on the window opens in a window of its own, as the open dialog opens it:
// nothing enters the drawing shown.
void TstZoneEntries::droppedDrawingOpens() {
  QFETCH(QString, suffix);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(22);
  CadCanvas* source = w->canvas();
  source->addPolylines({{{755526.141, 8118879.614}, {756526.141, 8118879.614}}},
                       QStringLiteral("0"), false);
  const QString path = dir.filePath("solto." + suffix);
  QFile::remove(path);
  // Written under another name, so the drop opens a file no window shows yet.
  const QString written = dir.filePath("escrito." + suffix);
  QFile::remove(written);
  if (suffix == "mrvd")
    QVERIFY(source->saveToFile(written));
  else
    QVERIFY(w->exportDrawingAsDxf(source, written, false));
  QVERIFY(QFile::copy(written, path));
  w->newDrawing();
  WindowTest::fillWithSurvey(*w, 23);
  CadCanvas* shown = w->canvas();
  const int windows = WindowTest::drawings(*w).size();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  QCOMPARE(MainWindow::droppedPathsPermitidos(&mime),
           QStringList{QFileInfo(path).absoluteFilePath()});
  w->importDroppedFiles({path});
  QTRY_COMPARE_WITH_TIMEOUT(WindowTest::drawings(*w).size(), windows + 1,
                            TimeScale::timeout(20000));
  QCOMPARE(int(shown->polylines.size()), 0);
  QCOMPARE(shown->fusoUtm, 23);
  CadCanvas* opened = w->canvas();
  QVERIFY(opened != shown);
  QCOMPARE(int(opened->polylines.size()), 1);
  QCOMPARE(opened->polylines[0].size(), 2);
  QCOMPARE(opened->polylines[0][0], QPointF(755526.141, 8118879.614));
  QCOMPARE(opened->polylines[0][1], QPointF(756526.141, 8118879.614));
}

void TstZoneEntries::pointsFileZones_data() {
  QTest::addColumn<QString>("named");    // the zone as the file's cell writes it
  QTest::addColumn<int>("drawingZone");  // the filled drawing's
  QTest::addColumn<Points>("data");      // as written in the file
  QTest::addColumn<Points>("expected");  // cs2cs's figures in the drawing; empty: refused
  QTest::addColumn<QString>("line");

  // 22N at 1° N, 48.6° W and 22S at 48.6° W, 17° S, into 23S (cs2cs 31976/31982 → 31983).
  const Points n22{{767098.107, 110627.833}, {768098.107, 110627.833}};
  const Points n22in23{{99205.3192, 10110750.1288}, {100206.4146, 10110748.2973}};
  const Points s22{{755526.141, 8118879.614}, {756526.141, 8118879.614}};
  const Points s22in23{{116593.7595, 8116920.0011}, {117594.2918, 8116950.6732}};
  const QString converted = QStringLiteral(
      "Importar Pontos — 2 ponto(s) lidos em SIRGAS 2000 / UTM 22S e convertidos para UTM 23S, o "
      "fuso do desenho.");
  QTest::newRow("22N") << "22N" << 23 << n22 << n22in23 << converted;
  QTest::newRow("22 N") << "22 N" << 23 << n22 << n22in23 << converted;
  QTest::newRow("fuso 22 Sul") << "SIRGAS 2000 fuso 22 Sul" << 23 << s22 << s22in23 << converted;
  QTest::newRow("zona 22S") << "zona 22S" << 23 << s22 << s22in23 << converted;
  QTest::newRow("EPSG:31976") << "EPSG:31976" << 23 << n22 << n22in23 << converted;
  QTest::newRow("WKT sem letra, falso norte 0")
      << R"(PROJCS["SIRGAS 2000 UTM Zone 22",GEOGCS["SIRGAS 2000"],)"
         R"(PARAMETER["False_Northing",0.0],UNIT["metre",1.0]])"
      << 23 << n22 << n22in23 << converted;
  // 1° N, 51.05° W (cs2cs 4674 → 31976) into a 22S drawing near Macapá: the program's
  // convention adds 10 000 000 m to the northing, nothing else moves.
  const Points macapa{{494437.093, 110530.201}, {495437.093, 110530.201}};
  QTest::newRow("SIRGAS 2000 fuso 22 Norte, no 22S")
      << "SIRGAS 2000 fuso 22 Norte" << 22 << macapa
      << Points{{494437.093, 10110530.201}, {495437.093, 10110530.201}}
      << "Importar Pontos: 2 ponto(s), SIRGAS 2000 / UTM 22S, camada Pontos_Importados";
  // The same figures said to be southern lie at 89,027° S (cs2cs 31982 → 4674): refused.
  QTest::newRow("fuso 22 Sul a −89°")
      << "SIRGAS 2000 fuso 22 Sul" << 22 << macapa << Points()
      << "Importar Pontos — Os dados estão a 89,027° S e 53,935° W, fora do Brasil (de 5,3° N a "
         "33,8° S e de 28,8° W a 74° W): nada foi importado.";
  // 40° W, 10° N (cs2cs 4674 → 6211, SIRGAS 2000 / UTM 24N) into a 24S drawing.
  QTest::newRow("UTM zone 24N a 40° W 10° N")
      << "SIRGAS 2000 / UTM zone 24N" << 24
      << Points{{390399.227, 1105578.589}, {390399.563, 1105689.169}} << Points()
      << "Importar Pontos — Os dados estão a 10,000° N e 40,000° W, fora do Brasil (de 5,3° N a "
         "33,8° S e de 28,8° W a 74° W): nada foi importado.";
}

// Every way a points file names its zone is read, north or south, and figures that fall out
// of the country in the zone they claim are refused, the drawing's own zone included.
void TstZoneEntries::pointsFileZones() {
  QFETCH(QString, named);
  QFETCH(int, drawingZone);
  QFETCH(Points, data);
  QFETCH(Points, expected);
  QFETCH(QString, line);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder responder;
  WindowTest::fillWithSurvey(*w, drawingZone, QStringLiteral("Levantamento"));
  CadCanvas* c = w->canvas();
  const int before = WindowTest::history(*w).size();
  // Tabs between the cells: a WKT holds commas.
  QString text = QStringLiteral("Name\tEasting\tNorthing\tElevation\tCS\n");
  for (int i = 0; i < data.size(); ++i)
    text += QStringLiteral("P%1\t%2\t%3\t800.0\t%4\n")
                .arg(i + 1)
                .arg(data[i].x(), 0, 'f', 3)
                .arg(data[i].y(), 0, 'f', 3)
                .arg(named);
  const QString path = dir.filePath(QStringLiteral("fusos.txt"));
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
  f.close();
  WindowTest::onNextModal([&](QWidget* m) {
    auto* importar = m->findChild<QPushButton*>("ipImportar");
    if (importar->isEnabled())
      QTest::mouseClick(importar, Qt::LeftButton);
    else
      QTest::keyClick(m, Qt::Key_Escape);
  });
  responder.path(path);
  if (expected.isEmpty()) responder.button(QMessageBox::Ok);  // the refusal
  w->importPoints();
  const QStringList lines = WindowTest::newLines(*w, before);
  QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
  QCOMPARE(c->fusoUtm, drawingZone);
  const Points got = entered(*c);
  QCOMPARE(got.size(), expected.size());
  for (int i = 0; i < got.size(); ++i)
    QVERIFY2(
        std::hypot(got[i].x() - expected[i].x(), got[i].y() - expected[i].y()) < 0.001,
        qPrintable(QStringLiteral("%1 %2").arg(got[i].x(), 0, 'f', 4).arg(got[i].y(), 0, 'f', 4)));
}

void TstZoneEntries::sigefTableRefusesPlacesOutside_data() {
  QTest::addColumn<QPointF>("north");  // the triangle's northern vertex A, in 23S
  QTest::addColumn<QString>("line");
  const QString tail = QStringLiteral(
      ", fora da faixa do fuso no Brasil: parece coordenada local ou de outro fuso. Tabela não "
      "gerada.");
  // cs2cs 31983 → 4674: 85,526119199° S, 135,221514489° W.
  QTest::newRow("coordenadas locais")
      << QPointF(0, 100)
      << "Gerar Tabela SIGEF — Vértice A: E 0,000 / N 100,000 do fuso 23S cai a 85,526° S e "
         "135,222° W" +
             tail;
  // cs2cs 4674 → 31983 at 49,5° W, 17° S and at 45° W, 6,5° N.
  QTest::newRow("4,5° do meridiano")
      << QPointF(20593.9741, 8114932.5748)
      << "Gerar Tabela SIGEF — Vértice A: E 20.593,974 / N 8.114.932,575 do fuso 23S cai a "
         "17,000° S e 49,500° W" +
             tail;
  QTest::newRow("6,5° N") << QPointF(500000, 10718476.1718)
                          << "Gerar Tabela SIGEF — Vértice A: E 500.000,000 / N 10.718.476,172 do "
                             "fuso 23S cai a 6,500° N e 45,000° W" +
                                 tail;
}

// The SIGEF sheet has no cell for a place the gate would refuse: the table is not made, and
// the history says which vertex and where it falls.
void TstZoneEntries::sigefTableRefusesPlacesOutside() {
  QFETCH(QPointF, north);
  QFETCH(QString, line);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(23);
  CadCanvas* c = w->canvas();
  const QList<QPointF> ring = drawTriangle(*c, north);
  WindowTest::onNextDialog(QStringLiteral("Ponto de Início da Tabela"), [](QDialog* d) {
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  WindowTest::ZoneAnswers zones(23);
  MrvdTestResponder responder;
  responder.button(QMessageBox::Ok);  // the refusal
  const int before = WindowTest::history(*w).size();
  const int tables = int(c->tables.size());
  WindowTest::type(*w, QStringLiteral("GTS"));
  const QPoint at = c->toScreen((ring[0] + ring[1]) / 2).toPoint();
  QTest::mouseMove(c, at);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
  QTest::qWaitFor([&] { return WindowTest::newLines(*w, before).contains(line); },
                  TimeScale::timeout(10000));
  zones.stop();
  QVERIFY2(WindowTest::newLines(*w, before).contains(line),
           qPrintable(WindowTest::newLines(*w, before).join('\n')));
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible())
      QVERIFY2(!d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro")),
               qPrintable(d->windowTitle()));
  QCOMPARE(int(c->tables.size()), tables);
}

// A square of local figures in a drawing set to 23S has no place: Exportar KML writes no file
// and says why, before any file is asked.
void TstZoneEntries::kmlOfLocalCoordinatesRefused() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(23);
  CadCanvas* c = w->canvas();
  c->addPolylines({{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}}, QStringLiteral("0"), true);
  const QString out = dir.filePath(QStringLiteral("local.kml"));
  MrvdTestResponder responder;
  responder.button(QMessageBox::Ok);  // the refusal
  const int before = WindowTest::history(*w).size();
  w->exportKml();
  QVERIFY(c->exportSelectionDoneCallback);
  c->selectedObjects = {0};
  auto done = c->exportSelectionDoneCallback;
  done();
  // cs2cs 31983 → 4674 of (0, 0): 85,526115646° S, 135,232961805° W.
  const QStringList lines = WindowTest::newLines(*w, before);
  QVERIFY2(lines.contains(QStringLiteral(
               "Exportar KML — “Perímetro” não tem lugar no Brasil: E 0,000 / N 0,000 do fuso 23S "
               "cai a 85,526° S e 135,233° W, fora da faixa do fuso no Brasil: parece coordenada "
               "local ou de outro fuso. Nada foi exportado.")),
           qPrintable(lines.join('\n')));
  for (const QString& l : lines)
    QVERIFY2(!l.startsWith(QStringLiteral("KML exportado")), qPrintable(l));
  QVERIFY(!QFile::exists(out));
  QCOMPARE(responder.pending(), 0);
  for (const MrvdTestResponder::Call& call : responder.calls())
    QVERIFY(call.kind != MrvdTestResponder::Kind::SaveFile);  // no file was asked
}

void TstZoneEntries::lonLatOfEveryAcceptedVertex_data() {
  QTest::addColumn<QPointF>("utm");
  QTest::addColumn<bool>("geographic");
  // Vertices the gate let into a 23S drawing: from 22S at 48.985° W (cs2cs 75 538,023) and
  // from 22N at 1° N (cs2cs N 10 110 750,129): both have a longitude and latitude.
  QTest::newRow("22S convertido, E 75 538") << QPointF(75538.0229, 8116124.2803) << true;
  QTest::newRow("22N convertido, N 10 110 750") << QPointF(99205.3192, 10110750.1288) << true;
  QTest::newRow("meio do fuso") << QPointF(479900, 8120792.809) << true;
  // Beyond the gate's strip (the 22S parcel at 53.93° W written in 23S) and local figures.
  QTest::newRow("E −437 246") << QPointF(-437246.507, 8120000) << false;
  QTest::newRow("local") << QPointF(0, 5) << false;
  QTest::newRow("ao norte de 6° N") << QPointF(500000, 10774000) << false;
}

// The tables, the memorial and Simular read one range, the gate's: a vertex it accepted
// has a longitude and latitude.
void TstZoneEntries::lonLatOfEveryAcceptedVertex() {
  QFETCH(QPointF, utm);
  QFETCH(bool, geographic);
  QCOMPARE(withinUtmSouthRange(utm), geographic);
}

void TstZoneEntries::vertexTableOfConvertedVertices_data() {
  QTest::addColumn<QPointF>("north");     // the table's first vertex, in 23S
  QTest::addColumn<double>("longitude");  // cs2cs EPSG:31983 → 4674
  QTest::addColumn<double>("latitude");
  QTest::newRow("22S a 48,985° W convertido")
      << QPointF(75538.0229, 8116124.2803) << -48.985 << -17.0;
  QTest::newRow("22N a 1° N convertido") << QPointF(99205.3192, 10110750.1288) << -48.6 << 1.0;
}

// Gerar Tabela gives longitude and latitude to vertices the gate carried in from a
// neighbouring zone or from north of the equator, where it gave "—" and a warning.
void TstZoneEntries::vertexTableOfConvertedVertices() {
  QFETCH(QPointF, north);
  QFETCH(double, longitude);
  QFETCH(double, latitude);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(23);
  CadCanvas* c = w->canvas();
  const QList<QPointF> ring = drawTriangle(*c, north);
  WindowTest::onNextDialog(QStringLiteral("Ponto de Início da Tabela"), [](QDialog* d) {
    for (QRadioButton* r : d->findChildren<QRadioButton*>())
      if (r->text() == QStringLiteral("Iniciar sempre pelo vértice mais ao norte"))
        r->setChecked(true);
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  const int before = WindowTest::history(*w).size();
  WindowTest::type(*w, QStringLiteral("GT"));
  const QPoint at = c->toScreen((ring[0] + ring[1]) / 2).toPoint();
  QTest::mouseMove(c, at);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
  QTableWidget* table = nullptr;
  QTest::qWaitFor(
      [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible())
            if (auto* t = d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"))) table = t;
        return table != nullptr;
      },
      TimeScale::timeout(10000));
  QVERIFY(table);
  QCOMPARE(table->rowCount(), 3);
  QCOMPARE(table->item(0, 0)->text(), QStringLiteral("A"));
  // Degrees, minutes and seconds with their hemisphere, to the thousandth of a second.
  const auto degrees = [](const QString& cell) {
    static const QRegularExpression dms(
        QStringLiteral("(\\d+)\\D+(\\d+)\\D+(\\d+(?:[,.]\\d+)?)\\D*([NSEW])"));
    const QRegularExpressionMatch m = dms.match(cell);
    if (!m.hasMatch()) return qQNaN();
    const double v = m.captured(1).toDouble() + m.captured(2).toDouble() / 60 +
                     QString(m.captured(3)).replace(',', '.').toDouble() / 3600;
    return m.captured(4) == "W" || m.captured(4) == "S" ? -v : v;
  };
  for (int r = 0; r < 3; ++r) {
    QVERIFY2(table->item(r, 6)->text() != QStringLiteral("—"), qPrintable(QString::number(r)));
    QVERIFY2(table->item(r, 7)->text() != QStringLiteral("—"), qPrintable(QString::number(r)));
  }
  QVERIFY2(std::abs(degrees(table->item(0, 6)->text()) - longitude) < 0.001 / 3600,
           qPrintable(table->item(0, 6)->text()));
  QVERIFY2(std::abs(degrees(table->item(0, 7)->text()) - latitude) < 0.001 / 3600,
           qPrintable(table->item(0, 7)->text()));
  for (const QString& l : WindowTest::newLines(*w, before))
    QVERIFY2(!l.contains(QStringLiteral("fora das coordenadas UTM")), qPrintable(l));
  QTest::keyClick(table->window(), Qt::Key_Escape);
}

QTEST_MAIN(TstZoneEntries)
#include "tst_zone_entries.moc"
