#pragma once
// The drawing lines that may tell the limit type of a SIGEF table stretch, and which of
// them run along a stretch: a grid of their segments answers each stretch by the cells
// near its sample points, so the work grows with the stretches and the segments, not with
// their product.
#include <QPointF>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <vector>

class CadCanvas;

namespace SigefLimitLines {

struct Linha {
  std::vector<QPointF> pontos;
  QString camada;
};

// Layers that carry the drawing's own annotation and never a limit, matched anywhere in
// the normalised layer name.
const QRegularExpression& camadaIgnorada();

// Tolerance of a stretch of length L: max(0.5, 0.01 L) metres.
double tolerancia(double length);

// The bounds of points; a straight row of points gives a box without area, not a null one.
QRectF caixa(const QList<QPointF>& points);

// Visible polylines of the drawing, in drawing order, except the perimeter itself and the
// ignored layers, with two vertices or more, whose box meets the rows' box widened by 5 m.
std::vector<Linha> candidatas(const CadCanvas& canvas, int perimeterIndex,
                              const QList<QPointF>& rowPositions);

class Grade {
 public:
  // The stretches run from each row point to the next, the last closing to the first; only
  // the cells near them keep segments, since no other cell is ever asked.
  Grade(const std::vector<Linha>& lines, const QList<QPointF>& rowPositions);
  // Indices of the lines (ascending: drawing order) lying within the stretch's tolerance
  // at 0.2, 0.5 and 0.8 of it.
  std::vector<int> aoLongoDe(const QPointF& a, const QPointF& b) const;

 private:
  struct Ref {
    int line;
    int segment;
  };
  const std::vector<Linha>& lines_;
  QRectF box_;
  double cell_ = 1.0;
  int nx_ = 0, ny_ = 0;
  // Cell c holds refs_[start_[c]] up to refs_[start_[c + 1]]: one flat array, filled in two
  // passes (count, then place), instead of a vector per cell.
  std::vector<std::uint32_t> start_;
  std::vector<Ref> refs_;
  std::vector<bool> corridor_;
  mutable std::vector<unsigned> stamp_;
  mutable std::vector<unsigned char> hits_;
  mutable unsigned query_ = 0;

  int cx(double x) const;
  int cy(double y) const;
  // Calls visit(cell) once for each cell the segment crosses inside the grid.
  template <typename Visit>
  void cellsOf(const QPointF& a, const QPointF& b, Visit&& visit) const;
};

}  // namespace SigefLimitLines
