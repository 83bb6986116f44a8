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

qint64 highest(const Range& r) {
  return r.end < 0 ? r.start : r.end;
}

bool sameSeries(const Range& r, const QString& prefix, const QString& letter) {
  return r.prefix == prefix && r.letter == letter;
}

// Closed: start to end; open: the start only.
bool holdsExactly(const Range& r, qint64 n) {
  return r.end < 0 ? r.start == n : (r.start <= n && n <= r.end);
}

// One past the highest number, or -1 when that would leave 32 bits.
int nextAfter(qint64 top) {
  return top >= INT_MAX ? -1 : int(top + 1);
}

}  // namespace

std::optional<Conflict> checkPoint(const QList<Site>& sites, const ParsedPoint& point) {
  for (const Site& s : sites)
    for (const Range& r : s.ranges)
      if (sameSeries(r, point.prefix, point.letter) &&
          (r.end < 0 ? point.number >= r.start
                     : (r.start <= point.number && point.number <= r.end)))
        return Conflict{s.id, s.name, r};
  return std::nullopt;
}

std::optional<Conflict> findConflict(const QList<Site>& sites, const QString& prefix,
                                     const QString& letter, int start, int end,
                                     const QString& ignoreId) {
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

// Per series, open ranges by their start and closed ranges swept against the points'
// numbers in ascending order: the holder of a number is the active range earliest in site
// and range order, kept on top of a heap. Ranges whose end has passed never hold a later
// number, so they leave the heap for good.
QList<PointConflict> conflictsWithOtherSites(const QList<Site>& sites, const QString& siteName,
                                             const QList<ParsedPoint>& points) {
  const int own = findSiteByName(sites, siteName);
  auto keyOf = [](const QString& prefix, const QString& letter) {
    return prefix + QLatin1Char('|') + letter;
  };
  QHash<QString, std::vector<int>> pointsBySeries;
  for (int i = 0; i < points.size(); ++i)
    pointsBySeries[keyOf(points[i].prefix, points[i].letter)].push_back(i);
  struct Closed {
    qint64 start, end;
    int order;
  };
  struct Series {
    std::vector<Closed> closed;
    QHash<int, int> openByStart;  // the earliest open range of each start
  };
  QHash<QString, Series> series;
  std::vector<std::pair<int, int>> holders;  // (site, range) in site and range order
  for (int i = 0; i < sites.size(); ++i) {
    if (i == own) continue;
    for (int j = 0; j < sites[i].ranges.size(); ++j) {
      const Range& r = sites[i].ranges[j];
      const QString key = keyOf(r.prefix, r.letter);
      if (!pointsBySeries.contains(key)) continue;
      if (r.end >= 0 && r.end < r.start) continue;  // runs backwards: holds no number
      const int order = int(holders.size());
      holders.push_back({i, j});
      Series& s = series[key];
      if (r.end < 0) {
        if (!s.openByStart.contains(r.start)) s.openByStart.insert(r.start, order);
      } else {
        s.closed.push_back({r.start, r.end, order});
      }
    }
  }
  std::vector<int> holder(size_t(points.size()), INT_MAX);
  for (auto it = pointsBySeries.begin(); it != pointsBySeries.end(); ++it) {
    const auto found = series.constFind(it.key());
    if (found == series.constEnd()) continue;
    const Series& s = *found;
    std::vector<int>& idx = it.value();
    for (const int i : idx) {
      const auto open = s.openByStart.constFind(points[i].number);
      if (open != s.openByStart.constEnd()) holder[size_t(i)] = *open;
    }
    if (s.closed.empty()) continue;
    std::vector<Closed> closed = s.closed;
    std::sort(closed.begin(), closed.end(),
              [](const Closed& a, const Closed& b) { return a.start < b.start; });
    std::stable_sort(idx.begin(), idx.end(),
                     [&](int a, int b) { return points[a].number < points[b].number; });
    auto later = [](const Closed& a, const Closed& b) { return a.order > b.order; };
    std::vector<Closed> active;  // a heap, earliest order on top
    size_t k = 0;
    for (const int i : idx) {
      const qint64 n = points[i].number;
      for (; k < closed.size() && closed[k].start <= n; ++k) {
        active.push_back(closed[k]);
        std::push_heap(active.begin(), active.end(), later);
      }
      while (!active.empty() && active.front().end < n) {
        std::pop_heap(active.begin(), active.end(), later);
        active.pop_back();
      }
      if (!active.empty()) holder[size_t(i)] = std::min(holder[size_t(i)], active.front().order);
    }
  }
  QList<PointConflict> out;
  for (int i = 0; i < points.size(); ++i) {
    if (holder[size_t(i)] == INT_MAX) continue;
    const auto [si, ri] = holders[size_t(holder[size_t(i)])];
    const ParsedPoint& p = points[i];
    out.append(PointConflict{pointCode(p.prefix, p.letter, p.number), sites[si].name,
                             sites[si].ranges[ri]});
  }
  return out;
}

int suggestedStart(const QList<Site>& sites, const QString& prefix, const QString& letter,
                   const QString& status) {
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

LastUsed lastUsed(const QList<Site>& sites, const QString& prefix, const QString& letter,
                  const QString& status) {
  const bool marker = letter == QLatin1String("M");
  const bool wantPlaced = status == kMaterializado;
  LastUsed out;
  for (const Site& s : sites)
    for (const Range& r : s.ranges) {
      if (!sameSeries(r, prefix, letter) || (marker && (r.status == kMaterializado) != wantPlaced))
        continue;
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
