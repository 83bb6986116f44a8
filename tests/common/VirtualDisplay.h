#pragma once
// The arguments that start a virtual X server for one test program. `xvfb-run -a` takes the
// first free display from its starting number, and two test programs started at the same
// moment may pick the same one; each program starts its search from its own number.
#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace VirtualDisplay {
inline QStringList xvfbRunArgs(const QString& screen) {
  const qint64 first = 100 + QCoreApplication::applicationPid() % 2000 * 5;
  return {QStringLiteral("-a"), QStringLiteral("-n"), QString::number(first), QStringLiteral("-s"),
          QStringLiteral("-screen 0 ") + screen};
}
}  // namespace VirtualDisplay
