#pragma once
// The mean position of the drawing's text labels whose role starts with a prefix (a
// neighbour stretch's label block).
#include <QPointF>
#include <QString>

#include <algorithm>

#include "canvas/CadCanvas.h"

inline QPointF meanLabelPosition(const CadCanvas& c, const QString& prefix) {
  QPointF s;
  int n = 0;
  for (const CadCanvas::TextLabel& t : c.textLabels)
    if (t.infoRole.startsWith(prefix)) {
      s += QPointF(t.x, t.y);
      ++n;
    }
  return s / std::max(1, n);
}
