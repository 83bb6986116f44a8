#pragma once
// The request document's paragraph forms and body, open to the tests and fuzz targets.
#include "documents/Requerimento.h"

namespace Requerimento {

QString run(const QString& text, bool bold);
QString par(const QString& runs, const QString& jc, bool firstLine, int leftIndent, bool spaced);
QString parJunto(const QString& runs);
QString vazio(bool keep);

// The body's elements, without the section properties.
QString documentBodyXml(const Data& data);

}  // namespace Requerimento
