// Explode: the selected polylines become their segments, hatches their loops and
// tables the rectangles and texts of their layout, in one undo step.
#include <algorithm>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/EditPick.h"

namespace {
using V = CadCanvas::Vertices;

// The indices must run from highest to lowest: erasing 5 and then 2 hits the intended items, while
// erasing 2 first would move item 5 to position 4.
template <typename List>
void removeAt(List& list, const std::vector<int>& highestFirst) {
  for (int i : highestFirst) list.erase(list.begin() + i);
}

// A polyline waiting to be appended. Pieces are gathered in full before the lists they come from
// are changed.
struct Produced {
  V points;
  QColor color;
  QString layer;
  CadCanvas::LineStyle style;
};

// Lays the table out from its top left corner. y is the top of the next row and moves down,
// towards smaller values, as title, groups, header, rows and footer are added. A table with no
// headers gives no pieces.
void tablePieces(const CadCanvas& c, const CadCanvas::TableEntity& t, std::vector<Produced>& lines,
                 std::vector<CadCanvas::TextLabel>& texts) {
  if (t.headers.isEmpty()) return;
  const double H = t.textHeight, R = t.rowHeight, x0 = t.originX;
  double y = t.originY;
  std::vector<double> widths;
  // The headers set the number of columns. A width that is absent or not positive is replaced by
  // the text height.
  for (qsizetype k = 0; k < t.headers.size(); ++k)
    widths.push_back(k < t.columnWidths.size() && t.columnWidths.at(k) > 0 ? t.columnWidths.at(k)
                                                                           : H);
  // Left edges of the columns, with W ending as the full width: widths 10 and 20 from x0 = 100
  // give starts 100 and 110 and W = 30.
  std::vector<double> starts;
  double W = 0;
  for (double w : widths) {
    starts.push_back(x0 + W);
    W += w;
  }
  // (x, yy) is the top left corner and the box extends downwards. The first point is repeated so
  // that the polyline closes.
  auto rect = [&](double x, double yy, double w, double h) {
    lines.push_back(Produced{V{QPointF(x, yy), QPointF(x + w, yy), QPointF(x + w, yy - h),
                               QPointF(x, yy - h), QPointF(x, yy)},
                             c.currentColor, t.layer, CadCanvas::LineStyle()});
  };
  auto text = [&](double x, double yy, double h, const QString& s) {
    CadCanvas::TextLabel l;
    l.x = x;
    l.y = yy;
    l.text = s;
    l.height = h;
    l.rotation = 0;
    l.color = QColor(0xd7, 0xdd, 0xe5);
    l.layer = t.layer;
    l.horizontalAlign = 1;
    l.verticalAlign = 2;
    texts.push_back(l);
  };
  if (!t.title.isEmpty()) {
    rect(x0, y, W, 1.25 * R);
    // The title is 1.35 H high and its anchor lies half of that, 0.675 H, below the top of the
    // row. The other texts follow the same rule with H / 2.
    text(x0 + W / 2, y - 0.675 * H, 1.35 * H, t.title);
    y -= 1.25 * R;
  }
  if (!t.groups.isEmpty()) {
    std::size_t col = 0;
    double x = x0;
    // Each group takes the next g.second columns, and col carries on from one group to the next.
    // With widths 10, 20 and 30, groups of 2 and 5 columns both come out 30 wide, the second cut
    // short at the last column. A group with no columns takes no space.
    for (const auto& g : t.groups) {
      if (!(g.second > 0) || col >= widths.size()) continue;
      double s = 0;
      for (int k = 0; k < g.second && col < widths.size(); ++k) s += widths[col++];
      if (s > 0) {
        rect(x, y, s, R);
        text(x + s / 2, y - H / 2, H, g.first);
        x += s;
      }
    }
    y -= R;
  }
  rect(x0, y, W, R);
  for (std::size_t k = 0; k < widths.size(); ++k)
    if (!t.headers.at(qsizetype(k)).isEmpty())
      text(starts[k] + widths[k] / 2, y - H / 2, H, t.headers.at(qsizetype(k)));
  y -= R;
  for (const auto& row : t.rows) {
    rect(x0, y, W, R);
    // Cells beyond the last header are ignored, and a short row leaves its remaining columns
    // without text.
    for (qsizetype k = 0; k < row.size() && std::size_t(k) < widths.size(); ++k)
      if (!row.at(k).isEmpty())
        text(starts[std::size_t(k)] + widths[std::size_t(k)] / 2, y - H / 2, H, row.at(k));
    y -= R;
  }
  const double Lw = t.footerLabelWidth > 0 ? t.footerLabelWidth : 4 * H;
  const double Vw = t.footerValueWidth > 0 ? t.footerValueWidth : 4 * H;
  for (const auto& f : t.footer) {
    // A footer entry takes one row per value and at least one, so a label without values still
    // gets a value box. With three values and R = 2, the label box is 6 high beside three boxes of
    // 2, and y drops by 6.
    const qsizetype n = std::max<qsizetype>(1, f.second.size());
    rect(x0, y, Lw, double(n) * R);
    if (!f.first.isEmpty()) text(x0 + Lw / 2, y - H / 2, H, f.first);
    for (qsizetype i = 0; i < n; ++i) {
      rect(x0 + Lw, y - double(i) * R, Vw, R);
      const QString value = i < f.second.size() ? f.second.at(i) : QString();
      if (!value.isEmpty()) text(x0 + Lw + Vw / 2, y - double(i) * R - H / 2, H, value);
    }
    y -= double(n) * R;
  }
}
}  // namespace

// Returns how many objects were taken apart, not how many pieces came out. The new pieces are left
// selected.
int CadCanvas::explodeSelected() {
  if (selectedObjects.empty() && selectedHatches.empty() && selectedTables.empty()) return 0;
  std::vector<int> polys, hatchList, tableList;
  // The sets are walked backwards to get the indices highest first, the order that the erasing
  // below depends on. Polylines with fewer than two points have no segment to give and are left in
  // place.
  for (auto it = selectedObjects.rbegin(); it != selectedObjects.rend(); ++it)
    if (*it >= 0 && std::size_t(*it) < polylines.size() &&
        polylines.at(std::size_t(*it)).size() >= 2)
      polys.push_back(*it);
  for (auto it = selectedHatches.rbegin(); it != selectedHatches.rend(); ++it)
    if (*it >= 0 && std::size_t(*it) < hatches.size()) hatchList.push_back(*it);
  for (auto it = selectedTables.rbegin(); it != selectedTables.rend(); ++it)
    if (*it >= 0 && std::size_t(*it) < tables.size()) tableList.push_back(*it);
  const int count = int(polys.size() + hatchList.size() + tableList.size());
  // Nothing to take apart: no undo step either, so redo and the saved state stay.
  if (count == 0) {
    selectedObjects.clear();
    selectedHatches.clear();
    selectedTables.clear();
    update();
    if (focusCommandLineCallback) focusCommandLineCallback();
    return 0;
  }
  // Stays in scope until the function returns, so the removals and additions below belong to one
  // step.
  const Edit step(*this);
  // Polylines, highest first; the segments of each are appended in that order.
  std::vector<Produced> pieces;
  std::vector<double> pieceElevations;  // each segment keeps its contour's elevation
  for (int i : polys) {
    const V& v = polylines.at(std::size_t(i));
    const QColor color = EditPick::colorOf(*this, i);
    const QString layer = EditPick::layerOf(*this, i);
    const LineStyle style = EditPick::styleOf(*this, i);
    const double z = LineRecords::elevation(*this, std::size_t(i));
    // A polyline of n points gives n - 1 segments, each with the colour, layer and style of its
    // source. These are read now because the removal below shifts the indices.
    for (qsizetype k = 1; k < v.size(); ++k) {
      pieces.push_back(Produced{V{v.at(k - 1), v.at(k)}, color, layer, style});
      pieceElevations.push_back(z);
    }
  }
  // Cleared before the removal, so that afterwards the selection holds new pieces alone.
  selectedObjects.clear();
  removePolylineIndices(std::set<int>(polys.begin(), polys.end()));
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Produced& p = pieces[k];
    appendPolyline(p.points, p.color, p.layer, p.style, pieceElevations[k]);
    // appendPolyline puts the piece at the end of the list, so its index is the last one.
    selectedObjects.insert(int(polylines.size()) - 1);
  }
  // Hatches.
  selectedHatches.clear();
  std::vector<Produced> loops;
  for (int i : hatchList) {
    const HatchEntity& h = hatches.at(std::size_t(i));
    // A loop of fewer than three points encloses nothing and is dropped. If its ends are more than
    // 1e-6 apart, the first point is added again to close the outline.
    auto loop = [&](const V& b) {
      if (b.size() < 3) return;
      V ring = b;
      if (EditPick::dist(ring.first(), ring.last()) > 1e-6) ring.push_back(ring.first());
      loops.push_back(Produced{ring, h.color, h.layer, LineStyle()});
    };
    loop(h.boundary);
    for (const V& extra : h.extraLoops) loop(extra);
  }
  // The hatches go only after their loops have been copied, since h refers straight into the list.
  removeAt(hatches, hatchList);
  for (const Produced& p : loops) {
    appendPolyline(p.points, p.color, p.layer, p.style);
    selectedObjects.insert(int(polylines.size()) - 1);
  }
  // Tables.
  selectedTables.clear();
  for (int i : tableList) {
    // A copy, not a reference: the table is erased on the next line and still read by tablePieces.
    // Working from the highest index down keeps the remaining entries of tableList valid.
    const TableEntity t = tables.at(std::size_t(i));
    tables.erase(tables.begin() + i);
    std::vector<Produced> rects;
    std::vector<TextLabel> texts;
    tablePieces(*this, t, rects, texts);
    for (const Produced& p : rects) {
      appendPolyline(p.points, p.color, p.layer, p.style);
      selectedObjects.insert(int(polylines.size()) - 1);
    }
    // The texts become ordinary labels and join the labels that were already selected, as that set
    // is not cleared here.
    for (const TextLabel& l : texts) {
      textLabels.push_back(l);
      selectedTextLabels.insert(int(textLabels.size()) - 1);
    }
  }
  update();
  if (focusCommandLineCallback) focusCommandLineCallback();
  return count;
}
