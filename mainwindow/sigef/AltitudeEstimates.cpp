/*
 * Fills zero or unreadable altitude and sigma cells of a table from the usable cells of the same
 * column, and settles altitudes that have several candidates. A column is read once into a view
 * with links to the nearest usable rows, and the estimate interpolates between them or follows
 * their trend at an end of the table. Menu actions lead to the one-row or whole-table pass, and
 * both write through the same function. A cell in doubt is neither a source nor a target until a
 * candidate is chosen for it.
 */
#include "mainwindow/sigef/AltitudeEstimates.h"

#include <QAction>
#include <QMenu>
#include <QTableWidget>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "mainwindow/NumberTexts.h"
#include "mainwindow/TypedCells.h"
#include "mainwindow/sigef/TableCells.h"
#include "mainwindow/sigef/TableMarks.h"
#include "sigef/SigefExport.h"
#include "sigef/VirtualVertexData.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The role holds the list of candidate points; choosing one clears the role and with it the doubt.
bool doubtful(const QTableWidgetItem* it) {
  return it && it->data(kVirtualDoubtRole).isValid();
}

// Looks for the column headed "De" or "Vértice". With -1 the view treats every row as not virtual.
int nameColumn(QTableWidget* t) {
  for (int c = 0; c < t->columnCount(); ++c)
    if (const QTableWidgetItem* h = t->horizontalHeaderItem(c);
        h && (h->text() == QLatin1String("De") || h->text() == QStringLiteral("Vértice")))
      return c;
  return -1;
}

// One column read once: the usable value of every row (NaN when not usable) and the
// virtual flag, with the nearest usable rows above and below precomputed.
struct ColumnView {
  std::vector<double> value;
  std::vector<char> virt;
  // Nearest usable row above/below: non-virtual first, then any.
  std::vector<int> upReal, upAny, downReal, downAny;

  // Reads the column and then makes one pass down and one up, so the nearest usable rows are known
  // without a search per estimate. The view is a snapshot: cells written later do not change it.
  ColumnView(QTableWidget* t, int column) {
    const int n = t->rowCount();
    value.assign(std::size_t(n), kNaN);
    virt.assign(std::size_t(n), 0);
    const int nc = nameColumn(t);
    for (int r = 0; r < n; ++r) {
      const QTableWidgetItem* it = t->item(r, column);
      if (it && !doubtful(it)) {
        const double v = TypedCells::numberOrNaN(it);
        // Uses the same 1e-9 limit as cellIsZeroForAverage, so a cell waiting for an estimate
        // cannot serve as a source for another.
        if (!std::isnan(v) && std::abs(v) >= 1e-9) value[std::size_t(r)] = v;
      }
      const QTableWidgetItem* name = nc >= 0 ? t->item(r, nc) : nullptr;
      virt[std::size_t(r)] = name && isVirtualVertexCode(name->text());
    }
    upReal.assign(std::size_t(n), -1);
    upAny = downReal = downAny = upReal;
    int lastReal = -1, lastAny = -1;
    // Each row takes its links before it may become the last usable one, so a row is never its own
    // neighbour. With row 0 real and row 1 virtual, both usable, row 2 gets upReal 0 and upAny 1.
    for (int r = 0; r < n; ++r) {
      upReal[std::size_t(r)] = lastReal;
      upAny[std::size_t(r)] = lastAny;
      if (usable(r)) {
        lastAny = r;
        if (!virt[std::size_t(r)]) lastReal = r;
      }
    }
    lastReal = lastAny = -1;
    for (int r = n - 1; r >= 0; --r) {
      downReal[std::size_t(r)] = lastReal;
      downAny[std::size_t(r)] = lastAny;
      if (usable(r)) {
        lastAny = r;
        if (!virt[std::size_t(r)]) lastReal = r;
      }
    }
  }
  bool usable(int r) const { return !std::isnan(value[std::size_t(r)]); }

  // Estimates the value at `row` from the other rows, or returns NaN when the column offers none.
  // `count` is written only when neighbours were found, so callers set it to 0 beforehand.
  double estimate(int row, const QList<double>& st, int* count) const {
    const int n = int(value.size());
    if (row < 0 || row >= n) return kNaN;
    // A row beyond the end of the station list uses its row number as station; with an empty list
    // all rows are therefore evenly spaced.
    auto s = [&](int r) { return r < st.size() ? st[r] : double(r); };
    // A real vertex is preferred even when a virtual one is closer; a virtual one is taken when
    // that side has no real vertex at all.
    const int up =
        upReal[std::size_t(row)] >= 0 ? upReal[std::size_t(row)] : upAny[std::size_t(row)];
    const int down =
        downReal[std::size_t(row)] >= 0 ? downReal[std::size_t(row)] : downAny[std::size_t(row)];
    // Linear interpolation by station. With 10 at station 0 and 20 at station 100, a row at
    // station 30 gets t = 0.3 and the value 13.
    if (up >= 0 && down >= 0) {
      *count = 2;
      const double vu = value[std::size_t(up)], vl = value[std::size_t(down)];
      const double span = s(down) - s(up);
      // Both neighbours share a station, so the division has no meaning and their plain mean is
      // used.
      if (std::abs(span) < 1e-9) return (vu + vl) / 2;
      // Held between 0 and 1, so the result stays between the two neighbours even if the row's
      // station lies outside theirs.
      const double t = std::clamp((s(row) - s(up)) / span, 0.0, 1.0);
      return vu + t * (vl - vu);
    }
    // Reached when one side has no usable row, real or virtual, so all pairs come from the other
    // side.
    std::vector<std::pair<double, double>> pairs;
    // Follows the links away from the row, at most five steps per side. It starts at the adjoining
    // row if that one qualifies, otherwise at the row its link names.
    auto collect = [&](bool realOnly) {
      pairs.clear();
      const std::vector<int>& ups = realOnly ? upReal : upAny;
      const std::vector<int>& downs = realOnly ? downReal : downAny;
      int taken = 0;
      for (int r = row - 1 >= 0 ? (usable(row - 1) && (!realOnly || !virt[std::size_t(row - 1)])
                                       ? row - 1
                                       : ups[std::size_t(row - 1)])
                                : -1;
           r >= 0 && taken < 5; r = ups[std::size_t(r)], ++taken)
        pairs.emplace_back(s(r), value[std::size_t(r)]);
      taken = 0;
      for (int r = row + 1 < n ? (usable(row + 1) && (!realOnly || !virt[std::size_t(row + 1)])
                                      ? row + 1
                                      : downs[std::size_t(row + 1)])
                               : -1;
           r >= 0 && taken < 5; r = downs[std::size_t(r)], ++taken)
        pairs.emplace_back(s(r), value[std::size_t(r)]);
    };
    // A trend needs two points. With one real and three virtual neighbours the first pass finds
    // one, so the second replaces it with all four.
    collect(true);
    if (pairs.size() < 2) collect(false);
    if (pairs.empty()) return kNaN;
    *count = int(pairs.size());
    // One neighbour gives no slope; its value is taken as it is.
    if (pairs.size() == 1) return pairs[0].second;
    const double s0 = s(row);
    double sw = 0, sws = 0, swv = 0;
    double lo = pairs[0].second, hi = lo;
    for (const auto& [si, vi] : pairs) {
      // Nearer rows weigh more: 1 at distance 0, 0.1 at distance 9. Adding 1 keeps the divisor
      // above zero.
      const double w = 1.0 / (std::abs(si - s0) + 1.0);
      sw += w;
      sws += w * si;
      swv += w * vi;
      lo = std::min(lo, vi);
      hi = std::max(hi, vi);
    }
    // The weighted means are the centre of the fitted line; the sums below measure spread around
    // them and need the same weights.
    const double ms = sws / sw, mv = swv / sw;
    double sss = 0, ssv = 0;
    for (const auto& [si, vi] : pairs) {
      const double w = 1.0 / (std::abs(si - s0) + 1.0);
      sss += w * (si - ms) * (si - ms);
      ssv += w * (si - ms) * (vi - mv);
    }
    // Neighbours all at one station have no spread and define no slope; the result is then their
    // weighted mean.
    const double slope = sss > 1e-12 ? ssv / sss : 0.0;
    // The trend may leave the neighbours' range by half its width at most. With 12 at station 10
    // and 10 at station 20, the line gives 14 at station 0, but the limits are 9 and 13, so the
    // result is 13.
    const double h = (hi - lo) / 2;
    return std::clamp(mv + slope * (s0 - ms), lo - h, hi + h);
  }
};

}  // namespace

// Tells whether a cell is to be filled: its number is zero or comes back as NaN. A position with
// no item at all and a cell in doubt both answer false.
bool cellIsZeroForAverage(QTableWidget* table, int row, int column) {
  if (!table || row < 0 || column < 0) return false;
  const QTableWidgetItem* it = table->item(row, column);
  if (!it || doubtful(it)) return false;
  const double v = TypedCells::numberOrNaN(it);
  return std::isnan(v) || std::abs(v) < 1e-9;
}

// Single query: builds a view of the whole column for one row. It returns NaN with a count of 0
// when the arguments are out of range or no neighbour is usable.
double estimateAltitudeFromNeighbors(QTableWidget* table, int row, int column,
                                     const QList<double>& stations, int* neighbourCount) {
  int count = 0;
  double v = kNaN;
  if (table && row >= 0 && column >= 0 && row < table->rowCount())
    v = ColumnView(table, column).estimate(row, stations, &count);
  if (neighbourCount) *neighbourCount = count;
  return v;
}

// Writes one estimate and its tooltip, creating the cell if needed. Signals are blocked around the
// writing, so handlers of cell changes do not take it for an edit, and then return to their former
// state, which may already have been blocked.
void applyAltitudeEstimate(QTableWidget* table, int row, int column, double value, int decimals,
                           int neighbourCount, int altitudeColumn) {
  if (!table) return;
  QTableWidgetItem* it = table->item(row, column);
  if (!it) {
    it = new QTableWidgetItem;
    it->setTextAlignment(Qt::AlignCenter);
    const bool was = table->blockSignals(true);
    table->setItem(row, column, it);
    table->blockSignals(was);
  }
  // The trend can fall below zero, which is valid for an altitude but not for the other columns.
  if (value < 0 && column != altitudeColumn) value = 0;
  const bool was = table->blockSignals(true);
  it->setText(SigefExport::decimalText(value, decimals));
  it->setToolTip(
      QStringLiteral("Estimado (Média x̄): %1 vizinho(s) — interpolado entre o ponto de cima e o de "
                     "baixo pela distância "
                     "ao longo do perímetro (só numa ponta da tabela: tendência dos vizinhos)")
          .arg(neighbourCount));
  table->blockSignals(was);
  // Runs after the text is in place, as the row's marking depends on its altitude; a negative
  // column means there is none to refresh.
  if (altitudeColumn >= 0) refreshZeroAltitudeRow(table, row, altitudeColumn);
}

// Each column is estimated from its own cells alone, so writing one before reading the next does
// not affect the result.
void averageOneRow(QTableWidget* table, int row, const QList<int>& columns, int sigmaDecimals,
                   int altitudeColumn, int altitudeDecimals) {
  if (!table) return;
  const QList<double> st = tableRowStations(table);
  for (int c : columns) {
    if (c < 0 || !cellIsZeroForAverage(table, row, c)) continue;
    int count = 0;
    const double v = ColumnView(table, c).estimate(row, st, &count);
    if (!std::isnan(v))
      applyAltitudeEstimate(table, row, c, v,
                            c == altitudeColumn ? altitudeDecimals : sigmaDecimals, count,
                            altitudeColumn);
  }
}

void averageAllRows(QTableWidget* table, const QList<int>& columns, int sigmaDecimals,
                    int altitudeColumn, int altitudeDecimals) {
  if (!table) return;
  const QList<double> st = tableRowStations(table);
  struct Estimate {
    int row, column, count;
    double value;
  };
  std::vector<Estimate> found;
  for (int c : columns) {
    if (c < 0) continue;
    // One view serves every row of the column, instead of reading the whole column again for each
    // cell.
    const ColumnView view(table, c);
    for (int r = 0; r < table->rowCount(); ++r) {
      if (!cellIsZeroForAverage(table, r, c)) continue;
      int count = 0;
      const double v = view.estimate(r, st, &count);
      if (!std::isnan(v)) found.push_back({r, c, count, v});
    }
  }
  // Written only after every estimate, so none feeds another of the same pass.
  for (const Estimate& e : found)
    applyAltitudeEstimate(table, e.row, e.column, e.value,
                          e.column == altitudeColumn ? altitudeDecimals : sigmaDecimals, e.count,
                          altitudeColumn);
}

// The first entry of `columns` is the altitude, the rest are sigmas. Both actions appear only if
// the clicked row has something to fill, even though the second one works on the whole table.
bool addAverageActions(QMenu* menu, QTableWidget* table, int row, const QList<int>& columns,
                       int sigmaDecimals, int altitudeDecimals) {
  if (!menu || !table || columns.isEmpty()) return false;
  if (altitudeDecimals < 0) altitudeDecimals = sigmaDecimals;
  QList<int> kept;
  for (int c : columns)
    if (c >= 0) kept << c;
  bool missing = false;
  for (int c : kept) missing = missing || cellIsZeroForAverage(table, row, c);
  if (!missing) return false;
  // Taken from the unfiltered list: if its first entry is negative there is no altitude column,
  // and a sigma that moved up in `kept` is not mistaken for it.
  const int altitudeColumn = columns.first();
  // New entries go ahead of what the menu already holds. In an empty menu this is null, and
  // insertAction then appends.
  QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
  auto* one = new QAction(QStringLiteral("Média x̄"), menu);
  one->setObjectName(QStringLiteral("altitudeAverageOne"));
  one->setToolTip(QStringLiteral("Estima a altitude/sigmas zerados desta linha pelos vizinhos"));
  menu->setToolTipsVisible(true);
  auto* all = new QAction(QStringLiteral("Média todos x̄"), menu);
  all->setObjectName(QStringLiteral("altitudeAverageAll"));
  all->setToolTip(
      QStringLiteral("Estima todas as altitudes/sigmas zerados da tabela pelos vizinhos"));
  menu->insertAction(first, one);
  menu->insertAction(first, all);
  if (first) menu->insertSeparator(first);
  // The slot runs after this function has returned, so its values are captured by copy; with the
  // table as context, the connection ends when the table is destroyed.
  QObject::connect(one, &QAction::triggered, table,
                   [table, row, kept, sigmaDecimals, altitudeColumn, altitudeDecimals] {
                     averageOneRow(table, row, kept, sigmaDecimals, altitudeColumn,
                                   altitudeDecimals);
                   });
  QObject::connect(all, &QAction::triggered, table,
                   [table, kept, sigmaDecimals, altitudeColumn, altitudeDecimals] {
                     averageAllRows(table, kept, sigmaDecimals, altitudeColumn, altitudeDecimals);
                   });
  return true;
}

bool addAverageActions(QMenu* menu, QTableWidget* table, int row, const QList<int>& columns,
                       int decimals) {
  return addAverageActions(menu, table, row, columns, decimals, decimals);
}

bool addAltitudeAverageActions(QMenu* menu, QTableWidget* table, int row, int column,
                               int decimals) {
  return addAverageActions(menu, table, row, QList<int>{column}, decimals);
}

// Offers the candidates stored in the first doubtful cell of the row. `columns` must be ordered as
// altitude, sigma x, sigma y, sigma z, because the chosen values are written by position.
bool addVirtualDoubtChoices(QMenu* menu, QTableWidget* table, int row, const QList<int>& columns,
                            int sigmaDecimals, int altitudeDecimals) {
  if (!menu || !table) return false;
  if (altitudeDecimals < 0) altitudeDecimals = sigmaDecimals;
  QVariantList candidates;
  for (int c : columns) {
    const QTableWidgetItem* it = c >= 0 ? table->item(row, c) : nullptr;
    if (doubtful(it)) {
      candidates = it->data(kVirtualDoubtRole).toList();
      break;
    }
  }
  if (candidates.isEmpty()) return false;
  QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
  auto* header = new QAction(QStringLiteral("Altitude em dúvida — usar a de:"), menu);
  header->setEnabled(false);
  menu->insertAction(first, header);
  for (const QVariant& v : candidates) {
    const QVariantMap m = v.toMap();
    const QString name = m.value(QStringLiteral("name")).toString();
    auto* a = new QAction(
        QStringLiteral("%1 — %2 m  (σ %3 / %4 / %5)  a %6 m")
            .arg(name.isEmpty() ? QStringLiteral("ponto") : name,
                 SigefExport::decimalText(m.value(QStringLiteral("z")).toDouble(), sigmaDecimals),
                 SigefExport::decimalText(m.value(QStringLiteral("sx")).toDouble(), sigmaDecimals),
                 SigefExport::decimalText(m.value(QStringLiteral("sy")).toDouble(), sigmaDecimals),
                 SigefExport::decimalText(m.value(QStringLiteral("sz")).toDouble(), sigmaDecimals),
                 SigefExport::decimalText(m.value(QStringLiteral("d")).toDouble(), 2)),
        menu);
    a->setObjectName(QStringLiteral("virtualDoubtChoice"));
    menu->insertAction(first, a);
    QObject::connect(
        a, &QAction::triggered, table, [table, row, columns, m, sigmaDecimals, altitudeDecimals] {
          // Index k pairs each value with `columns[k]`, and k = 0 alone uses the altitude's
          // decimals. A shorter column list writes just the leading values.
          const double values[4] = {
              m.value(QStringLiteral("z")).toDouble(), m.value(QStringLiteral("sx")).toDouble(),
              m.value(QStringLiteral("sy")).toDouble(), m.value(QStringLiteral("sz")).toDouble()};
          const bool was = table->blockSignals(true);
          for (int k = 0; k < std::min<int>(4, int(columns.size())); ++k) {
            QTableWidgetItem* it = columns[k] >= 0 ? table->item(row, columns[k]) : nullptr;
            // A negative column or a missing cell is skipped, and the remaining values keep their
            // places.
            if (!it) continue;
            // Clearing the role ends the doubt: from now on the cell can be a source for
            // estimates. Colour and tooltip go with it.
            it->setData(kVirtualDoubtRole, QVariant());
            it->setBackground(QBrush());
            it->setToolTip(QString());
            it->setText(
                SigefExport::decimalText(values[k], k == 0 ? altitudeDecimals : sigmaDecimals));
          }
          table->blockSignals(was);
        });
  }
  if (first) menu->insertSeparator(first);
  return true;
}

bool addVirtualDoubtChoices(QMenu* menu, QTableWidget* table, int row, const QList<int>& columns,
                            int decimals) {
  return addVirtualDoubtChoices(menu, table, row, columns, decimals, decimals);
}

// Takes over the table's context menu and builds a new one at each request, from the state of the
// row under the pointer.
void installAltitudeContextMenu(QTableWidget* table, int altitudeColumn, const QList<int>& columns,
                                int decimals) {
  if (!table || altitudeColumn < 0) return;
  table->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(table, &QWidget::customContextMenuRequested, table,
                   [table, altitudeColumn, columns, decimals](const QPoint& at) {
                     const QModelIndex index = table->indexAt(at);
                     if (!index.isValid()) return;
                     auto* menu = new QMenu(table);
                     // popup returns at once, so the menu has to delete itself when it closes.
                     menu->setAttribute(Qt::WA_DeleteOnClose);
                     // addAverageActions reads its first column as the altitude, so that one is
                     // put in front and not repeated. The doubt choices receive `columns` in the
                     // caller's order, which they pair with their values.
                     QList<int> averaged{altitudeColumn};
                     for (int c : columns)
                       if (c >= 0 && c != altitudeColumn) averaged << c;
                     const bool a =
                         addAverageActions(menu, table, index.row(), averaged, decimals, decimals);
                     const bool b = addVirtualDoubtChoices(menu, table, index.row(), columns,
                                                           decimals, decimals);
                     if (a || b) {
                       menu->popup(table->viewport()->mapToGlobal(at));
                     } else {
                       // A menu that was not shown gets no close event to delete it.
                       delete menu;
                     }
                   });
}
