#pragma once
// Shared pieces of the imagery window tests: rasters read back through GDAL's Python
// bindings, gdalwarp as the oracle of crops, and the stand-in map server.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cmath>
#include <vector>

#include <memory>

#include "imagery/BackgroundJobs.h"
#include "imagery/ImageLinks.h"
#include "raster/RasterReader.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"
#include "tests/raster/RasterTestUtil.h"

namespace ImageryTest {

// Size, EPSG, geotransform, no-data and samples of a raster, as GDAL reads it.
inline QJsonObject rasterJson(const QString& path) {
  const auto r =
      RunTool::run(TestPaths::python(), {TestPaths::data("imagery/raster_json.py"), path});
  if (r.exitCode != 0) {
    qWarning("raster_json: %s", r.err.constData());
    return {};
  }
  return QJsonDocument::fromJson(r.out).object();
}

// Two rasters compared sample by sample (numpy): their sizes, band counts and EPSG codes as
// "a" and "b", the samples compared ("total") and those more than `tol` apart ("off").
inline QJsonObject compareRasters(const QString& a, const QString& b, double tol) {
  const auto r = RunTool::run(TestPaths::python(), {TestPaths::data("imagery/raster_compare.py"), a,
                                                    b, QString::number(tol)});
  if (r.exitCode != 0) {
    qWarning("raster_compare: %s", r.err.constData());
    return {};
  }
  return QJsonDocument::fromJson(r.out).object();
}

inline QVector<double> band(const QJsonObject& o, int i) {
  QVector<double> v;
  for (const QJsonValue x : o.value(QStringLiteral("bands")).toArray().at(i).toArray())
    v.append(x.toDouble());
  return v;
}

// The polygon as a GeoJSON cut line in the EPSG, grown by `margin` metres with round joins
// (shapely) when positive.
inline QString cutline(const std::vector<QPointF>& ring, int epsg, double margin,
                       const QString& dir) {
  QJsonArray coords;
  for (const QPointF& p : ring) coords.append(QJsonArray{p.x(), p.y()});
  const QString out = dir + QStringLiteral("/ring.geojson");
  const QString code = QStringLiteral(
      "import json,sys\n"
      "from shapely.geometry import Polygon, mapping\n"
      "ring=json.loads(sys.argv[1]); m=float(sys.argv[2]); epsg=sys.argv[3]\n"
      "g=Polygon(ring)\n"
      "g=g.buffer(m, join_style=1, resolution=64) if m>0 else g\n"
      "fc={'type':'FeatureCollection','crs':{'type':'name','properties':{'name':'urn:ogc:def:crs:"
      "EPSG::'+epsg}},"
      "'features':[{'type':'Feature','properties':{},'geometry':mapping(g)}]}\n"
      "open(sys.argv[4],'w').write(json.dumps(fc))\n");
  const auto r = RunTool::python(
      code, {QString::fromUtf8(QJsonDocument(coords).toJson(QJsonDocument::Compact)),
             QString::number(margin), QString::number(epsg), out});
  if (r.exitCode != 0) qWarning("cutline: %s", r.err.constData());
  return out;
}

// gdalwarp of `src` into the window at the resolution (nearest neighbour), optionally cut by
// a cut line with an alpha band, written as a GeoTIFF.
inline bool warp(const QString& src, const QRectF& window, double res, int epsg, const QString& out,
                 const QStringList& extra) {
  QStringList args{"-q",
                   "-overwrite",
                   "-r",
                   "near",
                   "-t_srs",
                   QStringLiteral("EPSG:%1").arg(epsg),
                   "-te",
                   QString::number(window.left(), 'f', 6),
                   QString::number(window.top(), 'f', 6),
                   QString::number(window.right(), 'f', 6),
                   QString::number(window.bottom(), 'f', 6),
                   "-tr",
                   QString::number(res, 'g', 12),
                   QString::number(res, 'g', 12)};
  args << extra << src << out;
  const auto r = RunTool::run(QStringLiteral("gdalwarp"), args);
  if (r.exitCode != 0) qWarning("gdalwarp: %s", r.err.constData());
  return r.exitCode == 0;
}

inline double distanceToRing(const QPointF& p, const std::vector<QPointF>& ring) {
  double best = 1e300;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    const QPointF a = ring[i], b = ring[i + 1];
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * d - p;
    best = std::min(best, std::hypot(q.x(), q.y()));
  }
  return best;
}

// A self-signed certificate for 127.0.0.1, made now: no client trusts it, so https to the
// stand-in fails its certificate check.
inline bool makeCertificate(const QString& cert, const QString& key) {
  const auto r = RunTool::run(
      QStringLiteral("openssl"),
      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
       "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
  if (r.exitCode != 0) qWarning("openssl req: %s", r.err.constData());
  return r.exitCode == 0;
}

// The stand-in map server over `root`, whose source.tif covers the test drawings around
// (500000, 7400000) in zone 22; its port answers http and (with an untrusted certificate)
// https. Waits lowered so that stalled servers end the cases soon, yet stretched with the
// machine's time scale: a busy machine or a sanitizer build reads a live tile slower.
inline std::unique_ptr<RasterTestUtil::StandInServer> startStandIn(const QString& root) {
  RasterTestUtil::loopbackOnly();
  TempoImagens::setFator(0.5 * TimeScale::factor());
  RasterReader::onlineRequestSeconds = int(std::ceil(8 * TimeScale::factor()));
  if (!RasterTestUtil::make("rgb", root + "/source.tif", 900, 900, 31982, 496000, 7405000, 10.0))
    return nullptr;
  if (!makeCertificate(root + "/cert.pem", root + "/key.pem")) return nullptr;
  auto server = std::make_unique<RasterTestUtil::StandInServer>(
      root, root + "/requests.log", root + "/cert.pem", root + "/key.pem");
  return server->port() > 0 ? std::move(server) : nullptr;
}

// Copies and test reads still running end before the test program does.
inline bool endJobs() {
  BackgroundJobs::cancelAll();
  return BackgroundJobs::waitAll(TimeScale::timeout(60000));
}

}  // namespace ImageryTest
