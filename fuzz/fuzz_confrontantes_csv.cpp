// Any bytes as a neighbours sheet: the reader never crashes, hangs or places a stretch on a
// vertex the perimeter lacks; what it reads writes and reads back alike.
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "documents/ConfrontantesIO.h"
#include "documents/ConfrontantesIOInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("in.csv"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  const QStringList names{QStringLiteral("M-1"), QStringLiteral("M-2"), QStringLiteral("M-3")};
  std::vector<DrawingRecords::ConfrontanteEntry> entries;
  QString err;
  QStringList warnings;
  const bool ok = ConfrontantesIO::importCsv(path, names, entries, &err, &warnings);
  if (ok == entries.empty()) std::abort();
  for (const auto& e : entries)
    if (e.vertexStart < 1 || e.vertexStart > 3 || e.vertexEnd < 1 || e.vertexEnd > 3) std::abort();
  if (ok) {
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    if (!ConfrontantesIO::exportCsv(out, entries, names, &err)) std::abort();
    std::vector<DrawingRecords::ConfrontanteEntry> again;
    if (!ConfrontantesIO::importCsv(out, names, again, &err)) std::abort();
    if (again.size() != entries.size()) std::abort();
  }
  ConfrontantesIO::parseCsv(
      QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
  return 0;
}
