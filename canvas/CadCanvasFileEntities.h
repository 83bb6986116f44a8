#pragma once
// The entity objects of the drawing file, one writer and one lenient reader per kind.
// Readers return false for an entity that is to be dropped.
#include <QDir>
#include <QImage>
#include <QJsonObject>

#include "canvas/CadCanvas.h"
#include "canvas/MrvdJson.h"

namespace MrvdFileEntities {

QJsonObject polylineToJson(const CadCanvas::Vertices& pts, const QColor& color,
                           const QString& layer, const CadCanvas::LineStyle& style);
// `dropped`, when given, gets the vertices of the file's list that were not kept.
bool polylineFromJson(const QJsonObject& o, CadCanvas::Vertices* pts, QColor* color, QString* layer,
                      CadCanvas::LineStyle* style, MrvdJson::DroppedVertices* dropped = nullptr);
QJsonObject pointToJson(const CadCanvas::SurveyPoint& p);
bool pointFromJson(const QJsonObject& o, CadCanvas::SurveyPoint* p);
QJsonObject tableToJson(const CadCanvas::TableEntity& t);
bool tableFromJson(const QJsonObject& o, CadCanvas::TableEntity* t);
QJsonObject textLabelToJson(const CadCanvas::TextLabel& t);
bool textLabelFromJson(const QJsonObject& o, CadCanvas::TextLabel* t);
QJsonObject hatchToJson(const CadCanvas::HatchEntity& h);
bool hatchFromJson(const QJsonObject& o, CadCanvas::HatchEntity* h);
QJsonObject imageToJson(const CadCanvas::ImageEntity& i);
bool imageFromJson(const QJsonObject& o, CadCanvas::ImageEntity* i);
// `drawingDir` is the absolute folder of the drawing file being written or read.
QJsonObject rasterToJson(const CadCanvas::RasterLayer& r, const QDir& drawingDir);
bool rasterFromJson(const QJsonObject& o, const QDir& drawingDir, CadCanvas::RasterLayer* r);
QJsonObject infoBlockToJson(const CadCanvas::PropertyInfoBlock& b);
bool infoBlockFromJson(const QJsonObject& o, CadCanvas::PropertyInfoBlock* b);

// PNG only, within the image library's allocation limit; a null pixmap on failure.
QPixmap decodePng(const QString& base64);
// The two halves of decodePng: the decoding, safe on any thread, and the pixmap, made on
// the GUI thread, which also keeps the text for the next save when it is in the
// writer's own form.
struct DecodedPng {
  QImage image;
  bool plain = false;  // standard alphabet, padded, no line breaks
};
DecodedPng decodePngImage(const QByteArray& base64);
QPixmap pixmapFromDecoded(DecodedPng decoded, const QByteArray& base64);
QString encodePng(const QPixmap& pixmap);
// The same text as bytes, shared with the cache of unchanged bitmaps.
QByteArray encodePngBase64(const QPixmap& pixmap);

}  // namespace MrvdFileEntities
