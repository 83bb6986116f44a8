#pragma once
// The frame of a drawing's sub-window: a 5-pixel border on the left, right and bottom
// that resizes the sub-window with the mouse, the title bar on top, the canvas inside.
#include <QPoint>
#include <QRect>
#include <QWidget>

class CadCanvas;
class QMdiSubWindow;
class SubTitleBar;

class SubWrapper : public QWidget {
 public:
  SubWrapper(CadCanvas* canvas, SubTitleBar* titleBar, QWidget* parent = nullptr);
  ~SubWrapper() override;

  // The resize zone under a point of the frame: 0 none, 1 left, 2 right, 3 bottom,
  // 4 bottom-left, 5 bottom-right.
  int edgeAt(const QPoint& pos) const;

  CadCanvas* canvas = nullptr;
  SubTitleBar* titleBar = nullptr;
  QMdiSubWindow* subWindow = nullptr;
  bool resizing = false;
  int edge = 0;
  QPoint pressPos;
  QRect pressGeometry;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
};
