// The clipboard shared by all drawings and the block library in blocos.json.
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "tests/common/RunTool.h"

using V = std::vector<QPointF>;

// The clipboard and the block library are static members of CadCanvas, so their contents pass from
// one test to the next. Tests therefore fill or clear what they rely on before checking it, and
// some write the shared members directly to set up a case.
class TstCanvasClipboardBlocks : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void copyNeedsASelection();
  void identificationBlockPasted();
  void copyInOnePasteInAnotherCreatedLater();
  void pasteWithShortSideLists_data();
  void pasteWithShortSideLists();
  void anchorOfTablesAndHatches();
  void rastersOnly();
  void clipAcrossZonesAgreesWithCs2cs();
  void libraryFileRoundTrip();
  void corruptLibraryIsNotOverwritten();
  void renameAndDelete();
  void blockEntityJson_data();
  void blockEntityJson();
};

void TstCanvasClipboardBlocks::initTestCase() {
  // Test mode redirects the QStandardPaths locations to separate test directories, so it is
  // switched on before the library path is first asked for. The file and the list in memory are
  // then emptied, because an earlier run may have left a library behind.
  QStandardPaths::setTestModeEnabled(true);
  QFile::remove(CadCanvas::blocksFilePath());
  CadCanvas::blocks_.clear();
}

// Ctrl+C and Ctrl+V into another drawing take the identification block along, where it was,
// and undo takes it back.
void TstCanvasClipboardBlocks::identificationBlockPasted() {
  CadCanvas a;
  CadCanvas::PropertyInfoBlock b;
  b.x = 50;
  b.y = 5;
  b.imovel = "Fazenda Boa Vista";
  a.infoBlocks.push_back(b);
  a.appendPolyline({QPointF(0, 0), QPointF(10, 0)}, Qt::white, "0", {});
  // Selections are sets of indices, one set for each kind of object. The polyline is copied with
  // the block to show that a mixed selection carries both.
  a.selectedObjects = {0};
  a.selectedInfoBlocks = {0};
  QVERIFY(a.copySelection());
  CadCanvas d;
  // No position is given: the paste keeps the original coordinates, so (50, 5) must come back
  // unchanged.
  d.pasteAtCoordinate();
  QCOMPARE(d.infoBlocks.size(), std::size_t(1));
  QCOMPARE(d.infoBlocks.at(0).x, 50.0);
  QCOMPARE(d.infoBlocks.at(0).y, 5.0);
  QCOMPARE(d.infoBlocks.at(0).imovel, QString("Fazenda Boa Vista"));
  QCOMPARE(d.selectedInfoBlocks, std::set<int>{0});
  d.undo();
  QVERIFY(d.infoBlocks.empty());
}

void TstCanvasClipboardBlocks::copyNeedsASelection() {
  CadCanvas c;
  CadCanvas::TextLabel t;
  t.text = "antes";
  c.textLabels.push_back(t);
  // The first copy puts a label on the clipboard, so that the next one can show that it replaces
  // the contents and does not add to them.
  c.selectedTextLabels = {0};
  QVERIFY(c.copySelection());
  c.infoBlocks.push_back({});
  c.clearAllSelections();
  c.selectedInfoBlocks = {0};
  QVERIFY(c.copySelection());  // an identification block is copied as any other object
  QCOMPARE(CadCanvas::clipboardInfoBlocks_.size(), std::size_t(1));
  QCOMPARE(CadCanvas::clipboardTextLabels_.size(), std::size_t(0));
  c.clearAllSelections();
  // The canvas has no polylines, so index 5 points at nothing. The failed copy also empties the
  // clipboard; the old contents do not stay available.
  c.selectedObjects = {5};  // all outside: emptied, false
  QVERIFY(!c.copySelection());
  QVERIFY(!CadCanvas::clipboardHasContent_);
  // Pasting from an empty clipboard must not leave an empty undo step.
  CadCanvas d;
  d.pasteAtCoordinate();
  QCOMPARE(d.undoDepth(), 0);
}

void TstCanvasClipboardBlocks::copyInOnePasteInAnotherCreatedLater() {
  {
    // Created on the heap so that it can be deleted before the target canvas exists: the paste
    // then works only if the clipboard holds its own copies.
    auto* src = new CadCanvas;
    src->addLayer("Fonte");
    src->currentLayer = "Fonte";
    src->addPolylines({V{QPointF(0, 0), QPointF(10, 0)}}, "Fonte", false);
    CadCanvas::TextLabel t;
    t.x = 10;
    t.y = 20;
    t.layer = "Textos";
    t.infoRole = "imovel";
    CadCanvas::SurveyPoint p;
    p.x = 30;
    p.y = 40;
    p.layer = "Pontos";
    src->textLabels.push_back(t);
    src->surveyPoints.push_back(p);
    src->selectedTextLabels = {0};
    src->selectedSurveyPoints = {0};
    QVERIFY(src->copySelection());
    // The anchor is the middle of the label at (10, 20) and the point at (30, 40): ((10 + 30) / 2,
    // (20 + 40) / 2) = (20, 30).
    QCOMPARE(CadCanvas::clipboardAnchor_, QPointF(20, 30));
    // Copied again with the polyline added; this second copy replaces the first and is the one
    // pasted below.
    src->selectedObjects = {0};
    QVERIFY(src->copySelection());
    delete src;
  }
  CadCanvas dst;
  int focus = 0;
  dst.focusCommandLineCallback = [&] { ++focus; };
  // A selection left from before, which the paste has to clear so that only the pasted objects are
  // selected.
  dst.selectedHatches = {3};
  dst.pasteAtCoordinate();
  QCOMPARE(dst.polylines.size(), std::size_t(1));
  QCOMPARE(dst.polylineLayers.at(0), QString("Fonte"));
  QCOMPARE(dst.textLabels.at(0).infoRole, QString("imovel"));
  QCOMPARE(dst.surveyPoints.at(0).x, 30.0);
  // The source never added these two layers; its objects merely name them. The paste makes them
  // visible in the target but enters no colour for "Textos".
  QVERIFY(dst.layerVisible.contains("Textos") && dst.layerVisible.contains("Pontos"));
  QVERIFY(!dst.layerColors.contains("Textos"));
  QCOMPARE(dst.selectedObjects, std::set<int>{0});
  QCOMPARE(dst.selectedTextLabels, std::set<int>{0});
  QVERIFY(dst.selectedHatches.empty());
  // Polyline, label and point arrive together as one undo step, and the command line gets the
  // focus once.
  QCOMPARE(dst.undoDepth(), 1);
  QCOMPARE(focus, 1);
  // Pasting does not use up the clipboard, so a second paste adds another copy.
  dst.pasteAtCoordinate();
  QCOMPARE(dst.polylines.size(), std::size_t(2));
  QCOMPARE(dst.selectedObjects, std::set<int>{1});  // only the copies of the last paste
}

void TstCanvasClipboardBlocks::pasteWithShortSideLists_data() {
  QTest::addColumn<int>("colors");  // entries of each side list before the paste, of 3 polylines
  QTest::addColumn<int>("layers");
  QTest::addColumn<int>("styles");
  QTest::newRow("all three short") << 1 << 2 << 0;
  QTest::newRow("colours only") << 0 << 3 << 3;
  QTest::newRow("none short") << 3 << 3 << 3;
}

// Side lists shorter than the polylines (a drawing some older edit left so): the pasted
// polyline gets its own colour, layer and style, never another polyline's.
void TstCanvasClipboardBlocks::pasteWithShortSideLists() {
  QFETCH(int, colors);
  QFETCH(int, layers);
  QFETCH(int, styles);
  CadCanvas src;
  src.addLayer("Divisa");
  src.addPolylines({V{QPointF(0, 0), QPointF(10, 0)}}, "Divisa", false);
  // Red, dashed and on "Divisa" for the copy, blue on "Antiga" for the old entries, and green on
  // "0" as the current settings: any mix-up between them shows in the values.
  src.polylineColors[0] = QColor("#ff0000");
  CadCanvas::LineStyle dashed;
  dashed.type = 2;
  dashed.weightMm = 0.7;
  src.polylineStyles[0] = dashed;
  src.selectedObjects = {0};
  QVERIFY(src.copySelection());

  CadCanvas dst;
  dst.currentColor = QColor("#00ff00");
  dst.currentLayer = "0";
  for (int i = 0; i < 3; ++i)
    dst.polylines.push_back(CadCanvas::Vertices{QPointF(i, 100), QPointF(i, 200)});
  // Only as many entries as the row asks for, so the lists may end before the three polylines do.
  for (int i = 0; i < colors; ++i) dst.polylineColors.push_back(QColor("#0000ff"));
  for (int i = 0; i < layers; ++i) dst.polylineLayers.push_back("Antiga");
  for (int i = 0; i < styles; ++i) dst.polylineStyles.push_back(CadCanvas::LineStyle());
  dst.pasteAtCoordinate();
  QCOMPARE(dst.polylines.size(), std::size_t(4));
  // The lists must be filled up before the new entry is added. With one colour for three
  // polylines, a plain append would put the red at index 1, on an old polyline.
  QCOMPARE(dst.polylineColors.size(), std::size_t(4));
  QCOMPARE(dst.polylineLayers.size(), std::size_t(4));
  QCOMPARE(dst.polylineStyles.size(), std::size_t(4));
  // In the first row polyline 0 keeps its blue while 1 and 2 get the current green; polylines 0
  // and 1 keep "Antiga" and 2 gets "0"; all three styles are filled with the default type 1.
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(dst.polylineColors.at(std::size_t(i)),
             i < colors ? QColor("#0000ff") : dst.currentColor);
    QCOMPARE(dst.polylineLayers.at(std::size_t(i)), i < layers ? QString("Antiga") : QString("0"));
    QCOMPARE(dst.polylineStyles.at(std::size_t(i)).type, 1);
  }
  QCOMPARE(dst.polylines.at(3), (CadCanvas::Vertices{QPointF(0, 0), QPointF(10, 0)}));
  QCOMPARE(dst.polylineColors.at(3), QColor("#ff0000"));
  QCOMPARE(dst.polylineLayers.at(3), QString("Divisa"));
  QCOMPARE(dst.polylineStyles.at(3).type, 2);
  QCOMPARE(dst.polylineStyles.at(3).weightMm, 0.7);
  QCOMPARE(dst.selectedObjects, std::set<int>{3});
}

// The anchor is the centre of the box round everything copied. The table spans x 0 to 40 and the
// hatch boundary 60 to 80, both y 90 to 100, which gives (40, 95). Averaging the two centres would
// give x = 45, and counting the extra loop near (1000, 1000) would move the anchor far away.
void TstCanvasClipboardBlocks::anchorOfTablesAndHatches() {
  CadCanvas c;
  CadCanvas::TableEntity t;
  t.originX = 0;
  t.originY = 100;
  t.rowHeight = 10;
  t.columnWidths = {40};  // rectangle (0, 90)-(40, 100)
  c.tables.push_back(t);
  CadCanvas::HatchEntity h;
  h.boundary = {QPointF(60, 90), QPointF(80, 90), QPointF(80, 100)};
  h.extraLoops = {{QPointF(1000, 1000), QPointF(1001, 1000), QPointF(1001, 1001)}};
  c.hatches.push_back(h);
  c.selectedTables = {0};
  c.selectedHatches = {0};
  QVERIFY(c.copySelection());
  QCOMPARE(CadCanvas::clipboardAnchor_, QPointF(40, 95));
}

void TstCanvasClipboardBlocks::rastersOnly() {
  CadCanvas c;
  CadCanvas::RasterLayer r;
  r.path = "/x/y.tif";
  r.epsg = 31982;
  r.opacity = 0.5;
  r.view = std::make_shared<CadCanvas::RasterView>();
  c.rasters.push_back(r);
  c.selectedRasters = {0};
  QVERIFY(c.copySelection());
  // Rasters do not take part in the anchor, so it stays at the origin when nothing else is copied.
  QCOMPARE(CadCanvas::clipboardAnchor_, QPointF(0, 0));
  QVERIFY(!c.clipboardHasNonRaster());
  // EPSG 31982 is SIRGAS 2000 / UTM zone 22S. The zone is read from the clipboard's code, so
  // changing the code there is enough for the next two cases.
  QCOMPARE(c.clipboardRasterSourceZone(), 22);
  QCOMPARE(CadCanvas::clipboardRasters_.at(0).opacity, 0.5);
  // Zone 26S has a code outside the consecutive run that holds 31982, so it needs handling of its
  // own.
  CadCanvas::clipboardRasters_[0].epsg = 5396;
  QCOMPARE(c.clipboardRasterSourceZone(), 26);
  // A geographic system has no UTM zone, which is reported as 0.
  CadCanvas::clipboardRasters_[0].epsg = 4326;
  QCOMPARE(c.clipboardRasterSourceZone(), 0);
}

// The carried clip is an upright rectangle, while the reprojected corners form a slightly turned
// figure. The test therefore sends the four corners through PROJ's cs2cs and compares the box
// around its results with the returned rectangle.
void TstCanvasClipboardBlocks::clipAcrossZonesAgreesWithCs2cs() {
  const QRectF clip(640000, 7200000, 1500, 900);
  const QRectF got = CadCanvas::carryClipAcrossZones(clip, 22, 23);
  QByteArray input;
  // QRectF calls the smaller y "top", although northing grows upwards here. Both sides of the
  // comparison use the same reading: top is the minimum y.
  const QPointF corners[4] = {clip.topLeft(), QPointF(clip.right(), clip.top()), clip.bottomRight(),
                              QPointF(clip.left(), clip.bottom())};
  for (const QPointF& p : corners)
    input += QByteArray::number(p.x(), 'f', 6) + ' ' + QByteArray::number(p.y(), 'f', 6) + '\n';
  const RunTool::Result r =
      RunTool::run("cs2cs", {"-f", "%.6f", "EPSG:31982", "EPSG:31983"}, input);
  QVERIFY2(r.started && r.exitCode == 0, r.err.constData());
  // Starting values beyond any real coordinate, so the first line read replaces them all.
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const QByteArray& line : r.out.trimmed().split('\n')) {
    // cs2cs separates its columns with tabs and spaces and adds a height; simplified() reduces the
    // gaps to single spaces, and only the first two columns are used.
    const QList<QByteArray> f = line.simplified().split(' ');
    QVERIFY(f.size() >= 2);
    const double x = f[0].toDouble(), y = f[1].toDouble();
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  // The tolerance is one millimetre, on coordinates given to six decimals.
  QVERIFY2(std::abs(got.left() - x0) < 1e-3, qPrintable(QString::number(got.left() - x0)));
  QVERIFY(std::abs(got.top() - y0) < 1e-3);
  QVERIFY(std::abs(got.right() - x1) < 1e-3);
  QVERIFY(std::abs(got.bottom() - y1) < 1e-3);
}

void TstCanvasClipboardBlocks::libraryFileRoundTrip() {
  QFile::remove(CadCanvas::blocksFilePath());
  CadCanvas::blocks_.clear();
  QVERIFY(CadCanvas::loadBlocksFromDisk());  // no file: no error, empty
  QVERIFY(CadCanvas::blocks_.isEmpty());
  // An empty library is still written as an object with an empty "blocks" list, which the loader
  // accepts later.
  QVERIFY(CadCanvas::saveBlocksToDisk());
  QFile f(CadCanvas::blocksFilePath());
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(QJsonDocument::fromJson(f.readAll()).object(), QJsonObject({{"blocks", QJsonArray()}}));
  f.close();
  CadCanvas::BlockDefinition def;
  CadCanvas::SurveyPoint p;
  p.x = 10;
  p.y = 5;  // defined at (1000, 2000) from a point at (1010, 2005)
  def.points.push_back(p);
  def.polylines.push_back({{QPointF(0, 0), QPointF(1, 1)}, QColor("#123456"), "L", {5, 0.7}});
  QImage im(3, 3, QImage::Format_RGB32);
  im.fill(Qt::green);
  CadCanvas::ImageEntity img;
  img.pixmap = QPixmap::fromImage(im);
  def.images.push_back(img);
  // One small and one capital initial, to fix the order of the names.
  CadCanvas::blocks_.insert("a", def);
  CadCanvas::blocks_.insert("B", def);
  QVERIFY(CadCanvas::saveBlocksToDisk());
  // Memory is cleared first, so what follows can only come from the file.
  CadCanvas::blocks_.clear();
  QVERIFY(CadCanvas::loadBlocksFromDisk());
  CadCanvas c;
  // Capitals sort before small letters, so "B" precedes "a".
  QCOMPARE(c.blockNames(), QStringList({"B", "a"}));
  const auto& b = CadCanvas::blocks_["a"];
  QCOMPARE(b.points.at(0).x, 10.0);
  // Not set on the point above, and still 0.01 after the trip through the file.
  QCOMPARE(b.points.at(0).labelSpacing, 0.01);
  QCOMPARE(b.polylines.at(0).style.type, 5);
  QCOMPARE(b.polylines.at(0).color, QColor("#123456"));
  QCOMPARE(b.images.size(), std::size_t(1));
  // Python reads the same file.
  const RunTool::Result r = RunTool::python(
      "import json,sys\nd=json.load(open(sys.argv[1]))\nprint([b['name'] for b in d['blocks']], "
      "sorted(d['blocks'][0].keys()))\n",
      {CadCanvas::blocksFilePath()});
  // The definition has no tables, hatches or labels, yet their keys are present: lists are written
  // even when empty.
  QCOMPARE(r.out.trimmed(), QByteArray("['B', 'a'] ['hatches', 'images', 'name', 'points', "
                                       "'polylines', 'tables', 'textLabels']"));
}

void TstCanvasClipboardBlocks::corruptLibraryIsNotOverwritten() {
  CadCanvas::blocks_.clear();
  const QByteArray corrupt = "{\"blocks\": [ {\"name\": \"x\"";
  // Two kinds of damage: text that breaks off and cannot be parsed, and valid JSON whose top level
  // is an array where an object is expected.
  for (const QByteArray& content : {corrupt, QByteArray("[1, 2]")}) {
    QFile f(CadCanvas::blocksFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    QString err;
    QVERIFY(!CadCanvas::loadBlocksFromDisk(&err));
    QVERIFY(err.contains("danificada"));
    QVERIFY(CadCanvas::blocks_.isEmpty());
    // Deleting or renaming nothing does not write the file.
    QVERIFY(!CadCanvas::deleteBlock("x"));
    QVERIFY(!CadCanvas::renameBlock("x", "y"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
    f.close();
  }
  // Entries without a name are dropped; a repeated name keeps the later one.
  QFile f(CadCanvas::blocksFilePath());
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Of the five entries one has an empty name, two are called "D" and one is a number. What
  // remains is the later "D" with two points, since the empty object {} counts as a point with
  // default values.
  f.write(
      R"({"blocks":[{"name":""},{"name":"D","points":[{"x":1}]},{"name":"D","points":[{"x":2},{}]},7]})");
  f.close();
  QVERIFY(CadCanvas::loadBlocksFromDisk());
  QCOMPARE(CadCanvas::blocks_.keys(), QStringList({"D"}));
  QCOMPARE(CadCanvas::blocks_["D"].points.size(), std::size_t(2));
}

void TstCanvasClipboardBlocks::renameAndDelete() {
  CadCanvas::blocks_.clear();
  CadCanvas::blocks_.insert("A", {});
  // A name of blanks only is refused, and so is the name the block already has.
  QVERIFY(!CadCanvas::renameBlock("A", "   "));
  QVERIFY(!CadCanvas::renameBlock("A", "A"));
  QVERIFY(CadCanvas::renameBlock("A", "B"));
  // Clearing and loading again shows what the rename wrote to disk, not what was left in memory.
  CadCanvas::blocks_.clear();
  QVERIFY(CadCanvas::loadBlocksFromDisk());
  QCOMPARE(CadCanvas::blocks_.keys(), QStringList({"B"}));  // saved at once
  QVERIFY(CadCanvas::deleteBlock("B"));
  // "Z" exists only in memory. Loading replaces the library and does not merge into it, so "Z"
  // disappears, and the empty result also proves that deleting "B" reached the file.
  CadCanvas::blocks_.insert("Z", {});
  QVERIFY(CadCanvas::loadBlocksFromDisk());
  QVERIFY(CadCanvas::blocks_.isEmpty());
}

// The layout of "expected" depends on the kind; the branches of blockEntityJson build the matching
// strings.
void TstCanvasClipboardBlocks::blockEntityJson_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QByteArray>("json");
  QTest::addColumn<QString>("expected");
  // Of the four entries, [3] lacks a y and "s" is no array, so two points remain. The fields that
  // are absent take the defaults: colour #d7dde5, layer 0, type 1, weight 0.25.
  QTest::newRow("polyline points")
      << "polyline" << QByteArray(R"({"points":[[1,2],[3],"s",[4,5]]})") << "2 #d7dde5 0 1 0.25";
  // The line type name with a capital initial is not recognised, so the type falls back to 1.
  QTest::newRow("polyline capital")
      << "polyline" << QByteArray(R"({"points":[],"lineType":"Traco_ponto_ponto"})")
      << "0 #d7dde5 0 1 0.25";
  QTest::newRow("table defaults") << "table" << QByteArray("{}") << "2 3.8 0";
  QTest::newRow("point defaults") << "point" << QByteArray("{}") << "1 90 0.01";
  // The loop of two points is dropped and the one of four kept, hence 1. The colour is read as
  // #AARRGGBB, so 80 hexadecimal gives an alpha of 128.
  QTest::newRow("hatch loops")
      << "hatch"
      << QByteArray(
             R"({"extraLoops":[[[0,0],[1,1]],[[0,0],[1,0],[1,1],[0,1]]],"color":"#80010203"})")
      << "1 128";
  // Data that does not load as an image yields no entity at all, where an image without a size
  // gets a width of 50.
  QTest::newRow("image bad") << "image" << QByteArray(R"({"pngBase64":"AAAA"})") << "none";
  QTest::newRow("image size")
      << "image"
      << QByteArray(
             R"({"pngBase64":"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="})")
      << "50";
}

void TstCanvasClipboardBlocks::blockEntityJson() {
  QFETCH(QString, kind);
  QFETCH(QByteArray, json);
  const QJsonObject o = QJsonDocument::fromJson(json).object();
  QString got;
  if (kind == "polyline") {
    const auto p = CadCanvas::clipboardPolylineFromJson(o);
    got = QString("%1 %2 %3 %4 %5")
              .arg(p.points.size())
              .arg(p.color.name(), p.layer)
              .arg(p.style.type)
              .arg(p.style.weightMm);
  } else if (kind == "table") {
    const auto t = CadCanvas::blockTableFromJson(o);
    got = QString("%1 %2 %3")
              .arg(t.textHeight)
              .arg(t.rowHeight)
              .arg(int(CadCanvas::blockTableToJson(t).contains("escala")));
  } else if (kind == "point") {
    const auto p = CadCanvas::blockPointFromJson(o);
    got = QString("%1 %2 %3").arg(int(p.showName)).arg(p.textRotation).arg(p.labelSpacing);
  } else if (kind == "hatch") {
    const auto h = CadCanvas::blockHatchFromJson(o);
    got = QString("%1 %2").arg(h.extraLoops.size()).arg(h.color.alpha());
    // A hatch keeps its transparency when written, unlike the text label checked at the end.
    QCOMPARE(CadCanvas::blockHatchToJson(h).value("color").toString(), QString("#80010203"));
  } else if (kind == "image") {
    const auto i = CadCanvas::blockImageFromJson(o);
    got = i ? QString::number(i->widthMetres) : QString("none");
  }
  // Compares with the "expected" column of the current row.
  QTEST(got, "expected");
  CadCanvas::TextLabel t;
  // These label checks do not depend on the row. An unset font leaves the key out, and the colour
  // is written without its alpha: (1, 2, 3, 100) becomes #010203.
  QVERIFY(!CadCanvas::blockTextLabelToJson(t).contains("fontFamily"));
  t.fontFamily = "Serif";
  t.color = QColor(1, 2, 3, 100);
  QCOMPARE(CadCanvas::blockTextLabelToJson(t).value("fontFamily").toString(), QString("Serif"));
  QCOMPARE(CadCanvas::blockTextLabelToJson(t).value("color").toString(), QString("#010203"));
}

// QPixmap needs a running GUI application, which this macro sets up before the tests start.
QTEST_MAIN(TstCanvasClipboardBlocks)
#include "tst_canvas_clipboard_blocks.moc"
