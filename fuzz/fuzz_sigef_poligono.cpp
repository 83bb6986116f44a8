// Feeds arbitrary bytes as a SIGEF poligono export to its reader and to the header classifier.
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

#include "sigef/SigefImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString path = QDir::tempPath() + QStringLiteral("/fuzz_sigef_poligono.csv");
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  SigefImport::Result r;
  QString err;
  SigefImport::parsePoligonoCsv(path, r, &err);
  SigefImport::classifyCsv(path);
  return 0;
}
