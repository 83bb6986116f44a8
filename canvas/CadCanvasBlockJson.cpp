// The entity objects of the block library: coordinates relative to the block's base
// point, the same line-type names as the drawing file, lenient reading.
#include <QJsonArray>

#include "canvas/CadCanvas.h"
#include "canvas/CadCanvasFileEntities.h"
#include "canvas/DrawingEntityReaders.h"
#include "canvas/MrvdJson.h"

using namespace MrvdJson;

namespace {
inline QString k(const char* s) {
  return QString::fromLatin1(s);
}
}  // namespace

QJsonObject CadCanvas::clipboardPolylineToJson(const ClipboardPolyline& p) {
  return MrvdFileEntities::polylineToJson(p.points, p.color, p.layer, p.style);
}

CadCanvas::ClipboardPolyline CadCanvas::clipboardPolylineFromJson(const QJsonObject& o) {
  return MrvdFileEntities::Read::blockPolyline(o);
}

QJsonObject CadCanvas::blockPointToJson(const SurveyPoint& p) {
  QJsonObject o = MrvdFileEntities::pointToJson(p);
  o.remove(k("color"));  // the library form has no colour
  return o;
}

CadCanvas::SurveyPoint CadCanvas::blockPointFromJson(const QJsonObject& o) {
  return MrvdFileEntities::Read::blockPoint(o);
}

QJsonObject CadCanvas::blockTextLabelToJson(const TextLabel& t) {
  return MrvdFileEntities::textLabelToJson(t);
}

CadCanvas::TextLabel CadCanvas::blockTextLabelFromJson(const QJsonObject& o) {
  return MrvdFileEntities::Read::blockTextLabel(o);
}

QJsonObject CadCanvas::blockHatchToJson(const HatchEntity& h) {
  return MrvdFileEntities::hatchToJson(h);
}

CadCanvas::HatchEntity CadCanvas::blockHatchFromJson(const QJsonObject& o) {
  // The library keeps the outer boundary whatever its size.
  return MrvdFileEntities::Read::blockHatch(o);
}

QJsonObject CadCanvas::blockTableToJson(const TableEntity& t) {
  return MrvdFileEntities::tableToJson(t);
}

CadCanvas::TableEntity CadCanvas::blockTableFromJson(const QJsonObject& o) {
  return MrvdFileEntities::Read::blockTable(o);
}

QJsonObject CadCanvas::blockImageToJson(const ImageEntity& i) {
  return MrvdFileEntities::imageToJson(i);
}

std::optional<CadCanvas::ImageEntity> CadCanvas::blockImageFromJson(const QJsonObject& o) {
  ImageEntity i = MrvdFileEntities::Read::blockImagePlacement(o);
  i.pixmap = MrvdFileEntities::decodePng(string(o, k("pngBase64")));
  if (i.pixmap.isNull()) return std::nullopt;
  return i;
}
