#pragma once
// Program name and version as the texts of the system show them ("Marvendo v1.0").
#include <QString>

namespace AppInfo {
inline QString nome() {
  return QStringLiteral("Marvendo");
}
inline QString versao() {
  return QStringLiteral("1.0");
}
// "Marvendo v1.0": window titles, the log header and tool dialog titles.
inline QString nomeVersao() {
  return nome() + QStringLiteral(" v") + versao();
}
}  // namespace AppInfo
