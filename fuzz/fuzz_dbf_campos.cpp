// dBASE tables from anywhere, read from a file as the stand import reads them: the field
// names, then the text of each field. Nothing may crash or hang, and no table gives more
// names than its header has descriptors or more texts than its bytes hold records.
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "gis/ShpImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("t.dbf"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  const QStringList campos = ShpImport::camposDoDbfArquivo(path);
  if (qsizetype(campos.size()) * 32 > qsizetype(size)) abort();
  for (const QString& c : campos) {
    if (c.size() > 11) abort();
    const QStringList textos = ShpImport::textosDoDbfArquivo(path, {c});
    if (textos.size() > qsizetype(size)) abort();
  }
  (void)ShpImport::textosDoDbfArquivo(path, campos);
  return 0;
}
