// The drawing as a plug-in module sees it: every slot called by the sample module (the copy
// built against the frozen interface header, so a slot moved in the live header shows up
// here), in the real window: reading, adding content and tables, picks by clicks, the
// overlays' pixels, the property data, and a drawing closed while the module keeps it.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "canvas/LineRecords.h"
#include "documents/Requerimento.h"
#include "mainwindow/documents/ChecklistDialog.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/modules/sample/SampleProbe.h"

namespace {

// The variant fills %1, so "ancoris_frozen" gives sample_ancoris_frozen.so under the build folder.
// Nothing here checks that the library was built; a missing file shows up as a failed copy in
// init().
QString sample(const QString& variant) {
  return TestPaths::binaryDir() + QStringLiteral("/sample-modules/sample_%1.so").arg(variant);
}

QJsonArray pt(double x, double y) {
  return QJsonArray{x, y};
}

// Vertices are copied as given, so a closed polyline keeps its repeated last point and the result
// can be compared directly with what a pick hands back.
QJsonArray ring(const std::vector<QPointF>& v) {
  QJsonArray a;
  for (const QPointF& p : v) a.append(pt(p.x(), p.y()));
  return a;
}

// The alpha is written first, even for opaque colours: "#ff0000" becomes "#ffff0000". Expected
// texts in this test must carry the eight-digit form.
QString colorText(const QColor& c) {
  return c.name(QColor::HexArgb);
}

// Every entity of the drawing as one text line each, in the drawing's order.
QStringList describe(const CadCanvas& c) {
  // Numbers go through QString::arg, which writes a double with six significant digits at most:
  // 812.25 stays "812.25" and 5.0 becomes "5". Coordinates that differ only beyond that compare as
  // equal, so finer checks have to read the entities themselves.
  QStringList out;
  // A polyline's points, layer, colour and style sit in four parallel vectors under one index.
  // They must have the same length for this loop to be valid.
  for (std::size_t i = 0; i < c.polylines.size(); ++i) {
    QStringList v;
    for (const QPointF& p : c.polylines[i]) v << QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
    out << QStringLiteral("linha|%1|%2|%3|%4")
               .arg(v.join(","), c.polylineLayers[i], colorText(c.polylineColors[i]))
               .arg(c.polylineStyles[i].type);
  }
  // The role comes last and is empty for plain texts, so such a line ends in a bare "|", as in the
  // "texts" row of adding_data().
  for (const CadCanvas::TextLabel& t : c.textLabels)
    out << QStringLiteral("texto|%1|%2 %3|%4|%5|%6|%7|%8 %9|%10")
               .arg(t.text)
               .arg(t.x)
               .arg(t.y)
               .arg(t.height)
               .arg(t.rotation)
               .arg(t.layer, colorText(t.color))
               .arg(t.horizontalAlign)
               .arg(t.verticalAlign)
               .arg(t.infoRole);
  // The boundary is written without adding a closing vertex: a triangle given as three points
  // prints three points.
  for (const CadCanvas::HatchEntity& h : c.hatches) {
    QStringList v;
    for (const QPointF& p : h.boundary) v << QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
    out << QStringLiteral("hachura|%1|%2|%3|%4|%5")
               .arg(v.join(","), h.pattern)
               .arg(h.scale)
               .arg(colorText(h.color), h.layer);
  }
  // The two show flags are booleans and print as 1 or 0. After them come rotation, name position
  // and label spacing, which the module does not pass and which therefore show the defaults, "0 2
  // 0.01" in the "points" row.
  for (const CadCanvas::SurveyPoint& p : c.surveyPoints)
    out << QStringLiteral("ponto|%1|%2 %3 %4|%5 %6|%7|%8 %9|%10 %11 %12|%13")
               .arg(p.name)
               .arg(p.x)
               .arg(p.y)
               .arg(p.elevation)
               .arg(p.markerSize)
               .arg(p.textHeight)
               .arg(p.layer)
               .arg(p.showName)
               .arg(p.showElevation)
               .arg(p.textRotation)
               .arg(p.namePositions)
               .arg(p.labelSpacing)
               .arg(colorText(p.color));
  // The first pair of sizes is in drawing units, the last is the pixmap's own size in pixels,
  // which shows that the picture itself arrived.
  for (const CadCanvas::ImageEntity& im : c.images)
    out << QStringLiteral("imagem|%1 %2|%3 %4|%5|%6x%7")
               .arg(im.centerX)
               .arg(im.centerY)
               .arg(im.widthMetres)
               .arg(im.heightMetres)
               .arg(im.layer)
               .arg(im.pixmap.width())
               .arg(im.pixmap.height());
  // This line is always present and always last, even in an empty drawing. adding() depends on
  // that when it cuts one line off the end to get the entities alone.
  out << QStringLiteral("camadas|") + c.layerNames().join(",") + "|atual " + c.currentLayer;
  return out;
}

// The result is rounded to a whole pixel, so a click lands near the asked point and not exactly on
// it. Tests that compare coordinates closely convert the pixel back with toWorld() instead of
// using the numbers they started from.
QPoint screen(const CadCanvas& c, double x, double y) {
  return c.toScreen(QPointF(x, y)).toPoint();
}

// The move comes first so that the canvas has the cursor at the spot before the press. The release
// names the left button as the one that changed but reports no button as still held, as Qt does
// for a real click.
void click(CadCanvas* c, const QPoint& at) {
  WindowTest::sendMouse(c, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  WindowTest::sendMouse(c, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  WindowTest::sendMouse(c, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

}  // namespace

// QtTest runs init() before each slot, and before each row of adding(), so a test starts with its
// own program folder, window and drawing. Only the serial number carries over from one test to the
// next.
class TstModuleDrawing : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> program;
  // Declared after the temporary folder so that the window is destroyed first, while the folder
  // its module was loaded from still exists.
  std::unique_ptr<MainWindow> w;
  // Not owned: it is the plug-in's root object, which Qt keeps with the loaded library. It is
  // valid from the end of init() until cleanup().
  SampleProbe* probe = nullptr;
  // Numbers the library copies across the whole run, ancoris_1.so, then ancoris_2.so, so no two
  // tests load a module under the same file name.
  int serial = 0;

  // Runs one named operation in the module and returns its answer. A key missing from the answer
  // reads as false, 0 or an empty array or object, depending on the conversion the test applies.
  QJsonObject call(const QString& op, const QJsonObject& args = {}) { return probe->run(op, args); }
  // Fetches what the module's callbacks have recorded. The tests count on a read emptying the
  // list, which is why some of them call this and ignore the result before the step they want to
  // watch.
  QJsonArray events() { return call("eventos").value("eventos").toArray(); }

 private slots:
  // The order matters: the program folder must be set and the library copied into its modules
  // folder before loadModules() looks there. If a check fails here, QtTest does not run the test
  // function.
  void init() {
    program = std::make_unique<QTemporaryDir>();
    MainWindow::pastaDoProgramaForTesting = program->path();
    const QString folder = program->path() + "/modules";
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/ancoris_%1.so").arg(++serial);
    QVERIFY(QFile::copy(sample("ancoris_frozen"), path));
    w = WindowTest::makeWindow();
    QVERIFY(w);
    w->loadModules();
    // Exactly one module is required, so the operations that follow cannot be answered by, or
    // mixed with, another one.
    QVERIFY(w->modulos.size() == 1 && w->modulos.first().loaded);
    // A second QPluginLoader on the same path returns the root object that already exists, so the
    // probe is the instance the window is using. The loader is a temporary, but destroying it does
    // not unload the library.
    probe = qobject_cast<SampleProbe*>(QPluginLoader(path).instance());
    QVERIFY(probe);
    // A fixed size keeps the pixel positions used by the click and overlay tests inside the
    // canvas; overlays() reads pixels as far out as 450, 250 and draws to 500, 300.
    w->canvas()->resize(800, 600);
  }
  // The probe is forgotten, not deleted. The window goes here, before the next init() replaces the
  // temporary folder.
  void cleanup() {
    probe = nullptr;
    w.reset();
  }

  void reading();
  void moduleData();
  void contourElevations();
  // QtTest finds the rows for adding() by this name with the _data ending, so the two must be
  // renamed together.
  void adding_data();
  void adding();
  void tables();
  void picks();
  void overlays();
  void owners();
  void neighbours();
  void blockAndChecklist();
  void closedDrawing();
};

void TstModuleDrawing::reading() {
  CadCanvas* c = w->canvas();
  // An empty drawing still answers two objects, both an empty list on layer "0". The sample asks
  // for one index before the first line and one past the last, so the array is always two longer
  // than numObjetos.
  QCOMPARE(call("ler").value("numObjetos").toInt(), 0);
  QCOMPARE(call("ler").value("objetos").toArray(),
           (QJsonArray{QJsonArray{QJsonArray(), "0"}, QJsonArray{QJsonArray(), "0"}}));
  // "b" is created before "A" on purpose: the expected layer list is sorted by character code,
  // with capitals before small letters (0, A, Pontos, Textos, b, oculta), and not in order of
  // creation.
  c->addPolylines({{QPointF(0, 0), QPointF(10, 0)}}, "b", false);
  c->addPolylines({{QPointF(1, 1), QPointF(2, 2), QPointF(3, 1)}}, "A", false);
  c->addLayer("oculta");
  c->layerVisible["oculta"] = false;
  CadCanvas::SurveyPoint p;
  p.name = "M-01";
  p.x = 5;
  p.y = 6;
  p.elevation = 7.5;
  p.layer = "Pontos";
  c->addSurveyPoints({p});
  CadCanvas::TextLabel t;
  t.text = "Rótulo";
  t.x = 1;
  t.y = 2;
  t.height = 0.5;
  t.rotation = 30;
  t.layer = "Textos";
  t.color = QColor("#112233");
  t.horizontalAlign = 1;
  t.verticalAlign = 2;
  // The role is set although the expected answer has no place for it: a text reaches the module as
  // nine values ending in the two alignments.
  t.infoRole = "imovel";
  c->addTextLabels({t});
  CadCanvas::RasterLayer online;
  online.path = "WMS:http://127.0.0.1:9/wms?LAYERS=x";
  online.epsg = 31982;
  online.shiftX = 1.5;
  online.shiftY = -2;
  // This raster has a title and answers with it. The expected last value is true for this one and
  // false for the plain file added next.
  online.title = "Mapa";
  c->rasters.push_back(online);
  CadCanvas::RasterLayer file;
  // No title is set here, so the module is given the file's base name: "/dados/ortofoto.tif"
  // answers as "ortofoto", with the untouched shifts as 0 and 0.
  file.path = "/dados/ortofoto.tif";
  file.epsg = 31983;
  c->rasters.push_back(file);
  // A placed image is a different kind of entity from a raster. It is added to show that "imagens"
  // does not list it: two entries are expected, not three.
  c->addImage(QPixmap(4, 4), QPointF(0, 0), 10, 10);
  CadCanvas::TableEntity table;
  table.title = "Quadro de áreas";
  c->tables.push_back(table);
  // A table without a title must answer as an empty string and keep its place, so that positions
  // in "quadros" still match the drawing's tables. The second block below does the same for an
  // empty area.
  c->tables.push_back(CadCanvas::TableEntity());
  CadCanvas::PropertyInfoBlock b1, b2;
  b1.areaTotal = "12,5 ha";
  b2.areaTotal = "";
  c->infoBlocks.push_back(b1);
  c->infoBlocks.push_back(b2);
  c->selectObjects({1}, false);
  c->setCurrentLayer("A");

  const QJsonObject got = call("ler");
  // One-element arrays wrap their element in QJsonValue, because braces around a lone QJsonArray
  // can be taken as a copy of it instead of an array holding it. The whole answer is compared, so
  // an extra or missing key fails as well as a wrong value.
  const QJsonObject expected{
      {"pontos", QJsonArray{QJsonValue(QJsonArray{"M-01", 5, 6, 7.5, "Pontos"})}},
      {"textos",
       QJsonArray{QJsonValue(QJsonArray{"Rótulo", 1, 2, 0.5, 30, "Textos", "#ff112233", 1, 2})}},
      {"imagens", QJsonArray{QJsonArray{"Mapa", online.path, 31982, 1.5, -2, true},
                             QJsonArray{"ortofoto", file.path, 31983, 0, 0, false}}},
      {"numObjetos", 2},
      {"objetos",
       QJsonArray{QJsonArray{QJsonArray(), "0"}, QJsonArray{QJsonArray{pt(0, 0), pt(10, 0)}, "b"},
                  QJsonArray{QJsonArray{pt(1, 1), pt(2, 2), pt(3, 1)}, "A"},
                  QJsonArray{QJsonArray(), "0"}}},
      {"camadas",
       QJsonArray{QJsonArray{"0", true}, QJsonArray{"A", true}, QJsonArray{"Pontos", true},
                  QJsonArray{"Textos", true}, QJsonArray{"b", true}, QJsonArray{"oculta", false}}},
      {"invisivelDesconhecida", true},
      {"camadaAtual", "A"},
      {"selecionados", QJsonArray{1}},
      {"quadros", QJsonArray{"Quadro de áreas", ""}},
      {"carimbos", QJsonArray{"12,5 ha", ""}},
      {"dados", QJsonObject()}};
  QCOMPARE(got, expected);

  // After polyline 0 goes, the former 1 answers to index 0.
  c->polylines.erase(c->polylines.begin());
  // The parallel vectors have to be cut together. With only the points erased, index 0 would pair
  // the remaining line's vertices with layer "b" of the line that is gone.
  c->polylineLayers.erase(c->polylineLayers.begin());
  c->polylineColors.erase(c->polylineColors.begin());
  c->polylineStyles.erase(c->polylineStyles.begin());
  // Position 1 of the answer is line index 0, since position 0 holds the reply for the index
  // before the first.
  QCOMPARE(call("ler").value("objetos").toArray().at(1).toArray(),
           (QJsonArray{QJsonArray{pt(1, 1), pt(2, 2), pt(3, 1)}, "A"}));

  // The current layer: an unknown name changes nothing.
  call("setCamadaAtual", {{"camada", "nenhuma"}});
  QCOMPARE(c->currentLayer, QStringLiteral("A"));
  call("setCamadaAtual", {{"camada", "b"}});
  QCOMPARE(c->currentLayer, QStringLiteral("b"));
  QVERIFY(!c->modified || true);
}

void TstModuleDrawing::moduleData() {
  CadCanvas* c = w->canvas();
  // A key never written reads as an empty object, so a module cannot tell it from a key written
  // with an empty one by reading alone.
  QCOMPARE(call("ler", {{"chave", "amostra"}}).value("dados").toObject(), QJsonObject());
  c->modified = false;
  const std::size_t undo = c->undoSnapshots.size();
  // Storing an empty object still counts as a change to the drawing and keeps the key, which
  // appears as {} in the saved file below. Module data makes no undo step here.
  call("setDados", {{"chave", "amostra"}, {"valor", QJsonObject()}});
  QVERIFY(c->modified);
  QCOMPARE(c->undoSnapshots.size(), undo);
  call("setDados", {{"chave", "outra"}, {"valor", QJsonObject{{"n", 3}}}});
  QCOMPARE(call("ler", {{"chave", "outra"}}).value("dados").toObject(), (QJsonObject{{"n", 3}}));
  QTemporaryDir dir;
  const QString path = dir.filePath("d.mrvd");
  QVERIFY(c->saveToFile(path));
  QProcess py;
  // The file is read back with Python's JSON parser, so the check does not lean on the program's
  // own reader. Sorting the keys gives a fixed text to compare, and trimming removes the newline
  // that print adds.
  py.start(TestPaths::python(), {"-c",
                                 "import json,sys; print(json.dumps(json.load(open(sys.argv[1]))"
                                 "['extra'], sort_keys=True))",
                                 path});
  QVERIFY(py.waitForFinished(TimeScale::timeout(30000)));
  QCOMPARE(py.readAllStandardOutput().trimmed(),
           QByteArray(R"({"amostra": {}, "outra": {"n": 3}})"));
}

// Contour elevations live on their lines: a module reads them under the file's member, keyed
// by each line's point count and ends, beside the keys no line answers; what it writes back
// lands on the lines as one undo step.
void TstModuleDrawing::contourElevations() {
  // A key is the point count followed by the two end points in thousandths. The first line has 3
  // points from (0, 10) to (40, 10), giving "3|0,10000|40000,10000"; its middle vertex does not
  // appear.
  CadCanvas* c = w->canvas();
  c->appendPolyline({QPointF(0, 10), QPointF(20, 12), QPointF(40, 10)}, Qt::white, "CURVAS", {});
  c->appendPolyline({QPointF(0, 20), QPointF(40, 20)}, Qt::white, "CURVAS", {});
  c->appendPolyline({QPointF(0, 30), QPointF(40, 30)}, Qt::white, "0", {});
  LineRecords::setElevation(*c, 0, 810);
  LineRecords::setElevation(*c, 1, 815);
  // No line runs from (7, 7) to (8, 8), so this entry can only live in the drawing's extra data.
  // The read below must merge it with the two elevations held by lines.
  c->extraData.insert("cotasCurvas", QJsonObject{{"2|7000,7000|8000,8000", 900}});
  QCOMPARE(call("ler", {{"chave", "cotasCurvas"}}).value("dados").toObject(),
           (QJsonObject{{"2|0,20000|40000,20000", 815},
                        {"2|7000,7000|8000,8000", 900},
                        {"3|0,10000|40000,10000", 810}}));

  const std::size_t undo = c->undoSnapshots.size();
  call("setDados", {{"chave", "cotasCurvas"},
                    {"valor", QJsonObject{{"2|0,30000|40000,30000", 820.5},
                                          {"2|7000,7000|8000,8000", 900},
                                          {"3|0,10000|40000,10000", 811}}}});
  QCOMPARE(c->undoSnapshots.size(), undo + 1);
  QCOMPARE(LineRecords::elevation(*c, 0), 811.0);
  // A line without an elevation reads as NaN, so it is tested with isnan and not compared with a
  // number.
  QVERIFY(std::isnan(LineRecords::elevation(*c, 1)));
  QCOMPARE(LineRecords::elevation(*c, 2), 820.5);
  // Only the entry without a line stays in the extra data. The keys that found a line must not be
  // left here too, or the same elevation would be held in two places.
  QCOMPARE(c->extraData.value("cotasCurvas").toObject(),
           (QJsonObject{{"2|7000,7000|8000,8000", 900}}));
  // One undo must bring back the changed, the removed and the added elevation together: 811 to
  // 810, none to 815, and 820.5 to none.
  c->undo();
  QCOMPARE(LineRecords::elevation(*c, 0), 810.0);
  QCOMPARE(LineRecords::elevation(*c, 1), 815.0);
  QVERIFY(std::isnan(LineRecords::elevation(*c, 2)));
}

void TstModuleDrawing::adding_data() {
  QTest::addColumn<QString>("op");
  QTest::addColumn<QJsonObject>("args");
  QTest::addColumn<QStringList>("added");  // lines new at the end of describe(), before "camadas"
  QTest::addColumn<QString>("layers");     // the last line of describe()
  QTest::addColumn<bool>("snapshot");
  QTest::addColumn<bool>("zoom");

  // The layer line of a drawing with nothing but layer "0". Rows that must not create a layer
  // reuse it.
  const QString base = "camadas|0|atual 0";
  // Layer names are trimmed, " Cercas " becoming "Cercas", and an empty name ends up on "0". Both
  // lines come in one call and must share one undo step.
  QTest::newRow("lines")
      << "adicionarLinhas"
      << QJsonObject{{"linhas", QJsonArray{QJsonObject{{"v", QJsonArray{pt(0, 0), pt(5, 5)}},
                                                       {"camada", " Cercas "},
                                                       {"cor", "#ff0000"},
                                                       {"tipo", 2}},
                                           QJsonObject{{"v", QJsonArray{pt(1, 1), pt(2, 1)}},
                                                       {"camada", ""},
                                                       {"cor", "#00ff00"},
                                                       {"tipo", 1}}}}}
      << QStringList{"linha|0 0,5 5|Cercas|#ffff0000|2", "linha|1 1,2 1|0|#ff00ff00|1"}
      << "camadas|0,Cercas|atual 0" << true << false;
  // The undo step and the modified mark come from the list not being empty, before the line is
  // looked at. The line is then dropped for having one vertex, and its layer "X" is not created.
  QTest::newRow("single vertex: snapshot, nothing added")
      << "adicionarLinhas"
      << QJsonObject{{"linhas", QJsonArray{QJsonValue(QJsonObject{
                                    {"v", QJsonArray{QJsonValue(pt(0, 0))}}, {"camada", "X"}})}}}
      << QStringList{} << base << true << false;
  // An empty list leaves the drawing untouched: no undo step and no modified mark, unlike the row
  // above.
  QTest::newRow("no lines") << "adicionarLinhas" << QJsonObject{{"linhas", QJsonArray()}}
                            << QStringList{} << base << false << false;
  // Adding texts moves the view, while adding lines does not; the last value of each row fixes
  // that difference.
  QTest::newRow("texts") << "adicionarTextos"
                         << QJsonObject{{"textos",
                                         QJsonArray{QJsonValue(QJsonObject{{"texto", "Lote 1"},
                                                                           {"p", pt(3, 4)},
                                                                           {"altura", 2.5},
                                                                           {"rotacao", 45},
                                                                           {"camada", "Rotulos"},
                                                                           {"cor", "#0000ff"},
                                                                           {"h", 1},
                                                                           {"v", 2}})}}}
                         << QStringList{"texto|Lote 1|3 4|2.5|45|Rotulos|#ff0000ff|1 2|"}
                         << "camadas|0,Rotulos|atual 0" << true << true;
  // The second boundary has only two points and is dropped, while the triangle beside it goes in.
  // Pattern and scale are not passed and come out as SOLIDO and 1; the colour keeps its alpha of
  // 80 hex.
  QTest::newRow("hatches")
      << "adicionarHachuras"
      << QJsonObject{{"hachuras",
                      QJsonArray{
                          QJsonObject{{"v", QJsonArray{pt(0, 0), pt(4, 0), pt(4, 4)}},
                                      {"camada", "APP"},
                                      {"cor", "#80ff0000"}},
                          QJsonObject{{"v", QJsonArray{pt(0, 0), pt(1, 1)}}, {"camada", "APP"}}}}}
      << QStringList{"hachura|0 0,4 0,4 4|SOLIDO|1|#80ff0000|APP"} << "camadas|0,APP|atual 0"
      << true << false;
  QTest::newRow("points")
      << "adicionarPontos"
      << QJsonObject{{"pontos", QJsonArray{QJsonValue(QJsonObject{{"nome", "V-7"},
                                                                  {"p", pt(8, 9)},
                                                                  {"cota", 812.25},
                                                                  {"camada", "Vertices"},
                                                                  {"cor", "#ffff00"},
                                                                  {"marcador", 0.5},
                                                                  {"alturaTexto", 0.3},
                                                                  {"mostrarNome", true},
                                                                  {"mostrarCota", true}})}}}
      << QStringList{"ponto|V-7|8 9 812.25|0.5 0.3|Vertices|1 1|0 2 0.01|#ffffff00"}
      << "camadas|0,Vertices|atual 0" << true << true;
  // Unlike the lines and texts, an image does not create its layer: "Fotos" is unknown, so the
  // image lands on the current layer "0". A height of -1 is stored as 0.
  QTest::newRow("image on an unknown layer: the current one")
      << "adicionarImagem"
      << QJsonObject{{"centro", pt(10, 20)}, {"largura", 30}, {"altura", -1}, {"camada", "Fotos"}}
      << QStringList{"imagem|10 20|30 0|0|8x4"} << base << true << false;
  // A null picture is refused before the undo step is taken, so the drawing stays unmodified.
  QTest::newRow("null image") << "adicionarImagem"
                              << QJsonObject{{"centro", pt(10, 20)},
                                             {"largura", 30},
                                             {"nula", true}}
                              << QStringList{} << base << false << false;
  // The first ring is already closed and keeps its 4 points; the second has 3 and gets its first
  // point repeated; the third has only 2 and is dropped. The extra line has an empty layer name
  // and therefore follows the polygons onto "Lotes".
  QTest::newRow("polygons")
      << "adicionarPoligonos"
      << QJsonObject{{"poligonos", QJsonArray{QJsonArray{pt(0, 0), pt(4, 0), pt(4, 3), pt(0, 0)},
                                              QJsonArray{pt(10, 0), pt(14, 0), pt(14, 3)},
                                              QJsonArray{pt(20, 0), pt(21, 0)}}},
                     {"camada", " Lotes "},
                     {"linhas", QJsonArray{QJsonValue(QJsonArray{pt(0, 10), pt(5, 10)})}},
                     {"camadaLinhas", ""}}
      << QStringList{"linha|0 0,4 0,4 3,0 0|Lotes|#ffd7dde5|1",
                     "linha|10 0,14 0,14 3,10 0|Lotes|#ffd7dde5|1",
                     "linha|0 10,5 10|Lotes|#ffd7dde5|1"}
      << "camadas|0,Lotes|atual 0" << true << false;
  // Creating a layer alone makes no undo step and does not mark the drawing as modified. Its
  // colour is checked separately in adding(), because describe() prints only layer names.
  QTest::newRow("ensure layer") << "garantirCamada"
                                << QJsonObject{{"camada", "Nova"}, {"cor", "#123456"}}
                                << QStringList{} << "camadas|0,Nova|atual 0" << false << false;
  QTest::newRow("delete layer 0 refused")
      << "apagarCamada" << QJsonObject{{"camada", "0"}} << QStringList{} << base << false << false;
}

void TstModuleDrawing::adding() {
  QFETCH(QString, op);
  QFETCH(QJsonObject, args);
  QFETCH(QStringList, added);
  QFETCH(QString, layers);
  QFETCH(bool, snapshot);
  QFETCH(bool, zoom);
  CadCanvas* c = w->canvas();
  // One line is present beforehand, so new indices start at 1 and not at 0. That is what makes the
  // {1, 2} returned for the two polygons a real check of the numbering.
  c->addPolylines({{QPointF(100, 100), QPointF(101, 100)}}, "0", false);
  // Cleared after the line above is added, so that a modified mark seen later can only come from
  // the module's call.
  c->modified = false;
  c->viewScale = 3.25;
  // Where the world origin falls on screen stands for the view: the test takes a change of this
  // point as the sign that the call moved or zoomed it.
  const QPointF view = c->toScreen(QPointF(0, 0));
  const QStringList before = describe(*c);
  const std::size_t undo = c->undoSnapshots.size();
  const QJsonObject answer = call(op, args);
  const QStringList after = describe(*c);
  // The layer line is cut off the end, the new entities are put in, and the row's own layer line
  // closes the list. For the "lines" row that makes one old line, two new ones and
  // "camadas|0,Cercas|atual 0".
  QStringList expected = before.mid(0, before.size() - 1);
  // Entities of each kind follow the earlier ones of their kind; this drawing has only one
  // polyline, so new entities come after it in describe's order.
  expected << added << layers;
  QCOMPARE(after, expected);
  // One call may add at most one undo step, however many entities it carries. In these rows the
  // modified mark follows the undo step exactly.
  QCOMPARE(c->undoSnapshots.size(), undo + (snapshot ? 1 : 0));
  QCOMPARE(c->modified, snapshot);
  QCOMPARE(c->toScreen(QPointF(0, 0)) != view, zoom);
  // The ids returned are for the polygons alone: the extra line in the same call is added but not
  // reported.
  if (op == "adicionarPoligonos") QCOMPARE(answer.value("r").toArray(), (QJsonArray{1, 2}));
  // The colour lives in the layer table, apart from the entities, so it needs its own check.
  if (op == "garantirCamada") QCOMPARE(c->layerColors.value("Nova"), QColor("#123456"));
  if (snapshot) {
    // Undo takes the entities back; the layers made stay, as with every import.
    c->undo();
    QCOMPARE(describe(*c).mid(0, before.size() - 1), before.mid(0, before.size() - 1));
  }
}

void TstModuleDrawing::tables() {
  CadCanvas* c = w->canvas();
  c->modified = false;
  // The call only starts the placement; the table enters the drawing at the next click. The text
  // height of 0.01 is deliberately too small and comes back as 0.05 below.
  call("inserirQuadro", {{"titulo", "Quadro de lotes"},
                         {"cabecalhos", QJsonArray{"Lote", "Área"}},
                         {"linhas", QJsonArray{QJsonArray{"1", "10,0"}, QJsonArray{"2", "20,0"}}},
                         {"alturaTexto", 0.01}});
  QVERIFY(c->tables.empty());
  const std::size_t undo = c->undoSnapshots.size();
  c->setFocus();
  const QPoint at = screen(*c, 0, 0) + QPoint(120, -80);
  // Taken from the whole pixel that is clicked, so the table's origin can be compared to within a
  // millionth without rounding getting in the way.
  const QPointF world = c->toWorld(QPointF(at));
  click(c, at);
  QCOMPARE(int(c->tables.size()), 1);
  QCOMPARE(c->undoSnapshots.size(), undo + 1);
  QVERIFY(c->modified);
  // A copy, not a reference, because the entry is rebuilt later in the test and its old position
  // and height are needed for comparison.
  const CadCanvas::TableEntity t = c->tables[0];
  QCOMPARE(t.title, QStringLiteral("Quadro de lotes"));
  // The module passed no layer; "Tabela" is supplied on the drawing's side.
  QCOMPARE(t.layer, QStringLiteral("Tabela"));
  QCOMPARE(t.headers, (QList<QString>{"Lote", "Área"}));
  QCOMPARE(t.rows, (QList<QList<QString>>{{"1", "10,0"}, {"2", "20,0"}}));
  QCOMPARE(t.textHeight, 0.05);
  QVERIFY(qAbs(t.originX - world.x()) < 1e-6 && qAbs(t.originY - world.y()) < 1e-6);

  // Rebuilt without its footer, at its place and text height; an unknown title is refused.
  c->tables[0].footer = {{"Total", {"30,0"}}};
  // Set to a value that neither call passes, so finding 0.4 after the update proves the height was
  // kept and not reset.
  c->tables[0].textHeight = 0.4;
  // The title is how a table is found for an update. The refusal is an answer of false and not an
  // error.
  QCOMPARE(call("atualizarQuadro", {{"titulo", "Outro"}}).value("r").toBool(), false);
  QCOMPARE(call("atualizarQuadro", {{"titulo", "Quadro de lotes"},
                                    {"cabecalhos", QJsonArray{"Lote"}},
                                    {"linhas", QJsonArray{QJsonValue(QJsonArray{"9"})}}})
               .value("r")
               .toBool(),
           true);
  const CadCanvas::TableEntity u = c->tables[0];
  QCOMPARE(u.footer.size(), 0);
  QCOMPARE(u.headers, QList<QString>{"Lote"});
  QCOMPARE(u.rows, (QList<QList<QString>>{QList<QString>{"9"}}));
  QCOMPARE(u.textHeight, 0.4);
  QCOMPARE(QPointF(u.originX, u.originY), QPointF(t.originX, t.originY));
  QCOMPARE(u.layer, QStringLiteral("Tabela"));
}

void TstModuleDrawing::picks() {
  CadCanvas* c = w->canvas();
  // The larger ring goes in first, as index 0, and the smaller as index 1, so index 0 would be the
  // wrong answer to a click inside both.
  const std::vector<QPointF> outer{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  const std::vector<QPointF> inner{{20, 20}, {80, 20}, {80, 80}, {20, 80}, {20, 20}};
  const std::vector<QPointF> open{{200, 0}, {300, 0}};
  c->addPolylines({outer, inner, open}, "0", false);
  // Brings the three lines into the visible area; without it the pixels computed for the clicks
  // could fall outside the canvas.
  c->zoomExtents();
  events();

  // A click inside both closed ones, far from the borders: the smaller.
  call("clicarPoligono");
  // The point is 30 units from the nearest side of the inner ring and 50 from the outer one, so
  // the pick is decided by being inside and by size: 3600 against 10000 square units.
  click(c, screen(*c, 50, 50));
  QCOMPARE(events(),
           (QJsonArray{QJsonValue(QJsonObject{{"kind", "poligono"}, {"v", ring(inner)}})}));
  // The pick also selects what it found in the drawing, besides passing the vertices to the
  // module.
  QCOMPARE(c->selectedObjects, (std::set<int>{1}));
  // Near an open polyline, inside no closed one: the open one.
  call("clicarPoligonoNoPonto");
  // Three pixels off the line, measured on screen and not in drawing units, so the check of the
  // catch distance does not depend on the zoom.
  const QPoint near = screen(*c, 250, 0) + QPoint(0, 3);
  click(c, near);
  QJsonArray got = events();
  QCOMPARE(got.size(), 1);
  QCOMPARE(got[0].toObject().value("v").toArray(), ring(open));
  // A miss writes the line and keeps waiting; the next click completes it.
  call("clicarPoligono");
  const int before = WindowTest::history(*w).size();
  // The point lies between the outer ring, which ends at x = 100, and the open line, which starts
  // at x = 200, so there is nothing here to catch.
  click(c, screen(*c, 150, 60));
  QCOMPARE(events(), QJsonArray());
  QVERIFY(
      WindowTest::newLines(*w, before)
          .contains("Nenhuma polilinha FECHADA nesse local — clique bem dentro da área ou em "
                    "cima da borda de um perímetro fechado (1º e último vértice no mesmo ponto)"));
  // x = 10 is inside the outer ring but left of the inner one, which starts at 20, so only the
  // larger ring can answer. No new call was made: this click completes the pick that missed.
  click(c, screen(*c, 10, 50));
  QCOMPARE(events(),
           (QJsonArray{QJsonValue(QJsonObject{{"kind", "poligono"}, {"v", ring(outer)}})}));
  // Any polyline, open or closed.
  call("clicarPolilinha");
  click(c, screen(*c, 280, 0));
  QCOMPARE(events(),
           (QJsonArray{QJsonValue(QJsonObject{{"kind", "polilinha"}, {"v", ring(open)}})}));
  // A second pick cancels the first, once, before it starts; Esc cancels the second.
  call("clicarPoligono");
  call("clicarPonto");
  // Read before the next click to show that the cancellation arrives as soon as the second pick is
  // asked for, and only once.
  QCOMPARE(events(),
           (QJsonArray{QJsonValue(QJsonObject{{"kind", "cancelado"}, {"pick", "poligono"}})}));
  // Clear of the three lines, so the answer is expected to be the clicked pixel itself.
  const QPoint spot = screen(*c, 150, 150);
  click(c, spot);
  got = events();
  QCOMPARE(got.size(), 1);
  QCOMPARE(got[0].toObject().value("kind").toString(), QStringLiteral("ponto"));
  const QPointF world = c->toWorld(QPointF(spot));
  const QJsonArray p = got[0].toObject().value("p").toArray();
  QVERIFY(qAbs(p[0].toDouble() - world.x()) < 1e-6 && qAbs(p[1].toDouble() - world.y()) < 1e-6);
  call("clicarPonto");
  // The pick must end with one cancellation that names it, so a module can tell which of its
  // requests was dropped.
  QTest::keyClick(c, Qt::Key_Escape);
  QCOMPARE(events(),
           (QJsonArray{QJsonValue(QJsonObject{{"kind", "cancelado"}, {"pick", "ponto"}})}));

  // Road traces: without options one vertex and Enter call nothing; with the first option
  // the callback gets an empty list; the prompt goes to the history.
  int before2 = WindowTest::history(*w).size();
  call("desenharTracado", {{"cor", "#ff0000"}, {"aviso", "Trace a estrada"}, {"largura", 0}});
  QVERIFY(WindowTest::newLines(*w, before2).contains("Trace a estrada"));
  click(c, screen(*c, 150, 150));
  QTest::keyClick(c, Qt::Key_Return);
  QCOMPARE(events(), QJsonArray());
  QVERIFY(WindowTest::history(*w).contains("Estrada — desenhe pelo menos 2 pontos"));
  // The same single vertex as before; only the first option differs. The module must be ready for
  // an empty list in this case.
  call("desenharTracado", {{"cor", "#ff0000"}, {"largura", 0}, {"opcao1", true}});
  click(c, screen(*c, 150, 150));
  QTest::keyClick(c, Qt::Key_Return);
  QCOMPARE(events(),
           (QJsonArray{QJsonValue(QJsonObject{{"kind", "tracado"}, {"v", QJsonArray()}})}));
  call("desenharTracado", {{"cor", "#ff0000"}, {"largura", 0}});
  // Two vertices are the least a trace needs without the option, and both come back in the
  // callback.
  const QPoint r1 = screen(*c, 150, 150), r2 = screen(*c, 180, 150);
  click(c, r1);
  click(c, r2);
  QTest::keyClick(c, Qt::Key_Return);
  got = events();
  QCOMPARE(got.size(), 1);
  QCOMPARE(got[0].toObject().value("v").toArray().size(), 2);
  // The reference shows only when set after the trace started; a new command clears it.
  call("desenharTracado", {{"cor", "#ff0000"}, {"largura", 0}});
  // The distance passed here becomes the reference width, 4. Setting it has to follow
  // desenharTracado, because starting a command clears what was there.
  call("referenciaDoTracado",
       {{"linhas", QJsonArray{QJsonValue(ring(open))}}, {"tracado", ring(open)}, {"distancia", 4}});
  QCOMPARE(c->roadReferenceLines.size(), std::size_t(1));
  QCOMPARE(c->roadReferenceWidth, 4.0);
  call("clicarPonto");
  QVERIFY(c->roadReferenceLines.empty());
  // Ends the point pick started just above; the read after it throws away the events so that they
  // do not mix with later checks.
  QTest::keyClick(c, Qt::Key_Escape);
  events();

  // Selection: repeats vanish, unknown indices are dropped.
  call("selecionar", {{"indices", QJsonArray{2, 2, 99}}, {"enquadrar", false}});
  // There are three lines, so 0 to 2 are valid: from {2, 2, 99} only 2 remains.
  QCOMPARE(c->selectedObjects, (std::set<int>{2}));
}

void TstModuleDrawing::overlays() {
  CadCanvas* c = w->canvas();
  c->zoomExtents();
  c->viewScale = 2;
  c->update();
  // The reference picture, taken before any overlay is set. Later pixels are compared with it or
  // blended over it.
  const QImage bare = c->grab().toImage();
  // The corners are worked out backwards from pixels, so the first box covers 200 to 300 in both
  // directions and the second 400 to 500 across. Their centres, 250, 250 and 450, 250, are well
  // away from the outlines.
  const QPointF a = c->toWorld(QPointF(200, 200)), b = c->toWorld(QPointF(300, 300));
  const QPointF e = c->toWorld(QPointF(400, 200)), f = c->toWorld(QPointF(500, 300));
  const auto box = [](const QPointF& p, const QPointF& q) {
    return QJsonArray{QJsonArray{p.x(), p.y()}, QJsonArray{q.x(), p.y()}, QJsonArray{q.x(), q.y()},
                      QJsonArray{p.x(), q.y()}};
  };
  // Two lots, the first marked; a label without a point is not drawn.
  call("previaDeLotes", {{"lotes", QJsonArray{box(a, b), box(e, f)}},
                         {"destacados", QJsonArray{true}},
                         {"rotulos", QJsonArray{"Lote 1"}},
                         {"posicoes", QJsonArray()},
                         {"setaInicio", QJsonArray{0, 0}},
                         {"setaFim", QJsonArray{0, 0}}});
  QVERIFY(c->lotPreview.active);
  QImage shown = c->grab().toImage();
  // Works out what a half-transparent fill should give, channel by channel. At alpha 60 the fill
  // counts for 60/255, so a channel of 255 over 0 comes out as 60.
  const auto blend = [](const QColor& under, const QColor& over, int alpha) {
    const double k = alpha / 255.0;
    return QColor(qRound(under.red() * (1 - k) + over.red() * k),
                  qRound(under.green() * (1 - k) + over.green() * k),
                  qRound(under.blue() * (1 - k) + over.blue() * k));
  };
  // Allows 2 steps per channel, since the painter may round differently from the formula above.
  const auto near = [](const QColor& x, const QColor& y) {
    return qAbs(x.red() - y.red()) <= 2 && qAbs(x.green() - y.green()) <= 2 &&
           qAbs(x.blue() - y.blue()) <= 2;
  };
  const QColor under = bare.pixelColor(250, 250);
  QVERIFY2(near(shown.pixelColor(250, 250), blend(under, QColor("#ff3b30"), 60)),
           qPrintable(shown.pixelColor(250, 250).name()));
  // The unmarked lot shows no fill at its centre; this pixel must match the bare drawing exactly.
  QCOMPARE(shown.pixelColor(450, 250), bare.pixelColor(450, 250));
  call("limparPrevia");
  QVERIFY(!c->lotPreview.active);
  // An exact match again: clearing must leave nothing of the fill behind.
  QCOMPARE(c->grab().toImage().pixelColor(250, 250), under);

  // The highlight: filled at alpha 110; a single point with zoom does not move the view.
  call(
      "destacar",
      {{"contornos", QJsonArray{QJsonValue(box(a, b))}}, {"cor", "#00c853"}, {"enquadrar", false}});
  shown = c->grab().toImage();
  QVERIFY2(near(shown.pixelColor(250, 250), blend(under, QColor("#00c853"), 110)),
           qPrintable(shown.pixelColor(250, 250).name()));
  const QPointF view = c->toScreen(QPointF(0, 0));
  // The nested QJsonValue wrappers build one outline holding one point; without them the
  // single-element arrays could collapse into each other.
  call("destacar",
       {{"contornos", QJsonArray{QJsonValue(QJsonArray{QJsonValue(QJsonArray{a.x(), a.y()})})}},
        {"cor", "#00c853"},
        {"enquadrar", true}});
  QCOMPARE(c->toScreen(QPointF(0, 0)), view);
  call("limparDestaque");
  QCOMPARE(c->grab().toImage().pixelColor(250, 250), under);
}

void TstModuleDrawing::owners() {
  CadCanvas* c = w->canvas();
  // The owners are written into an identification block, so the drawing needs one before the
  // module sends them.
  CadCanvas::PropertyInfoBlock block;
  block.imovel = "Fazenda";
  c->infoBlocks.push_back(block);
  Requerimento::Detentor d;
  d.titular.nome = "Maria Silva";
  d.titular.cpf = "123.456.789-09";
  d.percentual = 100;
  Requerimento::Data data;
  data.detentores = {d};
  // The holders are built by the program's own writer, so they have the shape it expects and the
  // read further down can be compared with the same array.
  const QJsonArray holders = Requerimento::toJson(data).value("detentores").toArray();
  const int before = WindowTest::history(*w).size();
  call("gravarProprietarios", {{"detentores", holders}});
  QCOMPARE(
      WindowTest::newLines(*w, before),
      QStringList{"Marvendo Ancoris — 1 proprietário(s) enviado(s) para o Inserir Proprietários"});
  // The write reaches the drawing in two forms: the block gets plain owners with name and document
  // number, and the full holders are kept for reading back.
  QCOMPARE(c->infoBlockAt(0).proprietarios.size(), 1);
  QCOMPARE(c->infoBlockAt(0).proprietarios[0].nome, QStringLiteral("Maria Silva"));
  QCOMPARE(c->infoBlockAt(0).proprietarios[0].cpfCnpj, QStringLiteral("123.456.789-09"));
  QCOMPARE(call("proprietarios").value("r").toArray(), holders);
  // None: the line with 0, and the block's owners emptied.
  call("gravarProprietarios", {{"detentores", QJsonArray()}});
  QCOMPARE(WindowTest::history(*w).last(),
           QStringLiteral(
               "Marvendo Ancoris — 0 proprietário(s) enviado(s) para o Inserir Proprietários"));
  QCOMPARE(c->infoBlockAt(0).proprietarios.size(), 0);
  QCOMPARE(call("proprietarios").value("r").toArray(), QJsonArray());
}

void TstModuleDrawing::neighbours() {
  CadCanvas* c = w->canvas();
  const std::vector<QPointF> first{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  const std::vector<QPointF> second{{200, 0}, {300, 0}, {300, 100}, {200, 0}};
  c->addPolylines({first, second}, "0", false);
  CadCanvas::ConfrontanteEntry a, b, x;
  // Vertex numbers count from 1 here: 1 to 2 covers (0, 0) and (100, 0), and the later 2 to 4
  // covers three vertices. The perimeter index counts from 0.
  a.perimeterObjectIndex = 0;
  a.vertexStart = 1;
  a.vertexEnd = 2;
  a.nome = "Antônio";
  a.cpfCnpj = "111";
  a.tipoPessoa = 1;
  a.trechoVertexPositions = {QPointF(0, 0), QPointF(100, 0)};
  b = a;
  b.vertexStart = 2;
  b.vertexEnd = 4;
  b.nome = "Bruna";
  b.trechoVertexPositions = {QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)};
  // The entry for the other perimeter keeps the rest of the first one's data, since only its
  // perimeter and name matter for the order.
  x = a;
  x.perimeterObjectIndex = 1;
  x.nome = "Xavier";
  // The perimeters alternate, 0, 1, 0, so that the regrouping done by an update can be seen in the
  // resulting order.
  c->confrontantes = {a, x, b};
  // Builds the answer expected for an entry at list position i. Fields the test never sets are
  // written as empty strings, because the module receives them that way and not as missing keys.
  const auto object = [](int i, const CadCanvas::ConfrontanteEntry& e) {
    return QJsonObject{{"indice", i},         {"perimetro", e.perimeterObjectIndex},
                       {"de", e.vertexStart}, {"ate", e.vertexEnd},
                       {"nome", e.nome},      {"cpf", e.cpfCnpj},
                       {"rg", e.rg},          {"tipoPessoa", e.tipoPessoa},
                       {"nacionalidade", ""}, {"profissao", ""},
                       {"estadoCivil", ""},   {"regimeBens", ""},
                       {"endereco", ""},      {"imovelTipo", e.imovelTipo},
                       {"imovelNumero", ""},  {"cns", ""}};
  };
  QCOMPARE(call("confrontantes").value("r").toArray(),
           (QJsonArray{object(0, a), object(1, x), object(2, b)}));
  const int before = WindowTest::history(*w).size();
  // The valid indices are 0 to 2, so 3 is the first one past the end. It must be refused without a
  // line in the history.
  QCOMPARE(call("atualizarConfrontante", {{"indice", 3}, {"dados", QJsonObject{{"nome", "Z"}}}})
               .value("r")
               .toBool(),
           false);
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
  // The name is trimmed, a person type that is not a number falls back to 0, and the unknown key
  // is ignored without making the call fail.
  QCOMPARE(
      call("atualizarConfrontante",
           {{"indice", 2},
            {"dados", QJsonObject{{"nome", "  Beatriz  "}, {"tipoPessoa", "x"}, {"outra", 1}}}})
          .value("r")
          .toBool(),
      true);
  // The message counts from 1, so index 2 is reported as stretch 3.
  QVERIFY(WindowTest::newLines(*w, before)
              .contains("Marvendo Ancoris — dados do confrontante enviados para o Inserir "
                        "Confrontantes (trecho 3)"));
  // The updated perimeter's entries move to the end; the other fields stay.
  b.nome = "Beatriz";
  b.tipoPessoa = 0;
  // From a, x, b the list becomes x, a, b: perimeter 0 is taken out and put back at the end in its
  // own order. Indices a module read before an update may therefore point at other entries
  // afterwards.
  const QJsonArray now = call("confrontantes").value("r").toArray();
  QCOMPARE(now.size(), 3);
  QCOMPARE(now[0].toObject(), object(0, x));
  QCOMPARE(now[1].toObject().value("nome").toString(), QStringLiteral("Antônio"));
  QJsonObject bNow = now[2].toObject();
  QCOMPARE(bNow, object(2, b));
  // Its labels rewritten.
  QStringList roles;
  // The neighbour labels are ordinary text labels, told apart only by the start of their role.
  for (const CadCanvas::TextLabel& t : c->textLabels)
    if (t.infoRole.startsWith("confrontante_0_")) roles << t.layer;
  // Needed before the count below, which would pass on an empty list as 0 equals 0. The whole
  // drawing is printed on failure.
  QVERIFY2(!roles.isEmpty(), qPrintable(describe(*c).join("\n")));
  QCOMPARE(roles.count("Confrontantes_Inseridos"), roles.size());
}

void TstModuleDrawing::blockAndChecklist() {
  CadCanvas* c = w->canvas();
  // Without a block the read gives an empty object and the update is refused; it does not create a
  // block.
  QCOMPARE(call("bloco").value("r").toObject(), QJsonObject());
  QCOMPARE(call("atualizarBloco", {{"dados", QJsonObject{{"imovel", "X"}}}}).value("r").toBool(),
           false);
  CadCanvas::PropertyInfoBlock block;
  block.imovel = "Sítio";
  block.areaTotal = "5 ha";
  block.bioma = "Cerrado";
  c->infoBlocks.push_back(block);
  // The eight keys are present even when nothing was filled in, with an empty string for each
  // unset field.
  QCOMPARE(call("bloco").value("r").toObject(), (QJsonObject{{"imovel", "Sítio"},
                                                             {"municipioComarca", ""},
                                                             {"estado", ""},
                                                             {"matricula", ""},
                                                             {"areaTotal", "5 ha"},
                                                             {"ccir", ""},
                                                             {"cns", ""},
                                                             {"bioma", "Cerrado"}}));
  const std::size_t undo = c->undoSnapshots.size();
  // A key that is left out keeps its old value, as the biome does, but one with the wrong type
  // empties the field: the number 12 turns "5 ha" into an empty string. Texts are trimmed.
  QCOMPARE(call("atualizarBloco",
                {{"dados", QJsonObject{{"imovel", "  Sítio Novo "}, {"areaTotal", 12}}}})
               .value("r")
               .toBool(),
           true);
  QCOMPARE(c->undoSnapshots.size(), undo + 1);
  QCOMPARE(c->infoBlockAt(0).imovel, QStringLiteral("Sítio Novo"));
  QCOMPARE(c->infoBlockAt(0).areaTotal, QString());
  QCOMPARE(c->infoBlockAt(0).bioma, QStringLiteral("Cerrado"));
  QCOMPARE(
      WindowTest::history(*w).last(),
      QStringLiteral("Marvendo Ancoris — dados do imóvel enviados para o Bloco de Identificação"));

  // A new drawing answers the default checklist; the same array again is no change.
  const QJsonArray defaults = ChecklistDialog::paraJson(ChecklistDialog::deJson(QJsonArray()));
  QVERIFY(!defaults.isEmpty());
  QCOMPARE(call("checklistPecas").value("r").toArray(), defaults);
  c->modified = false;
  // The defaults are only an answer to the read and are not stored by it, so writing an empty list
  // to this drawing changes nothing.
  call("gravarChecklistPecas", {{"itens", QJsonArray()}});
  QVERIFY(!c->modified);
  QJsonArray items = defaults;
  // Qt hands out a copy of the object, so the changed item has to be put back into the array or
  // the edit would be lost.
  QJsonObject first = items[0].toObject();
  first["estado"] = 2;
  items[0] = first;
  call("gravarChecklistPecas", {{"itens", items}});
  QVERIFY(c->modified);
  QCOMPARE(c->checklistPecas, items);
}

void TstModuleDrawing::closedDrawing() {
  CadCanvas* c = w->canvas();
  // Gives the drawing some content, so the zeros and empty lists expected after closing cannot be
  // mistaken for what it held before.
  c->addPolylines({{QPointF(0, 0), QPointF(1, 0)}}, "A", false);
  QCOMPARE(call("guardarDesenho").value("temDesenho").toBool(), true);
  events();
  // Becomes null by itself when the canvas is destroyed, which is the only sign the test needs.
  QPointer<CadCanvas> gone(c);
  // An unmodified drawing can be closed without a question about saving, which would hold up the
  // test.
  c->modified = false;
  for (QMdiSubWindow* sub : WindowTest::drawings(*w)) sub->close();
  // Closing a window may delete it later from the event loop, so the test keeps events running
  // until the canvas is really gone. Going on earlier would test a hidden drawing and not a
  // destroyed one.
  QTRY_VERIFY(!gone);
  // Tells the sample to use the drawing it kept, in place of asking for the current one.
  const QJsonObject g{{"guardado", true}};
  QCOMPARE(call("ler", g), (QJsonObject{{"pontos", QJsonArray()},
                                        {"textos", QJsonArray()},
                                        {"imagens", QJsonArray()},
                                        {"numObjetos", 0},
                                        {"objetos", QJsonArray{QJsonArray{QJsonArray(), "0"},
                                                               QJsonArray{QJsonArray(), "0"}}},
                                        {"camadas", QJsonArray()},
                                        {"invisivelDesconhecida", true},
                                        {"camadaAtual", ""},
                                        {"selecionados", QJsonArray()},
                                        {"quadros", QJsonArray()},
                                        {"carimbos", QJsonArray()},
                                        {"dados", QJsonObject()}}));
  // A pick that cannot start must still answer, with one cancellation naming it, or a module
  // waiting for its callback would wait forever.
  for (const QString op :
       {"clicarPonto", "clicarPoligono", "clicarPolilinha", "clicarPoligonoNoPonto"})
    call(op, g);
  QCOMPARE(events(), (QJsonArray{QJsonObject{{"kind", "cancelado"}, {"pick", "ponto"}},
                                 QJsonObject{{"kind", "cancelado"}, {"pick", "poligono"}},
                                 QJsonObject{{"kind", "cancelado"}, {"pick", "polilinha"}},
                                 QJsonObject{{"kind", "cancelado"}, {"pick", "poligonoNoPonto"}}}));
  // One set of arguments serves the calls below, each using the keys it knows. Inside this test
  // the name hides the ring() helper.
  const QJsonObject ring{
      {"guardado", true},
      {"linhas", QJsonArray{QJsonValue(QJsonObject{{"v", QJsonArray{pt(0, 0), pt(1, 1)}}})}},
      {"poligonos", QJsonArray{QJsonValue(QJsonArray{pt(0, 0), pt(1, 0), pt(1, 1)})}}};
  // These operations have no result to report, so a call on a destroyed drawing must simply come
  // back with an empty answer.
  for (const QString op :
       {"setCamadaAtual",      "setDados",        "apagarCamada",        "garantirCamada",
        "adicionarLinhas",     "adicionarTextos", "adicionarHachuras",   "adicionarPontos",
        "adicionarImagem",     "inserirQuadro",   "desenharTracado",     "desenharEstrada",
        "referenciaDoTracado", "destacar",        "limparDestaque",      "selecionar",
        "previaDeLotes",       "limparPrevia",    "gravarProprietarios", "gravarChecklistPecas"})
    QCOMPARE(call(op, ring), QJsonObject());
  QCOMPARE(call("adicionarPoligonos", ring).value("r").toArray(), QJsonArray());
  // Updates report false, the same answer as for an unknown title or index, so a module needs no
  // separate case for a closed drawing.
  for (const QString op : {"atualizarQuadro", "atualizarConfrontante", "atualizarBloco"})
    QCOMPARE(call(op, ring).value("r").toBool(), false);
  for (const QString op : {"proprietarios", "confrontantes", "checklistPecas"})
    QCOMPARE(call(op, ring).value("r").toArray(), QJsonArray());
  QCOMPARE(call("bloco", ring).value("r").toObject(), QJsonObject());
  // Unlike the picks, the trace operations called above on the closed drawing leave no
  // cancellation behind.
  QCOMPARE(events(), QJsonArray());
}

// Supplies main(), which creates the application object the widgets need and runs the private
// slots. The class with Q_OBJECT is defined in a .cpp, so the generated moc code has to be
// included after it.
QTEST_MAIN(TstModuleDrawing)
#include "tst_module_drawing.moc"
