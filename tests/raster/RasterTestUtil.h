#pragma once
// Helpers of the raster tests: rasters made with GDAL's own tools and the
// gdalwarp oracle.
#include <QByteArray>
#include <QFile>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstring>

#include "../common/RunTool.h"
#include "../common/TestPaths.h"

namespace RasterTestUtil {

inline bool make(const QString& kind, const QString& out, int w, int h, int epsg, double x0,
                 double y0, double px, const QStringList& extra = {}) {
  QStringList args{TestPaths::data("raster/make_raster.py"), kind, out, QString::number(w),
                   QString::number(h), QString::number(epsg), QString::number(x0, 'f', 6),
                   QString::number(y0, 'f', 6), QString::number(px, 'g', 12)};
  args << extra;
  const auto r = RunTool::run(TestPaths::python(), args);
  if (r.exitCode != 0) qWarning("make_raster: %s", r.err.constData());
  return r.exitCode == 0;
}

// gdalwarp of one window into a raw band-sequential buffer (ENVI).
inline QByteArray warp(const QString& src, const QRectF& area, int W, int H, int dstEpsg,
                       const QString& type, const QString& workDir) {
  const QString out = workDir + "/oracle.raw";
  QFile::remove(out);
  QFile::remove(workDir + "/oracle.hdr");
  QStringList args{"-q", "-overwrite", "-of", "ENVI", "-ot", type, "-r", "bilinear",
                   "-te", QString::number(area.left(), 'f', 6), QString::number(area.top(), 'f', 6),
                   QString::number(area.right(), 'f', 6), QString::number(area.bottom(), 'f', 6),
                   "-ts", QString::number(W), QString::number(H)};
  if (dstEpsg > 0) args << "-t_srs" << QStringLiteral("EPSG:%1").arg(dstEpsg);
  args << src << out;
  const auto r = RunTool::run("gdalwarp", args);
  if (r.exitCode != 0) {
    qWarning("gdalwarp: %s", r.err.constData());
    return {};
  }
  QFile f(out);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

inline QVector<float> asFloats(const QByteArray& raw) {
  QVector<float> v(raw.size() / 4);
  std::memcpy(v.data(), raw.constData(), size_t(v.size()) * 4);
  return v;
}

}  // namespace RasterTestUtil
