// The drawing's defaults, its records and the basic entity operations.
#include <QtTest>

#include "canvas/CadCanvas.h"

using V = std::vector<QPointF>;

// The tests act on a CadCanvas through its public methods and read the result back from its public
// fields, with undoDepth() and modified showing whether a call counted as an edit. Each test that
// needs a canvas builds its own, so nothing carries over between slots. A slot ending in _data
// fills a table, and the slot of the same name then runs once per row.
class TstCanvasModel : public QObject {
  Q_OBJECT
 private slots:
  void newCanvasDefaults();
  void recordDefaults();
  void rasterCopySharesCache();
  void tableWorldBounds();
  void addPolylines();
  void addOtherKinds();
  void addLayerPolygons();
  void addImage();
  void updatesAndRemovals();
  void pointStyle_data();
  void pointStyle();
  void recentColors();
  void selectionColourAndStyle();
  void queries();
  void objectIndexForGeometry_data();
  void objectIndexForGeometry();
  void selectionReportedFromPaint();
};

void TstCanvasModel::newCanvasDefaults() {
  CadCanvas c;
  QCOMPARE(c.layerVisible.size(), 1);
  QCOMPARE(c.layerVisible.value("0"), true);
  QVERIFY(c.layerColors.isEmpty());
  // layerColors is empty, so this colour is a fallback from layerColor() and not a stored entry.
  QCOMPARE(c.layerColor("0"), QColor("#d7dde5"));
  QCOMPARE(c.currentLayer, QString("0"));
  QCOMPARE(c.currentColor, QColor("#d7dde5"));
  QVERIFY(c.polylines.empty() && c.surveyPoints.empty() && c.tables.empty() &&
          c.textLabels.empty() && c.hatches.empty() && c.images.empty() && c.rasters.empty() &&
          c.infoBlocks.empty());
  QCOMPARE(c.modified, false);
  QCOMPARE(c.fusoUtm, 0);
  QCOMPARE(c.currentLineStyle.type, 1);
  QCOMPARE(c.currentLineStyle.weightMm, 0.25);
  QVERIFY(c.filePath.isEmpty());
  QCOMPARE(c.viewScale, 1.0);
  QCOMPARE(c.panX, 0.0);
  QCOMPARE(c.pixelsPerMm, 3.78);
  QCOMPARE(c.toolMode, 0);
  QCOMPARE(c.pointMarkerSize, 1.0);
  QCOMPARE(c.pointTextHeight, 2.0);
  QCOMPARE(c.objectName(), QString("cadCanvas"));
  QCOMPARE(c.focusPolicy(), Qt::StrongFocus);
  QVERIFY(c.testAttribute(Qt::WA_MouseTracking));
  QCOMPARE(c.cursor().shape(), Qt::BlankCursor);
  QCOMPARE(c.undoDepth(), 0);
  // Qt's default QSizeF is also (-1, -1) and counts as invalid, so a size of zero stays distinct
  // from no size.
  QCOMPARE(c.pointPickGhostSize, QSizeF(-1, -1));
  // Joining with && needs all three flags on, and the || below needs both of the others off.
  QCOMPARE(c.matchObjectFlags.color && c.matchObjectFlags.weight && c.matchObjectFlags.layer, true);
  QCOMPARE(c.matchObjectFlags.lineType || c.matchObjectFlags.textHeight, false);
  QCOMPARE(c.pendingTable.rowHeight, 3.6);
}

// The layer default differs by record: survey points and tables start with an empty name, text
// labels and hatches with "0". Code that builds one of the first two has to set the layer itself.
void TstCanvasModel::recordDefaults() {
  QVERIFY(CadCanvas::SurveyPoint().layer.isEmpty());
  QCOMPARE(CadCanvas::SurveyPoint().labelSpacing, 0.01);
  QCOMPARE(CadCanvas::TextLabel().layer, QString("0"));
  QCOMPARE(CadCanvas::HatchEntity().layer, QString("0"));
  QVERIFY(CadCanvas::TableEntity().layer.isEmpty());
  // A const object without an initializer compiles only if its type sets every member itself, so
  // the opacity read below is a defined value.
  const CadCanvas::RasterLayer r;
  QCOMPARE(r.opacity, 0.0);
  QVERIFY(!r.view);
  const CadCanvas::ConfrontanteEntry e;
  QCOMPARE(e.perimeterObjectIndex, -1);
  QCOMPARE(e.vertexStart, 1);
  QCOMPARE(e.vertexEnd, 1);
  QVERIFY(e.mostrarProprietarioNoMapa);
  QVERIFY(!e.labelDefinido);
  QVERIFY(!CadCanvas::ClipboardPolyline().color.isValid());
}

void TstCanvasModel::rasterCopySharesCache() {
  CadCanvas::RasterLayer a;
  a.opacity = 0.5;
  a.view = std::make_shared<CadCanvas::RasterView>();
  CadCanvas::RasterLayer b = a;
  b.opacity = 0.9;
  QCOMPARE(a.opacity, 0.5);
  // Comparing addresses proves that one RasterView is shared; an equal but separate copy would
  // fail. The opacity above belongs to each copy.
  QCOMPARE(a.view.get(), b.view.get());
}

void TstCanvasModel::tableWorldBounds() {
  CadCanvas c;
  CadCanvas::TableEntity t;
  t.originX = 10;
  t.originY = 100;
  t.rowHeight = 2;
  t.columnWidths = {3, 4};
  t.footerLabelWidth = 5;
  t.footerValueWidth = 6;
  t.rows = {{"a", "b"}, {"c", "d"}};
  t.title = "T";
  t.groups = {{"g", 2}};
  t.footer = {{"x", {}}, {"y", {"1", "2", "3"}}};
  // width max(11, 7); height (1+2)*2 + 2.5 + 2 + 1*2 + 3*2 = 18.5, hanging below the origin
  QCOMPARE(c.tableWorldBounds(t), QRectF(10, 81.5, 11, 18.5));
}

void TstCanvasModel::addPolylines() {
  CadCanvas c;
  c.addPolylines({}, "x", false);
  QCOMPARE(c.undoDepth(), 0);
  QVERIFY(!c.modified);
  // A list that is not empty costs an undo step even when nothing in it is kept: a single vertex
  // makes no polyline. The empty list above costs none.
  c.addPolylines({V{QPointF(1, 1)}}, "  ", false);
  QCOMPARE(c.undoDepth(), 1);
  QVERIFY(c.polylines.empty());
  // The layer name is trimmed and the one-vertex entry dropped. The new layer gets a visibility
  // entry but no colour entry.
  c.addPolylines({V{QPointF(0, 0), QPointF(1, 0)}, V{QPointF(5, 5)}}, " Lotes ", false);
  QCOMPARE(c.polylines.size(), std::size_t(1));
  QCOMPARE(c.polylineLayers[0], QString("Lotes"));
  QVERIFY(c.layerVisible.contains("Lotes"));
  QVERIFY(!c.layerColors.contains("Lotes"));
  // Layers, colours and styles sit in vectors parallel to polylines: index i must mean the same
  // object in all of them, so they have to grow together.
  QCOMPARE(c.polylineColors.size(), c.polylines.size());
  QCOMPARE(c.polylineStyles.size(), c.polylines.size());
  QCOMPARE(c.viewScale, 1.0);  // no zoom asked
  QVERIFY(c.modified);
  // Imported objects keep their colour, even an invalid one, and their own layer.
  c.addImportedObjects({{{QPointF(0, 0), QPointF(2, 2)}, QColor(), "", 3}}, false);
  // An empty layer name is the exception and becomes "0". The object lands at index 1, behind the
  // polyline added before it.
  QCOMPARE(c.polylineLayers[1], QString("0"));
  QVERIFY(!c.polylineColors[1].isValid());
  QCOMPARE(c.polylineStyles[1].type, 3);
}

void TstCanvasModel::addOtherKinds() {
  CadCanvas c;
  c.resize(800, 600);
  CadCanvas::TextLabel t;
  t.layer = "";
  t.x = 500000;
  t.y = 7000000;
  c.addTextLabels({t});
  QCOMPARE(c.textLabels[0].layer, QString("0"));
  QVERIFY(c.viewScale != 1.0 || c.panX != 0);  // zoomed to the label
  CadCanvas::SurveyPoint p;
  p.layer = "";
  c.addSurveyPoints({p});
  // Text labels turn an empty layer into "0"; survey points do not, so the empty name itself
  // becomes a key.
  QVERIFY(c.layerVisible.contains(""));  // kept as given
  CadCanvas::HatchEntity h2, h3;
  h2.boundary = {QPointF(0, 0), QPointF(1, 0)};
  h3.boundary = {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1)};
  h3.layer = " H ";
  // The earlier adds have pushed steps of their own, so the count is relative. The two hatches
  // share one step, although h2 is dropped for having only two vertices.
  const int depth = c.undoDepth();
  c.addHatches({h2, h3}, false);
  QCOMPARE(c.undoDepth(), depth + 1);
  QCOMPARE(c.hatches.size(), std::size_t(1));
  QCOMPARE(c.hatches[0].layer, QString("H"));
}

void TstCanvasModel::addLayerPolygons() {
  CadCanvas c;
  QVERIFY(c.addLayerPolygons({}, "A", {}, "").empty());
  QCOMPARE(c.undoDepth(), 0);
  c.setLayerColor("Areas", QColor("#112233"));
  // No label 4 exists; the entry only shows that the call clears the other selections.
  c.selectedTextLabels.insert(4);
  const std::vector<int> idx =
      c.addLayerPolygons({V{QPointF(0, 0), QPointF(1, 0), QPointF(1, 1)},
                          V{QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 0)},
                          V{QPointF(0, 0), QPointF(1, 0)}},
                         "Areas", {V{QPointF(5, 5), QPointF(6, 6)}}, "  ");
  // The indices cover only the polygons that were kept. The two-vertex one is dropped, and the
  // extra line, stored at index 2, is not reported.
  QCOMPARE(idx, (std::vector<int>{0, 1}));
  QCOMPARE(c.polylines[0].size(), qsizetype(4));  // closed by repeating the first vertex
  QCOMPARE(c.polylines[1].size(), qsizetype(4));  // already closed
  QCOMPARE(c.polylines.size(), std::size_t(3));
  QCOMPARE(c.polylineLayers[2], QString("Areas"));  // lines without a layer go to the polygon layer
  QCOMPARE(c.polylineColors[0], QColor("#112233"));
  // The new polygons replace the selection; the line added with them stays unselected.
  QCOMPARE(c.selectedObjects, (std::set<int>{0, 1}));
  QVERIFY(c.selectedTextLabels.empty());
}

void TstCanvasModel::addImage() {
  CadCanvas c;
  QPixmap pm(4, 2);
  pm.fill(Qt::red);
  // A zero in the third argument rejects the image, as does the null pixmap below, and neither
  // leaves an undo step.
  c.addImage(pm, QPointF(1, 2), 0, 5);
  QVERIFY(c.images.empty());
  c.addImage(QPixmap(), QPointF(1, 2), 10, 5);
  QVERIFY(c.images.empty());
  QCOMPARE(c.undoDepth(), 0);
  QString said;
  // Texts are appended, so the comparison at the end also fails if a second message is written or
  // if toggleLayer() writes one.
  c.textCallback = [&](const QString& s) { said += s; };
  c.toggleLayer("0");  // current layer hidden: the image switches it on
  // A negative height does not reject the image; it is stored as 0.
  c.addImage(pm, QPointF(1, 2), 10, -3);
  QCOMPARE(c.images.size(), std::size_t(1));
  QCOMPARE(c.images[0].heightMetres, 0.0);
  QCOMPARE(c.images[0].layer, QString("0"));
  QVERIFY(c.isLayerVisible("0"));
  QCOMPARE(
      said,
      QString("A camada atual \"0\" estava desligada — foi ligada para o desenho novo aparecer"));
}

void TstCanvasModel::updatesAndRemovals() {
  CadCanvas c;
  CadCanvas::SurveyPoint p;
  p.layer = "P";
  c.addSurveyPoints({p});
  const int depth = c.undoDepth();
  // These calls all use an index that does not exist: 5 with one point, -1, or 0 in an empty list.
  // They must change nothing and push no undo step.
  c.updateSurveyPoint(5, p);
  c.updateTextLabel(-1, {});
  c.updateHatch(0, "X", 1, Qt::red, false);
  c.removeTextLabel(0);
  QVERIFY(!c.setObjectGeometry(0, {QPointF(0, 0), QPointF(1, 1)}));
  QCOMPARE(c.undoDepth(), depth);
  CadCanvas::SurveyPoint q;
  q.layer = " NewLayer ";
  // An update stores the layer name untrimmed and adds no layer, unlike addPolylines().
  c.updateSurveyPoint(0, q);
  QCOMPARE(c.surveyPoints[0].layer, QString(" NewLayer "));
  QVERIFY(!c.layerVisible.contains(" NewLayer "));  // not entered
  CadCanvas::HatchEntity h;
  h.boundary = {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1)};
  c.addHatches({h}, false);
  // The scale of 0 is raised to the minimum of 0.001, and the colour goes to the front of the
  // recent ones.
  c.updateHatch(0, "SOLIDO", 0, QColor("#00ff00"), false);
  QCOMPARE(c.hatches[0].scale, 0.001);
  QCOMPARE(c.recentColors.value(0), QColor("#00ff00"));
  c.selectedHatches.insert(0);
  // With true as the last argument the hatch is deleted and the other values do not matter. Its
  // index must leave the selection too, or it would point at nothing or at a later hatch.
  c.updateHatch(0, "", 1, Qt::red, true);
  QVERIFY(c.hatches.empty());
  QVERIFY(c.selectedHatches.empty());
  CadCanvas::TextLabel a, b;
  a.text = "a";
  b.text = "b";
  c.addTextLabels({a, b});
  // Indices are positions, not lasting ids: after the removal "b" moves from 1 to 0.
  c.removeTextLabel(0);
  QCOMPARE(c.textLabels[0].text, QString("b"));
  c.addPolylines({V{QPointF(0, 0), QPointF(1, 0)}}, "L", false);
  // Fewer than two vertices are refused with false. An accepted geometry replaces the points and
  // leaves the layer as it was.
  QVERIFY(!c.setObjectGeometry(0, {QPointF(0, 0)}));
  QVERIFY(c.setObjectGeometry(0, {QPointF(0, 0), QPointF(9, 9)}));
  QCOMPARE(c.polylines[0].last(), QPointF(9, 9));
  QCOMPARE(c.polylineLayers[0], QString("L"));
}

// A negative input leaves that value alone, so the wanted number is then the default of a fresh
// point: 0.1, 0.1 or 0.01. A marker of 0 is raised to 0.001, but a spacing of 0 is kept. Three
// negatives push no undo step.
void TstCanvasModel::pointStyle_data() {
  QTest::addColumn<double>("marker");
  QTest::addColumn<double>("text");
  QTest::addColumn<double>("spacing");
  QTest::addColumn<double>("wantMarker");
  QTest::addColumn<double>("wantText");
  QTest::addColumn<double>("wantSpacing");
  QTest::addColumn<bool>("pushes");
  QTest::newRow("only spacing") << -1.0 << -1.0 << 0.5 << 0.1 << 0.1 << 0.5 << true;
  QTest::newRow("marker zero") << 0.0 << -1.0 << -1.0 << 0.001 << 0.1 << 0.01 << true;
  QTest::newRow("nothing") << -1.0 << -1.0 << -1.0 << 0.1 << 0.1 << 0.01 << false;
  QTest::newRow("all") << 2.0 << 3.0 << 0.0 << 2.0 << 3.0 << 0.0 << true;
}

void TstCanvasModel::pointStyle() {
  QFETCH(double, marker);
  QFETCH(double, text);
  QFETCH(double, spacing);
  CadCanvas c;
  c.addSurveyPoints({CadCanvas::SurveyPoint(), CadCanvas::SurveyPoint()});
  const int depth = c.undoDepth();
  c.setSurveyPointStyle(marker, text, spacing);
  QFETCH(bool, pushes);
  // Both points change under a single undo step.
  QCOMPARE(c.undoDepth(), depth + (pushes ? 1 : 0));
  for (const auto& p : std::as_const(c.surveyPoints)) {
    QTEST(p.markerSize, "wantMarker");
    QTEST(p.textHeight, "wantText");
    QTEST(p.labelSpacing, "wantSpacing");
  }
  // Without points the call still sets the canvas's own marker size and text height, but there is
  // nothing to undo.
  CadCanvas empty;
  empty.setSurveyPointStyle(0, 5, -1);
  QCOMPARE(empty.pointMarkerSize, 0.001);
  QCOMPARE(empty.pointTextHeight, 5.0);
  QCOMPARE(empty.undoDepth(), 0);
}

void TstCanvasModel::recentColors() {
  CadCanvas c;
  // The newest colour goes first, so the list now runs from 11 down to 0 and 9 is third.
  for (int i = 0; i < 12; ++i) c.addRecentColor(QColor(i, 0, 0));
  c.addRecentColor(QColor(9, 0, 0));  // third: moves to the front, no duplicate
  QCOMPARE(c.recentColors.size(), qsizetype(12));
  QCOMPARE(c.recentColors.first(), QColor(9, 0, 0));
  QCOMPARE(c.recentColors.count(QColor(9, 0, 0)), qsizetype(1));
  // The list holds at most 12 colours, so a thirteenth pushes out the last one.
  c.addRecentColor(QColor(0, 0, 200));
  QCOMPARE(c.recentColors.size(), qsizetype(12));
  QVERIFY(!c.recentColors.contains(QColor(0, 0, 0)));  // the oldest went
  QVERIFY(!c.modified);
}

void TstCanvasModel::selectionColourAndStyle() {
  CadCanvas c;
  c.addPolylines({V{QPointF(0, 0), QPointF(1, 0)}}, "0", false);
  // Pushing straight into the vector bypasses the canvas methods, so no undo step is added.
  c.tables.push_back({});
  c.selectedTables.insert(0);
  const int depth = c.undoDepth();
  c.setSelectedColor(Qt::red);  // only a table: nothing
  QCOMPARE(c.undoDepth(), depth);
  c.selectedObjects = {0, 7};  // a stale index is skipped
  c.setSelectedColor(Qt::blue);
  QCOMPARE(c.polylineColors[0], QColor(Qt::blue));
  // The size is still 1: index 7 did not make the colour vector grow.
  QCOMPARE(c.polylineColors.size(), std::size_t(1));
  c.setSelectedLineStyle({4, 0.5});
  QCOMPARE(c.polylineStyles[0].type, 4);
}

void TstCanvasModel::queries() {
  CadCanvas c;
  // The canvas is empty. Reading an index that does not exist, even a negative one, gives a
  // default record instead of failing.
  QCOMPARE(c.surveyPoint(0).markerSize, 0.1);
  QCOMPARE(c.textLabel(-3).layer, QString("0"));
  QVERIFY(c.objectGeometry(0).isEmpty());
  QCOMPARE(c.objectLayer(2), QString("0"));
  QVERIFY(!c.hasMovableSelection());
  // There is no info block 0; the answer depends on the selection set alone.
  c.selectedInfoBlocks.insert(0);
  QVERIFY(c.hasMovableSelection());
}

// Coordinates match within a relative tolerance that lies between these rows. At x = 500000 they
// shift it by 0.00000005 and 0.000005.
void TstCanvasModel::objectIndexForGeometry_data() {
  QTest::addColumn<double>("delta");
  QTest::addColumn<int>("expected");
  QTest::newRow("one part in 1e13") << 1e-13 << 1;
  QTest::newRow("one part in 1e11") << 1e-11 << -1;
}

void TstCanvasModel::objectIndexForGeometry() {
  QFETCH(double, delta);
  CadCanvas c;
  c.addPolylines(
      {V{QPointF(1, 1), QPointF(2, 2)}, V{QPointF(500000, 7000000), QPointF(500010, 7000010)}}, "0",
      false);
  // Only the first x is shifted. The match sits at index 1, so a hit cannot be confused with a
  // default of 0; a miss gives -1.
  const CadCanvas::Vertices q{QPointF(500000 * (1 + delta), 7000000), QPointF(500010, 7000010)};
  QTEST(c.objectIndexForGeometry(q), "expected");
}

void TstCanvasModel::selectionReportedFromPaint() {
  CadCanvas c;
  int calls = 0;
  c.selectionChangedCallback = [&] { ++calls; };
  // A selection made and undone between two reports equals the last reported one, so the callback
  // stays quiet.
  c.selectedObjects.insert(0);
  c.selectedObjects.clear();
  c.reportSelectionIfChanged();
  QCOMPARE(calls, 0);
  c.selectedTextLabels.insert(2);
  c.resize(50, 50);
  c.show();
  QVERIFY(QTest::qWaitForWindowExposed(&c));
  // repaint() paints at once, without waiting for the event loop. Whether the first paint or this
  // one reports the change, the callback must have run exactly once.
  c.repaint();
  QCOMPARE(calls, 1);
  c.repaint();
  QCOMPARE(calls, 1);
  c.selectedRasters.insert(0);  // rasters take no part
  c.reportSelectionIfChanged();
  QCOMPARE(calls, 1);
}

QTEST_MAIN(TstCanvasModel)
#include "tst_canvas_model.moc"
