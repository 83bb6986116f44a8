// Texts typed or pasted into vertex-table cells: the number and angle readers and the
// next vertex name must never crash or hang; what they read is finite and in range.
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "mainwindow/TypedCells.h"
#include "mainwindow/sigef/TableCells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const double n = TypedCells::textNumber(text);
  if (!std::isnan(n) && !std::isfinite(n)) std::abort();
  (void)parseDmsCell(text);
  bool ok = false;
  const double a = parseSigefOdsDms(text, &ok);
  if (ok && !(std::abs(a) <= 181)) std::abort();
  const QString next = nextVertexName(text);
  if (!next.isEmpty() && !next.at(next.size() - 1).isDigit()) std::abort();
  return 0;
}
