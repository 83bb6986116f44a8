/*
 * Reads the DXF text two lines at a time, group code then value, and emits each LWPOLYLINE when
 * the next 0 group or the end of input closes it.
 */
#include "tests/common/DxfElevations.h"

#include <QList>

namespace DxfElevations {

QStringList of(const QByteArray& dxf) {
  const QList<QByteArray> lines = dxf.split('\n');
  QStringList out;
  bool in = false, first = true;
  QString x, y, z;
  auto close = [&] {
    if (in) out << QStringLiteral("%1,%2 %3").arg(x, y, z);
    in = false;
  };
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
    const QByteArray code = lines[i].trimmed(), value = lines[i + 1].trimmed();
    if (code == "0") {
      close();
      in = value == "LWPOLYLINE";
      first = true;
      z = QStringLiteral("0");
      continue;
    }
    if (!in) continue;
    if (code == "38") z = QString::fromLatin1(value);
    if (code == "10" && first) x = QString::fromLatin1(value);
    // The first 20 ends the vertex, so later 10 and 20 groups leave x and y alone.
    if (code == "20" && first) {
      y = QString::fromLatin1(value);
      first = false;
    }
  }
  close();
  return out;
}

}  // namespace DxfElevations
