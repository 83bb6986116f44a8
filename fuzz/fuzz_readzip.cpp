// ZIP reading from hostile bytes: the member list and the name list never crash or hang.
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
  return 0;
}
