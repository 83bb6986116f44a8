// Feeds arbitrary text to the memorial reader and to the analysis report reader: both read
// text drawn out of PDF files from outside.
#include <QString>

#include <cstddef>
#include <cstdint>

#include "sigef/SigefRelatorio.h"
#include "sigef/SigefReturn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  SigefReturn::parseText(texto);
  SigefReturn::dmsToDegrees(texto);
  SigefRelatorio::analisar(texto);
  return 0;
}
