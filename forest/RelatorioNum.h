#pragma once
// The forest program's number text: Portuguese (Brazil), "." grouping, "," decimals.
#include <QString>

namespace Relatorio {
// Fixed notation with `decimais` decimals; "—" for NaN or an infinity.
QString num(double valor, int decimais);
// The decimals the value holds, at least `minimo` of them and up to six: a figure typed as
// 2,5 shows 2,5 where it is used, not the 3 that rounding it would show.
QString numComoGuardado(double valor, int minimo);
}  // namespace Relatorio
