/*
 * Estimates a missing cell from the usable cells of its column, placed along the line by the
 * station of each row. With a neighbour on both sides it interpolates; with one side only it fits
 * a weighted line. averageAll gathers the estimates first and writes them afterwards, so no
 * estimate feeds another.
 */
#include "tests/common/AltitudeScan.h"

#include <QTableWidget>

#include <algorithm>
#include <cmath>

#include "mainwindow/TypedCells.h"
#include "mainwindow/sigef/AltitudeEstimates.h"
#include "mainwindow/sigef/TableCells.h"
#include "mainwindow/sigef/TableMarks.h"
#include "sigef/VirtualVertexData.h"

namespace AltitudeScan {

// The estimate as written: scans up and down from the row for every question.
double estimate(QTableWidget* t, int row, int col, const QList<double>& st, int* count) {
  *count = 0;
  // A value below 1e-9 in size counts as missing, as does a cell carrying the doubt mark.
  auto usable = [&](int r) {
    const QTableWidgetItem* it = t->item(r, col);
    if (!it || it->data(kVirtualDoubtRole).isValid()) return false;
    const double v = TypedCells::numberOrNaN(it);
    return !std::isnan(v) && std::abs(v) >= 1e-9;
  };
  auto val = [&](int r) { return TypedCells::numberOrNaN(t->item(r, col)); };
  auto virt = [&](int r) { return t->item(r, 0) && isVirtualVertexCode(t->item(r, 0)->text()); };
  // Real vertices win over virtual ones at whatever distance; virtual ones are tried only if that
  // whole direction has no real one.
  auto find = [&](int step) {
    for (int r = row + step; r >= 0 && r < t->rowCount(); r += step)
      if (usable(r) && !virt(r)) return r;
    for (int r = row + step; r >= 0 && r < t->rowCount(); r += step)
      if (usable(r)) return r;
    return -1;
  };
  const int up = find(-1), down = find(1);
  if (up >= 0 && down >= 0) {
    *count = 2;
    if (std::abs(st[down] - st[up]) < 1e-9) return (val(up) + val(down)) / 2;
    // Stations 10 and 30 with values 100 and 108 give 102 at station 15, as tt = 0.25.
    const double tt = std::clamp((st[row] - st[up]) / (st[down] - st[up]), 0.0, 1.0);
    return val(up) + tt * (val(down) - val(up));
  }
  QList<std::pair<double, double>> pairs;
  // Up to five rows per side; virtual ones are admitted only when fewer than two real ones were
  // found.
  for (bool realOnly : {true, false}) {
    pairs.clear();
    int taken = 0;
    for (int r = row - 1; r >= 0 && taken < 5; --r)
      if (usable(r) && (!realOnly || !virt(r))) pairs.append({st[r], val(r)}), ++taken;
    taken = 0;
    for (int r = row + 1; r < t->rowCount() && taken < 5; ++r)
      if (usable(r) && (!realOnly || !virt(r))) pairs.append({st[r], val(r)}), ++taken;
    if (pairs.size() >= 2) break;
  }
  if (pairs.isEmpty()) return std::nan("");
  *count = int(pairs.size());
  if (pairs.size() == 1) return pairs[0].second;
  double sw = 0, ms = 0, mv = 0, lo = 1e300, hi = -1e300;
  for (auto [s, v] : pairs) {
    // Weight 1 at the same station, 0.1 at distance 9; the + 1 prevents a division by zero.
    const double w = 1 / (std::abs(s - st[row]) + 1);
    sw += w;
    ms += w * s;
    mv += w * v;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  ms /= sw;
  mv /= sw;
  double sss = 0, ssv = 0;
  for (auto [s, v] : pairs) {
    const double w = 1 / (std::abs(s - st[row]) + 1);
    sss += w * (s - ms) * (s - ms);
    ssv += w * (s - ms) * (v - mv);
  }
  const double e = mv + (sss > 1e-12 ? ssv / sss : 0) * (st[row] - ms);
  // Extrapolation may leave the range by half its width: values 100 to 104 allow 98 to 106.
  return std::clamp(e, lo - (hi - lo) / 2, hi + (hi - lo) / 2);
}

void averageAll(QTableWidget* t, int col, int decimals) {
  const QList<double> st = tableRowStations(t);
  struct E {
    int row, count;
    double v;
  };
  QList<E> found;
  for (int r = 0; r < t->rowCount(); ++r) {
    if (!cellIsZeroForAverage(t, r, col)) continue;
    int count = 0;
    const double v = estimate(t, r, col, st, &count);
    if (!std::isnan(v)) found.append({r, count, v});
  }
  for (const E& e : found) applyAltitudeEstimate(t, e.row, col, e.v, decimals, e.count, col);
}

}  // namespace AltitudeScan
