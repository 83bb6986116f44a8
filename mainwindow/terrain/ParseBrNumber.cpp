/*
 * Passes typed text to NumeroBr::ler and sets `value` only on success; a null `value` just checks
 * the text.
 */
#include "mainwindow/terrain/ParseBrNumber.h"

#include "base/NumeroBr.h"

bool parseBrNumber(const QString& text, double* value, QString* error) {
  double v = 0;
  if (!NumeroBr::ler(text, &v, error)) return false;
  if (value) *value = v;
  return true;
}
