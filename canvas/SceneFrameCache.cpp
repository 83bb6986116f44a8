#include "canvas/SceneFrameCache.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QWindow>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"

namespace {
// As a painter on the widget starts.
void startLikeWidget(QPainter& p, const CadCanvas& c) {
  p.setFont(c.font());
  p.setPen(c.palette().color(c.foregroundRole()));
  p.setBackground(c.palette().brush(c.backgroundRole()));
}
}  // namespace

SceneFrameCache::SceneFrameCache(CadCanvas* canvas)
    : QObject(nullptr),
      canvas_(canvas),
      core_(
          [canvas](QPainter& w) {
            startLikeWidget(w, *canvas);
            canvas->paintSceneWorld(w);
          },
          [canvas] { canvas->update(); }) {
  watching_ = QCoreApplication::instance() != nullptr;
  if (watching_) QCoreApplication::instance()->installEventFilter(this);
}

SceneFrameCache::~SceneFrameCache() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool SceneFrameCache::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
      break;  // painting changes nothing the image shows
    case QEvent::MouseMove:
      // The pan's own moves; a window only routes them to a widget, checked there.
      if (!(watched == canvas_ && canvas_->panning && !canvas_->dragging) &&
          !qobject_cast<QWindow*>(watched))
        core_.invalidate();
      break;
    case QEvent::Wheel:
      if (watched != canvas_ && !qobject_cast<QWindow*>(watched)) core_.invalidate();
      break;
    default:
      core_.invalidate();
  }
  return false;
}

// The tool previews painted between the drawing's passes follow the pointer; while one
// of them is on, the drawing's image would hold a stale preview.
bool SceneFrameCache::interleavedStagesIdle() const {
  switch (canvas_->toolMode) {
    case ToolMode::TablePlacement:
    case ToolMode::MoveTarget:
    case ToolMode::CopyTarget:
    case ToolMode::ScaleReference:
    case ToolMode::ScaleTarget:
    case ToolMode::MatchObjectApply:
    case ToolMode::MatchPoint:
    case ToolMode::MatchPointApply:
    case ToolMode::RotateTarget:
    case ToolMode::Paste:
      return false;
    default:
      return !canvas_->roadDrawing;
  }
}

void SceneFrameCache::paintFrame(QImage& frame) {
  CadCanvas& c = *canvas_;
  const bool reuse = watching_ && !c.printRendering && interleavedStagesIdle();
  // Layer symbols painted under a clip do not match their whole-frame pixels yet.
  const bool mayShift = c.panning && !c.dragging && c.layerSymbols.isEmpty();
  ViewFrameCache::View v;
  v.cx = c.width() / 2.0;
  v.cy = c.height() / 2.0;
  v.x = c.panX;
  v.y = c.panY;
  v.scale = c.viewScale;
  const bool white = c.viewAppearance().whiteBackground;
  core_.paintFrame(frame, v, reuse, mayShift, white ? Qt::white : Qt::black);
  QPainter f(&frame);
  startLikeWidget(f, c);
  c.paintSceneOverlays(f);
}
