/*
 * Keeps one elevation per line in a list parallel to c.polylines, and converts it from and to the
 * file's object keyed by line geometry. The list may be shorter than the lines; a missing tail and
 * a NaN both mean no elevation. While editing, the index alone ties a value to its line, so
 * removals and reorderings must be passed on here. takeFromFile() moves matched entries out of
 * extraData, and extraForFile() merges them back into a copy.
 */
#include "canvas/LineRecords.h"

#include <QJsonValue>
#include <QSet>

#include <cmath>
#include <map>

#include "canvas/CadCanvas.h"
#include "canvas/PositionKeys.h"

namespace LineRecords {

namespace {
QString member() {
  return QString::fromLatin1(PositionKeys::kContourElevations);
}

// A line of fewer than two vertices has no key and is neither read from nor written to the file.
// Lines with equal point count and ends share a key.
QString keyOf(const CadCanvas::Vertices& v) {
  return v.size() < 2 ? QString() : PositionKeys::lineKey(v.size(), v.front(), v.back());
}
}  // namespace

double elevation(const CadCanvas& c, std::size_t line) {
  return line < c.polylineElevations.size() && line < c.polylines.size()
             ? c.polylineElevations.at(line)
             : kNoElevation;
}

void setElevation(CadCanvas& c, std::size_t line, double z) {
  if (line >= c.polylines.size()) return;
  if (!std::isfinite(z)) z = kNoElevation;
  if (line >= c.polylineElevations.size()) {
    // Clearing a line beyond the list needs no entry, so the list grows only for a real value.
    if (std::isnan(z)) return;
    while (c.polylineElevations.size() <= line) c.polylineElevations.push_back(kNoElevation);
  }
  c.polylineElevations[line] = z;
}

void linesRemoved(CadCanvas& c, const std::set<int>& removed) {
  CadList<double>& z = c.polylineElevations;
  if (z.empty() || removed.empty()) return;
  CadList<double> kept;
  // The set is sorted, so one cursor moves along with i. Removing {1} from elevations 10, 20, 30
  // leaves 10, 30.
  auto next = removed.begin();
  for (std::size_t i = 0; i < z.size(); ++i) {
    while (next != removed.end() && *next < int(i)) ++next;
    if (next != removed.end() && *next == int(i)) continue;
    kept.push_back(std::as_const(z)[i]);
  }
  z = std::move(kept);
}

void linesReordered(CadCanvas& c, const std::vector<int>& newIndexOfOld) {
  const CadList<double> old = c.polylineElevations;
  if (old.empty()) return;
  CadList<double> z;
  // Sized by the current line count and filled with NaN, so a line that no old index maps to has
  // no elevation. Targets that are negative or out of range are dropped.
  z.resize(c.polylines.size(), kNoElevation);
  for (std::size_t i = 0; i < old.size() && i < newIndexOfOld.size(); ++i) {
    const int to = newIndexOfOld[i];
    if (to >= 0 && std::size_t(to) < z.size()) z[std::size_t(to)] = old.at(i);
  }
  c.polylineElevations = std::move(z);
}

// Both walk the lines once and fill the member in key order, so each insertion lands at the
// end of the object: no copying of the keys before it, however many contours.
void takeFromFile(CadCanvas& c) {
  c.polylineElevations.clear();
  const QJsonObject stored = c.extraData.value(member()).toObject();
  if (stored.isEmpty()) return;
  QSet<QString> used;
  for (std::size_t i = 0; i < c.polylines.size(); ++i) {
    const QString key = keyOf(c.polylines.at(i));
    if (key.isEmpty()) continue;
    const QJsonValue v = stored.value(key);
    // An entry that is no number is not marked as used and so stays in extraData.
    if (!v.isDouble()) continue;
    setElevation(c, i, v.toDouble());
    used.insert(key);
  }
  if (used.isEmpty()) return;
  QJsonObject left;
  for (auto it = stored.begin(); it != stored.end(); ++it)
    if (!used.contains(it.key())) left.insert(it.key(), it.value());
  if (left.isEmpty())
    c.extraData.remove(member());
  else
    c.extraData.insert(member(), left);
}

QJsonObject extraForFile(const CadCanvas& c) {
  QJsonObject extra = c.extraData;
  const QJsonObject left = extra.value(member()).toObject();
  std::map<QString, QJsonValue> merged;
  for (auto it = left.begin(); it != left.end(); ++it) merged.emplace(it.key(), it.value());
  // Lines without an elevation first, so a line sharing its key with a contour keeps the
  // contour's value.
  for (std::size_t i = 0; i < c.polylines.size(); ++i)
    if (std::isnan(elevation(c, i))) merged.erase(keyOf(c.polylines.at(i)));
  for (std::size_t i = 0; i < c.polylines.size(); ++i) {
    const double z = elevation(c, i);
    const QString key = keyOf(c.polylines.at(i));
    // Where several contours share a key, the last one's value is stored.
    if (!std::isnan(z) && !key.isEmpty()) merged[key] = z;
  }
  QJsonObject stored;
  for (const auto& [key, value] : merged) stored.insert(key, value);
  if (stored.isEmpty())
    extra.remove(member());
  else
    extra.insert(member(), stored);
  return extra;
}

}  // namespace LineRecords
