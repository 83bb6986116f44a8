// The widget's event handlers. The tools of the canvas interaction give them their
// behaviour; until then they keep the widget's own. The paint handler lives with the
// scene painter.
#include <QPaintEvent>

#include "canvas/CadCanvas.h"

void CadCanvas::mousePressEvent(QMouseEvent* e) { QWidget::mousePressEvent(e); }
void CadCanvas::mouseReleaseEvent(QMouseEvent* e) { QWidget::mouseReleaseEvent(e); }
void CadCanvas::mouseDoubleClickEvent(QMouseEvent* e) { QWidget::mouseDoubleClickEvent(e); }
void CadCanvas::mouseMoveEvent(QMouseEvent* e) { QWidget::mouseMoveEvent(e); }
void CadCanvas::keyPressEvent(QKeyEvent* e) { QWidget::keyPressEvent(e); }
void CadCanvas::keyReleaseEvent(QKeyEvent* e) { QWidget::keyReleaseEvent(e); }
void CadCanvas::focusOutEvent(QFocusEvent* e) { QWidget::focusOutEvent(e); }
void CadCanvas::contextMenuEvent(QContextMenuEvent* e) { QWidget::contextMenuEvent(e); }

