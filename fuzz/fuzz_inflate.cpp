// Raw DEFLATE from hostile bytes: no crash, no hang, and the memory and sink entry points
// agree on every input.
#include <cstdint>
#include <cstdlib>

#include "base/Inflate.h"
#include "fuzz/BitByBitInflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray in = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
  const int max = 1 << 20;
  const QByteArray mem = Inflate::rawDeflate(in, int(size) * 4, max);
  QByteArray streamed;
  const bool ok = Inflate::rawDeflateToSink(
      in, [&](const char* p, qint64 n) { return streamed.append(p, int(n)), true; }, max);
  if (ok ? streamed != mem : !mem.isEmpty()) abort();

  // The strict repeat policy gives a prefix of the other, or the same bytes.
  QByteArray partial;
  Inflate::Options strictOpt;
  strictOpt.maxOutput = max;
  strictOpt.strictRepeats = true;
  Inflate::decode(in.constData(), in.size(), strictOpt, &partial, nullptr);
  if (ok && !mem.startsWith(partial) && !partial.startsWith(mem)) abort();

  // Against the plain bit-by-bit walk, for both repeat policies: the same verdict and the
  // same bytes, also the partial output before a fault.
  for (const bool strict : {false, true}) {
    BitByBit::Decoder ref{data, int64_t(size), 0, 0, max, strict, {}};
    const bool refOk = ref.run();
    QByteArray got;
    Inflate::Options o;
    o.maxOutput = max;
    o.strictRepeats = strict;
    const bool coreOk =
        Inflate::decode(in.constData(), in.size(), o, &got, nullptr) == Inflate::Status::Ok;
    if (refOk != coreOk || got != ref.out) abort();
  }
  return 0;
}
