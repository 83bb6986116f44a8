#pragma once
// Mouse input on a drawing at world points, as a user clicks it: a move to the point first
// (tools follow the cursor), then press and release.
#include <QApplication>
#include <QMouseEvent>

#include "canvas/CadCanvas.h"

namespace CanvasClicks {

inline void mouseAt(CadCanvas* c, QEvent::Type type, const QPointF& world, Qt::MouseButton button,
                    Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QPointF local = c->toScreen(world);
  QMouseEvent e(type, local, c->mapToGlobal(local), button, held, mods);
  QApplication::sendEvent(c, &e);
}

inline void click(CadCanvas* c, const QPointF& world, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  mouseAt(c, QEvent::MouseMove, world, Qt::NoButton, Qt::NoButton, mods);
  mouseAt(c, QEvent::MouseButtonPress, world, Qt::LeftButton, Qt::LeftButton, mods);
  mouseAt(c, QEvent::MouseButtonRelease, world, Qt::LeftButton, Qt::NoButton, mods);
}

inline void doubleClick(CadCanvas* c, const QPointF& world) {
  click(c, world);
  mouseAt(c, QEvent::MouseButtonDblClick, world, Qt::LeftButton, Qt::LeftButton);
  mouseAt(c, QEvent::MouseButtonRelease, world, Qt::LeftButton, Qt::NoButton);
}

inline void dragRectangle(CadCanvas* c, const QPointF& from, const QPointF& to) {
  mouseAt(c, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  mouseAt(c, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  mouseAt(c, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  mouseAt(c, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

}  // namespace CanvasClicks
