// WFS answers from anywhere, as the GeoJSON reader (GeoNode pages, area cache files), the GML 2
// reader and the CAR reader take them: no crash, no hang, no parcel of fewer than three points,
// and a failure is never an answer with parcels.
#include <cstdint>
#include <cstdlib>

#include "sigef/CarBase.h"
#include "sigef/SigefBaseInterno.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray in = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
  int features = -1;
  const SigefBase::Result r = SigefBase::interno::parseGeoJson(in, &features);
  if (features < 0 || (!r.ok && (!r.parcels.empty() || r.error.isEmpty()))) abort();
  for (const auto& p : r.parcels)
    if (p.ring.size() < 3) abort();
  if (r.ok) {
    // What the cache would keep of it reads back as as many parcels.
    const SigefBase::Result back = SigefBase::parseGeoJson(SigefBase::interno::areaCacheBytes(r));
    if (back.ok && back.parcels.size() != r.parcels.size()) abort();
  }
  const SigefBase::Result g = SigefBase::parseGml(in);
  for (const auto& p : g.parcels)
    if (p.ring.size() < 3) abort();
  if (g.ok != g.error.isEmpty()) abort();
  const CarBase::Result c = CarBase::parseGeoJson(in);
  for (const auto& p : c.properties)
    if (p.ring.size() < 3) abort();
  if (c.ok != c.error.isEmpty() || (!c.ok && !c.properties.empty())) abort();
  return 0;
}
