// EPSG codes of the drawing zones, codes read out of texts, and the memory of
// codes assumed for rasters that carry none.
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <vector>

#include "raster/Gdal.h"
#include "raster/GdalApi.h"
#include "raster/TransformBox.h"

namespace {
QMutex& assumedMutex() {
  static QMutex m;
  return m;
}
QHash<QString, int>& assumedMap() {
  static QHash<QString, int> h;
  return h;
}
// Key of the memory of codes. Paths are made absolute so that relative and full spellings of one
// file share an entry; descriptors are kept as they are.
QString identity(const QString& p) {
  if (Gdal::isDescriptor(p)) return p;
  return QFileInfo(p).absoluteFilePath();
}
}  // namespace

namespace Gdal {

// Returns 0 where no code is mapped. Zone 23 south gives 31960 + 23 = 31983; zone 22 north gives
// 31954 + 22 = 31976.
int sirgasUtmEpsg(int zone, bool south) {
  if (zone < 1 || zone > 60) return 0;
  if (south) {
    if (zone >= 17 && zone <= 25) return 31960 + zone;
    if (zone == 26) return 5396;  // SIRGAS 2000 / UTM zone 26S has a code of its own
    return 0;
  }
  if (zone >= 17 && zone <= 22) return 31954 + zone;
  return 0;
}

// Knows southern zones only: 31983, 32723 and 29193 all give 23, while the northern codes from
// sirgasUtmEpsg give 0.
int utmZoneOfEpsg(int epsg) {
  if (epsg >= 31978 && epsg <= 31985) return epsg - 31960;
  if (epsg == 5396) return 26;
  if (epsg >= 32718 && epsg <= 32726) return epsg - 32700;
  if (epsg >= 29188 && epsg <= 29195) return epsg - 29170;
  return 0;
}

int epsgFromText(const QString& text) {
  const QString t = text.trimmed().toUpper();
  if (t == QLatin1String("CRS:84") || t.endsWith(QLatin1String("CRS84"))) return 4326;
  // Must come before the EPSG branch, which would return 900913 itself for "EPSG:900913".
  if (t.contains(QLatin1String("900913"))) return 3857;
  if (t.contains(QLatin1String("EPSG"))) {
    // Takes the digits at the end, so "urn:ogc:def:crs:EPSG::4326" gives 4326. With no final
    // digits the conversion fails and the result is 0.
    int i = t.size();
    while (i > 0 && t.at(i - 1).isDigit()) --i;
    bool ok = false;
    const int v = t.mid(i).toInt(&ok);
    return ok ? v : 0;
  }
  return 0;
}

bool isDescriptor(const QString& text) {
  const QString t = text.trimmed();
  return t.startsWith(QLatin1Char('<')) ||
         t.startsWith(QLatin1String("WMS:"), Qt::CaseInsensitive) ||
         t.startsWith(QLatin1String("WMTS:"), Qt::CaseInsensitive);
}

int assumedEpsg(const QString& p) {
  const QString id = identity(p);
  QMutexLocker lock(&assumedMutex());
  return assumedMap().value(id, 0);
}

void setAssumedEpsg(const QString& p, int epsg) {
  const QString id = identity(p);
  QMutexLocker lock(&assumedMutex());
  // A code of zero or less forgets the entry, after which assumedEpsg returns 0 again.
  if (epsg <= 0)
    assumedMap().remove(id);
  else
    assumedMap().insert(id, epsg);
}

}  // namespace Gdal

// Converts points along all four edges and returns the box around them, because straight edges may
// curve in the target system and the corners alone could miss the bulge. `out` is written only on
// success.
bool transformBox(const QRectF& r, int sourceEpsg, int targetEpsg, QRectF* out, QString* error) {
  auto fail = [&]() {
    if (error)
      *error = QStringLiteral("Não foi possível converter a área do desenho para EPSG:%1. %2")
                   .arg(targetEpsg)
                   .arg(lastError());
    return false;
  };
  if (!loadApi(error)) return false;
  GdalApi& a = api();
  OGRSpatialReferenceH s = a.OSRNewSpatialReference(nullptr);
  OGRSpatialReferenceH t = a.OSRNewSpatialReference(nullptr);
  OGRCoordinateTransformationH ct = nullptr;
  bool ok =
      s && t && a.OSRImportFromEPSG(s, sourceEpsg) == 0 && a.OSRImportFromEPSG(t, targetEpsg) == 0;
  if (ok) {
    // Keeps x as easting or longitude. Without it, GDAL 3 follows the authority's axis order,
    // which puts latitude first for EPSG:4326. Older libraries lack the function, hence the test.
    if (a.OSRSetAxisMappingStrategy) {
      a.OSRSetAxisMappingStrategy(s, GdalC::OAMS_TRADITIONAL_GIS_ORDER);
      a.OSRSetAxisMappingStrategy(t, GdalC::OAMS_TRADITIONAL_GIS_ORDER);
    }
    ct = a.OCTNewCoordinateTransformation(s, t);
    ok = ct != nullptr;
  }
  if (ok) {
    std::vector<double> xs, ys, zs(84, 0.0);
    xs.reserve(84);
    ys.reserve(84);
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // 21 steps with one point per edge make the 84 points that `zs`, OCTTransform and the loop
    // below count on; change them together.
    for (int i = 0; i <= 20; ++i) {
      const double f = i / 20.0;
      xs.push_back(x + w * f);
      ys.push_back(y);
      xs.push_back(x + w * f);
      ys.push_back(y + h);
      xs.push_back(x);
      ys.push_back(y + h * f);
      xs.push_back(x + w);
      ys.push_back(y + h * f);
    }
    ok = a.OCTTransform(ct, 84, xs.data(), ys.data(), zs.data()) != 0;
    if (ok) {
      double x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
      for (int i = 1; i < 84; ++i) {
        x0 = std::min(x0, xs[i]);
        x1 = std::max(x1, xs[i]);
        y0 = std::min(y0, ys[i]);
        y1 = std::max(y1, ys[i]);
      }
      if (out) *out = QRectF(x0, y0, x1 - x0, y1 - y0);
    }
  }
  if (ct) a.OCTDestroyCoordinateTransformation(ct);
  if (s) a.OSRDestroySpatialReference(s);
  if (t) a.OSRDestroySpatialReference(t);
  return ok ? true : fail();
}
