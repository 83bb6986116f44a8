#pragma once
// Public face of the raster module's GDAL binding: loading GDAL at run time,
// EPSG helpers, online layer descriptors and GeoTIFF writing.
#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <functional>
#include <vector>

#include "raster/OnlineSource.h"

namespace Gdal {

// ---- Binding ----
// Loads GDAL on first use; false (with the reason) when no usable GDAL exists.
bool available(QString* error = nullptr);
bool hasDriver(const QByteArray& shortName);
// Full file name of the loaded library; empty before a successful load. Never loads.
QString libraryPath();
// PEM file of the system's CA certificates written for GDAL's HTTP access.
QString arquivoCertificados();

// ---- EPSG helpers ----
int sirgasUtmEpsg(int zone, bool south = true);
int utmZoneOfEpsg(int epsg);
int epsgFromText(const QString& text);
bool isDescriptor(const QString& text);
int assumedEpsg(const QString& pathOrDescriptor);
void setAssumedEpsg(const QString& pathOrDescriptor, int epsg);

// ---- Online layer descriptors ----
struct XyzUrl {
  QString url;
  bool invertedY = false;
  bool quadkey = false;
};
QString onlineDescriptor(const OnlineSource& source, const QRectF& area, int drawingEpsg,
                         const QString& cacheFolder, QString* error = nullptr);
XyzUrl normalizeXyzUrl(const QString& templ, QString* error = nullptr);
QString quadkey(int level, qint64 x, qint64 y);
bool servidorVoluntario(const QUrl& url);
int conexoesPara(const QUrl& url);
QString userAgentPara(const QUrl& url);
// Per-user folder of the tile cache and of the quadkey tile descriptions.
QString tileCacheFolder();
// Checks descriptor text that came from outside (a drawing file) and returns the
// form that is safe to hand to GDAL, or an empty text with the reason.
QString safeDescriptor(const QString& descriptor, QString* error = nullptr);

// ---- GeoTIFF writing and conversion ----
using Progress = std::function<bool(double)>;
using RenderFn = std::function<QImage(const QRectF&, const QSize&)>;
using SampleFn = std::function<std::vector<float>(const QRectF&, const QSize&)>;

bool writeGeoTiff(const QString& path, const QRectF& area, double resolution, int epsg,
                  const RenderFn& render, const Progress& progress, QString* error = nullptr);
bool writeGeoTiffFloat(const QString& path, const QRectF& area, double resolution, int epsg,
                       const SampleFn& sample, const Progress& progress, QString* error = nullptr);
bool converterParaGeoTiff(const QString& source, const QString& destination, int mode,
                          bool pyramids, const Progress& progress, QString* error = nullptr);
bool transformFromWkt(const QString& wkt, int epsg, QVector<QPointF>& points,
                      QString* error = nullptr);
bool precisaLeitorEcw(const QString& path);

}  // namespace Gdal

// Adds overviews to an existing raster (in its external overview file).
bool buildRasterOverviews(const QString& path, const Gdal::Progress& progress,
                          QString* error = nullptr);
