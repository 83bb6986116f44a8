// ZIP reading from hostile bytes: the member list, the name list and the whole-archive read
// never crash or hang.
#include <cstdint>
#include <cstdlib>

#include "base/OdsWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray in = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
  QString error;
  const OdsWriter::Members m = OdsWriter::readZip(in, &error);
  const QStringList names = OdsWriter::zipEntryNames(in);
  if (!m.empty() && !error.isEmpty()) abort();
  if (m.size() > size_t(names.size())) abort();
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i].first != names[int(i)]) abort();
  // Read whole or not at all: every member the directory names, or none and a cause.
  OdsWriter::WholeMembers whole;
  QString why;
  if (OdsWriter::readZipWhole(in, &whole, &why)) {
    if (!why.isEmpty() || whole.size() != size_t(names.size())) abort();
  } else if (!whole.empty() || why.isEmpty()) {
    abort();
  }
  return 0;
}
