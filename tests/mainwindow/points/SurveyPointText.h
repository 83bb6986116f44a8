#pragma once
// Every field of a survey point in one line, so that tests compare whole points.
#include <QString>

#include "canvas/CadCanvas.h"

inline QString surveyPointText(const CadCanvas::SurveyPoint& p) {
  return QStringLiteral("%1 %2 %3 z%4 m%5 t%6 s%7 r%8 np%9 ep%10 n%11 e%12 L%13 sg%14/%15/%16 c%17")
      .arg(p.name)
      .arg(p.x, 0, 'f', 4)
      .arg(p.y, 0, 'f', 4)
      .arg(p.elevation)
      .arg(p.markerSize)
      .arg(p.textHeight)
      .arg(p.labelSpacing)
      .arg(p.textRotation)
      .arg(p.namePositions)
      .arg(p.elevationPositions)
      .arg(p.showName)
      .arg(p.showElevation)
      .arg(p.layer)
      .arg(p.sigmaX)
      .arg(p.sigmaY)
      .arg(p.sigmaZ)
      .arg(p.color.name());
}
