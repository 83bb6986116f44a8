#pragma once
// The lines of a DXF export with their elevations, for the tests of contours.
#include <QByteArray>
#include <QStringList>

namespace DxfElevations {
// Each LWPOLYLINE of the file as "x,y z": its first vertex and its elevation (group 38, "0"
// when absent) as written, in the file's order.
QStringList of(const QByteArray& dxf);
}  // namespace DxfElevations
