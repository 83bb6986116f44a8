// Typed and pasted coordinate texts, numbers and scale texts (a drawing's identification block
// stores its scale as typed): the angle, pair, number and scale readers must never crash or
// hang, and what they accept must be finite (a scale above 0).
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/CoordConvert.h"
#include "base/EscalaTexto.h"
#include "base/NumeroBr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  double v = 0;
  if (CoordConvert::parseAngle(text, &v) && !std::isfinite(v)) std::abort();
  double a = 0, b = 0;
  if (CoordConvert::parseCoordinatePair(text, &a, &b) && !(std::isfinite(a) && std::isfinite(b)))
    std::abort();
  if (std::isfinite(v)) (void)CoordConvert::formatDms(v, size % 2 == 0, int(size % 6));
  double n = 0;
  int decimals = -1;
  QString why;
  if (NumeroBr::ler(text, &n, &decimals, &why)) {
    if (!std::isfinite(n) || decimals < 0) std::abort();
  } else if (why.isEmpty()) {
    std::abort();  // a refusal always says why
  }
  (void)NumeroBr::podeCompletar(text.left(64));
  const double d = denominadorDaEscalaTexto(text);
  if (!(d == 0 || (d > 0 && std::isfinite(d)))) std::abort();
  (void)normalizarEscalaTexto(text);
  return 0;
}
