// An application-wide filter, so that fields made after the window (table editors, rows added
// to the budget) are covered as well: each is given strong focus when it is first polished.
#include "forest/RodaSoComFoco.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

bool campo(QObject* o) {
  return qobject_cast<QAbstractSpinBox*>(o) || qobject_cast<QComboBox*>(o);
}

// The field an event is for: a spin box's or combo box's own line edit counts as the field.
QObject* doCampo(QObject* o) {
  if (campo(o)) return o;
  if (qobject_cast<QLineEdit*>(o) && o->parent() && campo(o->parent())) return o->parent();
  return nullptr;
}

// Set on a field typed in: the wheel leaves its value alone (it scrolls the page) until the
// user puts the cursor there again.
const char kDigitado[] = "rodaSoComFocoDigitado";

}  // namespace

RodaSoComFoco::RodaSoComFoco(QWidget* janela) : QObject(janela), janela_(janela) {
  // The wizard keeps this rule; the program's own one (base/WheelScrollsArea) leaves it.
  janela->setProperty("mrvdWheelOwnRule", true);
  qApp->installEventFilter(this);
}

bool RodaSoComFoco::eventFilter(QObject* objeto, QEvent* evento) {
  const QEvent::Type t = evento->type();
  if (t != QEvent::Wheel && t != QEvent::Polish && t != QEvent::KeyPress && t != QEvent::FocusIn &&
      t != QEvent::MouseButtonPress)
    return false;
  if (t == QEvent::Wheel || t == QEvent::Polish) {
    if (!campo(objeto)) return false;
  } else if (!(objeto = doCampo(objeto))) {
    return false;
  }
  auto* w = static_cast<QWidget*>(objeto);
  if (w->window() != janela_) return false;
  if (t == QEvent::Polish) {
    // A wheel would otherwise give the focus and then turn the value at once.
    if (w->focusPolicy() & Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
    return false;
  }
  if (t == QEvent::KeyPress) {
    // Typing is done with the keys: a wheel turned over the figure just typed is the user
    // scrolling on, not asking to change it.
    const auto* k = static_cast<QKeyEvent*>(evento);
    if (!k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)
      w->setProperty(kDigitado, true);
    return false;
  }
  if (t != QEvent::Wheel) {
    w->setProperty(kDigitado, false);  // the cursor put there again
    return false;
  }
  if (w->hasFocus() && !w->property(kDigitado).toBool()) return false;
  // Not ours: the nearest scroll area around the field scrolls instead (handed over directly,
  // as Qt does not pass a synthesized wheel event on to the parents).
  for (QWidget* p = w->parentWidget(); p && p != janela_; p = p->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
      QCoreApplication::sendEvent(area->viewport(), evento);
      evento->accept();
      return true;
    }
  evento->ignore();
  return true;
}
