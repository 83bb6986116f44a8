/*
 * Reads a whole number as an int by passing the text through ler, then refusing decimals and
 * values outside int, so value changes only on success.
 */
#include "base/NumeroBrInteiro.h"

#include <limits>

#include "base/NumeroBr.h"

namespace NumeroBr {

bool lerInteiro(const QString& text, int* value, QString* error) {
  double v = 0;
  int decimals = 0;
  QString why;
  if (!ler(text, &v, &decimals, &why)) {
    if (error) *error = why;
    return false;
  }
  if (decimals > 0) {
    if (error) *error = QStringLiteral("“%1” não é um número inteiro").arg(text.trimmed());
    return false;
  }
  // Compared as doubles before the cast, because converting an out-of-range double to int is
  // undefined behaviour.
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) {
    if (error) *error = QStringLiteral("“%1” não foi lido: é grande demais").arg(text.trimmed());
    return false;
  }
  *value = int(v);
  return true;
}

}  // namespace NumeroBr
