/*
 * Turns mouse presses and moves on the border strip into new geometry for the MDI sub-window. A
 * press records the zone, the global mouse point and the starting geometry; each move computes the
 * size afresh from that record, and a release clears the zone and the resizing flag. Nothing is
 * resized until `subWindow` is set.
 */
#include "mainwindow/SubWrapper.h"

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "canvas/CadCanvas.h"
#include "mainwindow/SubTitleBar.h"

namespace {
constexpr int kBorder = 5;
constexpr int kMinWidth = 220;
constexpr int kMinHeight = 140;
}  // namespace

SubWrapper::SubWrapper(CadCanvas* c, SubTitleBar* bar, QWidget* parent)
    : QWidget(parent), canvas(c), titleBar(bar) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(kBorder, 0, kBorder, kBorder);
  lay->setSpacing(0);
  lay->addWidget(bar, 0);
  lay->addWidget(c, 1);
  // Without tracking, moves arrive only while a button is held, and the cursor would not change on
  // hover.
  setMouseTracking(true);
}

SubWrapper::~SubWrapper() = default;

int SubWrapper::edgeAt(const QPoint& pos) const {
  const bool left = pos.x() <= kBorder;
  const bool right = pos.x() >= width() - kBorder;
  const bool bottom = pos.y() >= height() - kBorder;
  // Corners are tested before the sides, because a corner point also satisfies both single-side
  // tests.
  if (left && bottom) return 4;
  if (right && bottom) return 5;
  if (left) return 1;
  if (right) return 2;
  if (bottom) return 3;
  return 0;
}

void SubWrapper::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !subWindow) return QWidget::mousePressEvent(e);
  const int at = edgeAt(e->position().toPoint());
  if (at == 0) return QWidget::mousePressEvent(e);
  edge = at;
  resizing = true;
  // Global, because a left-edge drag moves this widget and its local coordinates along with it.
  pressPos = e->globalPosition().toPoint();
  pressGeometry = subWindow->geometry();
  e->accept();
}

void SubWrapper::mouseReleaseEvent(QMouseEvent* e) {
  resizing = false;
  edge = 0;
  unsetCursor();
  QWidget::mouseReleaseEvent(e);
}

void SubWrapper::mouseMoveEvent(QMouseEvent* e) {
  if (resizing && subWindow) {
    const QPoint d = e->globalPosition().toPoint() - pressPos;
    const QRect g = pressGeometry;
    int x = g.x(), w = g.width(), h = g.height();
    if (edge == 1 || edge == 4) {
      w = std::max(g.width() - d.x(), kMinWidth);
      // Keeps the right side still: x 100 and width 400 dragged 250 to the right give w 220 and x
      // 280, still ending at 500.
      x = g.x() + g.width() - w;
    } else if (edge == 2 || edge == 5) {
      w = std::max(g.width() + d.x(), kMinWidth);
    }
    if (edge >= 3) h = std::max(g.height() + d.y(), kMinHeight);
    subWindow->setGeometry(x, g.y(), w, h);
    return;
  }
  switch (edgeAt(e->position().toPoint())) {
    case 4:
      setCursor(Qt::SizeBDiagCursor);
      break;
    case 5:
      setCursor(Qt::SizeFDiagCursor);
      break;
    case 1:
    case 2:
      setCursor(Qt::SizeHorCursor);
      break;
    case 3:
      setCursor(Qt::SizeVerCursor);
      break;
    default:
      setCursor(Qt::ArrowCursor);
      break;
  }
  QWidget::mouseMoveEvent(e);
}

void SubWrapper::leaveEvent(QEvent* e) {
  if (!resizing) unsetCursor();
  QWidget::leaveEvent(e);
}
