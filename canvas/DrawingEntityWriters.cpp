// The entity objects shared by the drawing file and the block library, written member
// by member in key order (see JsonIndentedWriter).
#include "canvas/DrawingEntityWriters.h"

#include "canvas/CadCanvasFileEntities.h"
#include "canvas/MrvdJson.h"

using namespace MrvdJson;

namespace MrvdFileEntities::Write {
namespace {
constexpr QLatin1StringView L(const char* s) {
  return QLatin1StringView(s);
}
}  // namespace

// Relies on QList storing its elements contiguously, so the whole list goes to the writer as one
// pointer and a count.
void writePoints(W& w, const QList<QPointF>& pts) {
  w.pointArray(pts.constData(), pts.size());
}

// An empty list still writes an array, which matters because callers have already written the key
// and a key needs its value.
void writeStrings(W& w, const QList<QString>& l) {
  w.beginArray();
  for (const QString& s : l) w.value(s);
  w.endArray();
}

// Members must stay in key order, here and in the other functions: a new one goes in at its sorted
// place, not at the end. Uppercase sorts before lowercase, and lineType comes before lineWeightMm.
void writePolyline(W& w, const CadCanvas::Vertices& pts, const QColor& color, const QString& layer,
                   const CadCanvas::LineStyle& style) {
  w.beginObject();
  // The comma operator runs the key strictly before its value and makes one statement of the pair.
  w.key(L("color")), w.value(colorRgb(color));
  w.key(L("layer")), w.value(layer);
  w.key(L("lineType")), w.value(lineTypeName(style.type));
  w.key(L("lineWeightMm")), w.value(style.weightMm);
  w.key(L("points")), writePoints(w, pts);
  w.endObject();
}

void writePoint(W& w, const CadCanvas::SurveyPoint& p, bool withColor) {
  w.beginObject();
  // The comma keeps key and value under the same if. Split by a semicolon, the value would be
  // written without a key whenever withColor is false.
  if (withColor) w.key(L("color")), w.value(colorRgbOrArgb(p.color));
  w.key(L("elevation")), w.value(p.elevation);
  w.key(L("elevationPositions")), w.value(p.elevationPositions);
  w.key(L("labelSpacing")), w.value(p.labelSpacing);
  w.key(L("layer")), w.value(p.layer);
  w.key(L("markerSize")), w.value(p.markerSize);
  w.key(L("name")), w.value(p.name);
  w.key(L("namePositions")), w.value(p.namePositions);
  w.key(L("showElevation")), w.value(p.showElevation);
  w.key(L("showName")), w.value(p.showName);
  w.key(L("sigmaX")), w.value(p.sigmaX);
  w.key(L("sigmaY")), w.value(p.sigmaY);
  w.key(L("sigmaZ")), w.value(p.sigmaZ);
  w.key(L("textHeight")), w.value(p.textHeight);
  w.key(L("textRotation")), w.value(p.textRotation);
  w.key(L("x")), w.value(p.x);
  w.key(L("y")), w.value(p.y);
  w.endObject();
}

void writeTable(W& w, const CadCanvas::TableEntity& t) {
  w.beginObject();
  w.key(L("columnWidths")), w.beginArray();
  for (double c : t.columnWidths) w.value(c);
  w.endArray();
  // Left out at zero or below; table() reads the missing member as 0, so an unset scale comes back
  // unset.
  if (t.escala > 0) w.key(L("escala")), w.value(t.escala);
  w.key(L("footer")), w.beginArray();
  // Each footer entry is a pair, written as label and values, the names under which table() looks
  // them up.
  for (const auto& f : t.footer) {
    w.beginObject();
    w.key(L("label")), w.value(f.first);
    w.key(L("values")), writeStrings(w, f.second);
    w.endObject();
  }
  w.endArray();
  w.key(L("footerLabelWidth")), w.value(t.footerLabelWidth);
  w.key(L("footerValueWidth")), w.value(t.footerValueWidth);
  w.key(L("groups")), w.beginArray();
  for (const auto& g : t.groups) {
    w.beginObject();
    w.key(L("label")), w.value(g.first);
    w.key(L("span")), w.value(g.second);
    w.endObject();
  }
  w.endArray();
  w.key(L("headers")), writeStrings(w, t.headers);
  w.key(L("layer")), w.value(t.layer);
  w.key(L("originX")), w.value(t.originX);
  w.key(L("originY")), w.value(t.originY);
  w.key(L("rowHeight")), w.value(t.rowHeight);
  w.key(L("rows")), w.beginArray();
  // Rows become an array of string arrays, each with its own length; short ones are not padded.
  for (const auto& r : t.rows) writeStrings(w, r);
  w.endArray();
  w.key(L("textHeight")), w.value(t.textHeight);
  w.key(L("title")), w.value(t.title);
  w.endObject();
}

void writeTextLabel(W& w, const CadCanvas::TextLabel& t) {
  w.beginObject();
  w.key(L("color")), w.value(colorRgb(t.color));
  // Only the font family is left out when empty; infoRole is written even then.
  if (!t.fontFamily.isEmpty()) w.key(L("fontFamily")), w.value(t.fontFamily);
  w.key(L("height")), w.value(t.height);
  w.key(L("horizontalAlign")), w.value(t.horizontalAlign);
  w.key(L("infoRole")), w.value(t.infoRole);
  w.key(L("layer")), w.value(t.layer);
  w.key(L("rotation")), w.value(t.rotation);
  w.key(L("text")), w.value(t.text);
  w.key(L("verticalAlign")), w.value(t.verticalAlign);
  w.key(L("x")), w.value(t.x);
  w.key(L("y")), w.value(t.y);
  w.endObject();
}

void writeHatch(W& w, const CadCanvas::HatchEntity& h) {
  w.beginObject();
  // Written whatever its length, but hatch() refuses a boundary of fewer than 3 vertices on
  // reading, while blockHatch() takes it.
  w.key(L("boundary")), writePoints(w, h.boundary);
  w.key(L("color")), w.value(colorRgbOrArgb(h.color));
  w.key(L("extraLoops")), w.beginArray();
  // Each loop is a nested array of its own, so the loops stay separate when read back.
  for (const auto& l : h.extraLoops) writePoints(w, l);
  w.endArray();
  w.key(L("layer")), w.value(h.layer);
  w.key(L("pattern")), w.value(h.pattern);
  w.key(L("scale")), w.value(h.scale);
  w.endObject();
}

void writeImage(W& w, const CadCanvas::ImageEntity& i) {
  w.beginObject();
  w.key(L("centerX")), w.value(i.centerX);
  w.key(L("centerY")), w.value(i.centerY);
  w.key(L("heightMetres")), w.value(i.heightMetres);
  w.key(L("layer")), w.value(i.layer);
  // The bitmap is encoded anew on each call. Base64 text is plain ASCII with no character that
  // JSON must escape, which is what lets it go through asciiValue.
  w.key(L("pngBase64")), w.asciiValue(MrvdFileEntities::encodePngBase64(i.pixmap));
  // Written only when turned, so a file of upright pictures stays as it was.
  if (i.rotation != 0) w.key(L("rotation")), w.value(i.rotation);
  // Written even at the usual size, because a reader that misses it assumes 50.
  w.key(L("widthMetres")), w.value(i.widthMetres);
  w.endObject();
}

}  // namespace MrvdFileEntities::Write
