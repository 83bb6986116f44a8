/*
 * Appends entities straight into the canvas's containers, where a polyline's vertices, colour,
 * layer and style share one index and so must be pushed together. Fixed seeds repeat the same
 * coordinates and pixels on each run, as long as the order of the random draws is kept. The images
 * draw from generators of their own, so changing them leaves the coordinates alone.
 */
#pragma once
// The large synthetic drawing of the benchmarks: 200,000 polylines of 10 vertices on two
// layers, 50,000 survey points, 20,000 text labels and two 4000x3000 images.
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>

#include "canvas/CadCanvas.h"

namespace LargeDrawing {

inline QImage syntheticImage(int seed) {
  QImage img(4000, 3000, QImage::Format_RGB32);
  QRandomGenerator g{quint32(seed)};
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const int n = int(g.bounded(16));
      // The mask wraps the ramps: at x = 3999 with n = 15, red is 249 + 15 = 264, stored as 8.
      line[x] = qRgb((x / 16 + n) & 255, (y / 12 + n) & 255, ((x + y) / 32) & 255);
    }
  }
  return img;
}

inline void buildDrawing(CadCanvas& c) {
  QRandomGenerator g(7);
  c.addLayer("Lotes");
  for (int i = 0; i < 200000; ++i) {
    CadCanvas::Vertices v;
    v.reserve(10);
    const double x = 400000 + g.bounded(100000.0), y = 7000000 + g.bounded(100000.0);
    // A zigzag 11.25 m long whose y offset runs 0, 0.75, 1.5 and back to 0.
    for (int k = 0; k < 10; ++k) v.append(QPointF(x + k * 1.25, y + (k % 3) * 0.75));
    c.polylines.push_back(v);
    c.polylineColors.push_back(QColor(200, 10, 10));
    c.polylineLayers.push_back(i % 2 ? QStringLiteral("Lotes") : QStringLiteral("0"));
    c.polylineStyles.push_back({1, 0.25});
  }
  for (int i = 0; i < 50000; ++i) {
    CadCanvas::SurveyPoint p;
    p.name = QStringLiteral("M-%1").arg(i, 5, 10, QLatin1Char('0'));
    p.x = 400000 + g.bounded(100000.0);
    p.y = 7000000 + g.bounded(100000.0);
    p.elevation = g.bounded(900.0);
    p.layer = QStringLiteral("Pontos");
    c.surveyPoints.push_back(p);
  }
  for (int i = 0; i < 20000; ++i) {
    CadCanvas::TextLabel t;
    t.x = 400000 + g.bounded(100000.0);
    t.y = 7000000 + g.bounded(100000.0);
    t.text = QStringLiteral("Texto %1").arg(i);
    t.layer = QStringLiteral("Textos");
    c.textLabels.push_back(t);
  }
  for (int i = 0; i < 2; ++i) {
    CadCanvas::ImageEntity img;
    img.pixmap = QPixmap::fromImage(syntheticImage(i));
    // Both images share one centre, so they overlap fully, at one pixel per metre.
    img.centerX = 450000;
    img.centerY = 7050000;
    img.widthMetres = 4000;
    img.heightMetres = 3000;
    c.images.push_back(img);
  }
  c.addLayer("Pontos");
  c.addLayer("Textos");
}

}  // namespace LargeDrawing
