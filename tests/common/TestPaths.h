#pragma once
// Where tests find the repository, their fixtures and the outside tools used as oracles.
#include <QString>
#include <QStringList>

namespace TestPaths {
inline QString sourceDir() {
  return QStringLiteral(MRVD_SOURCE_DIR);
}
inline QString dataDir() {
  return QStringLiteral(MRVD_TEST_DATA);
}
inline QString data(const QString& name) {
  return dataDir() + QLatin1Char('/') + name;
}
inline QString binaryDir() {
  return QStringLiteral(MRVD_BINARY_DIR);
}
// Debian's python3: the oracles (zipfile, zlib, shapely) come from Debian packages.
inline QString python() {
  return QStringLiteral(MRVD_PYTHON);
}
}  // namespace TestPaths
