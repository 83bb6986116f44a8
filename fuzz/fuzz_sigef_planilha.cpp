// SIGEF data spreadsheets from outside: the package reader and the sheet reader of
// content.xml must never crash, hang or grow without bound.
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "sigef/SigefOdsImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  // The same bytes as a whole package and as the content member itself.
  SigefOdsImport::Planilha p;
  QString err;
  const bool ok = SigefOdsImport::lerBytes(bytes, p, &err);
  if (ok && p.vertices.isEmpty()) std::abort();
  if (!ok && err.isEmpty()) std::abort();
  for (const QStringList& v : p.vertices)
    if (v.size() != 12) std::abort();
  const auto sheets = SigefOdsImport::abas(bytes);
  for (const auto& rows : sheets)
    for (const QStringList& r : rows)
      if (r.size() > 1 << 22) std::abort();
  return 0;
}
