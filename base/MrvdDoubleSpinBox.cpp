#include "base/MrvdDoubleSpinBox.h"

#include <QKeyEvent>
#include <QLocale>
#include <QToolTip>

#include "base/NumeroBr.h"

namespace {

// The number part of a box's text: without its prefix, suffix and blanks.
QString bare(const QDoubleSpinBox& box, QString t) {
  const QString prefix = box.prefix(), suffix = box.suffix();
  if (!prefix.isEmpty() && t.startsWith(prefix)) t.remove(0, prefix.size());
  if (!suffix.isEmpty() && t.endsWith(suffix))
    t.chop(suffix.size());
  else if (!suffix.trimmed().isEmpty() && t.endsWith(suffix.trimmed()))
    t.chop(suffix.trimmed().size());
  return t.trimmed();
}

// Characters that may stand in a number while it is typed.
bool numberCharacters(const QString& t) {
  for (const QChar c : t)
    if (!(c.isDigit() || c.isSpace() || c == QLatin1Char('.') || c == QLatin1Char(',') ||
          c == QLatin1Char('-') || c == QLatin1Char('+') || c == QChar(0x2212)))
      return false;
  return true;
}

// Whether digits typed after `t` make a number with at most `decimals` decimals, as the
// thousands groups of "1.2" → "1.234" do.
bool completaEm(const QString& t, int decimals) {
  double v = 0;
  int typed = 0;
  for (const char* more : {"0", "00"})
    if (NumeroBr::ler(t + QLatin1String(more), &v, &typed, nullptr) && typed <= decimals)
      return true;
  return false;
}

QString sentence(QString s) {
  if (!s.isEmpty()) s[0] = s.at(0).toUpper();
  return s;
}

}  // namespace

MrvdDoubleSpinBox::MrvdDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
  setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  // A refusal said for a half-typed text goes once the text reads again.
  connect(this, &QDoubleSpinBox::textChanged, this, [this] {
    if (reads()) refusal_.clear();
  });
}

QValidator::State MrvdDoubleSpinBox::judge(const QString& text, QString* why) const {
  if (!specialValueText().isEmpty() && text == specialValueText()) return QValidator::Acceptable;
  const QString t = bare(*this, text);
  double v = 0;
  int typedDecimals = 0;
  QString error;
  if (!NumeroBr::ler(t, &v, &typedDecimals, &error)) {
    if (why) *why = sentence(error);
    // A half-typed number stays in the box ("1,", "1.234."); what no more typing makes a
    // number ("1,2,", "2e") is not let in, and the reason is shown at once.
    return numberCharacters(t) && NumeroBr::podeCompletar(t) ? QValidator::Intermediate
                                                             : QValidator::Invalid;
  }
  if (typedDecimals > decimals()) {
    // "1.2" on its way to "1.234" (or "1.234,5") in a box of fewer decimals stays in the box:
    // only a text no more typing brings within the box's decimals is not let in.
    const bool aCaminho = numberCharacters(t) && completaEm(t, decimals());
    if (why)
      *why = decimals() == 0 ? QStringLiteral("Esta caixa leva só números inteiros")
             : decimals() == 1
                 ? QStringLiteral("Esta caixa leva uma casa decimal")
                 : QStringLiteral("Esta caixa leva até %1 casas decimais").arg(decimals());
    return aCaminho ? QValidator::Intermediate : QValidator::Invalid;
  }
  v = QString::number(v, 'f', decimals()).toDouble();
  if (v < minimum() || v > maximum()) {
    if (why)
      *why = QStringLiteral("“%1” está fora do que esta caixa aceita: de %2 a %3")
                 .arg(t, NumeroBr::texto(minimum(), decimals()),
                      NumeroBr::texto(maximum(), decimals()));
    return QValidator::Intermediate;
  }
  return QValidator::Acceptable;
}

QValidator::State MrvdDoubleSpinBox::validate(QString& text, int&) const {
  QString why;
  const QValidator::State s = judge(text, &why);
  if (s == QValidator::Invalid) showRefusal(why);
  return s;
}

double MrvdDoubleSpinBox::valueFromText(const QString& text) const {
  if (!specialValueText().isEmpty() && text == specialValueText()) return minimum();
  double v = 0;
  if (!NumeroBr::ler(bare(*this, text), &v)) return value();
  return QString::number(v, 'f', decimals()).toDouble();
}

void MrvdDoubleSpinBox::fixup(QString&) const {
  // Nothing is guessed: a text that does not read goes back to the value it replaced, and
  // the reason is shown (QDoubleSpinBox would drop its points and read "1.2.3" as 123).
}

bool MrvdDoubleSpinBox::reads(QString* why) const {
  return judge(text(), why) == QValidator::Acceptable;
}

void MrvdDoubleSpinBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    QString why;
    if (judge(text(), &why) != QValidator::Acceptable) {
      showRefusal(why);
      event->accept();  // the dialog's default button does not take the old value instead
      return;
    }
    QDoubleSpinBox::keyPressEvent(event);
    beforeEdit_ = value();
    return;
  }
  QDoubleSpinBox::keyPressEvent(event);
}

void MrvdDoubleSpinBox::focusInEvent(QFocusEvent* event) {
  // Thousands points only while not edited: a digit typed or taken out would leave them out of
  // their places ("5.0000,00"), which the rule does not read.
  if (isGroupSeparatorShown()) {
    groupsWhenIdle_ = true;
    setGroupSeparatorShown(false);
  }
  beforeEdit_ = value();
  QDoubleSpinBox::focusInEvent(event);
}

void MrvdDoubleSpinBox::focusOutEvent(QFocusEvent* event) {
  // Not while its window closes: the dialog's own parts may be going already.
  QString why;
  if (judge(text(), &why) != QValidator::Acceptable) {
    if (window()->isVisible()) showRefusal(why);
    // A text left refused gives back the value the box held before it was typed: the prefix
    // taken on the way ("5" of "5,", "0" of "0.75" in a box of whole numbers) was not what
    // was meant. Before the editing is finished, so that its signal carries that value.
    setValue(beforeEdit_);
  }
  QDoubleSpinBox::focusOutEvent(event);
  if (groupsWhenIdle_) {
    groupsWhenIdle_ = false;
    setGroupSeparatorShown(true);
  }
}

void MrvdDoubleSpinBox::showRefusal(const QString& why) const {
  refusal_ = why;
  auto* self = const_cast<MrvdDoubleSpinBox*>(this);
  QToolTip::showText(self->mapToGlobal(QPoint(0, height())), why, self);
  if (refused) refused(why);
}
