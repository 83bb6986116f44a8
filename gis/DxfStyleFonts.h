#pragma once
// The process-wide text-style table of the DXF import (upper-case style name -> font
// family): emptied and filled by every import, read while its texts are built. Imports hold
// importLock() for their whole run, so two imports never mix their styles.
#include <QMutex>
#include <QString>

namespace DxfImport::StyleFonts {

QMutex& importLock();
void clear();
void set(const QString& upperName, const QString& family);
// The family of the trimmed, upper-cased style, else of "STANDARD", else empty.
QString lookup(const QString& style);

}  // namespace DxfImport::StyleFonts
