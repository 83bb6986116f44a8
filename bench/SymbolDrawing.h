#pragma once
// The styled drawing of the symbology benchmark: a block of 10 km x 5 km cut in 100 x 50
// cells of 100 m, a wobbly 50-vertex ring with "Vegetação nativa" in each and a 12-vertex
// "Cerca" line beside it.
#include <QList>
#include <QPolygonF>

#include <cmath>

#include "canvas/CadCanvas.h"
#include "symbology/Simbologia.h"

namespace SymbolDrawing {
// Ground metres; the rings closed.
inline QList<QPolygonF> rings() {
  QList<QPolygonF> r;
  for (int j = 0; j < 50; ++j)
    for (int i = 0; i < 100; ++i) {
      const double cx = i * 100 + 50, cy = j * 100 + 50;
      QPolygonF p;
      for (int v = 0; v < 50; ++v) {
        const double a = 2 * M_PI * v / 50;
        const double rad = 38 + 6 * std::sin(5 * a + i);
        p << QPointF(cx + rad * std::cos(a), cy + rad * std::sin(a));
      }
      p << p.first();
      r << p;
    }
  return r;
}

inline QList<QPolygonF> fences() {
  QList<QPolygonF> r;
  for (int j = 0; j < 50; ++j)
    for (int i = 0; i < 100; ++i) {
      QPolygonF l;
      for (int v = 0; v < 12; ++v)
        l << QPointF(i * 100 + v * 8.0, j * 100 + 95 + 3 * std::sin(v + j));
      r << l;
    }
  return r;
}

// The library symbol named `name`, or an empty one.
inline Simbologia::Simbolo symbol(const QString& name) {
  for (const Simbologia::Simbolo& s : Simbologia::biblioteca())
    if (s.nome == name) return s;
  return {};
}

// The rings on layer "Vegetacao", the fences on layer "Cerca", each layer with its symbol.
inline void build(CadCanvas& c) {
  c.addLayer(QStringLiteral("Vegetacao"));
  c.addLayer(QStringLiteral("Cerca"));
  auto add = [&](const QList<QPolygonF>& list, const QString& layer) {
    for (const QPolygonF& p : list) {
      c.polylines.push_back(CadCanvas::Vertices(p.begin(), p.end()));
      c.polylineColors.push_back(QColor(20, 120, 40));
      c.polylineLayers.push_back(layer);
      c.polylineStyles.push_back({1, 0.25});
    }
  };
  add(rings(), QStringLiteral("Vegetacao"));
  add(fences(), QStringLiteral("Cerca"));
  c.setLayerSymbol(QStringLiteral("Vegetacao"), symbol(QStringLiteral("Vegetação nativa")));
  c.setLayerSymbol(QStringLiteral("Cerca"), symbol(QStringLiteral("Cerca")));
}

// The view centred on the middle of the block at `pxPerMetre`.
inline void setView(CadCanvas& c, double pxPerMetre) {
  c.viewScale = pxPerMetre;
  c.panX = -5000 * pxPerMetre;
  c.panY = 2500 * pxPerMetre;
}
}  // namespace SymbolDrawing
