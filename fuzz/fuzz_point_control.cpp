// A point-code register imported from arbitrary bytes, written back and read again: the
// second reading must give the same sites and ranges (identifiers are fresh on import).
#include <QByteArray>

#include <cstdlib>

#include "points/PointControl.h"

namespace {
bool sameContent(const QList<PointControl::Site>& a, const QList<PointControl::Site>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const PointControl::Site& x = a[i];
    const PointControl::Site& y = b[i];
    if (x.name != y.name || x.location != y.location || x.matricula != y.matricula ||
        x.date != y.date || x.ranges.size() != y.ranges.size())
      return false;
    for (qsizetype k = 0; k < x.ranges.size(); ++k) {
      const PointControl::Range& r = x.ranges[k];
      const PointControl::Range& s = y.ranges[k];
      // Every negative end is written as open and read back as -1.
      if (r.prefix != s.prefix || r.letter != s.letter || r.start != s.start ||
          r.status != s.status || (r.end < 0 ? -1 : r.end) != s.end)
        return false;
    }
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QString error;
  QList<PointControl::Site> sites = PointControl::parseJson(bytes, &error);
  const QList<PointControl::Site> again =
      PointControl::parseJson(PointControl::buildJson(sites).toUtf8());
  if (!sameContent(sites, again)) std::abort();
  if (!sites.isEmpty() && !sites.first().name.trimmed().isEmpty()) {
    const std::optional<PointControl::ParsedPoint> p =
        PointControl::parsePoint(QStringLiteral("ABCD-M-0001"));
    (void)PointControl::registerPoints(sites, sites.first().name, {*p},
                                       QStringLiteral("materializado"));
  }
  return 0;
}
