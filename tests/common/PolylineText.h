#pragma once
// Vertex lists written as "x,y x,y ...", for the tables of the canvas tool tests.
#include <QPointF>
#include <QString>
#include <QStringList>

#include "canvas/CadCanvas.h"

namespace PolylineText {

inline CadCanvas::Vertices parse(const QString& s) {
  CadCanvas::Vertices v;
  if (s.isEmpty()) return v;
  for (const QString& p : s.split(' '))
    v.push_back(QPointF(p.section(',', 0, 0).toDouble(), p.section(',', 1, 1).toDouble()));
  return v;
}

inline QString text(const CadCanvas::Vertices& v) {
  QStringList pts;
  for (const QPointF& p : v) pts << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
  return pts.join(' ');
}

// Every polyline of the canvas, separated by "|".
inline QString all(const CadCanvas& c) {
  QStringList out;
  for (std::size_t i = 0; i < c.polylines.size(); ++i) out << text(c.polylines.at(i));
  return out.join('|');
}

}  // namespace PolylineText
