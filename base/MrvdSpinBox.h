#pragma once
// The whole-number box of both programs: a QSpinBox that reads what is typed by the program's
// one rule (base/NumeroBr.h), so "1.000" is 1000 and "1.234" 1234, and refuses a decimal with
// its reason ("2,5", "2.5" and "0.75" are no whole numbers: Qt's own box would drop the mark and
// take 25 or 75). What it takes, refuses and says is base/RuleSpinBox.h's.
#include "base/RuleSpinBox.h"

class MrvdSpinBox : public RuleSpinBox<QSpinBox> {
 public:
  using RuleSpinBox<QSpinBox>::RuleSpinBox;
};
