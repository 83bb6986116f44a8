#pragma once
// A random drawing with everything the DXF exchange carries: layers (one hidden, one with a
// name DXF does not allow), polylines of every line style, closed figures, contours with
// elevations (negative ones too), survey points with labels in several spots, one- and
// multi-line texts in several fonts, solid and patterned hatches with holes.
#include <QJsonObject>
#include <QRandomGenerator>

#include "canvas/CadCanvas.h"
#include "gis/CotasCurvas.h"

namespace SampleDrawing {

inline double coord(QRandomGenerator& g, double base) {
  // Millimetre-ish values with long decimals, as surveys have.
  return base + std::round(g.bounded(2000.0) * 1e6) / 1e6;
}

// `lines` polylines (more than a thousand cross the reader's chunks of line records).
inline void fill(CadCanvas& c, quint32 seed, int lines = 14) {
  QRandomGenerator g(seed);
  const QStringList layers{"0", "Perímetro", "CURVAS", "Pontos", "Cercas/Muros", "Desligada"};
  for (const QString& l : layers) {
    c.ensureLayer(l);
    c.layerColors[l] = QColor::fromRgb(g.bounded(256), g.bounded(256), g.bounded(256));
  }
  c.layerColors["0"] = QColor(0xd7, 0xdd, 0xe5);
  c.layerVisible["Desligada"] = false;
  auto color = [&] { return QColor::fromRgb(g.bounded(256), g.bounded(256), g.bounded(256)); };
  for (int i = 0; i < lines; ++i) {
    CadCanvas::Vertices v;
    const int n = 2 + g.bounded(6);
    for (int k = 0; k < n; ++k) v << QPointF(coord(g, 700000), coord(g, 7400000));
    if (i % 4 == 1 && v.size() >= 3) v << v.first();
    c.polylines.push_back(v);
    c.polylineColors.push_back(i == 0 ? QColor(0xd7, 0xdd, 0xe5) : color());
    c.polylineLayers.push_back(layers[i % layers.size()]);
    c.polylineStyles.push_back(CadCanvas::LineStyle{1 + i % 6, 0.25});
    if (i % 3 == 2)
      LineRecords::setElevation(c, c.polylines.size() - 1, i == 5 ? -12.5 : 800 + i * 2.5);
  }
  const QStringList names{"P1", "M-001", "Vértice ç", "V02"};
  for (int i = 0; i < 6; ++i) {
    CadCanvas::SurveyPoint p;
    p.name = names[i % names.size()] + QString::number(i);
    p.x = coord(g, 700000);
    p.y = coord(g, 7400000);
    p.elevation = i == 2 ? -3.25 : 790 + g.bounded(100.0);
    p.markerSize = 0.5 + i * 0.25;
    p.textHeight = 1 + i * 0.5;
    p.layer = i % 2 ? "Pontos" : "0";
    p.showName = i != 4;
    p.showElevation = i % 2 == 1;
    p.namePositions = (i == 3) ? (1 | 128) : (1 << (i % 8));
    p.elevationPositions = 1 << ((i + 5) % 8);
    p.textRotation = i == 1 ? 45 : 90;
    p.sigmaX = 0.01 * i;
    p.sigmaY = 0.02 * i;
    p.sigmaZ = 0.03 * i;
    p.color = color();
    c.surveyPoints.push_back(p);
  }
  const QStringList fonts{"", "Arial", "Segoe UI", "Times New Roman"};
  const QStringList texts{"Lote 1",
                          "N 45°30' E",
                          "Área: 2,5 ha\nMatrícula 123",
                          "Faz. {Boa} \\ Vista",
                          "Linha 1\nLinha 2\nLinha 3",
                          "Сад ✓"};
  for (int i = 0; i < 6; ++i) {
    CadCanvas::TextLabel t;
    t.x = coord(g, 700000);
    t.y = coord(g, 7400000);
    t.text = texts[i];
    t.height = 0.5 + i;
    t.rotation = i * 15.0;
    t.layer = layers[(i + 1) % layers.size()];
    t.color = color();
    t.horizontalAlign = i % 3;
    t.verticalAlign = i % 4;
    t.fontFamily = fonts[i % fonts.size()];
    c.textLabels.push_back(t);
  }
  for (int i = 0; i < 3; ++i) {
    CadCanvas::HatchEntity h;
    const double x = coord(g, 700000), y = coord(g, 7400000);
    h.boundary = {QPointF(x, y), QPointF(x + 100, y), QPointF(x + 100, y + 80), QPointF(x, y + 80)};
    if (i == 1)
      h.extraLoops << CadCanvas::Vertices{QPointF(x + 10, y + 10), QPointF(x + 20, y + 10),
                                          QPointF(x + 20, y + 20)};
    h.pattern = i == 2 ? "NET" : "SOLIDO";
    h.scale = 2;
    h.color = color();
    h.layer = layers[i + 1];
    c.hatches.push_back(h);
  }
}

}  // namespace SampleDrawing
