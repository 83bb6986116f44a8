#pragma once
// The title bar of a drawing's frameless sub-window: icon, title, split, minimise,
// maximise ("fill the document area") and close; dragging it moves the sub-window.
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>

class QIcon;
class QLabel;
class QMdiSubWindow;
class QToolButton;

class SubTitleBar : public QWidget {
 public:
  explicit SubTitleBar(QWidget* parent = nullptr);
  ~SubTitleBar() override;

  void setTitle(const QString& title);
  void setIcon(const QIcon& icon);
  void setActiveAppearance(bool active, bool dark);
  // Fills the document area's viewport, or gives back the geometry from before.
  void toggleFill();

  QMdiSubWindow* subWindow = nullptr;
  QLabel* iconLabel = nullptr;
  QLabel* titleLabel = nullptr;
  QToolButton* minimizeButton = nullptr;
  QToolButton* maximizeButton = nullptr;
  QToolButton* closeButton = nullptr;
  QToolButton* splitButton = nullptr;
  std::function<void()> onSplitRequested;
  bool dragging = false;
  QPoint pressPos;
  QRect pressGeometry;
  bool filled = false;
  QRect savedGeometry;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};
