#pragma once
// What the number boxes of both programs (base/MrvdDoubleSpinBox.h, base/MrvdSpinBox.h) take
// from a text typed into them, by the one rule (base/NumeroBr.h): the box's limits, the state
// of a text and the reason when it is not taken, and the value of one that is.
#include <QString>
#include <QValidator>

namespace NumberBoxRule {

struct Limits {
  QString prefix, suffix, specialValueText;
  int decimals = 0;
  double minimum = 0, maximum = 0;
};

// Acceptable: the text names a number within the box. Intermediate: more typing can still make
// it one ("1,", "1.2" on its way to "1.234", a value outside the range). Invalid: no typing
// makes it one ("1,2,", "2e"). `why` gets the reason when it is not Acceptable.
QValidator::State judge(const Limits& box, const QString& text, QString* why);
// The value of a text the box takes, rounded to its decimals; false when it takes none.
bool value(const Limits& box, const QString& text, double* v);

}  // namespace NumberBoxRule
