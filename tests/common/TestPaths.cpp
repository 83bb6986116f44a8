// The build's paths, given to this file alone (see TestPaths.h).
#include "tests/common/TestPaths.h"

namespace TestPaths {
QString sourceDir() {
  return QStringLiteral(MRVD_SOURCE_DIR);
}
QString dataDir() {
  return QStringLiteral(MRVD_TEST_DATA);
}
QString binaryDir() {
  return QStringLiteral(MRVD_BINARY_DIR);
}
QString python() {
  return QStringLiteral(MRVD_PYTHON);
}
QString pdfRenderLibrary() {
  return QStringLiteral(MRVD_PDFRENDER_LIB);
}
}  // namespace TestPaths
