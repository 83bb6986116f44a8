// Local base files from anywhere: SNCI files (the first byte 1 compresses the rest as the
// file's payload, 0 takes the rest as the file) and state base files scanned as a query does:
// no crash, no hang, no allocation past what the bytes can hold.
#include <cstdint>
#include <cstdlib>
#include <map>

#include "sigef/SigefStateBaseInterno.h"
#include "sigef/SnciBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const QByteArray rest =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1, int(size - 1));
  const QByteArray file = data[0] == 1 ? qCompress(rest) : rest;
  QString error;
  int count = -1;
  for (const QRectF& rect : {QRectF(-180, -90, 360, 180), QRectF(-47.5, -23, 0.1, 0.1)}) {
    const auto found = SnciBase::lerBytes(file, rect, &error, &count);
    if (!error.isEmpty() && !found.empty()) abort();
    std::map<QString, SigefBase::Parcel> parcels;
    SigefStateBase::interno::varrer(rest.constData(), rest.size(), rect, parcels);
    for (const auto& [key, p] : parcels)
      if (p.ring.size() < 3 || qint64(p.ring.size()) * 8 > rest.size()) abort();
  }
  return 0;
}
