#pragma once
// What the commands that bring point files in share: the file read whole within its size
// limit, and what every new survey point gets (sizes from the extent of all of them, labels
// north (name) and south (elevation), the default colour) with the layers in the order they
// first occur.
#include <QByteArray>
#include <QStringList>
#include <vector>

#include "canvas/CadCanvas.h"

class QWidget;

namespace ImportedPoints {

// Point files are text tables; anything larger is not one, and would be held in memory whole.
inline constexpr qint64 kMaxBytes = qint64(128) * 1024 * 1024;
// The file's bytes; false after a critical box titled `title` (too large, or unreadable).
bool readFile(QWidget* parent, const QString& title, const QString& path, QByteArray* bytes);

QStringList style(std::vector<CadCanvas::SurveyPoint>& points, bool showName, bool showElevation);

}  // namespace ImportedPoints
