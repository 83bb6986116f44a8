#pragma once
// Survey points of the vertex-table tests, on layer "0" unless told.
#include <QString>

#include "canvas/CadCanvas.h"

namespace SurveyPointMaker {
inline CadCanvas::SurveyPoint pt(const QString& name, double x, double y, double z = 0,
                                 double sx = 0, double sy = 0, double sz = 0,
                                 const QString& layer = QStringLiteral("0")) {
  CadCanvas::SurveyPoint p;
  p.name = name;
  p.x = x;
  p.y = y;
  p.elevation = z;
  p.sigmaX = sx;
  p.sigmaY = sy;
  p.sigmaZ = sz;
  p.layer = layer;
  return p;
}
}  // namespace SurveyPointMaker
