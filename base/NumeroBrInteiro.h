#pragma once
// Whole numbers as Brazilians type them: read by the one rule (base/NumeroBr.h), so "1.234"
// and "1.000" are 1234 and 1000, and refused with a reason when they hold decimals ("2,5",
// "0.75", "2,0"): a decimal in a count is no count, and reading its digits alone would
// multiply it by ten.
#include <QString>

namespace NumeroBr {

// The whole number `text` names; false, and the reason in `error`, when it names none or one
// with decimals, or one beyond an int.
bool lerInteiro(const QString& text, int* value, QString* error = nullptr);

}  // namespace NumeroBr
