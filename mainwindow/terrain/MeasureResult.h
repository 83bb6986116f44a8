#pragma once
// The plane distance, grid azimuth and coordinate differences between two drawing points.
#include <QPointF>
#include <QString>

struct MeasureResult {
  QString distance;
  QString azimuth;
  QString dx;
  QString dy;
};

MeasureResult computeMeasureResult(const QPointF& p1, const QPointF& p2);
// "Distância: …\nAzimute: …\nΔX: …\nΔY: …", no trailing line feed.
QString measureClipboardText(const MeasureResult& r);
