#pragma once
// Writing a drawing as DXF: 2013 (AC1027, UTF-8) for CAD programs, or R12 (AC1009,
// ANSI_1252 with "\U+XXXX" escapes) for GNSS collectors. The output is deterministic (same
// drawing, same bytes) and numbers are written in the shortest form that reads back equal.
// Images and raster layers are not written.
#include <QByteArray>
#include <QColor>
#include <QString>

class CadCanvas;

namespace DxfExport {

// What one export wrote, for the report line.
struct Summary {
  int polylines = 0;
  int points = 0;
  int labels = 0;  // survey-point name and elevation labels
  int texts = 0;
  int hatches = 0;
  int tables = 0;      // written as their lines and texts
  int infoBlocks = 0;  // likewise
  int imagesLeftOut = 0;
  int rastersLeftOut = 0;
  int layersRenamed = 0;      // names DXF does not allow, or equal to another once so mended
  int layersMerged = 0;       // equal to another but for case: written as that one
  int emptyTextsLeftOut = 0;  // texts of line breaks alone: nothing to write
};

// The whole file. Never fails.
QByteArray build(const CadCanvas& canvas, bool r12, Summary* summary = nullptr);
// Written atomically: a failed write keeps the old file and gives false with the reason.
bool write(const CadCanvas& canvas, const QString& path, bool r12, QString* error = nullptr,
           Summary* summary = nullptr);
// Shortest text that reads back as the same double; "0" for NaN and infinities.
QByteArray number(double v);
// The ACI number whose palette colour is nearest (7 for the default grey of the reader).
int nearestAci(const QColor& c);

}  // namespace DxfExport
