#include "base/LastFolder.h"

#include <QFileInfo>

#include "base/MrvdFile.h"

QString lastUsedFolder() {
  return MrvdFile::lastFolder();
}

void setLastUsedFolder(const QString& path) {
  if (path.isEmpty()) return;
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  MrvdFile::rememberFolder(p);
}

QString cleanDrawingBaseName(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QString name = QFileInfo(p).fileName();
  // "complete base name": everything before the last extension...
  const int dot = int(name.lastIndexOf(QLatin1Char('.')));
  if (dot > 0) name = name.left(dot);
  // ...then any further ".dxf" or ".mrvd" left at its end ("planta.dxf.mrvd").
  for (;;) {
    if (name.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive))
      name.chop(4);
    else if (name.endsWith(QLatin1String(".mrvd"), Qt::CaseInsensitive))
      name.chop(5);
    else
      break;
  }
  return name;
}
