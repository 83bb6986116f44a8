#include "mainwindow/printing/WheelScrollsArea.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>

namespace {

class Filter : public QObject {
 public:
  explicit Filter(QScrollArea* area) : QObject(area), area_(area) {
    setObjectName(QStringLiteral("wheelScrollsArea"));
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Wheel || !area_) return false;
    // Handed to the area directly: Qt passes an ignored wheel event to the parents only
    // when it came from the system.
    QCoreApplication::sendEvent(area_->viewport(), event);
    event->accept();
    return true;
  }

 private:
  QPointer<QScrollArea> area_;
};

bool valueControl(QWidget* w) {
  return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
         qobject_cast<QAbstractSlider*>(w);
}

void take(QWidget* w, Filter* filter, QScrollArea* area) {
  // Only what scrolls with the area: its own scroll bars, and the lists of open combo boxes
  // (windows of their own), keep the wheel.
  QWidget* body = area->widget();
  if (!valueControl(w) || !body || (w != body && !body->isAncestorOf(w))) return;
  w->removeEventFilter(filter);
  w->installEventFilter(filter);
  // A wheel would otherwise take the focus on its way past.
  if ((w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
}

}  // namespace

namespace WheelScrollsArea {

void watch(QScrollArea* area, QWidget* root) {
  if (!area || !root) return;
  auto* filter =
      area->findChild<Filter*>(QStringLiteral("wheelScrollsArea"), Qt::FindDirectChildrenOnly);
  if (!filter) filter = new Filter(area);
  take(root, filter, area);
  for (QWidget* w : root->findChildren<QWidget*>()) take(w, filter, area);
}

}  // namespace WheelScrollsArea
