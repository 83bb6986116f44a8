// Shapefile and dBASE bytes from anywhere: the reader never crashes, hangs or breaks the
// one-elevation-per-entry rule.
#include <cstdint>
#include <cstdlib>

#include "gis/ShpImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray in = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
  // The first bytes choose a split: a .dbf table then the .shp, both from the input.
  const int cut = size > 2 ? (data[0] | data[1] << 8) % int(size) : 0;
  const QByteArray dbf = in.mid(2, cut);
  const QByteArray shp = in.mid(2 + cut);
  QString field;
  const QVector<double> z = ShpImport::cotasDoDbf(dbf, &field);
  if (z.size() > dbf.size()) abort();
  for (const QByteArray& s : {shp, in}) {
    const ShpImport::Layer l = ShpImport::readComCotas(s, QString(), "f", 23, z, field);
    if (l.lines.size() != l.lineElevations.size() || l.lines.size() != l.lineHoles.size()) abort();
    if (l.points.size() != l.pointElevations.size()) abort();
    for (const auto& line : l.lines)
      if (line.size() < 2) abort();
  }
  return 0;
}
