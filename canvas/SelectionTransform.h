#pragma once
// One pass over the positions of the selected objects, shared by move, rotate, scale and
// their checks: polyline vertices, table origins, text anchors, survey points, hatch
// loops and image centres. Indices outside their lists are skipped. Sizes, rasters and
// identification blocks are each tool's own business.
#include <QPointF>

#include <cmath>
#include <utility>

#include "canvas/CadCanvas.h"

namespace SelectionTransform {

template <typename L>
bool within(int i, const L& list) {
  return i >= 0 && std::size_t(i) < list.size();
}

// A copy of `v` with every vertex mapped, built in one pass.
template <typename F>
CadCanvas::Vertices mapped(const CadCanvas::Vertices& v, F map) {
  CadCanvas::Vertices out;
  out.resize(v.size());
  QPointF* d = out.data();
  for (const QPointF& p : v) *d++ = map(p);
  return out;
}

// The selected polylines mapped, with their indices, in one pass that also checks
// every new vertex; false (and `out` incomplete) at the first one the drawing cannot
// store.
using MappedPolylines = std::vector<std::pair<std::size_t, CadCanvas::Vertices>>;
template <typename F>
bool mapPolylines(const CadCanvas& c, F map, MappedPolylines* out) {
  out->clear();
  out->reserve(c.selectedObjects.size());
  for (int i : c.selectedObjects) {
    if (!within(i, c.polylines)) continue;
    const CadCanvas::Vertices& v = c.polylines.at(std::size_t(i));
    CadCanvas::Vertices w;
    w.resize(v.size());
    QPointF* d = w.data();
    // The rule of CadCanvas::editablePoint (finite and within 1e9 m; NaN fails the
    // comparison), kept free of branches inside the loop.
    bool fits = true;
    for (const QPointF& p : v) {
      *d = map(p);
      fits &= std::fabs(d->x()) <= 1e9 && std::fabs(d->y()) <= 1e9;
      ++d;
    }
    if (!fits) return false;
    out->emplace_back(std::size_t(i), std::move(w));
  }
  return true;
}

template <typename F>
void mapPoint(double& x, double& y, F map) {
  const QPointF q = map(QPointF(x, y));
  x = q.x();
  y = q.y();
}

// Whether every position `map` would write outside the polylines is one the drawing
// can store (the polylines are checked while they are mapped, see mapPolylines).
template <typename F>
bool othersEditable(const CadCanvas& c, F map, bool withInfoBlocks) {
  auto ok = [&](const QPointF& p) { return CadCanvas::editablePoint(map(p)); };
  for (int i : c.selectedTables)
    if (within(i, c.tables) &&
        !ok(QPointF(c.tables.at(std::size_t(i)).originX, c.tables.at(std::size_t(i)).originY)))
      return false;
  for (int i : c.selectedTextLabels)
    if (within(i, c.textLabels) &&
        !ok(QPointF(c.textLabels.at(std::size_t(i)).x, c.textLabels.at(std::size_t(i)).y)))
      return false;
  for (int i : c.selectedSurveyPoints)
    if (within(i, c.surveyPoints) &&
        !ok(QPointF(c.surveyPoints.at(std::size_t(i)).x, c.surveyPoints.at(std::size_t(i)).y)))
      return false;
  for (int i : c.selectedHatches) {
    if (!within(i, c.hatches)) continue;
    const CadCanvas::HatchEntity& h = c.hatches.at(std::size_t(i));
    for (const QPointF& p : h.boundary)
      if (!ok(p)) return false;
    for (const CadCanvas::Vertices& loop : h.extraLoops)
      for (const QPointF& p : loop)
        if (!ok(p)) return false;
  }
  for (int i : c.selectedImages)
    if (within(i, c.images) &&
        !ok(QPointF(c.images.at(std::size_t(i)).centerX, c.images.at(std::size_t(i)).centerY)))
      return false;
  if (withInfoBlocks)
    for (int i : c.selectedInfoBlocks)
      if (within(i, c.infoBlocks) &&
          !ok(QPointF(c.infoBlocks.at(std::size_t(i)).x, c.infoBlocks.at(std::size_t(i)).y)))
        return false;
  return true;
}

// Whether the whole selection fits after `map` (the polylines staged in `polylines`).
template <typename F>
bool stage(const CadCanvas& c, F map, bool withInfoBlocks, MappedPolylines* polylines) {
  return othersEditable(c, map, withInfoBlocks) && mapPolylines(c, map, polylines);
}

// Writes the staged polylines and the mapped positions of the five other kinds in place.
template <typename F>
void mapPositions(CadCanvas& c, F map, MappedPolylines&& polylines) {
  for (auto& [i, v] : polylines) c.polylines[i] = std::move(v);
  polylines.clear();
  for (int i : c.selectedTables)
    if (within(i, c.tables)) {
      CadCanvas::TableEntity& t = c.tables[std::size_t(i)];
      mapPoint(t.originX, t.originY, map);
    }
  for (int i : c.selectedTextLabels)
    if (within(i, c.textLabels)) {
      CadCanvas::TextLabel& t = c.textLabels[std::size_t(i)];
      mapPoint(t.x, t.y, map);
    }
  for (int i : c.selectedSurveyPoints)
    if (within(i, c.surveyPoints)) {
      CadCanvas::SurveyPoint& p = c.surveyPoints[std::size_t(i)];
      mapPoint(p.x, p.y, map);
    }
  for (int i : c.selectedHatches)
    if (within(i, c.hatches)) {
      CadCanvas::HatchEntity& h = c.hatches[std::size_t(i)];
      h.boundary = mapped(h.boundary, map);
      for (CadCanvas::Vertices& loop : h.extraLoops) loop = mapped(loop, map);
    }
  for (int i : c.selectedImages)
    if (within(i, c.images)) {
      CadCanvas::ImageEntity& img = c.images[std::size_t(i)];
      mapPoint(img.centerX, img.centerY, map);
    }
}

// The three maps of the tools.
struct Shift {
  QPointF d;
  QPointF operator()(const QPointF& p) const { return p + d; }
};

struct Rotation {
  QPointF base;
  double c = 1, s = 0;
  // Sines and cosines of the order of a rounding error are zero, so quarter turns
  // land on exact coordinates.
  static Rotation about(const QPointF& base, double theta) {
    double c = std::cos(theta), s = std::sin(theta);
    if (std::fabs(c) < 2.5e-16) c = 0;
    if (std::fabs(s) < 2.5e-16) s = 0;
    return Rotation{base, c, s};
  }
  QPointF operator()(const QPointF& p) const {
    const double x = p.x() - base.x(), y = p.y() - base.y();
    return QPointF(base.x() + c * x - s * y, base.y() + s * x + c * y);
  }
};

struct Scaling {
  QPointF base;
  double f = 1;
  QPointF operator()(const QPointF& p) const { return base + (p - base) * f; }
};

// Whether a block or the clipboard shifted by `shift` stays within what the drawing
// can store.
bool fits(const CadCanvas::BlockDefinition& d, const QPointF& shift);
// The selected objects (polylines, tables, texts, points, hatches, images; indices
// outside their lists skipped) shifted by `offset`, each polyline with its colour,
// layer and line style or the drawing's current ones; `staged` polylines (already
// shifted) are taken over when given.
CadCanvas::BlockDefinition selectionCopy(const CadCanvas& c, const QPointF& offset,
                                         MappedPolylines* staged);
// Appends the contents shifted by `offset` and registers their layers; with `select`
// exactly the new objects end up selected.
void appendCopies(CadCanvas& c, const CadCanvas::BlockDefinition& d, const QPointF& offset,
                  bool select);

}  // namespace SelectionTransform
