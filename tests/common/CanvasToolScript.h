#pragma once
// The drawing as text for the transform and placement tests (every position, size and
// name the tools write, 9 significant digits), and a script runner that adds the
// operations those tools take from the window to the CanvasReplay lines.
#include <QImage>
#include <QString>
#include <QStringList>

#include "canvas/CadCanvas.h"
#include "tests/common/CanvasReplay.h"

namespace CanvasToolScript {
// One line per object: "L x,y x,y", "T x,y h=.. r=.. text", "P name x,y m=.. t=.. s=.. z=..",
// "B x,y th=.. rh=.. cw=..", "H x,y ...|loop s=..", "I x,y w=.. h=..", "K x,y" (info block),
// "R x,y,w,h sx,sy" (raster).
QString drawingText(const CadCanvas& c);
// CanvasReplay lines plus: "scale F" (typed factor, logs "typedScale=0|1"),
// "scaleBy F", "align H V", "select KIND I..." (KIND: polylines, tables, texts, points,
// hatches, images, rasters, infoblocks), "ghostAt X Y" (cursor at world X Y, no event),
// and the tool starts "call startScale", "call startTable TITLE", "call startHatch",
// "call startPaste", "call startText TEXT", "call startBlockSelect",
// "call startBlockDefine NAME", "call startBlockInsert NAME", "call startImage WIDTH",
// "call startInfoBlock", "call startIndividualPoints NAME", "call copySelection".
bool play(CanvasReplay& r, const QString& script, QString* error);
// The callback log without the paint's selection reports, whose timing is the event loop's.
QStringList callLog(const CanvasReplay& r);
// The whole scene painted into an image of the canvas's size.
QImage paint(CadCanvas& c);
}  // namespace CanvasToolScript
