#pragma once
// The drawing side of the DXF exchange without the window: reading a DXF file for opening
// (with the unit check), building the drawing from the records, and writing a drawing as
// DXF after a backup of the file it replaces. The main window's open and save commands call
// these and add the dialogs, the busy indicator and the messages.
#include <QString>
#include <QStringList>

#include "gis/DxfExport.h"
#include "gis/DxfImport.h"

class CadCanvas;

namespace DxfDrawing {

struct Opened {
  DxfImport::Result result;
  double declaredScale = 1.0;  // unitScale of the first reading
  bool rereadAtOne = false;    // the declared unit gave no UTM coordinates, 1.0 did
};

// Reads with the declared unit; when the coordinates so scaled do not look like UTM and the
// unscaled ones do, reads again at 1.0. Touches no widget: may run off the GUI thread.
bool read(const QString& path, Opened* out, QString* error = nullptr);

// A drawing in UTM metres (its middle looks like UTM) with positions outside the strip of
// `zone` (its central meridian ± 3°, plus 1°): the refusal that names the zone; empty when the
// drawing fits or is in local coordinates.
QString outsideZone(const Opened& opened, int zone);

struct Report {
  int polylines = 0, texts = 0, hatches = 0, points = 0, labels = 0, contours = 0, layers = 0;
  int unsupportedCount = 0;
  QStringList unsupportedTypes;
  bool cut = false;
  bool truncated = false;  // the file ends before its EOF
  int entitiesRead = 0;
  int paperSpace = 0;  // entities of paper space, left out
  int frozenInsertRecords = 0;
  QStringList frozenInsertLayers;
  int invisibleRecords = 0;
  QString invisibleLayer;
  int refusedNumbers = 0;
  QStringList refusedNumberTypes;
  double declaredScale = 1.0;
  bool rereadAtOne = false;
  // The lines for the command history, in Portuguese.
  QStringList lines() const;
  // The warning of a file that ends before its EOF; empty for a whole file.
  QString truncationWarning() const;
};

// Fills a fresh canvas from an opened DXF: layers, objects, hatches, survey points with their
// labels, free texts, contour elevations. The drawing is named after the file, has no file
// path of its own, remembers the DXF's folder and is unmodified (the contours it stores come
// with the file).
// The records are taken over (`opened` is left with its layers and counts, and no lines,
// hatches, points or texts), so that the drawing is not held twice.
Report apply(CadCanvas& canvas, Opened& opened, const QString& path);

// Nothing in it that a DXF could carry.
bool isEmpty(const CadCanvas& canvas);
// Refuses an empty drawing, keeps the file being replaced in Backup.zip, writes atomically.
// A backup that fails stops nothing: `backupLine` then holds its command-history line (and the
// line saying where the copy went when Backup.zip could not be read whole).
// The drawing's path, name and modified flag stay as they are.
bool exportDrawing(const CadCanvas& canvas, const QString& path, bool r12, QString* error = nullptr,
                   DxfExport::Summary* summary = nullptr, QString* backupLine = nullptr);
// The command-history line of a DXF copy: what was written and what was left out.
QString exportLine(const QString& path, bool r12, const DxfExport::Summary& s);

}  // namespace DxfDrawing
