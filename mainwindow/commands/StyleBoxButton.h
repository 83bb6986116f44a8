#pragma once
// The base of the line-type and line-weight boxes: they let the style draw the button's
// panel only, and paint their content over it in the box's bold font.
#include <QToolButton>

class QStylePainter;

class StyleBoxButton : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  // The panel without icon or text; the painter then carries the bold font.
  void drawPanelOnly(QStylePainter& painter);
};
