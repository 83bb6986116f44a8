#pragma once
// Reading ASCII DXF files into plain records that the drawing is built from. Nothing here
// touches a canvas; a binary DXF is not read.
//
// Units: every coordinate and size in a record is in metres (the file value times the unit
// scale), angles in degrees counter-clockwise from +X, colours already resolved.
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "canvas/CadList.h"

namespace DxfImport {

struct Layer {
  QString name;
  QColor color;
  bool visible = true;
};

// Where a record's colour comes from. Outside blocks it is resolved already; inside a block
// definition a colour BYLAYER or BYBLOCK is resolved again at each insertion (the layer "0"
// and BYBLOCK take the insertion's).
enum ColorFrom : std::uint8_t { ColorOwn = 0, ColorByLayer = 1, ColorByBlock = 2 };

struct Polyline {
  std::vector<QPointF> points;  // at least two; a closed figure ends at its first point again
  QColor color = QColor(0xd7, 0xdd, 0xe5);
  QString layer = QStringLiteral("0");
  double elevation = std::numeric_limits<double>::quiet_NaN();  // NaN: none
  int penStyle = 1;  // Qt pen style number, 1 solid ... 6 custom dash
  std::uint8_t colorFrom = ColorOwn;
  // Marked invisible in the file (group 60, or an insertion so marked): put on the hidden
  // layer of the invisible records when the reading ends.
  bool invisible = false;
};

struct Text {
  QPointF pos;
  QString text;  // lines separated by line feeds
  double height = 1.0;
  double rotation = 0;
  QColor color = QColor(0xd7, 0xdd, 0xe5);
  QString layer = QStringLiteral("0");
  int hAlign = 0;  // DXF group 72 numbering
  int vAlign = 0;  // DXF group 73 numbering
  int surveyPointOrder = -1;
  bool elevationLabel = false;
  std::uint8_t colorFrom = ColorOwn;  // beside the flags: a record of 136 bytes, not 144
  bool invisible = false;             // as for Polyline (an ATTRIB also by its flag 70)
  QString fontFamily;
};

struct Hatch {
  std::vector<std::vector<QPointF>> loops;  // each of three points or more, closing edge implied
  QColor color;
  QString layer;
  std::uint8_t colorFrom = ColorOwn;
  bool invisible = false;
};

struct Point {
  QPointF pos;
  QColor color = QColor(0xd7, 0xdd, 0xe5);
  QString layer = QStringLiteral("0");
  double markerSize = -1;  // -1: not given
  double textHeight = -1;
  // NaN: not given. Points below the datum keep their negative elevation.
  double elevation = std::numeric_limits<double>::quiet_NaN();
  double sigmaX = -1, sigmaY = -1, sigmaZ = -1;  // unscaled, as written
  // The two small fields together: a record of 112 bytes, not 120.
  int order = -1;
  std::uint8_t colorFrom = ColorOwn;
  bool invisible = false;
};

// The lines of a reading, in chunks, so that the drawing can take them over and give the
// chunks back as it goes (releaseBefore) instead of holding the whole list to its end. The
// first chunk grows as lines come: a block definition of three lines holds three.
using Polylines = CadList<Polyline, true>;

// Filled by one importDxf call, which only appends: pass a fresh Result every time.
struct Result {
  std::vector<Layer> layers;
  Polylines polylines;
  std::vector<Text> texts;
  std::vector<Hatch> hatches;
  std::vector<Point> points;
  int unsupportedCount = 0;
  QStringList unsupportedTypes;
  double unitScale = 1.0;
  double pointSize = -1.0;
  // True when block insertions stopped at the copy limit: the drawing came in cut.
  bool blockCopiesCut = false;
  // True when the file ends before its EOF (inside a section or an entity): what was read
  // is kept, and the drawing may be incomplete.
  bool truncated = false;
  // Entities of the ENTITIES section that gave the drawing something (an INSERT is one).
  int entitiesRead = 0;
  // Entities of paper space, in every layout: those of the ENTITIES section with group
  // 67 = 1 (the active layout) and those of the layout blocks ("*Paper_Space…"). Left out,
  // the drawing is the model.
  int paperSpaceCount = 0;
  // Records inserted through a block reference on a frozen layer: CAD programs hide all of
  // a frozen insertion, so they are put on that layer (the outermost frozen one of their
  // chain), which is hidden; the layers in order of first use.
  int frozenInsertRecords = 0;
  QStringList frozenInsertLayers;
  // Records marked invisible (entities with group 60 = 1, ATTRIBs with bit 1 of group 70,
  // and what an insertion so marked holds, unless a frozen insertion hides it first): put on
  // `invisibleLayer`, a layer the reading adds, hidden, whose name no layer of the file has.
  int invisibleRecords = 0;
  QString invisibleLayer;
  // Elements refused for a number that is not finite (NaN, infinity, or beyond the range of
  // a double, as 1e999) or a coordinate beyond kMaxCoordinate: an entity (a polyline with its
  // vertices, an insertion with what it holds), an attribute, a record of a block insertion
  // placed out of range, or a header variable. Never read as 0; by type ("LINE", "ATTRIB",
  // "$PDSIZE"), in order of first refusal.
  int refusedNumbers = 0;
  QStringList refusedNumberTypes;
};

// Object coordinate system of one entity (its extrusion normal).
struct Ocs {
  double nx = 0, ny = 0, nz = 1;
  // Takes groups 210, 220 and 230; false for any other code.
  bool read(const QString& code, const QString& value);
  bool read(int code, double value);
  QPointF toWcs(const QPointF& p, double elevation) const;
  double angleToWcs(double degrees) const;
};

// One INSERT as read: where and how its block goes into the coordinates around it, the
// insertion's own layer and colour groups, and the ATTRIB texts that follow it (in the
// coordinates around it).
struct InsertRef {
  QString name;  // as looked up: nameKey of group 2
  QString layer = QStringLiteral("0");
  int color = 256;  // group 62, BYLAYER when absent
  int trueColor = -1;
  Ocs ocs;
  double elevation = 0, x = 0, y = 0, sx = 1, sy = 1, rotation = 0;
  // An array insertion (MINSERT): groups 70 and 71 (columns and rows), 44 and 45 (their
  // spacings, in the insertion's object coordinates, turned with it and not scaled). As in
  // ezdxf, a count whose spacing is 0 gives one copy.
  int columns = 1, rows = 1;
  double columnSpacing = 0, rowSpacing = 0;
  bool invisible = false;  // group 60: hides all it holds
  std::vector<Text> attribs;
  // The copies of an array insertion (at least 1).
  qint64 copies() const {
    return qint64(rowSpacing != 0 ? std::max(rows, 1) : 1) *
           qint64(columnSpacing != 0 ? std::max(columns, 1) : 1);
  }
};

// One block of the BLOCKS section, in its own units, untransformed: its line work, texts,
// points and hatches as at top level (object coordinates converted), the blocks it inserts,
// and the entities of kinds not read, by type.
struct BlockDef {
  QPointF base;
  Polylines polylines;
  std::vector<Text> texts;
  std::vector<Point> points;
  std::vector<Hatch> hatches;
  std::vector<InsertRef> inserts;
  QMap<QString, int> unsupported;
  // Entities refused for their numbers, by type: counted at each insertion, as `unsupported`.
  QMap<QString, int> refused;
  bool baseRefused = false;  // the base point is not finite: every insertion is refused
};

// One group of the file: the trimmed code line and the untrimmed value line with its
// "\U+XXXX" escapes decoded.
struct Pair {
  QString code;
  QString value;
};

// Records produced by block insertions beyond which later INSERTs are not expanded, so that
// a small file cannot ask for billions of copies.
constexpr qint64 kMaxBlockCopyRecords = 5000000;
// Entities with a coordinate or size beyond this many metres (or not finite) are refused and
// counted (Result::refusedNumbers).
constexpr double kMaxCoordinate = 1e9;

QList<Pair> readPairs(const QString& path, QString* error = nullptr);
QString familyFromFontFile(const QString& fontFile);

// True when the file has an ENTITIES section, or ends before its EOF (then `truncated`).
// forcedScale > 0 replaces the declared unit. Imports run one at a time (the style-font table is
// process-wide); a second caller waits.
bool importDxf(const QString& path, Result& result, QString* error = nullptr,
               double forcedScale = 0);
// The same over bytes already in memory (what importDxf does after reading the file), with
// the block-copy limit as a parameter for tests and the fuzz target.
bool importDxfData(const QByteArray& bytes, Result& result, QString* error = nullptr,
                   double forcedScale = 0, qint64 maxBlockCopyRecords = kMaxBlockCopyRecords);

// ---- helpers of the readers ----------------------------------------------------------
// The key under which DXF names are looked up (layers, blocks, text styles): names are
// compared without case, as CAD programs and ezdxf do (which lower-case them).
QString nameKey(const QString& name);
QColor aciColor(int n);
QString decodeDxfUnicodeEscapes(const QString& value);
int penStyleFromDxfLinetypeName(const QString& name);
// The family of a text style from the table of the last import.
QString fontForStyle(const QString& style);
void tessellateBulge(std::vector<QPointF>& out, const QPointF& a, const QPointF& b, double bulge);
QString cleanMTextFormatting(const QString& text);
// "%%d", "%%p" and "%%c" as the degree, plus-minus and diameter signs; the underline,
// overline and strike-through toggles "%%u", "%%o" and "%%k" dropped.
QString replaceDxfControlCodes(const QString& text);

}  // namespace DxfImport
