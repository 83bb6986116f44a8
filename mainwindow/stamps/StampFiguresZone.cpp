/*
 * Measures closed polylines and ties identification blocks to them by those measurements. sources
 * runs while the block texts still agree with the geometry and remembers index pairs; restate runs
 * after the positions move and rewrites the computed figures from the same lines. Polylines must
 * keep their order between the two calls.
 */
#include "mainwindow/stamps/StampFiguresZone.h"

#include <QLineF>
#include <cmath>

#include "base/PolygonArea.h"
#include "mainwindow/stamps/CamposFormatados.h"

namespace StampFiguresZone {

std::vector<QPointF> ringOf(const CadCanvas::Vertices& v) {
  // A closed triangle is stored as A, B, C, A, hence the minimum of four; ends up to 0.01 apart
  // count as the same point.
  if (v.size() < 4 || QLineF(v.front(), v.back()).length() > 0.01) return {};
  return std::vector<QPointF>(v.begin(), v.end() - 1);
}

QString areaOf(const std::vector<QPointF>& ring) {
  return CamposFormatados::areaTexto(PolygonArea::area(ring.data(), ring.size()));
}

QString perimeterOf(const std::vector<QPointF>& ring) {
  double length = 0;
  for (std::size_t i = 0; i < ring.size(); ++i)
    length += QLineF(ring[i], ring[(i + 1) % ring.size()]).length();
  return CamposFormatados::perimetroTexto(length);
}

std::vector<Source> sources(const CadCanvas& c) {
  std::vector<Source> out;
  for (std::size_t b = 0; b < c.infoBlocks.size(); ++b) {
    const CadCanvas::PropertyInfoBlock& k = c.infoBlocks.at(b);
    const bool area = !k.areaSistema.isEmpty(), perimeter = !k.perimetroSistema.isEmpty();
    if (!area && !perimeter) continue;
    for (std::size_t l = 0; l < c.polylines.size(); ++l) {
      const std::vector<QPointF> ring = ringOf(c.polylines.at(l));
      if (ring.size() < 3) continue;
      // Exact text equality is enough because computed figures come from these same formatters;
      // typed figures are left out of the match.
      if ((!area || areaOf(ring) == k.areaTotal) &&
          (!perimeter || perimeterOf(ring) == k.perimetro)) {
        out.push_back({int(b), l});
        break;
      }
    }
  }
  return out;
}

void restate(CadCanvas& c, const std::vector<Source>& sources) {
  for (const Source& s : sources) {
    if (s.line >= c.polylines.size()) continue;
    const std::vector<QPointF> ring = ringOf(c.polylines.at(s.line));
    if (ring.size() < 3) continue;
    CadCanvas::PropertyInfoBlock b = c.infoBlockAt(s.block);
    const QString plane = CamposFormatados::planoDoCalculo(ring);
    // Each figure is judged separately, so a typed perimeter survives beside a recomputed area.
    if (!b.areaSistema.isEmpty()) {
      b.areaTotal = areaOf(ring);
      b.areaSistema = plane;
    }
    if (!b.perimetroSistema.isEmpty()) {
      b.perimetro = perimeterOf(ring);
      b.perimetroSistema = plane;
    }
    c.setInfoBlockData(s.block, b, false);
  }
}

}  // namespace StampFiguresZone
