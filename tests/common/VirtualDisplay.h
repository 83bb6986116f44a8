#pragma once
// A virtual X server for one test program's command: tests/common/with-xvfb.sh starts Xvfb on
// a display the server picks itself (two test programs started at the same moment never share
// one) with a cookie of the run's own, and runs the command there.
#include <QString>
#include <QStringList>

#include "tests/common/TestPaths.h"

namespace VirtualDisplay {
inline QString runner() {
  return QStringLiteral("/bin/sh");
}
// The runner's arguments before the command: the script and the screen ("1600x1000x24").
inline QStringList xvfbRunArgs(const QString& screen) {
  return {TestPaths::sourceDir() + QStringLiteral("/tests/common/with-xvfb.sh"), screen};
}
}  // namespace VirtualDisplay
