#include "base/WheelScrollsArea.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace {

bool valueControl(const QObject* o) {
  return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o) ||
         (qobject_cast<const QAbstractSlider*>(o) && !qobject_cast<const QScrollBar*>(o));
}

class Filter : public QObject {
 public:
  explicit Filter(QObject* parent) : QObject(parent) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t != QEvent::Wheel && t != QEvent::Polish) return false;
    if (!valueControl(watched)) return false;
    auto* control = static_cast<QWidget*>(watched);
    QScrollArea* area = WheelScrollsArea::areaFor(control);
    if (!area) return false;
    // A wheel would otherwise take the focus on its way past.
    if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
      control->setFocusPolicy(Qt::StrongFocus);
    if (t == QEvent::Polish) return false;
    // Handed to the area directly: Qt passes an ignored wheel event on to the parents only
    // when it came from the system.
    QCoreApplication::sendEvent(area->viewport(), event);
    event->accept();
    return true;
  }
};

}  // namespace

namespace WheelScrollsArea {

QScrollArea* areaFor(QWidget* control) {
  if (!control || !valueControl(control)) return nullptr;
  if (QWidget* w = control->window(); w && w->property("mrvdWheelOwnRule").toBool()) return nullptr;
  // Only a form's area: inside a table or a list the wheel stays with the view around it.
  for (QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
    if (p->isWindow()) return nullptr;
    auto* view = qobject_cast<QAbstractScrollArea*>(p);
    if (!view) continue;
    auto* area = qobject_cast<QScrollArea*>(view);
    QWidget* body = area ? area->widget() : nullptr;
    return body && (body == control || body->isAncestorOf(control)) ? area : nullptr;
  }
  return nullptr;
}

void installAppWide() {
  static QPointer<Filter> installed;
  if (installed || !qApp) return;
  installed = new Filter(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace WheelScrollsArea
