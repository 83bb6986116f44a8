// KMZ archives and KML documents from anywhere: no crash, no hang, nothing unpacked past
// the limit.
#include <cstdint>
#include <cstdlib>

#include "sigef/SigefBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray in = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
  QString error;
  const QByteArray kml = SigefBase::extractKmlFromKmz(in, &error);
  if (kml.size() > 268435456) abort();
  for (const QByteArray& doc : {kml, in}) {
    const SigefBase::Result r = SigefBase::parseKml(doc);
    for (const auto& p : r.parcels)
      if (p.ring.size() < 3) abort();
    QString e;
    QVector<SigefBase::KmlLine> points;
    for (const auto& l : SigefBase::readKmlLines(doc, 2, &e, nullptr, &points))
      if (l.points.size() < 2) abort();
    // Points share the document's limit on vertices.
    qint64 tuples = 0;
    for (const auto& p : points) tuples += p.points.size();
    if (tuples > SigefBase::kmlLimits().points) abort();
  }
  return 0;
}
