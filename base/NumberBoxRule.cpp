#include "base/NumberBoxRule.h"

#include "base/NumeroBr.h"

namespace NumberBoxRule {

namespace {

// The number part of a box's text: without its prefix, suffix and blanks.
QString bare(const Limits& box, QString t) {
  const QString& prefix = box.prefix;
  const QString& suffix = box.suffix;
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

double rounded(double v, int decimals) {
  return QString::number(v, 'f', decimals).toDouble();
}

}  // namespace

QValidator::State judge(const Limits& box, const QString& text, QString* why) {
  if (!box.specialValueText.isEmpty() && text == box.specialValueText)
    return QValidator::Acceptable;
  const QString t = bare(box, text);
  double v = 0;
  int typedDecimals = 0;
  QString error;
  if (!NumeroBr::ler(t, &v, &typedDecimals, &error)) {
    if (why) *why = sentence(error);
    // A half-typed number ("1,", "1.234.") can still become one; what no more typing makes a
    // number ("1,2,", "2e") cannot.
    return numberCharacters(t) && NumeroBr::podeCompletar(t) ? QValidator::Intermediate
                                                             : QValidator::Invalid;
  }
  if (typedDecimals > box.decimals) {
    // "1.2" on its way to "1.234" (or "1.234,5") in a box of fewer decimals can still be taken.
    const bool aCaminho = numberCharacters(t) && completaEm(t, box.decimals);
    if (why)
      *why = box.decimals == 0 ? QStringLiteral("Esta caixa leva só números inteiros")
             : box.decimals == 1
                 ? QStringLiteral("Esta caixa leva uma casa decimal")
                 : QStringLiteral("Esta caixa leva até %1 casas decimais").arg(box.decimals);
    return aCaminho ? QValidator::Intermediate : QValidator::Invalid;
  }
  v = rounded(v, box.decimals);
  if (v < box.minimum || v > box.maximum) {
    if (why)
      *why = QStringLiteral("“%1” está fora do que esta caixa aceita: de %2 a %3")
                 .arg(t, NumeroBr::texto(box.minimum, box.decimals),
                      NumeroBr::texto(box.maximum, box.decimals));
    return QValidator::Intermediate;
  }
  return QValidator::Acceptable;
}

bool value(const Limits& box, const QString& text, double* v) {
  if (!box.specialValueText.isEmpty() && text == box.specialValueText) {
    *v = box.minimum;
    return true;
  }
  double read = 0;
  if (!NumeroBr::ler(bare(box, text), &read)) return false;
  *v = rounded(read, box.decimals);
  return true;
}

}  // namespace NumberBoxRule
