#pragma once
// The large synthetic drawing of the canvas benchmarks: 200,000 polylines of 10
// vertices, 50,000 survey points with name labels, 20,000 text labels and 500 hatches,
// spread over 100 km by 100 km of UTM coordinates. Smaller copies keep the same mix
// (a quarter as many points, a tenth as many texts, a 400th as many hatches) on a
// square of any side.
#include <QRandomGenerator>

#include <memory>

#include "canvas/CadCanvas.h"

namespace BenchDrawing {
inline void build(CadCanvas& c, int polylines = 200000, double side = 100000.0) {
  QRandomGenerator g(7);
  c.addLayer("Lotes");
  c.addLayer("Pontos");
  c.addLayer("Textos");
  c.addLayer("Areas");
  for (int i = 0; i < polylines; ++i) {
    CadCanvas::Vertices v;
    v.reserve(10);
    const double x = 400000 + g.bounded(side), y = 7000000 + g.bounded(side);
    for (int k = 0; k < 10; ++k) v.append(QPointF(x + k * 1.25, y + (k % 3) * 0.75));
    c.polylines.push_back(v);
    c.polylineColors.push_back(QColor(200, 10, 10));
    c.polylineLayers.push_back(i % 2 ? QStringLiteral("Lotes") : QStringLiteral("0"));
    c.polylineStyles.push_back({1 + i % 3, 0.25 + (i % 4) * 0.25});
  }
  for (int i = 0; i < polylines / 4; ++i) {
    CadCanvas::SurveyPoint p;
    p.name = QStringLiteral("M-%1").arg(i, 5, 10, QLatin1Char('0'));
    p.x = 400000 + g.bounded(side);
    p.y = 7000000 + g.bounded(side);
    p.elevation = g.bounded(900.0);
    p.markerSize = 1;
    p.textHeight = 2;
    p.labelSpacing = 0.5;
    p.layer = QStringLiteral("Pontos");
    c.surveyPoints.push_back(p);
  }
  for (int i = 0; i < polylines / 10; ++i) {
    CadCanvas::TextLabel t;
    t.x = 400000 + g.bounded(side);
    t.y = 7000000 + g.bounded(side);
    t.text = QStringLiteral("Texto %1").arg(i);
    t.height = 2.5;
    t.layer = QStringLiteral("Textos");
    c.textLabels.push_back(t);
  }
  const char* patterns[] = {"SOLIDO", "NET", "STEEL"};
  for (int i = 0; i < polylines / 400; ++i) {
    CadCanvas::HatchEntity h;
    const double x = 400000 + g.bounded(side), y = 7000000 + g.bounded(side);
    h.boundary = {QPointF(x, y), QPointF(x + 200, y), QPointF(x + 200, y + 150),
                  QPointF(x, y + 150)};
    h.pattern = patterns[i % 3];
    h.scale = 5;
    h.layer = QStringLiteral("Areas");
    h.color = QColor(10, 120, 200);
    c.hatches.push_back(h);
  }
}

// The two views of the benchmarks: 1:1000 on screen (3.78 px/m) around the middle of
// the drawing, and the whole drawing.
enum View { OneToThousand = 0, Extents = 1 };
inline void setView(CadCanvas& c, View v) {
  c.zoomExtents();
  if (v == OneToThousand) {
    const double s = 3.78;
    c.viewScale = s;
    c.panX = -450000 * s;
    c.panY = 7050000 * s;
  }
}

// The hidden 1920x1080 canvas of the benchmarks, holding the drawing.
inline std::unique_ptr<CadCanvas> canvas() {
  auto c = std::make_unique<CadCanvas>();
  c->setAttribute(Qt::WA_DontShowOnScreen, true);
  c->resize(1920, 1080);
  build(*c);
  return c;
}
}  // namespace BenchDrawing
