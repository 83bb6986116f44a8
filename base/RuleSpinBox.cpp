#include "base/RuleSpinBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolTip>

#include "base/NumeroBr.h"

template <class Spin>
RuleSpinBox<Spin>::RuleSpinBox(QWidget* parent) : Spin(parent) {
  this->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  // A refusal said for a half-typed text goes once the text reads again.
  QObject::connect(this, &Spin::textChanged, this, [this] {
    if (reads()) refusal_.clear();
  });
}

template <class Spin>
NumberBoxRule::Limits RuleSpinBox<Spin>::limits() const {
  NumberBoxRule::Limits l;
  l.prefix = this->prefix();
  l.suffix = this->suffix();
  l.specialValueText = this->specialValueText();
  if constexpr (std::is_same_v<Spin, QDoubleSpinBox>) l.decimals = this->decimals();
  l.minimum = this->minimum();
  l.maximum = this->maximum();
  return l;
}

template <class Spin>
QValidator::State RuleSpinBox<Spin>::judge(const QString& text, QString* why) const {
  return NumberBoxRule::judge(limits(), text, why);
}

template <class Spin>
bool RuleSpinBox<Spin>::regroup(const QString& before, QString* text, int* pos) const {
  if (!this->isGroupSeparatorShown() || !before.contains(QLatin1Char('.'))) return false;
  if (judge(before, nullptr) != QValidator::Acceptable) return false;
  const qsizetype change = text->size() - before.size();
  if (change != 1 && change != -1) return false;
  // One digit more or less, and nothing else: the points were the box's own groups.
  const QString& longer = change > 0 ? *text : before;
  const QString& shorter = change > 0 ? before : *text;
  qsizetype at = 0;
  while (at < shorter.size() && shorter.at(at) == longer.at(at)) ++at;
  if (longer.mid(at + 1) != shorter.mid(at) || !longer.at(at).isDigit()) return false;
  // The cursor keeps its place among the digits.
  qsizetype digitsBefore = 0;
  for (qsizetype i = 0; i < qMin<qsizetype>(*pos, text->size()); ++i)
    if (text->at(i).isDigit()) ++digitsBefore;
  QString plain = *text;
  plain.remove(QLatin1Char('.'));
  double v = 0;
  if (judge(plain, nullptr) != QValidator::Acceptable || !NumberBoxRule::value(limits(), plain, &v))
    return false;
  const QString grouped = this->prefix() + this->textFromValue(Value(v)) + this->suffix();
  int p = 0;
  for (qsizetype seen = 0; p < grouped.size() && seen < digitsBefore; ++p)
    if (grouped.at(p).isDigit()) ++seen;
  *text = grouped;
  *pos = p;
  return true;
}

template <class Spin>
QValidator::State RuleSpinBox<Spin>::validate(QString& text, int& pos) const {
  QString why;
  QValidator::State s = judge(text, &why);
  if (s != QValidator::Acceptable && regroup(shown_, &text, &pos)) s = judge(text, &why);
  if (s == QValidator::Invalid) {
    showRefusal(why);
    s = QValidator::Intermediate;
  }
  shown_ = text;
  return s;
}

template <class Spin>
typename RuleSpinBox<Spin>::Value RuleSpinBox<Spin>::valueFromText(const QString& text) const {
  double v = 0;
  if (!NumberBoxRule::value(limits(), text, &v)) return this->value();
  if constexpr (std::is_same_v<Spin, QSpinBox>)
    return v >= this->minimum() && v <= this->maximum() ? int(v) : this->value();
  else
    return v;
}

template <class Spin>
void RuleSpinBox<Spin>::fixup(QString&) const {
  // Nothing is guessed: a text that does not read goes back to the value it replaced, and
  // the reason is shown (Qt's own boxes would drop its points and read "1.2.3" as 123).
}

template <class Spin>
bool RuleSpinBox<Spin>::reads(QString* why) const {
  return judge(this->text(), why) == QValidator::Acceptable;
}

template <class Spin>
void RuleSpinBox<Spin>::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    QString why;
    if (judge(this->text(), &why) != QValidator::Acceptable) {
      showRefusal(why);
      event->accept();  // the dialog's default button does not take the old value instead
      return;
    }
    Spin::keyPressEvent(event);
    beforeEdit_ = this->value();
    return;
  }
  Spin::keyPressEvent(event);
}

template <class Spin>
void RuleSpinBox<Spin>::focusInEvent(QFocusEvent* event) {
  beforeEdit_ = this->value();
  shown_ = this->text();
  Spin::focusInEvent(event);
}

template <class Spin>
void RuleSpinBox<Spin>::focusOutEvent(QFocusEvent* event) {
  // Not while its window closes: the dialog's own parts may be going already.
  QString why;
  if (judge(this->text(), &why) != QValidator::Acceptable) {
    if (this->window()->isVisible()) showRefusal(why);
    // A text left refused gives back the value the box held before it was typed: the prefix
    // taken on the way ("5" of "5,", "1" of "1e3") was not what was meant. Before the editing
    // is finished, so that its signal carries that value; the text too, as the value may not
    // have changed.
    this->setValue(beforeEdit_);
    this->lineEdit()->setText(this->prefix() + this->textFromValue(beforeEdit_) + this->suffix());
  }
  Spin::focusOutEvent(event);
}

template <class Spin>
void RuleSpinBox<Spin>::showRefusal(const QString& why) const {
  refusal_ = why;
  auto* self = const_cast<RuleSpinBox<Spin>*>(this);
  QToolTip::showText(self->mapToGlobal(QPoint(0, self->height())), why, self);
  if (refused) refused(why);
}

template class RuleSpinBox<QSpinBox>;
template class RuleSpinBox<QDoubleSpinBox>;
