#pragma once
// What both import commands give every new survey point: sizes from the extent of all of
// them, labels north (name) and south (elevation), the default colour; and the layers in
// the order they first occur.
#include <QStringList>
#include <vector>

#include "canvas/CadCanvas.h"

namespace ImportedPoints {

QStringList style(std::vector<CadCanvas::SurveyPoint>& points, bool showName, bool showElevation);

}  // namespace ImportedPoints
