#pragma once
// The display name of a drawing opened from a file.
#include <QString>

// The complete base name without trailing ".dxf" and ".mrvd" (repeatedly, any case).
QString cleanDrawingBaseName(const QString& path);
