/*
 * Assembles the four files byte by byte in memory, then writes them to a folder that is deleted
 * with the Files object. Row i of the .shp, .shx and .dbf belongs to the same point, so their
 * loops must keep the same count and order. The set is built on the first call of files() and
 * shared by later ones.
 */
#pragma once
// 500,000 PointZ in SIRGAS 2000 geographic (EPSG:4674, with .prj) and a .dbf COTA field,
// written once into a temporary folder for the shapefile benchmarks.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <random>

namespace PointZShapefile {
constexpr int kPoints = 500000;

inline void be32(QByteArray& b, qint32 v) {
  const quint32 u = quint32(v);
  b.append(char(u >> 24)).append(char(u >> 16)).append(char(u >> 8)).append(char(u));
}
inline void le32(QByteArray& b, qint32 v) {
  const quint32 u = quint32(v);
  b.append(char(u)).append(char(u >> 8)).append(char(u >> 16)).append(char(u >> 24));
}
// Copies the host's byte order, so the little-endian doubles of the format rely on a little-endian
// machine.
inline void f64(QByteArray& b, double v) {
  char c[8];
  std::memcpy(c, &v, 8);
  b.append(c, 8);
}

struct Files {
  QTemporaryDir dir;
  QString shp;
  Files() {
    std::mt19937_64 rng(20261226);
    std::uniform_real_distribution<double> lon(-47.5, -43.5), lat(-24.0, -19.0), z(500, 1200);
    QByteArray recs, dbf, shx;
    for (int i = 0; i < kPoints; ++i) {
      // Offsets count 16-bit words from the file start, header included, so this must run before
      // the record is appended: 50 for the first, then (100 + 44) / 2 = 72.
      be32(shx, int((100 + recs.size()) / 2));  // the index GDAL needs
      be32(shx, 18);
      be32(recs, i + 1);
      be32(recs, 18);  // 36 bytes of content
      le32(recs, 11);
      f64(recs, lon(rng));
      f64(recs, lat(rng));
      f64(recs, 0);
      f64(recs, 0);
    }
    QByteArray h;
    be32(h, 9994);
    h += QByteArray(20, '\0');
    be32(h, int((100 + recs.size()) / 2));
    le32(h, 1000);
    le32(h, 11);
    h += QByteArray(64, '\0');
    // dBASE: one numeric COTA field of 10 characters.
    dbf.append(char(3)).append(char(126)).append(char(1)).append(char(1));
    le32(dbf, kPoints);
    // Header length 65 is 32 bytes, one 32-byte field descriptor and the terminator; record length
    // 11 is the deletion flag plus 10 characters.
    dbf.append(char(65)).append(char(0)).append(char(11)).append(char(0));
    dbf += QByteArray(20, '\0');
    QByteArray d("COTA");
    d += QByteArray(7, '\0');
    d.append('N');
    d += QByteArray(4, '\0');
    d.append(char(10)).append(char(2));
    d += QByteArray(14, '\0');
    dbf += d;
    dbf.append(char(0x0D));
    // The leading space marks a row as not deleted.
    for (int i = 0; i < kPoints; ++i)
      dbf += ' ' + QByteArray::number(z(rng), 'f', 2).rightJustified(10, ' ');
    dbf.append(char(0x1A));
    shp = dir.filePath("pontos.shp");
    const auto put = [&](const QString& n, const QByteArray& b) {
      QFile f(dir.filePath(n));
      if (f.open(QIODevice::WriteOnly)) f.write(b);
    };
    put("pontos.shp", h + recs);
    QByteArray hx = h;
    // The index shares the .shp header except for the file length in words at byte 24, here (100 +
    // 4,000,000) / 2 = 2,000,050.
    hx.replace(24, 4, [&] {
      QByteArray b;
      be32(b, int((100 + shx.size()) / 2));
      return b;
    }());
    put("pontos.shx", hx + shx);
    put("pontos.dbf", dbf);
    put("pontos.prj",
        "GEOGCS[\"SIRGAS 2000\",DATUM[\"Sistema_de_Referencia_Geocentrico_para_las_AmericaS_2000\","
        "SPHEROID[\"GRS "
        "1980\",6378137,298.257222101]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]"
        "]");
  }
};

inline Files& files() {
  static Files f;
  return f;
}

}  // namespace PointZShapefile
