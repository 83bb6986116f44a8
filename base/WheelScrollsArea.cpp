#include "base/WheelScrollsArea.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace {

bool valueControl(const QObject* o) {
  return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o) ||
         (qobject_cast<const QAbstractSlider*>(o) && !qobject_cast<const QScrollBar*>(o));
}

// A field whose value the wheel would turn: a combo box or spin box.
bool field(const QObject* o) {
  return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o);
}

bool ownRule(const QWidget* control) {
  const QWidget* w = control->window();
  return w && w->property("mrvdWheelOwnRule").toBool();
}

// Set while the user has put the focus in a field (a click, Tab, a shortcut): the focus a
// window gives its first field as it opens is not the user's choice of it.
constexpr char kUserFocus[] = "mrvdWheelUserFocus";

void noteFocus(QWidget* field, const QFocusEvent* e) {
  const Qt::FocusReason r = e->reason();
  if (e->gotFocus()) {
    if (r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason ||
        r == Qt::ShortcutFocusReason)
      field->setProperty(kUserFocus, true);
  } else if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason) {
    // Its own list opening, or another window for a while, keep the user's choice.
    field->setProperty(kUserFocus, false);
  }
}

class Filter : public QObject {
 public:
  explicit Filter(QObject* parent) : QObject(parent) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if ((t == QEvent::FocusIn || t == QEvent::FocusOut) && field(watched)) {
      noteFocus(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event));
      return false;
    }
    if (t == QEvent::MouseButtonPress || t == QEvent::KeyPress) {
      // A click or a key in a field that has the focus already makes it the user's as well.
      QObject* f = field(watched) ? watched : watched->parent();
      if (f && field(f)) f->setProperty(kUserFocus, true);
      return false;
    }
    if (t != QEvent::Wheel && t != QEvent::Polish) return false;
    if (!valueControl(watched)) return false;
    auto* control = static_cast<QWidget*>(watched);
    if (ownRule(control)) return false;
    QScrollArea* area = WheelScrollsArea::areaFor(control);
    if (t == QEvent::Polish) {
      // A wheel would otherwise take the focus on its way past, before any filter sees it,
      // and then turn the value it has just made its own.
      if ((area || field(control)) && (control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
      return false;
    }
    // Handed over directly: Qt passes an ignored wheel event on to the parents only when it
    // came from the system.
    if (area) {
      QCoreApplication::sendEvent(area->viewport(), event);
      event->accept();
      return true;
    }
    // Elsewhere a combo box or spin box turns only once the user has put the focus in it; a
    // slider keeps its wheel. A list or table around the field scrolls instead.
    if (!field(control) || (control->hasFocus() && control->property(kUserFocus).toBool()))
      return false;
    for (QWidget* p = control->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
      if (auto* view = qobject_cast<QAbstractScrollArea*>(p)) {
        QCoreApplication::sendEvent(view->viewport(), event);
        event->accept();
        return true;
      }
    event->ignore();
    return true;
  }
};

}  // namespace

namespace WheelScrollsArea {

QScrollArea* areaFor(QWidget* control) {
  if (!control || !valueControl(control) || ownRule(control)) return nullptr;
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
