// Snapshot undo and redo: depth limit, the twelve parts, redo cleared by a new edit,
// and neighbour entries that keep their perimeter across removals, moves and restores.
#include <QtTest>

#include "canvas/CadCanvas.h"

using V = std::vector<QPointF>;

namespace {
// One distinct value in each of the twelve parts of the snapshot.
void fillAllParts(CadCanvas& c, int n) {
  const double d = n;
  c.polylines.push_back({QPointF(d, 0), QPointF(d, 1)});
  c.polylineColors.push_back(QColor(n, 1, 1));
  c.polylineLayers.push_back(QString("L%1").arg(n));
  c.polylineStyles.push_back({2, d});
  CadCanvas::SurveyPoint p;
  p.name = QString::number(n);
  c.surveyPoints.push_back(p);
  CadCanvas::TableEntity t;
  t.title = QString::number(n);
  c.tables.push_back(t);
  CadCanvas::TextLabel l;
  l.text = QString::number(n);
  c.textLabels.push_back(l);
  CadCanvas::HatchEntity h;
  h.pattern = QString::number(n);
  c.hatches.push_back(h);
  CadCanvas::ImageEntity i;
  i.widthMetres = d;
  c.images.push_back(i);
  CadCanvas::RasterLayer r;
  r.title = QString::number(n);
  r.view = std::make_shared<CadCanvas::RasterView>();
  c.rasters.push_back(r);
  CadCanvas::PropertyInfoBlock b;
  b.imovel = QString::number(n);
  c.infoBlocks.push_back(b);
  c.layerColors.insert(QString("L%1").arg(n), QColor(n, 2, 2));
}

QStringList signature(const CadCanvas& c) {
  QStringList s;
  s << QString::number(c.polylines.size()) << QString::number(c.polylineColors.size())
    << QString::number(c.polylineLayers.size()) << QString::number(c.polylineStyles.size())
    << QString::number(c.surveyPoints.size()) << QString::number(c.tables.size())
    << QString::number(c.textLabels.size()) << QString::number(c.hatches.size())
    << QString::number(c.images.size()) << QString::number(c.rasters.size())
    << QString::number(c.infoBlocks.size()) << QString::number(c.layerColors.size());
  return s;
}
}  // namespace

class TstCanvasUndo : public QObject {
  Q_OBJECT
 private slots:
  void depthLimit();
  void twelveParts();
  void newEditClearsRedo();
  void emptyStacksChangeNothing();
  void restoresCurrentColourAndClearsSelection();
  void layerTableNotInSnapshot();
  void neighboursFollowTheirPerimeter();
  void twelvePartsWholeContent();
  void toolIndicesStayInsideTheirLists();
  void nestedEditsAreOneStep();
};

void TstCanvasUndo::depthLimit() {
  CadCanvas c;
  for (int i = 0; i < 51; ++i) c.addPolylines({V{QPointF(i, 0), QPointF(i, 1)}}, "0", false);
  QCOMPARE(c.undoDepth(), 50);
  for (int i = 0; i < 50; ++i) c.undo();
  QCOMPARE(c.polylines.size(), std::size_t(1));  // the first push was dropped
  c.modified = false;
  c.undo();  // the stack is exhausted: no change
  QVERIFY(!c.modified);
  QCOMPARE(c.polylines.size(), std::size_t(1));
  QCOMPARE(c.redoDepth(), 50);
}

void TstCanvasUndo::twelveParts() {
  CadCanvas c;
  fillAllParts(c, 1);
  const QStringList one = signature(c);
  const auto cache = c.rasters[0].view;
  c.pushUndo();
  fillAllParts(c, 2);
  const QStringList two = signature(c);
  QVERIFY(one != two);
  for (int k = 0; k < one.size(); ++k)
    QVERIFY2(one[k] != two[k], qPrintable(QString("part %1").arg(k)));
  c.undo();
  QCOMPARE(signature(c), one);
  QCOMPARE(c.rasters[0].view.get(), cache.get());  // the render cache is shared, not copied
  c.redo();
  QCOMPARE(signature(c), two);
  QCOMPARE(c.polylineStyles[1].weightMm, 2.0);
  QCOMPARE(c.layerColors.value("L2"), QColor(2, 2, 2));
}

void TstCanvasUndo::newEditClearsRedo() {
  CadCanvas c;
  c.addPolylines({V{QPointF(0, 0), QPointF(1, 1)}}, "0", false);
  c.addPolylines({V{QPointF(0, 0), QPointF(2, 2)}}, "0", false);
  c.undo();
  QCOMPARE(c.redoDepth(), 1);
  c.addPolylines({V{QPointF(0, 0), QPointF(3, 3)}}, "0", false);
  QCOMPARE(c.redoDepth(), 0);
  const std::size_t n = c.polylines.size();
  c.redo();
  QCOMPARE(c.polylines.size(), n);
}

// Nothing to undo or redo is no change: the drawing stays unmodified (and a modified one
// stays modified).
void TstCanvasUndo::emptyStacksChangeNothing() {
  CadCanvas c;
  int calls = 0;
  c.selectionChangedCallback = [&] { ++calls; };
  c.undo();
  QVERIFY(!c.modified);
  c.redo();
  QVERIFY(!c.modified);
  c.modified = true;
  c.undo();
  c.redo();
  QVERIFY(c.modified);
  QCOMPARE(calls, 0);
}

void TstCanvasUndo::restoresCurrentColourAndClearsSelection() {
  CadCanvas c;
  c.setLayerColor("0", QColor("#ff0000"));
  c.addPolylines({V{QPointF(0, 0), QPointF(1, 1)}}, "0", false);
  c.recolorLayer("0", QColor("#0000ff"));
  QCOMPARE(c.currentColor, QColor("#0000ff"));
  c.selectedObjects.insert(0);
  c.selectedRasters.insert(0);
  int calls = 0;
  c.selectionChangedCallback = [&] { ++calls; };
  c.undo();
  QCOMPARE(c.currentColor, QColor("#ff0000"));
  QCOMPARE(c.polylineColors[0], QColor("#ff0000"));
  QVERIFY(c.selectedObjects.empty() && c.selectedRasters.empty());
  QCOMPARE(calls, 1);
}

void TstCanvasUndo::layerTableNotInSnapshot() {
  CadCanvas c;
  c.pushUndo();
  c.addLayer("Nova");
  c.setLayerColor("Nova", Qt::green);
  c.setCurrentLayer("Nova");
  c.undo();
  QVERIFY(c.layerVisible.contains("Nova"));
  QCOMPARE(c.layerColor("Nova"), QColor("#d7dde5"));
  QCOMPARE(c.currentColor, QColor(Qt::green));  // no entry: left as it was
}

void TstCanvasUndo::neighboursFollowTheirPerimeter() {
  CadCanvas c;
  std::vector<std::vector<QPointF>> six;
  for (int i = 0; i < 6; ++i)
    six.push_back(V{QPointF(i, 0), QPointF(i, 1), QPointF(i + 1, 1), QPointF(i, 0)});
  c.addPolylines(six, "0", false);
  auto entry = [](int idx) {
    CadCanvas::ConfrontanteEntry e;
    e.perimeterObjectIndex = idx;
    return e;
  };
  c.confrontantes = {entry(3), entry(4), entry(5), entry(1)};
  // Purge removes polyline 3 (made zero-length): later ones move down, its own gets -1.
  c.polylines[3] = {QPointF(7, 7), QPointF(7, 7)};
  c.purge({}, true, false, false);
  QCOMPARE(c.confrontantes[0].perimeterObjectIndex, -1);
  QCOMPARE(c.confrontantes[1].perimeterObjectIndex, 3);
  QCOMPARE(c.confrontantes[2].perimeterObjectIndex, 4);
  QCOMPARE(c.confrontantes[3].perimeterObjectIndex, 1);
  // Undo brings the polyline back: the entries follow their polylines again.
  c.undo();
  QCOMPARE(c.polylines.size(), std::size_t(6));
  QCOMPARE(c.confrontantes[1].perimeterObjectIndex, 4);
  QCOMPARE(c.confrontantes[2].perimeterObjectIndex, 5);
  QCOMPARE(c.confrontantes[3].perimeterObjectIndex, 1);
  // Draw order: polyline 1 to the front keeps its entry on it.
  c.selectedObjects = {1};
  c.bringSelectionToFront();
  QCOMPARE(c.confrontantes[3].perimeterObjectIndex, 5);
  QCOMPARE(c.confrontantes[1].perimeterObjectIndex, 3);
  QCOMPARE(c.polylines[std::size_t(c.confrontantes[3].perimeterObjectIndex)].first(),
           QPointF(1, 0));
  c.undo();
  QCOMPARE(c.confrontantes[3].perimeterObjectIndex, 1);
  // Force-deleting the layer of a perimeter detaches its entries.
  c.addLayer("P");
  c.polylineLayers[2] = "P";
  c.confrontantes = {entry(2), entry(4)};
  QVERIFY(c.forceDeleteLayer("P"));
  QCOMPARE(c.confrontantes[0].perimeterObjectIndex, -1);
  QCOMPARE(c.confrontantes[1].perimeterObjectIndex, 3);
  // A colour list shorter than the polylines: the vertex lists still move, so do the entries.
  CadCanvas s;
  s.addPolylines({six[0], six[1], six[2]}, "0", false);
  s.polylineColors.pop_back();
  s.confrontantes = {entry(0), entry(2)};
  s.selectedObjects = {0};
  s.bringSelectionToFront();
  QVERIFY(s.confrontantes[0].perimeterObjectIndex >= 0 &&
          s.confrontantes[1].perimeterObjectIndex >= 0);
  QCOMPARE(s.polylines[std::size_t(s.confrontantes[0].perimeterObjectIndex)].first(),
           QPointF(0, 0));
  QCOMPARE(s.polylines[std::size_t(s.confrontantes[1].perimeterObjectIndex)].first(),
           QPointF(2, 0));
}

namespace {
// Changes the content of every part without changing any size.
void changeAllParts(CadCanvas& c) {
  c.polylines[0][1] = QPointF(9, 9);
  c.polylineColors[0] = QColor(9, 9, 9);
  c.polylineLayers[0] = "L9";
  c.polylineStyles[0].weightMm = 0.9;
  c.surveyPoints[0].name = "nove";
  c.surveyPoints[0].x = 9;
  c.tables[0].title = "nove";
  c.tables[0].rows = {{"9"}};
  c.textLabels[0].text = "nove";
  c.hatches[0].pattern = "nove";
  c.hatches[0].boundary = {QPointF(0, 0), QPointF(9, 0), QPointF(9, 9)};
  QImage im(3, 2, QImage::Format_ARGB32);
  im.fill(qRgba(9, 90, 180, 255));
  c.images[0].pixmap = QPixmap::fromImage(im);
  c.rasters[0].title = "nove";
  c.rasters[0].opacity = 0.9;
  c.infoBlocks[0].imovel = "nove";
  c.layerColors.insert("L1", QColor(9, 9, 9));
}

QByteArray imageBytes(const CadCanvas& c) {
  QByteArray out;
  for (const auto& i : c.images) {
    const QImage im = i.pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    out += QByteArray(reinterpret_cast<const char*>(im.constBits()), int(im.sizeInBytes()));
  }
  return out;
}
}  // namespace

// Undo and redo give back exactly the content of each part, not only its size: the
// whole document as the drawing file writes it, and the images' pixels.
void TstCanvasUndo::twelvePartsWholeContent() {
  CadCanvas c;
  fillAllParts(c, 1);
  QImage im(4, 3, QImage::Format_ARGB32);
  im.fill(qRgba(200, 10, 20, 255));
  c.images[0].pixmap = QPixmap::fromImage(im);
  const QJsonObject before = c.documentToJson(QString());
  const QByteArray pixelsBefore = imageBytes(c);
  const auto coloursBefore = c.layerColors;
  const QStringList sizes = signature(c);
  c.pushUndo();
  changeAllParts(c);
  const QJsonObject after = c.documentToJson(QString());
  const QByteArray pixelsAfter = imageBytes(c);
  const auto coloursAfter = c.layerColors;
  QCOMPARE(signature(c), sizes);  // sizes alone cannot tell the two apart
  // Every entity key the edit touched differs, so a restore of any one part shows.
  for (const char* key : {"polylines", "points", "tables", "textLabels", "hatches", "images",
                          "rasters", "infoBlocks"})
    QVERIFY2(before.value(key) != after.value(key), key);
  QVERIFY(pixelsBefore != pixelsAfter);
  QVERIFY(coloursBefore != coloursAfter);
  c.undo();
  QCOMPARE(c.documentToJson(QString()), before);
  QCOMPARE(imageBytes(c), pixelsBefore);
  QCOMPARE(c.layerColors, coloursBefore);
  c.redo();
  QCOMPARE(c.documentToJson(QString()), after);
  QCOMPARE(imageBytes(c), pixelsAfter);
  QCOMPARE(c.layerColors, coloursAfter);
}

// A running tool's index into a list that undo shortens names nothing afterwards, and one
// into a list undo leaves as long stays.
void TstCanvasUndo::toolIndicesStayInsideTheirLists() {
  CadCanvas c;
  c.addPolylines({V{QPointF(0, 0), QPointF(1, 1)}}, "0", false);
  CadCanvas::SurveyPoint p;
  c.addSurveyPoints({p, p});
  CadCanvas::TextLabel l;
  c.addTextLabels({l, l});
  c.addPolylines({V{QPointF(5, 0), QPointF(6, 1)}}, "0", false);
  c.matchPointSourceIndex = 1;
  c.matchObjectTextIndex = 1;
  c.offsetObject = 1;
  c.undo();  // the second polyline goes
  QCOMPARE(c.offsetObject, -1);
  QCOMPARE(c.matchObjectTextIndex, 1);
  c.undo();  // the labels go
  QCOMPARE(c.matchObjectTextIndex, -1);
  QCOMPARE(c.matchPointSourceIndex, 1);
  c.undo();  // the points go
  QCOMPARE(c.matchPointSourceIndex, -1);
  c.redo();
  QCOMPARE(c.matchPointSourceIndex, -1);
  QCOMPARE(int(c.surveyPoints.size()), 2);
}

// An edit made inside another (an import adding its lines, then its points) is one step,
// and the drawing is marked and reported once, when the outer edit ends.
void TstCanvasUndo::nestedEditsAreOneStep() {
  CadCanvas c;
  int reports = 0;
  c.documentEditedCallback = [&] { ++reports; };
  c.edit([&] {
    c.addPolylines({V{QPointF(0, 0), QPointF(1, 1)}}, "0", false);
    QCOMPARE(reports, 0);
    CadCanvas::SurveyPoint p;
    p.name = QStringLiteral("P1");
    c.surveyPoints.push_back(p);
  });
  QCOMPARE(reports, 1);
  QCOMPARE(c.undoDepth(), 1);
  QVERIFY(c.modified);
  c.undo();
  QCOMPARE(int(c.polylines.size()), 0);
  QCOMPARE(int(c.surveyPoints.size()), 0);
  c.redo();
  QCOMPARE(int(c.polylines.size()), 1);
  QCOMPARE(c.surveyPoints.at(0).name, QStringLiteral("P1"));
}

QTEST_MAIN(TstCanvasUndo)
#include "tst_canvas_undo.moc"
