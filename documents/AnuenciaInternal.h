#pragma once
// The consent letter's word tests and markup, open to the tests and fuzz targets.
#include "documents/Anuencia.h"
#include "documents/DocxPackage.h"

namespace Anuencia {

using DocxPackage::paragraph;
using DocxPackage::ParagraphOptions;
using DocxPackage::xmlEscape;

bool isMarried(const QString& estadoCivil);
bool isFemale(const Owner& owner);
QString run(const QString& text, bool bold = false);
QString titleRun(const QString& text);
QString dataCell(const QString& text, int width);
QString headerCell(const QString& text, int width);
void appendPerson(QList<Segment>& segments, const Owner& person, bool spouse);

// The letter's body elements, without the section properties.
QString documentBodyXml(const Data& data);

}  // namespace Anuencia
