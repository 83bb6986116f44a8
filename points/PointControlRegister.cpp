// Registration of new codes in a site: covered numbers skipped, runs of consecutive
// numbers merged into the site's touching ranges or appended, then touching ranges tidied.
#include <QDate>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "points/PointControl.h"

namespace PointControl {

namespace {

const QString kMaterializado = QStringLiteral("materializado");
const QString kNaoMaterializado = QStringLiteral("nao-materializado");

// The highest number a range holds for merging: its end, or its start when open.
qint64 highest(const Range& r) {
  return r.end < 0 ? r.start : r.end;
}

// Closed ranges of one series and status that touch or overlap are folded into the
// earliest of them, which keeps its place. Sorted by start and swept once per status:
// repeatedly folding the first touching pair ends in the same ranges, as long as no
// range runs backwards (end below start); such a list takes the pairwise way.
void tidyPairwise(QList<Range>& ranges, const QString& prefix, const QString& letter) {
  auto sameSeries = [&](const Range& r) {
    return r.end >= 0 && r.prefix == prefix && r.letter == letter;
  };
  bool folded = true;
  while (folded) {
    folded = false;
    for (int i = 0; i < ranges.size() && !folded; ++i) {
      if (!sameSeries(ranges[i])) continue;
      for (int j = i + 1; j < ranges.size(); ++j) {
        Range& a = ranges[i];
        const Range& b = ranges[j];
        if (!sameSeries(b) || b.status != a.status) continue;
        if (qint64(b.start) <= qint64(a.end) + 1 && qint64(b.end) >= qint64(a.start) - 1) {
          a.start = std::min(a.start, b.start);
          a.end = std::max(a.end, b.end);
          ranges.removeAt(j);
          folded = true;
          break;
        }
      }
    }
  }
}

void tidy(QList<Range>& ranges, const QString& prefix, const QString& letter) {
  std::map<QString, std::vector<int>> byStatus;
  for (int i = 0; i < ranges.size(); ++i) {
    const Range& r = ranges[i];
    if (r.end < 0 || r.prefix != prefix || r.letter != letter) continue;
    if (r.end < r.start) return tidyPairwise(ranges, prefix, letter);
    byStatus[r.status].push_back(i);
  }
  std::vector<bool> gone(size_t(ranges.size()), false);
  bool any = false;
  for (auto& [status, idx] : byStatus) {
    std::stable_sort(idx.begin(), idx.end(),
                     [&](int a, int b) { return ranges[a].start < ranges[b].start; });
    for (size_t i = 0; i < idx.size();) {
      int keeper = idx[i];
      qint64 lo = ranges[idx[i]].start, hi = ranges[idx[i]].end;
      size_t j = i + 1;
      for (; j < idx.size() && qint64(ranges[idx[j]].start) <= hi + 1; ++j) {
        hi = std::max<qint64>(hi, ranges[idx[j]].end);
        keeper = std::min(keeper, idx[j]);
      }
      if (j > i + 1) {
        for (size_t k = i; k < j; ++k) gone[size_t(idx[k])] = idx[k] != keeper;
        ranges[keeper].start = int(lo);
        ranges[keeper].end = int(hi);
        any = true;
      }
      i = j;
    }
  }
  if (!any) return;
  QList<Range> kept;
  kept.reserve(ranges.size());
  for (int i = 0; i < ranges.size(); ++i)
    if (!gone[size_t(i)]) kept.append(ranges[i]);
  ranges = kept;
}

}  // namespace

RegisterResult registerPoints(QList<Site>& sites, const QString& siteName,
                              const QList<ParsedPoint>& points, const QString& status) {
  RegisterResult result;
  if (siteName.trimmed().isEmpty() || points.isEmpty()) return result;
  int index = findSiteByName(sites, siteName);
  result.siteExisted = index >= 0;
  if (index < 0) {
    Site s;
    s.id = newId();
    s.name = siteName.simplified();
    s.date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    sites.append(s);
    index = int(sites.size()) - 1;
  }
  result.siteIndex = index;
  Site& site = sites[index];

  // Grouped by "prefix|letter" in code-unit order; numbers ascending, each once.
  std::map<QString, std::vector<int>> groups;
  std::map<QString, std::pair<QString, QString>> names;
  for (const ParsedPoint& p : points) {
    const QString key = p.prefix + QLatin1Char('|') + p.letter;
    groups[key].push_back(p.number);
    names[key] = {p.prefix, p.letter};
  }
  for (auto& [key, numbers] : groups) {
    // Plain names (not a structured binding): the lambdas below capture them.
    const QString prefix = names[key].first, letter = names[key].second;
    const QString groupStatus = letter != QLatin1String("M")  ? QString()
                                : status == kNaoMaterializado ? kNaoMaterializado
                                                              : kMaterializado;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    // The site's numbers of this series, searched by halving: closed spans sorted by start
    // with the highest end so far, and the starts of open ranges.
    std::vector<std::pair<qint64, qint64>> spans;
    std::vector<qint64> openStarts;
    for (const Range& r : site.ranges) {
      if (r.prefix != prefix || r.letter != letter) continue;
      if (r.end < 0)
        openStarts.push_back(r.start);
      else
        spans.push_back({r.start, r.end});
    }
    std::sort(spans.begin(), spans.end());
    std::sort(openStarts.begin(), openStarts.end());
    std::vector<qint64> reach(spans.size());
    for (size_t k = 0; k < spans.size(); ++k)
      reach[k] = std::max(k ? reach[k - 1] : spans[k].second, spans[k].second);
    auto covered = [&](qint64 n) {
      if (std::binary_search(openStarts.begin(), openStarts.end(), n)) return true;
      const auto after = std::upper_bound(spans.begin(), spans.end(),
                                          std::make_pair(n, std::numeric_limits<qint64>::max()));
      return after != spans.begin() && reach[size_t(after - spans.begin()) - 1] >= n;
    };
    std::vector<int> fresh;
    fresh.reserve(numbers.size());
    for (const int n : numbers) {
      if (covered(n))
        ++result.alreadyRegistered;
      else
        fresh.push_back(n);
    }
    // The ranges a run may widen: this series and status, by start. Runs come in ascending
    // order and are at least one number apart, so a range touches a later run only by the
    // numbers it held before this call, and a range appended here touches no later run.
    // The first touching range in the site's order is the earliest active one on a heap;
    // ranges that end before a run end before every later run too.
    struct Candidate {
      qint64 start, top;
      int index;
    };
    std::vector<Candidate> candidates;
    for (int k = 0; k < site.ranges.size(); ++k) {
      const Range& r = site.ranges[k];
      if (r.prefix == prefix && r.letter == letter && r.status == groupStatus)
        candidates.push_back({r.start, highest(r), k});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.start < b.start; });
    auto later = [](const Candidate& a, const Candidate& b) { return a.index > b.index; };
    std::vector<Candidate> active;
    size_t next = 0;
    for (size_t i = 0; i < fresh.size();) {
      size_t j = i;
      while (j + 1 < fresh.size() && qint64(fresh[j + 1]) == qint64(fresh[j]) + 1) ++j;
      const int first = fresh[i], last = fresh[j];
      i = j + 1;
      RegisteredRange reported{prefix, letter, groupStatus, first, last, false};
      for (; next < candidates.size() && candidates[next].start - 1 <= last; ++next) {
        active.push_back(candidates[next]);
        std::push_heap(active.begin(), active.end(), later);
      }
      while (!active.empty() && active.front().top + 1 < first) {
        std::pop_heap(active.begin(), active.end(), later);
        active.pop_back();
      }
      if (!active.empty()) {
        Range& touching = site.ranges[active.front().index];
        touching.end = int(std::max<qint64>(highest(touching), last));
        touching.start = std::min(touching.start, first);
        reported.start = touching.start;
        reported.end = touching.end;
        reported.merged = true;
      } else {
        site.ranges.append(Range{newId(), prefix, letter, first, last, groupStatus});
      }
      result.ranges.append(reported);
    }
    tidy(site.ranges, prefix, letter);
  }
  return result;
}

}  // namespace PointControl
