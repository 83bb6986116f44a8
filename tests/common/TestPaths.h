#pragma once
// Where tests find the repository, their fixtures and the outside tools used as oracles.
// The paths are compiled into TestPaths.cpp alone: test sources carry no path of their
// checkout on their command lines, so a second checkout finds them in the compiler cache.
#include <QString>
#include <QStringList>

namespace TestPaths {
QString sourceDir();
QString dataDir();
inline QString data(const QString& name) {
  return dataDir() + QLatin1Char('/') + name;
}
QString binaryDir();
// Debian's python3: the oracles (zipfile, zlib, shapely) come from Debian packages.
QString python();
// The PDF picture library built beside the programs.
QString pdfRenderLibrary();
}  // namespace TestPaths
