// Extraction of hostile archives: nothing is written outside the target folder.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "base/OdsWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir root;
  static const QString target = root.filePath("alvo");
  QDir(target).removeRecursively();
  QDir().mkpath(target);
  const QByteArray in = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
  QStringList written;
  QString error;
  OdsWriter::extractZipToDir(in, target, {}, &written, &error);
  for (const QString& p : written)
    if (QFileInfo(p).absolutePath() != QFileInfo(target).absoluteFilePath()) abort();
  // Only the target folder may exist beside nothing else in the root.
  if (QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) !=
      QStringList{QStringLiteral("alvo")})
    abort();
  return 0;
}
