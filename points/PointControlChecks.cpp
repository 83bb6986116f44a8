// Questions asked of the register: is a code or span used, by whom, and which number
// comes next in each series. Numbers are compared in 64 bits so that the series' ends
// (0 and 2,147,483,647) never wrap.
#include <QHash>

#include <algorithm>
#include <climits>
#include <vector>

#include "points/PointControl.h"

namespace PointControl {

namespace {

const QString kMaterializado = QStringLiteral("materializado");
const QString kNaoMaterializado = QStringLiteral("nao-materializado");

qint64 highest(const Range& r) { return r.end < 0 ? r.start : r.end; }

bool sameSeries(const Range& r, const QString& prefix, const QString& letter) {
  return r.prefix == prefix && r.letter == letter;
}

// Closed: start to end; open: the start only.
bool holdsExactly(const Range& r, qint64 n) { return r.end < 0 ? r.start == n : (r.start <= n && n <= r.end); }

// One past the highest number, or -1 when that would leave 32 bits.
int nextAfter(qint64 top) { return top >= INT_MAX ? -1 : int(top + 1); }

}  // namespace

std::optional<Conflict> checkPoint(const QList<Site>& sites, const ParsedPoint& point) {
  for (const Site& s : sites)
    for (const Range& r : s.ranges)
      if (sameSeries(r, point.prefix, point.letter) &&
          (r.end < 0 ? point.number >= r.start : (r.start <= point.number && point.number <= r.end)))
        return Conflict{s.id, s.name, r};
  return std::nullopt;
}

std::optional<Conflict> findConflict(const QList<Site>& sites, const QString& prefix, const QString& letter, int start,
                                     int end, const QString& ignoreId) {
  if (prefix.isEmpty() || letter.isEmpty()) return std::nullopt;
  const qint64 first = start;
  const qint64 last = end < 0 ? start : end;
  for (const Site& s : sites)
    for (const Range& r : s.ranges) {
      if (!ignoreId.isEmpty() && r.id == ignoreId) continue;
      if (sameSeries(r, prefix, letter) && highest(r) >= first && qint64(r.start) <= last)
        return Conflict{s.id, s.name, r};
    }
  return std::nullopt;
}

QList<PointConflict> conflictsWithOtherSites(const QList<Site>& sites, const QString& siteName,
                                             const QList<ParsedPoint>& points) {
  const int own = findSiteByName(sites, siteName);
  QList<PointConflict> out;
  for (const ParsedPoint& p : points) {
    bool found = false;
    for (int i = 0; i < sites.size() && !found; ++i) {
      if (i == own) continue;
      for (const Range& r : sites[i].ranges)
        if (sameSeries(r, p.prefix, p.letter) && holdsExactly(r, p.number)) {
          out.append(PointConflict{pointCode(p.prefix, p.letter, p.number), sites[i].name, r});
          found = true;
          break;
        }
    }
  }
  return out;
}

int suggestedStart(const QList<Site>& sites, const QString& prefix, const QString& letter, const QString& status) {
  const bool marker = letter == QLatin1String("M");
  qint64 top = -1;
  bool any = false;
  for (const Site& s : sites)
    for (const Range& r : s.ranges) {
      if (!sameSeries(r, prefix, letter) || (marker && r.status != status)) continue;
      top = any ? std::max(top, highest(r)) : highest(r);
      any = true;
    }
  return any ? nextAfter(top) : -1;
}

LastUsed lastUsed(const QList<Site>& sites, const QString& prefix, const QString& letter, const QString& status) {
  const bool marker = letter == QLatin1String("M");
  const bool wantPlaced = status == kMaterializado;
  LastUsed out;
  for (const Site& s : sites)
    for (const Range& r : s.ranges) {
      if (!sameSeries(r, prefix, letter) || (marker && (r.status == kMaterializado) != wantPlaced)) continue;
      if (highest(r) > out.number) {
        out.number = int(highest(r));
        out.siteName = s.name;
        out.open = r.end < 0;
      }
    }
  return out;
}

QList<Suggestion> computeSuggestions(const QList<Site>& sites) {
  struct Series {
    Suggestion s;
    qint64 top = LLONG_MIN;
  };
  QHash<QString, int> index;
  std::vector<Series> series;
  for (const Site& site : sites)
    for (const Range& r : site.ranges) {
      const QString status = r.letter != QLatin1String("M") ? QString()
                             : r.status == kMaterializado   ? kMaterializado
                                                            : kNaoMaterializado;
      const QString key = r.prefix + r.letter + status;
      // The key alone could join AB+CM with ABC+M; the parts keep series apart.
      const QString full = key + QChar(0) + r.prefix + QChar(0) + r.letter;
      auto it = index.find(full);
      if (it == index.end()) {
        it = index.insert(full, int(series.size()));
        series.push_back(Series{Suggestion{r.prefix, r.letter, status, 0, false}});
      }
      Series& e = series[size_t(*it)];
      if (r.end >= 0 && r.end > e.top) {
        e.top = r.end;
        e.s.open = false;
      } else if (r.end < 0 && r.start > e.top) {
        e.top = r.start;
        e.s.open = true;
      }
    }
  std::vector<Series*> order;
  order.reserve(series.size());
  for (Series& e : series) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const Series* a, const Series* b) {
    return a->s.prefix + a->s.letter + a->s.status < b->s.prefix + b->s.letter + b->s.status;
  });
  QList<Suggestion> out;
  for (Series* e : order) {
    const int next = nextAfter(e->top);
    if (next < 0) continue;  // the series is full: 2,147,483,647 has no successor
    e->s.next = next;
    out.append(e->s);
  }
  return out;
}

}  // namespace PointControl
