#pragma once
// The number box of both programs: a QDoubleSpinBox that shows the decimal comma whatever the
// system says, and reads what is typed by the program's one rule (base/NumeroBr.h), so "2.5"
// and "2,5" are both two and a half, "1.234,5" is 1234,5 and "2.500" is 2500. What it takes,
// refuses and says is base/RuleSpinBox.h's; whole numbers have base/MrvdSpinBox.h.
#include "base/RuleSpinBox.h"

class MrvdDoubleSpinBox : public RuleSpinBox<QDoubleSpinBox> {
 public:
  using RuleSpinBox<QDoubleSpinBox>::RuleSpinBox;
};
