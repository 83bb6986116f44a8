// The frame of every paint: background, pass order and the selection report that
// ends it. The entity passes live in the ScenePasses sources.
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include "canvas/CadCanvas.h"
#include "canvas/SceneFrameCache.h"
#include "canvas/ScenePasses.h"

void CadCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (scenePainter == ScenePainter::Reference) {
    paintScene(p);
    p.end();
    return;
  }
  const qreal dpr = devicePixelRatioF();
  const QSize px = (QSizeF(size()) * dpr).toSize();
  if (sceneFrame_.size() != px || sceneFrame_.devicePixelRatio() != dpr) {
    sceneFrame_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    sceneFrame_.setDevicePixelRatio(dpr);
  }
  if (sceneFrame_.isNull()) {  // no memory for the frame: straight on the widget
    paintScene(p);
    p.end();
    return;
  }
  frameCache_->paintFrame(sceneFrame_);
  p.drawImage(QPointF(0, 0), sceneFrame_);
  p.end();
}

bool ScenePasses::layerShown(const CadCanvas& c, const QString& layer) {
  auto it = c.layerVisible.constFind(layer);
  return it == c.layerVisible.constEnd() || it.value();
}

QRectF ScenePasses::paintableRect(const CadCanvas& c, const QPainter& p) {
  const QRectF all(c.rect());
  if (!p.hasClipping() || !p.transform().isIdentity() || !p.deviceTransform().isIdentity())
    return all;
  return all.intersected(p.clipBoundingRect());
}

void CadCanvas::paintScene(QPainter& p) {
  paintSceneWorld(p);
  paintSceneOverlays(p);
}

// The overlays start from the state the world passes start from, whichever painter
// they land on.
void CadCanvas::paintSceneWorld(QPainter& p) {
  p.save();
  // 1. background
  const bool white = printRendering || viewAppearance().whiteBackground;
  p.fillRect(rect(), white ? Qt::white : Qt::black);
  // 2. default pen
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPen defaultPen(QBrush(paintedColor(QColor(0xd7, 0xdd, 0xe5))), 0, Qt::SolidLine,
                        Qt::SquareCap, Qt::BevelJoin);
  p.setPen(defaultPen);
  // 3. The snapped cursor serves only the tools' previews and the cursor marker,
  // which take it from the snapping themselves.
  // 4. rasters behind the drawing
  for (std::size_t i = 0; i < rasters.size(); ++i) {
    const RasterLayer& r = rasters.at(i);
    if (r.frente || r.missing || !ScenePasses::layerShown(*this, r.layer)) continue;
    paintRaster(p, rasters[i]);
  }
  // 5.-8.
  ScenePasses::images(*this, p);
  ScenePasses::hatches(*this, p);
  p.setPen(defaultPen);
  if (scenePainter == ScenePainter::Reference)
    ScenePasses::polylines(*this, p);
  else
    ScenePasses::polylinesFast(*this, p);
  ScenePasses::tables(*this, p);
  // 9.
  paintToolStage(p, ToolPaintStage::PlacementMoveCopy);
  // 10.
  ScenePasses::subdivisionAndLots(*this, p);
  // 11.
  paintToolStage(p, ToolPaintStage::ScaleBrushRotatePaste);
  // 12.
  ScenePasses::surveyPoints(*this, p);
  // 13. rasters in front
  for (std::size_t i = 0; i < rasters.size(); ++i) {
    const RasterLayer& r = rasters.at(i);
    if (!r.frente || r.missing || !ScenePasses::layerShown(*this, r.layer)) continue;
    paintRaster(p, rasters[i]);
  }
  // 14.-16.
  ScenePasses::markedPoints(*this, p);
  ScenePasses::surveyPointAndInfoBlockMarks(*this, p);
  ScenePasses::textLabels(*this, p);
  // 17.
  paintToolStage(p, ToolPaintStage::RoadReferences);
  // 18.
  if (!printRendering) ScenePasses::vertexDisplay(*this, p);
  p.restore();
}

void CadCanvas::paintSceneOverlays(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QBrush(paintedColor(QColor(0xd7, 0xdd, 0xe5))), 0, Qt::SolidLine, Qt::SquareCap,
                Qt::BevelJoin));
  ScenePasses::previewPolylines(*this, p);
  // 19.
  paintToolStage(p, ToolPaintStage::DrawingTools);
  paintToolStage(p, ToolPaintStage::Cursor);
  // 20.
  drawHighlightOverlays(p);
  // 21.
  reportSelectionIfChanged();
}
