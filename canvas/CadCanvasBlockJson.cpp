// The entity objects of the block library: coordinates relative to the block's base
// point, the same line-type names as the drawing file, lenient reading.
#include <QJsonArray>

#include "canvas/CadCanvas.h"
#include "canvas/CadCanvasFileEntities.h"
#include "canvas/MrvdJson.h"

using namespace MrvdJson;

namespace {
const QColor kDefaultColor(0xd7, 0xdd, 0xe5);
inline QString k(const char* s) { return QString::fromLatin1(s); }
}  // namespace

QJsonObject CadCanvas::clipboardPolylineToJson(const ClipboardPolyline& p) {
  return MrvdFileEntities::polylineToJson(p.points, p.color, p.layer, p.style);
}

CadCanvas::ClipboardPolyline CadCanvas::clipboardPolylineFromJson(const QJsonObject& o) {
  ClipboardPolyline p;
  p.points = points(o.value(k("points")));
  p.color = color(o, k("color"), kDefaultColor);
  p.layer = string(o, k("layer"), k("0"));
  p.style.type = lineStyleFromString(string(o, k("lineType"), k("continua")));
  p.style.weightMm = measure(o, k("lineWeightMm"), 0.25);
  return p;
}

QJsonObject CadCanvas::blockPointToJson(const SurveyPoint& p) {
  QJsonObject o = MrvdFileEntities::pointToJson(p);
  o.remove(k("color"));  // the library form has no colour
  return o;
}

CadCanvas::SurveyPoint CadCanvas::blockPointFromJson(const QJsonObject& o) {
  SurveyPoint p;
  p.name = string(o, k("name"));
  p.x = measure(o, k("x"), 0);
  p.y = measure(o, k("y"), 0);
  p.elevation = measure(o, k("elevation"), 0);
  p.markerSize = measure(o, k("markerSize"), 0.1);
  p.textHeight = measure(o, k("textHeight"), 0.1);
  p.layer = string(o, k("layer"), k("0"));
  p.showName = boolean(o, k("showName"), true);
  p.showElevation = boolean(o, k("showElevation"), false);
  p.textRotation = measure(o, k("textRotation"), 90);
  p.namePositions = integer(o, k("namePositions"), 2);
  p.elevationPositions = integer(o, k("elevationPositions"), 0);
  p.labelSpacing = measure(o, k("labelSpacing"), 0.01);
  p.sigmaX = measure(o, k("sigmaX"), 0);
  p.sigmaY = measure(o, k("sigmaY"), 0);
  p.sigmaZ = measure(o, k("sigmaZ"), 0);
  return p;
}

QJsonObject CadCanvas::blockTextLabelToJson(const TextLabel& t) { return MrvdFileEntities::textLabelToJson(t); }

CadCanvas::TextLabel CadCanvas::blockTextLabelFromJson(const QJsonObject& o) {
  TextLabel t;
  MrvdFileEntities::textLabelFromJson(o, &t);
  if (!plausible(t.x) || !plausible(t.y)) t.x = t.y = 0;
  return t;
}

QJsonObject CadCanvas::blockHatchToJson(const HatchEntity& h) { return MrvdFileEntities::hatchToJson(h); }

CadCanvas::HatchEntity CadCanvas::blockHatchFromJson(const QJsonObject& o) {
  // The library keeps the outer boundary whatever its size.
  HatchEntity h;
  h.boundary = points(o.value(k("boundary")));
  h.pattern = string(o, k("pattern"), k("SOLIDO"));
  h.scale = measure(o, k("scale"), 1.0);
  h.layer = string(o, k("layer"), k("0"));
  h.color = color(o, k("color"), kDefaultColor);
  for (const QJsonValue& v : array(o, k("extraLoops"))) {
    Vertices loop = points(v);
    if (loop.size() >= 3) h.extraLoops.append(loop);
  }
  return h;
}

QJsonObject CadCanvas::blockTableToJson(const TableEntity& t) { return MrvdFileEntities::tableToJson(t); }

CadCanvas::TableEntity CadCanvas::blockTableFromJson(const QJsonObject& o) {
  TableEntity t;
  if (!MrvdFileEntities::tableFromJson(o, &t)) t.originX = t.originY = 0;
  return t;
}

QJsonObject CadCanvas::blockImageToJson(const ImageEntity& i) { return MrvdFileEntities::imageToJson(i); }

std::optional<CadCanvas::ImageEntity> CadCanvas::blockImageFromJson(const QJsonObject& o) {
  ImageEntity i;
  i.centerX = measure(o, k("centerX"), 0);
  i.centerY = measure(o, k("centerY"), 0);
  i.widthMetres = measure(o, k("widthMetres"), 50);
  i.heightMetres = measure(o, k("heightMetres"), 0);
  i.layer = string(o, k("layer"), k("0"));
  i.pixmap = MrvdFileEntities::decodePng(string(o, k("pngBase64")));
  if (i.pixmap.isNull()) return std::nullopt;
  return i;
}
