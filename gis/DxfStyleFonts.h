#pragma once
// The process-wide text-style table of the DXF import (style name as nameKey -> font
// family): emptied and filled by every import, read while its texts are built. Imports hold
// importLock() for their whole run, so two imports never mix their styles.
#include <QMutex>
#include <QString>

namespace DxfImport::StyleFonts {

QMutex& importLock();
void clear();
void set(const QString& key, const QString& family);
// The family of the style (compared without case), else of "Standard", else empty.
QString lookup(const QString& style);

}  // namespace DxfImport::StyleFonts
