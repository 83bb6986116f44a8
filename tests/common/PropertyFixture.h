#pragma once
// The RTK property of tests/data/documents/perimetro_rtk.json put into a drawing: the
// perimeter polyline (object 0), its survey points and SIGEF codes (31 computed vertices
// whose surveyed origin lies 2.5 to 4 m off), its five neighbour stretches and its
// identification block; the zone is the file's.
#include <QJsonObject>
#include <QPointF>
#include <vector>

class CadCanvas;

namespace PropertyFixture {

// The file as read; empty when it does not read.
QJsonObject rtk();
// Fills an empty drawing; false when the file does not read. `withBlock` false leaves the
// drawing without identification block.
bool loadRtk(CadCanvas* canvas, bool withBlock = true);
// The perimeter's vertices, in the file's (clockwise) order, without the closing repeat.
std::vector<QPointF> rtkRing();

}  // namespace PropertyFixture
