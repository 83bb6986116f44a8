// Draw order within containers, the layer table, the layer order, purge, layer
// statistics and the feature inventory.
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "canvas/CadIndexRemoval.h"

using V = std::vector<QPointF>;
using M = CadCanvas::LayerMove;

namespace {
// Pushes one entry into each of four parallel containers, which must stay the same length because
// index i means the same line in all of them. The x value doubles as the line's identity: x = 3
// gives a segment from (3,0) to (3,1), a style whose first field is 4 and a weight of 3. Writing
// the containers directly records no undo step and does not put the layer in the layer table.
void addLine(CadCanvas& c, double x, const QString& layer,
             const QColor& color = QColor("#d7dde5")) {
  c.polylines.push_back({QPointF(x, 0), QPointF(x, 1)});
  c.polylineColors.push_back(color);
  c.polylineLayers.push_back(layer);
  c.polylineStyles.push_back({int(x) % 6 + 1, x});
}

// Reads the draw order as letters taken from the x of the first vertex, 0 being A. It works for
// lines made by addLine with whole, non-negative x values.
QString order(const CadCanvas& c) {
  QString s;
  for (const auto& p : std::as_const(c.polylines)) s += QChar('A' + int(p.first().x()));
  return s;
}

// Gives the raster a RasterView object of its own so that view is not null. The title starts equal
// to the layer, so a test with two rasters on one layer has to overwrite a title to tell them
// apart.
CadCanvas::RasterLayer raster(const QString& layer) {
  CadCanvas::RasterLayer r;
  r.layer = layer;
  r.title = layer;
  r.opacity = 1;
  r.view = std::make_shared<CadCanvas::RasterView>();
  return r;
}
}  // namespace

// Qt Test runs the private slots as tests and calls a slot's _data partner first to fill its rows.
// Each test builds its own canvas, so no state passes from one to the next.
class TstCanvasLayers : public QObject {
  Q_OBJECT
 private slots:
  void drawOrder_data();
  void drawOrder();
  void drawOrderOfEverythingAndRasters();
  void apagarIndices_data();
  void apagarIndices();
  void addAndCurrentLayer();
  void visibilityAndLocks();
  void recolorAndRename();
  void deleteRules_data();
  void deleteRules();
  void forceDelete();
  void symbolsAndInferredColours();
  void layerOrder();
  void moveLayer_data();
  void moveLayer();
  void purgeCandidates();
  void purgeInOneStep();
  void layerStatistics();
  void featureInventory();
};

// The test selects indices 1 and 3 of ABCDE, which are B and D. Moved to the front they go to the
// end of the container, giving ACE then BD at indices 3 and 4. Moved to the back they take 0 and
// 1. Both groups keep their inner order.
void TstCanvasLayers::drawOrder_data() {
  QTest::addColumn<bool>("front");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<std::set<int>>("selection");
  QTest::newRow("front") << true << "ACEBD" << std::set<int>{3, 4};
  QTest::newRow("back") << false << "BDACE" << std::set<int>{0, 1};
}

void TstCanvasLayers::drawOrder() {
  QFETCH(bool, front);
  CadCanvas c;
  for (int i = 0; i < 5; ++i) addLine(c, i, QString("L%1").arg(i), QColor(i, i, i));
  c.selectedObjects = {1, 3};
  int focus = 0;
  c.focusCommandLineCallback = [&] { ++focus; };
  front ? c.bringSelectionToFront() : c.sendSelectionToBack();
  QTEST(order(c), "expected");
  QTEST(c.selectedObjects, "selection");
  // Layers, colours and styles must move with their geometry. The old index is recovered from the
  // x of the line now at i: in the front row, index 3 holds B, so was is 1 and the layer must be
  // L1, the colour (1,1,1) and the weight 1.
  for (std::size_t i = 0; i < 5; ++i) {
    const int was = int(c.polylines.at(i).first().x());
    QCOMPARE(c.polylineLayers.at(i), QString("L%1").arg(was));
    QCOMPARE(c.polylineColors.at(i), QColor(was, was, was));
    QCOMPARE(c.polylineStyles.at(i).weightMm, double(was));
  }
  // The move of two lines hands focus back once and makes one undo step, not one per line.
  QCOMPARE(focus, 1);
  QCOMPARE(c.undoDepth(), 1);
  c.undo();
  QCOMPARE(order(c), QString("ABCDE"));
  // The selection holds indices, not identities. Had {3, 4} survived the undo, it would now point
  // at D and E instead of B and D.
  QVERIFY(c.selectedObjects.empty());
}

void TstCanvasLayers::drawOrderOfEverythingAndRasters() {
  CadCanvas c;
  c.bringSelectionToFront();  // nothing selected
  QVERIFY(!c.modified);
  QCOMPARE(c.undoDepth(), 0);
  for (int i = 0; i < 3; ++i) {
    CadCanvas::TextLabel t;
    t.text = QString::number(i);
    c.textLabels.push_back(t);
  }
  c.selectedTextLabels = {0, 1, 2};
  // With the whole container selected the order cannot change, yet the command still marks the
  // drawing modified and records a step. Only an empty selection, as above, leaves both untouched.
  c.sendSelectionToBack();
  QCOMPARE(c.textLabels.at(0).text, QString("0"));
  QCOMPARE(c.selectedTextLabels, (std::set<int>{0, 1, 2}));
  QVERIFY(c.modified);
  QCOMPARE(c.undoDepth(), 1);
  c.rasters.push_back(raster("R0"));
  c.rasters.push_back(raster("R1"));
  c.clearAllSelections();
  // For rasters the order change comes with the frente flag. R0 goes from index 0 to 1 with the
  // flag set and its selection index follows; sending it back reverses both.
  c.selectedRasters = {0};
  c.bringSelectionToFront();
  QCOMPARE(c.rasters.at(1).layer, QString("R0"));
  QVERIFY(c.rasters.at(1).frente);
  QCOMPARE(c.selectedRasters, std::set<int>{1});
  c.sendSelectionToBack();
  QCOMPARE(c.rasters.at(0).layer, QString("R0"));
  QVERIFY(!c.rasters.at(0).frente);
  // The undo snapshot covers raster order and flag: R0 is at index 1 again with frente set.
  c.undo();
  QVERIFY(c.rasters.at(1).frente);
}

// Indices refer to positions before the removal. Taking 0 and 2 out of abcd must leave bd; erasing
// in ascending order without adjusting for the shift would drop a, then d, and leave bc. Indices
// outside the list, negative ones included, are ignored.
void TstCanvasLayers::apagarIndices_data() {
  QTest::addColumn<std::set<int>>("indices");
  QTest::addColumn<QString>("expected");
  QTest::newRow("0 and 2") << std::set<int>{0, 2} << "bd";
  QTest::newRow("outside") << std::set<int>{7, -1} << "abcd";
  QTest::newRow("empty") << std::set<int>{} << "abcd";
  QTest::newRow("all") << std::set<int>{0, 1, 2, 3} << "";
}

void TstCanvasLayers::apagarIndices() {
  QFETCH(std::set<int>, indices);
  // The leading :: in the calls is needed because this slot has the same name as the free function
  // and would hide it. The same removal runs on a std::vector and on a CadList, and both must
  // agree.
  std::vector<QString> v{"a", "b", "c", "d"};
  ::apagarIndices(v, indices);
  CadList<QString> w{"a", "b", "c", "d"};
  ::apagarIndices(w, indices);
  QString s, t;
  for (const QString& x : v) s += x;
  for (const QString& x : std::as_const(w)) t += x;
  QTEST(s, "expected");
  QCOMPARE(t, s);
}

void TstCanvasLayers::addAndCurrentLayer() {
  CadCanvas c;
  // Names are trimmed before they are checked, so blanks alone are refused and the padded name
  // below is stored as Cercas. That is why adding Cercas again is a duplicate.
  QVERIFY(!c.addLayer("   "));
  QVERIFY(c.addLayer("  Cercas "));
  QVERIFY(c.layerVisible.contains("Cercas"));
  QVERIFY(!c.addLayer("Cercas"));
  QCOMPARE(c.currentLayer, QString("0"));  // a valid current layer stays
  // A colour can be set before the layer exists in the table. When addLayer finds the current
  // layer invalid, here an empty name, it makes the new layer current and takes over that stored
  // colour.
  c.setLayerColor("Azul", Qt::blue);
  c.currentLayer = "";
  QVERIFY(c.addLayer("Azul"));
  QCOMPARE(c.currentLayer, QString("Azul"));
  QCOMPARE(c.currentColor, QColor(Qt::blue));
  int calls = 0;
  c.selectionChangedCallback = [&] { ++calls; };
  // Neither an unknown name nor the layer that is already current fires the callback. A real
  // change fires it once and loads the colour of the new layer, the default one for 0.
  c.setCurrentLayer("Nenhuma");
  c.setCurrentLayer("Azul");
  QCOMPARE(calls, 0);
  c.setCurrentLayer("0");
  QCOMPARE(calls, 1);
  QCOMPARE(c.currentColor, QColor("#d7dde5"));
  // The names come back sorted, and the refused Nenhuma was not created by the attempt to select
  // it.
  QCOMPARE(c.layerNames(), QStringList({"0", "Azul", "Cercas"}));
}

void TstCanvasLayers::visibilityAndLocks() {
  CadCanvas c;
  // A layer missing from the table counts as visible and unlocked. Toggling it returns false and
  // must not create an entry. For a known layer the toggles return the new state, so 0 gives true
  // then false for the lock, and false when it is turned off.
  QVERIFY(c.isLayerVisible("X"));
  QVERIFY(!c.isLayerLocked("X"));
  QVERIFY(!c.toggleLayer("X"));
  QVERIFY(!c.layerVisible.contains("X"));
  QVERIFY(c.toggleLayerLock("0"));
  QVERIFY(!c.toggleLayerLock("0"));
  QVERIFY(!c.toggleLayer("0"));
  int notices = 0, calls = 0;
  c.textCallback = [&](const QString&) { ++notices; };
  c.selectionChangedCallback = [&] { ++calls; };
  // Layer 0 is current and was just turned off. The first call turns it on with one notice and one
  // callback; the second finds it visible and stays silent.
  c.ligarCamadaAtualSeDesligada();
  c.ligarCamadaAtualSeDesligada();
  QCOMPARE(notices, 1);
  QCOMPARE(calls, 1);
  QVERIFY(c.isLayerVisible("0"));
}

void TstCanvasLayers::recolorAndRename() {
  CadCanvas c;
  c.addLayer("L");
  addLine(c, 0, "L", Qt::red);
  addLine(c, 1, "L", Qt::red);
  CadCanvas::TextLabel t;
  t.layer = "L";
  t.color = Qt::red;
  c.textLabels.push_back(t);
  // The return value counts items whose colour really changed. Red on red gives 0, but the call
  // still records an undo step. Green then gives 3: two lines and one text.
  QCOMPARE(c.recolorLayer("L", Qt::red), 0);
  QCOMPARE(c.undoDepth(), 1);
  QCOMPARE(c.recolorLayer("L", Qt::green), 3);
  QCOMPARE(c.polylineColors.at(1), QColor(Qt::green));
  c.undo();
  QCOMPARE(c.layerColor("L"), QColor(Qt::red));
  QCOMPARE(c.textLabels.at(0).color, QColor(Qt::red));
  // Three refusals: the name is unchanged once trimmed, the target already exists, and the source
  // is not a layer.
  QVERIFY(!c.renameLayer("L", " L "));
  QVERIFY(!c.renameLayer("L", "0"));
  QVERIFY(!c.renameLayer("Nada", "X"));
  c.setCurrentLayer("L");
  // Sets up each place that refers to a layer by name, namely the current layer, the order and the
  // lock. A rename has to carry all of these along with the items and the colour, or they would
  // keep pointing at L.
  c.layerOrder = {"L", "0"};
  c.layerLocked.insert("L", true);
  QVERIFY(c.renameLayer("L", " Novo "));
  QCOMPARE(c.currentLayer, QString("Novo"));
  QCOMPARE(c.polylineLayers.at(0), QString("Novo"));
  QCOMPARE(c.textLabels.at(0).layer, QString("Novo"));
  QCOMPARE(c.layerOrder, QList<QString>({"Novo", "0"}));
  QVERIFY(c.isLayerLocked("Novo"));
  QCOMPARE(c.layerColor("Novo"), QColor(Qt::red));
  QVERIFY(c.renameLayer("0", "Zero"));  // the default layer may be renamed
}

// The content column says what is put on layer L, and name says which layer to delete. A point, a
// table or a polyline holds the layer; texts alone do not.
void TstCanvasLayers::deleteRules_data() {
  QTest::addColumn<QString>("content");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("deleted");
  QTest::newRow("layer 0") << ""
                           << "0" << false;
  QTest::newRow("not a layer") << ""
                               << "Y" << false;
  QTest::newRow("holds a point") << "point"
                                 << "L" << false;
  QTest::newRow("holds a table") << "table"
                                 << "L" << false;
  QTest::newRow("holds a polyline") << "polyline"
                                    << "L" << false;
  QTest::newRow("only texts") << "text"
                              << "L" << true;
  QTest::newRow("empty") << ""
                         << "L" << true;
}

void TstCanvasLayers::deleteRules() {
  QFETCH(QString, content);
  QFETCH(QString, name);
  CadCanvas c;
  c.addLayer("L");
  // Making L current lets the test see that a successful delete moves the current layer back to 0.
  c.currentLayer = "L";
  CadCanvas::SurveyPoint p;
  p.layer = "L";
  CadCanvas::TableEntity t;
  t.layer = "L";
  CadCanvas::TextLabel x;
  x.layer = "L";
  if (content == "point") c.surveyPoints.push_back(p);
  if (content == "table") c.tables.push_back(t);
  if (content == "polyline") addLine(c, 0, "L");
  if (content == "text") c.textLabels.push_back(x);
  QTEST(c.deleteLayer(name), "deleted");
  QFETCH(bool, deleted);
  if (deleted) {
    QCOMPARE(c.currentLayer, QString("0"));
    // Deleting a layer this way is not an undo step and does not mark the drawing modified. A text
    // left on it keeps the name L although the table no longer has that layer.
    QVERIFY(!c.modified);
    QCOMPARE(c.undoDepth(), 0);
    if (content == "text") QCOMPARE(c.textLabels.at(0).layer, QString("L"));
  }
  // Renaming 0 first takes the rule about layer 0 out of play, so the refusal comes from this
  // being the last layer.
  CadCanvas only;
  QVERIFY(only.renameLayer("0", "Unica"));
  QVERIFY(!only.deleteLayer("Unica"));  // the only layer
}

void TstCanvasLayers::forceDelete() {
  CadCanvas c;
  for (const char* l : {"A", "B", "C"}) c.addLayer(l);
  c.setCurrentLayer("B");
  c.currentColor = Qt::yellow;
  c.setLayerColor("B", Qt::cyan);
  // Yellow is set again after setLayerColor, so that the check further down starts from a current
  // colour different from the cyan of B.
  c.currentColor = Qt::yellow;
  addLine(c, 0, "A");
  addLine(c, 1, "B");
  addLine(c, 2, "C");
  CadCanvas::SurveyPoint p;
  p.layer = "B";
  c.surveyPoints.push_back(p);
  c.images.push_back({});
  c.images[0].layer = "B";
  c.selectedObjects = {0};
  QVERIFY(!c.forceDeleteLayer("0"));
  // Unlike deleteLayer, this takes the contents along: the line, the point and the image on B go.
  // The selection is cleared even though the selected line A survives. The current layer falls
  // back to 0 but the current colour stays yellow, whereas setCurrentLayer would have loaded the
  // layer's colour.
  QVERIFY(c.forceDeleteLayer("B"));
  QCOMPARE(order(c), QString("AC"));
  QVERIFY(c.surveyPoints.empty() && c.images.empty());
  QCOMPARE(c.currentLayer, QString("0"));
  QCOMPARE(c.currentColor, QColor(Qt::yellow));
  QVERIFY(c.selectedObjects.empty());
  // Undo restores the objects and the layer colour. Compare purge, whose undo also restores the
  // layer table.
  c.undo();
  QCOMPARE(order(c), QString("ABC"));
  QCOMPARE(c.surveyPoints.size(), std::size_t(1));
  QCOMPARE(c.layerColors.value("B"), QColor(Qt::cyan));
  QVERIFY(!c.layerVisible.contains("B"));  // the table entry does not come back
}

void TstCanvasLayers::symbolsAndInferredColours() {
  CadCanvas c;
  Simbologia::Simbolo s;
  // One Camada is enough for the symbol to be stored. Setting a symbol without any removes the
  // entry instead of keeping an empty one.
  s.camadas.append(Simbologia::Camada());
  c.setLayerSymbol("X", s);
  QVERIFY(c.layerSymbols.contains("X"));
  QVERIFY(c.modified);
  c.setLayerSymbol("X", Simbologia::Simbolo());
  QVERIFY(!c.layerSymbols.contains("X"));
  c.addLayer("R");
  c.addLayer("K");
  c.setLayerColor("K", Qt::green);
  for (int i = 0; i < 3; ++i) addLine(c, i, "R", Qt::red);
  CadCanvas::TextLabel t;
  t.layer = "R";
  t.color = Qt::blue;
  c.textLabels.push_back(t);
  addLine(c, 5, "K", Qt::red);
  addLine(c, 6, "NaoCamada", Qt::red);
  // R has three red lines against one blue text and becomes red. K keeps its explicit green
  // although its line is red. NaoCamada has a line but is not in the table, and 0 has no items, so
  // neither gets a colour.
  c.inferMissingLayerColors();
  QCOMPARE(c.layerColors.value("R"), QColor(Qt::red));
  QCOMPARE(c.layerColors.value("K"), QColor(Qt::green));
  QVERIFY(!c.layerColors.contains("NaoCamada"));
  QVERIFY(!c.layerColors.contains("0"));
}

void TstCanvasLayers::layerOrder() {
  CadCanvas c;
  QCOMPARE(c.orderedLayers(), QStringList({"0"}));
  c.addLayer("B");
  c.addLayer("a");
  // The list runs from front to back. Without a stored order the names are sorted
  // case-sensitively, so B comes before a.
  QCOMPARE(c.orderedLayers(), QStringList({"0", "B", "a"}));
  c.rasters.push_back(raster("Foto1"));
  c.rasters.push_back(raster("Foto2"));
  c.addLayer("Foto1");
  // Raster layers go behind the others, the later raster first. Foto1 stays in that group even
  // after it is added to the table as a layer.
  QCOMPARE(c.orderedLayers(), QStringList({"0", "B", "a", "Foto2", "Foto1"}));
  QVERIFY(c.moveLayer("a", M::Front));
  QCOMPARE(c.orderedLayers(), QStringList({"a", "0", "B", "Foto2", "Foto1"}));
  c.addLayer("Nova");
  QCOMPARE(c.orderedLayers().first(), QString("Nova"));  // created later: in front
  // Deleting hides B from the list but its place is remembered, so adding it again below puts it
  // between 0 and the rasters, not in front as happened with Nova.
  QVERIFY(c.deleteLayer("B"));
  QVERIFY(!c.orderedLayers().contains("B"));
  c.addLayer("B");
  QCOMPARE(c.orderedLayers(),
           QStringList({"Nova", "a", "0", "B", "Foto2", "Foto1"}));  // its old place
}

// The move codes as the rows use them are 0 up, 1 down, 2 front and 3 back. The after column lists
// the ordinary layers from front to back, a bar, then the rasters from the last index to the
// first, so both halves read front first.
void TstCanvasLayers::moveLayer_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("move");
  QTest::addColumn<bool>("changed");
  QTest::addColumn<QString>("after");
  QTest::newRow("front up") << "0" << 0 << false << "0 B a | R2 R1 R1";
  QTest::newRow("front to front") << "0" << 2 << false << "0 B a | R2 R1 R1";
  QTest::newRow("last down") << "a" << 1 << false << "0 B a | R2 R1 R1";
  QTest::newRow("last back") << "a" << 3 << false << "0 B a | R2 R1 R1";
  QTest::newRow("down") << "0" << 1 << true << "B 0 a | R2 R1 R1";
  // The back of an ordinary layer is the end of its own group; it does not pass behind the
  // rasters.
  QTest::newRow("back") << "0" << 3 << true << "B a 0 | R2 R1 R1";
  QTest::newRow("unknown") << "Z" << 0 << false << "0 B a | R2 R1 R1";
  // Just the R1 raster nearest the front moves. By index, R1 R1 R2 becomes R1 R2 R1, the same
  // result as moving R2 down in the last row.
  QTest::newRow("raster front") << "R1" << 2 << true << "0 B a | R1 R2 R1";
  QTest::newRow("raster up at end") << "R2" << 0 << false << "0 B a | R2 R1 R1";
  QTest::newRow("raster down") << "R2" << 1 << true << "0 B a | R1 R2 R1";
}

void TstCanvasLayers::moveLayer() {
  QFETCH(QString, name);
  QFETCH(int, move);
  CadCanvas c;
  c.addLayer("B");
  c.addLayer("a");
  // Two rasters on R1 (indices 0 and 1), one on R2 (index 2, the front one).
  c.rasters.push_back(raster("R1"));
  c.rasters.push_back(raster("R1"));
  c.rasters.push_back(raster("R2"));
  c.rasters[0].title = "first";
  c.selectedRasters = {0};
  QTEST(c.moveLayer(name, M(move)), "changed");
  QStringList parts;
  // Keeps the ordinary layers; the raster names start with R and are read from the container
  // below, where a repeated layer shows up twice.
  for (const QString& l : c.orderedLayers())
    if (!l.startsWith('R')) parts << l;
  parts << "|";
  // The condition compares before it decrements, so three rasters give 2, 1, 0 and the unsigned
  // index never wraps inside the body, even with no rasters.
  for (std::size_t i = c.rasters.size(); i-- > 0;) parts << c.rasters.at(i).layer;
  QTEST(parts.join(' '), "after");
  QCOMPARE(c.rasters.at(0).title, QString("first"));  // the earlier R1 raster stays put
  QFETCH(bool, changed);
  // A stored order comes into being when a move changes something; a refused move must leave the
  // automatic order in force. Neither case is an undo step.
  QCOMPARE(c.hasLayerOrder, changed);
  QCOMPARE(c.undoDepth(), 0);
}

void TstCanvasLayers::purgeCandidates() {
  CadCanvas c;
  for (const char* l : {"Vazia", "Atual", "SoImagem", "SoBloco", "Z"}) c.addLayer(l);
  // Atual has no content but must not be reported, because it is the current layer. An image or an
  // info block alone is enough to keep a layer off the list.
  c.setCurrentLayer("Atual");
  c.images.push_back({});
  c.images[0].layer = "SoImagem";
  c.infoBlocks.push_back({});
  c.infoBlocks[0].layer = "SoBloco";
  addLine(c, 0, "Z");
  // A length of 1e-9 still counts as zero, while 2e-9 on the next line does not. This line is a
  // purge candidate itself, yet it keeps Z from being reported as empty.
  c.polylines[0] = {QPointF(0, 0), QPointF(1e-9, 0)};
  addLine(c, 1, "0");
  c.polylines[1] = {QPointF(0, 0), QPointF(2e-9, 0)};
  CadCanvas::TextLabel blank, role;
  blank.text = "   ";
  // This label has no text either, but its infoRole keeps it from counting as an empty text.
  role.infoRole = "imovel";
  c.textLabels.push_back(blank);
  c.textLabels.push_back(role);
  CadCanvas::HatchEntity tiny, two;
  tiny.boundary = {QPointF(0, 0), QPointF(4e-6, 0), QPointF(0, 2e-7)};  // shoelace sum 8e-13
  // Two vertices enclose nothing, so this hatch counts as zero-area however far apart they are.
  two.boundary = {QPointF(0, 0), QPointF(1, 1)};
  c.hatches.push_back(tiny);
  c.hatches.push_back(two);
  const CadCanvas::PurgeReport r = c.purgeCandidates();
  QCOMPARE(r.emptyLayers, QStringList({"Vazia"}));
  QCOMPARE(r.zeroLengthLines, 1);
  QCOMPARE(r.emptyTexts, 1);
  QCOMPARE(r.zeroAreaHatches, 2);
}

void TstCanvasLayers::purgeInOneStep() {
  CadCanvas c;
  c.purge({}, false, true, false);  // nothing to do
  QCOMPARE(c.undoDepth(), 0);
  QVERIFY(!c.modified);
  c.addLayer("Z");
  c.addLayer("Vazia");
  addLine(c, 0, "Z");
  c.polylines[0] = {QPointF(3, 3), QPointF(3, 3)};
  CadCanvas::TextLabel blank;
  c.textLabels.push_back(blank);
  c.selectedObjects = {0};
  // Objects are purged before layers, so Z, held by just the zero-length line, is empty by the
  // time its turn comes. Layer 0 is requested but stays. Objects and layers together make one undo
  // step.
  const CadCanvas::PurgeReport r = c.purge({"Z", "Vazia", "0"}, true, true, true);
  QCOMPARE(r.zeroLengthLines, 1);
  QCOMPARE(r.emptyTexts, 1);
  QCOMPARE(r.emptyLayers, QStringList({"Z", "Vazia"}));  // Z emptied by the object purge
  QVERIFY(c.polylines.empty() && c.polylineLayers.empty() && c.polylineColors.empty() &&
          c.polylineStyles.empty());
  QCOMPARE(c.undoDepth(), 1);
  QVERIFY(c.selectedObjects.empty());
  c.undo();
  QCOMPARE(c.polylines.size(), std::size_t(1));
  QCOMPARE(c.textLabels.size(), std::size_t(1));
  QCOMPARE(c.layerVisible.keys(), QStringList({"0", "Vazia", "Z"}));
  // Removing layers alone is a step too: undo brings back each layer as it was, redo
  // removes it again.
  CadCanvas d;
  d.addLayer("V");
  d.addLayer("W");
  // V gets a state unlike a fresh layer's: hidden, locked, vertices shown. Undo can then be seen
  // to restore each of these, not merely to add the name again.
  d.layerVisible["V"] = false;
  d.layerLocked["V"] = true;
  d.layerVerticesShown.insert("V");
  d.purge({"V"}, true, true, true);
  QCOMPARE(d.layerVisible.keys(), QStringList({"0", "W"}));
  QCOMPARE(d.undoDepth(), 1);
  QVERIFY(d.modified);
  d.undo();
  QCOMPARE(d.layerVisible, (QMap<QString, bool>{{"0", true}, {"V", false}, {"W", true}}));
  QCOMPARE(d.layerLocked.value("V", false), true);
  QCOMPARE(d.layerVerticesShown, QSet<QString>{"V"});
  d.redo();
  QCOMPARE(d.layerVisible.keys(), QStringList({"0", "W"}));
  QVERIFY(!d.layerLocked.contains("V") && d.layerVerticesShown.isEmpty());
  d.undo();
  QCOMPARE(d.layerVisible.keys(), QStringList({"0", "V", "W"}));
}

void TstCanvasLayers::layerStatistics() {
  CadCanvas c;
  CadCanvas::SurveyPoint p;
  p.layer = "P";
  p.x = 100;
  p.y = 200;
  c.surveyPoints.push_back(p);
  // A single point has no extent, so its bounds are widened by 5 on each side: 100 and 200 give a
  // 10 by 10 box from (95, 195).
  QCOMPARE(c.layerBounds("P"), QRectF(95, 195, 10, 10));
  c.tables.push_back({});
  c.tables.push_back({});
  c.tables[0].layer = c.tables[1].layer = "T";
  // Tables count neither as items nor towards the bounds, even though a table does stop
  // deleteLayer.
  QCOMPARE(c.layerItemCount("T"), 0);
  QCOMPARE(c.layerBounds("T"), QRectF(0, 0, 0, 0));
  addLine(c, 3, "L");
  addLine(c, 8, "L");
  QCOMPARE(c.layerItemCount("L"), 2);
  QCOMPARE(c.layerBounds("L"), QRectF(3, 0, 5, 1));
}

void TstCanvasLayers::featureInventory() {
  CadCanvas c;
  c.addLayer("Oculta");
  c.addLayer("Travada");
  c.toggleLayer("Oculta");
  c.toggleLayerLock("Travada");
  addLine(c, 0, "0", Qt::red);
  addLine(c, 1, "Oculta");
  CadCanvas::TextLabel t;
  t.layer = "Travada";
  c.textLabels.push_back(t);
  c.tables.push_back({});
  c.infoBlocks.push_back({});
  c.infoBlocks[0].layer = "0";
  // Starts as true so that the check proves the call wrote false.
  bool fromSel = true;
  std::vector<CadCanvas::FeatureItem> rows = c.featureInventory(&fromSel);
  QVERIFY(!fromSel);
  // Five objects exist but three are listed: the line on the hidden layer and the text on the
  // locked layer are left out.
  QCOMPARE(rows.size(), std::size_t(3));
  QCOMPARE(rows[0].kind, 0);
  QCOMPARE(rows[0].color, QColor(Qt::red));
  QCOMPARE(rows[1].kind, 3);
  QCOMPARE(rows[1].layer, QString("0"));  // a table without layer reports "0"
  QVERIFY(!rows[1].color.isValid());
  QCOMPARE(rows[2].kind, 6);
  // A raster selection alone already switches to selection mode, but it yields no rows. The result
  // is empty and does not fall back to the full list.
  c.selectedRasters = {0};
  rows = c.featureInventory(&fromSel);
  QVERIFY(fromSel);
  QVERIFY(rows.empty());
  c.selectedObjects = {1};
  rows = c.featureInventory();
  QCOMPARE(rows.size(), std::size_t(1));
  QCOMPARE(rows[0].index, 1);
}

QTEST_MAIN(TstCanvasLayers)
#include "tst_canvas_layers.moc"
