/*
 * Reduces a path to its file name, then peels stacked drawing suffixes off the end.
 */
#include "mainwindow/gis/DrawingFileNames.h"

#include <QFileInfo>

QString cleanDrawingBaseName(const QString& path) {
  QString name = QFileInfo(path).fileName();
  // One pass is not enough: "a.dxf.MRVD" becomes "a.dxf", then "a".
  for (;;) {
    if (name.endsWith(QLatin1String(".mrvd"), Qt::CaseInsensitive))
      name.chop(5);
    else if (name.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive))
      name.chop(4);
    else
      break;
  }
  return name;
}
