#pragma once
// The forest program's number text: Portuguese (Brazil), "." grouping, "," decimals.
#include <QString>

namespace Relatorio {
// Fixed notation with `decimais` decimals; "—" for NaN or an infinity.
QString num(double valor, int decimais);
}  // namespace Relatorio
