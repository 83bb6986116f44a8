/*
 * Everything here hands its work to child processes: a Python script writes source rasters,
 * gdalwarp resamples a window to raw bytes, and asFloats turns such bytes into numbers to compare.
 * StandInServer keeps a child alive for as long as the object lives and reads the request log back
 * from disk. loopbackOnly changes the environment of the test process itself, and children started
 * afterwards inherit it. Failure shows only in return values (false, an empty array, port 0), so
 * the caller has to check them.
 */
#pragma once
// Helpers of the raster tests: rasters made with GDAL's own tools and the
// gdalwarp oracle.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstring>

#include "../common/RunTool.h"
#include "../common/TestPaths.h"
#include "tests/common/TimeScale.h"

namespace RasterTestUtil {

inline bool make(const QString& kind, const QString& out, int w, int h, int epsg, double x0,
                 double y0, double px, const QStringList& extra = {}) {
  QStringList args{TestPaths::data("raster/make_raster.py"),
                   kind,
                   out,
                   QString::number(w),
                   QString::number(h),
                   QString::number(epsg),
                   QString::number(x0, 'f', 6),
                   QString::number(y0, 'f', 6),
                   QString::number(px, 'g', 12)};
  args << extra;
  const auto r = RunTool::run(TestPaths::python(), args);
  if (r.exitCode != 0) qWarning("make_raster: %s", r.err.constData());
  return r.exitCode == 0;
}

// gdalwarp of one window into a raw band-sequential buffer (ENVI).
// `extra` adds options (such as -dstalpha); `resampling` is gdalwarp's -r.
inline QByteArray warp(const QString& src, const QRectF& area, int W, int H, int dstEpsg,
                       const QString& type, const QString& workDir, const QStringList& extra = {},
                       const QString& resampling = "bilinear") {
  // The name is fixed, so two calls running at once need different folders. Removing the old pair
  // first means a failed run can't pass off an earlier result as its own.
  const QString out = workDir + "/oracle.raw";
  QFile::remove(out);
  QFile::remove(workDir + "/oracle.hdr");
  QStringList args{"-q",
                   "-overwrite",
                   "-of",
                   "ENVI",
                   "-ot",
                   type,
                   "-r",
                   resampling,
                   "-te",
                   QString::number(area.left(), 'f', 9),
                   QString::number(area.top(), 'f', 9),
                   QString::number(area.right(), 'f', 9),
                   QString::number(area.bottom(), 'f', 9),
                   "-ts",
                   QString::number(W),
                   QString::number(H)};
  args << extra;
  // With 0 or less no target system is passed, so gdalwarp stays in that of the source.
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

// The bytes must come from a Float32 warp. Left-over bytes are dropped (10 bytes give 2 values),
// and band b, row y, column x sits at (b * H + y) * W + x.
inline QVector<float> asFloats(const QByteArray& raw) {
  QVector<float> v(raw.size() / 4);
  std::memcpy(v.data(), raw.constData(), size_t(v.size()) * 4);
  return v;
}

// The stand-in map server (python http.server on 127.0.0.1, a free port).
class StandInServer {
 public:
  // With a certificate and its key (PEM) the port answers https as well as http.
  StandInServer(const QString& root, const QString& log, const QString& cert = QString(),
                const QString& key = QString())
      : log_(log) {
    proc_.setProgram(TestPaths::python());
    QStringList args{TestPaths::data("raster/stand_in_server.py"), root, log};
    if (!cert.isEmpty()) args << cert << key;
    proc_.setArguments(args);
    proc_.start();
    // The child's first output line is its port, so the constructor blocks until the server has
    // announced itself. If either wait fails, port_ stays 0.
    if (proc_.waitForStarted(TimeScale::timeout(30000)) &&
        proc_.waitForReadyRead(TimeScale::timeout(30000)))
      port_ = proc_.readLine().trimmed().toInt();
  }
  ~StandInServer() {
    proc_.kill();
    proc_.waitForFinished(3000);
  }
  int port() const { return port_; }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  QString httpsBase() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }
  // The log is read again from the start on each call, so the list is cumulative. A log that can't
  // be opened looks the same as no requests.
  QStringList requests() const {
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }

 private:
  QProcess proc_;
  QString log_;
  int port_ = 0;
};

// Keeps every HTTP request of GDAL and Qt on the loopback stand-in.
inline void loopbackOnly() {
  for (const char* v :
       {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
    qunsetenv(v);
  qputenv("NO_PROXY", "127.0.0.1,localhost");
  qputenv("no_proxy", "127.0.0.1,localhost");
}

}  // namespace RasterTestUtil
