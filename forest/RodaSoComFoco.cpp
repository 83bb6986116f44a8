// An application-wide filter, so that fields made after the window (table editors, rows added
// to the budget) are covered as well: each is given strong focus when it is first polished.
#include "forest/RodaSoComFoco.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {

bool campo(QObject* o) {
  return qobject_cast<QAbstractSpinBox*>(o) || qobject_cast<QComboBox*>(o);
}

}  // namespace

RodaSoComFoco::RodaSoComFoco(QWidget* janela) : QObject(janela), janela_(janela) {
  // The wizard keeps this rule; the program's own one (base/WheelScrollsArea) leaves it.
  janela->setProperty("mrvdWheelOwnRule", true);
  qApp->installEventFilter(this);
}

bool RodaSoComFoco::eventFilter(QObject* objeto, QEvent* evento) {
  const QEvent::Type t = evento->type();
  if ((t != QEvent::Wheel && t != QEvent::Polish) || !campo(objeto)) return false;
  auto* w = static_cast<QWidget*>(objeto);
  if (w->window() != janela_) return false;
  if (t == QEvent::Polish) {
    // A wheel would otherwise give the focus and then turn the value at once.
    if (w->focusPolicy() & Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
    return false;
  }
  if (w->hasFocus()) return false;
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
