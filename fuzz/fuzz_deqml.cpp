// QGIS layer style import over arbitrary bytes.
#include <QByteArray>
#include <QString>

#include "symbology/Simbologia.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QString msg;
  const Simbologia::Simbolo s = Simbologia::deQml(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &msg);
  (void)s;
  return 0;
}
