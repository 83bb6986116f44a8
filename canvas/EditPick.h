#pragma once
// The candidates of the edit tools' picks, from the spatial index: the polylines (and
// their segments) near a widget position, in ascending polyline and segment order, so
// that a caller measuring them exactly as a scan of every polyline would gets the same
// winner, ties included.
#include <QLocale>
#include <QPointF>

#include <cmath>
#include <vector>

#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"

namespace EditPick {

// f(polyline) once per polyline with a piece within `radiusPx` of `widget`, ascending.
template <typename F>
void polylinesNear(const CadCanvas& c, const QPointF& widget, double radiusPx, F&& f) {
  std::vector<CadSpatialIndex::Piece> cand;
  c.index().pieces(CadSpatialIndex::around(c, widget, radiusPx), cand);
  int last = -1;
  for (const CadSpatialIndex::Piece& p : cand) {
    if (p.poly == last) continue;
    last = p.poly;
    f(p.poly);
  }
}

// f(polyline, segment) for the segments of the pieces within `radiusPx`, ascending by
// polyline, then segment (segment j runs from vertex j to j + 1).
template <typename F>
void segmentsNear(const CadCanvas& c, const QPointF& widget, double radiusPx, F&& f) {
  std::vector<CadSpatialIndex::Piece> cand;
  c.index().pieces(CadSpatialIndex::around(c, widget, radiusPx), cand);
  for (const CadSpatialIndex::Piece& p : cand)
    for (int j = p.first; j < p.first + p.segs; ++j) f(p.poly, j);
}

inline bool editable(const CadCanvas& c, int i) {
  return c.polylinePickable(std::size_t(i));
}

// A cutting or boundary line needs a visible layer only.
inline bool visibleLine(const CadCanvas& c, int i) {
  return std::size_t(i) >= c.polylineLayers.size() ||
         c.isLayerVisible(c.polylineLayers.at(std::size_t(i)));
}

inline double dist(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

inline void say(CadCanvas& c, const QString& text) {
  if (c.textCallback) c.textCallback(text);
}

inline QString metres(double v) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

// The colour, layer and style a derived polyline takes from polyline i.
inline QColor colorOf(const CadCanvas& c, int i) {
  return std::size_t(i) < c.polylineColors.size() ? c.polylineColors.at(std::size_t(i))
                                                  : c.currentColor;
}
inline QString layerOf(const CadCanvas& c, int i) {
  return std::size_t(i) < c.polylineLayers.size() ? c.polylineLayers.at(std::size_t(i))
                                                  : c.currentLayer;
}
inline CadCanvas::LineStyle styleOf(const CadCanvas& c, int i) {
  return std::size_t(i) < c.polylineStyles.size() ? c.polylineStyles.at(std::size_t(i))
                                                  : c.currentLineStyle;
}

inline bool storable(const CadCanvas::Vertices& v) {
  for (const QPointF& p : v)
    if (!CadCanvas::editablePoint(p)) return false;
  return true;
}

// The clicks of the tools that keep them in their own sources; true when `mode` is theirs.
bool boundaryClick(CadCanvas& c, int mode, const QPointF& click, const QPointF& widget);
bool meshClick(CadCanvas& c, int mode, const QPointF& widget);
bool offsetClick(CadCanvas& c, int mode, const QPointF& click, const QPointF& widget);

}  // namespace EditPick
