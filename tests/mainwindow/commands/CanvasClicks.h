#pragma once
// Mouse input on a drawing at world points, as a user clicks it.
#include <QApplication>
#include <QMouseEvent>

#include "canvas/CadCanvas.h"

namespace CanvasClicks {

inline void mouseAt(CadCanvas* c, QEvent::Type type, const QPointF& world, Qt::MouseButton button,
                    Qt::MouseButtons held) {
  const QPointF local = c->toScreen(world);
  QMouseEvent e(type, local, c->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(c, &e);
}

inline void click(CadCanvas* c, const QPointF& world) {
  mouseAt(c, QEvent::MouseMove, world, Qt::NoButton, Qt::NoButton);
  mouseAt(c, QEvent::MouseButtonPress, world, Qt::LeftButton, Qt::LeftButton);
  mouseAt(c, QEvent::MouseButtonRelease, world, Qt::LeftButton, Qt::NoButton);
}

inline void doubleClick(CadCanvas* c, const QPointF& world) {
  click(c, world);
  mouseAt(c, QEvent::MouseButtonDblClick, world, Qt::LeftButton, Qt::LeftButton);
  mouseAt(c, QEvent::MouseButtonRelease, world, Qt::LeftButton, Qt::NoButton);
}

}  // namespace CanvasClicks
