#pragma once
// Streaming writers of the entity objects shared by the drawing file and the block
// library: the same members and forms as the QJsonObject writers of
// CadCanvasFileEntities.h.
#include "canvas/CadCanvas.h"
#include "canvas/JsonIndentedWriter.h"

namespace MrvdFileEntities::Write {

using W = JsonIndentedWriter;

void writePoints(W& w, const QList<QPointF>& pts);
void writeStrings(W& w, const QList<QString>& l);
void writePolyline(W& w, const CadCanvas::Vertices& pts, const QColor& color, const QString& layer,
                   const CadCanvas::LineStyle& style);
// The block library's form has no colour.
void writePoint(W& w, const CadCanvas::SurveyPoint& p, bool withColor);
void writeTable(W& w, const CadCanvas::TableEntity& t);
void writeTextLabel(W& w, const CadCanvas::TextLabel& t);
void writeHatch(W& w, const CadCanvas::HatchEntity& h);
void writeImage(W& w, const CadCanvas::ImageEntity& i);

}  // namespace MrvdFileEntities::Write
