// Shapefile records into layers; the coordinate system resolved from the .prj or the values.
#include "gis/ShpImport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QString>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/BoundedRead.h"
#include "base/CoordConvert.h"
#include "base/OdsWriter.h"
#include "base/WorkFolder.h"
#include "base/ZoneName.h"
#include "gis/ShpImportInternal.h"
#include "raster/Gdal.h"

namespace ShpImport {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kSirgas2000Geographic = 4674;
// Point-in-ring tests spent on finding holes in one file; a hostile file of thousands of
// nested rings must not turn the read quadratic.
constexpr qint64 kHoleTestBudget = 200'000'000;
// The largest file the reader takes whole (one buffer), beside it or inside a .zip.
constexpr qint64 kMaiorArquivo = std::numeric_limits<int>::max() - 1;

qint32 be32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return qint32(quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]));
}
qint32 le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return qint32(quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24);
}
double le64d(const char* p) {
  double d;
  std::memcpy(&d, p, 8);  // shapefiles are little-endian, as is every platform we build for
  return d;
}

bool finitePoint(const QPointF& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool insideRing(const QPointF& p, const QVector<QPointF>& ring) {
  bool in = false;
  for (qsizetype i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const QPointF& a = ring[i];
    const QPointF& b = ring[j];
    if ((a.y() > p.y()) != (b.y() > p.y()) &&
        p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
      in = !in;
  }
  return in;
}

// Twice the signed area of a ring, about its first vertex: negative when it turns clockwise.
double turn(const QVector<QPointF>& r) {
  double s = 0;
  for (qsizetype i = 1; i + 1 < r.size(); ++i) {
    const QPointF a = r[i] - r[0], b = r[i + 1] - r[0];
    s += a.x() * b.y() - b.x() * a.y();
  }
  return s;
}

// Marks the holes of one polygon record by the format's rule, as GDAL reads it: a clockwise
// ring is an outer ring, a counter-clockwise one a hole of the clockwise ring that holds it.
// Overlapping outer rings stay outer rings (containment alone would make one a hole); a
// counter-clockwise ring inside none is a ring of its own. The largest ring of a record is an
// outer one whatever the writer did: where it turns counter-clockwise the writer turned every
// ring, and the turns are read the other way (GDAL reads such a file so).
void markHoles(Layer& layer, qsizetype first, qint64* budget) {
  const qsizetype n = layer.lines.size() - first;
  if (n < 2) return;
  QVector<QRectF> boxes;
  QVector<bool> clockwise;
  double largest = 0;  // the turn of the largest ring
  boxes.reserve(n);
  clockwise.reserve(n);
  for (qsizetype k = first; k < layer.lines.size(); ++k) {
    const QVector<QPointF>& r = layer.lines[k];
    double x0 = r[0].x(), x1 = x0, y0 = r[0].y(), y1 = y0;
    for (const QPointF& p : r) {
      x0 = std::min(x0, p.x());
      x1 = std::max(x1, p.x());
      y0 = std::min(y0, p.y());
      y1 = std::max(y1, p.y());
    }
    boxes.append(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    const double t = turn(r);
    if (std::fabs(t) > std::fabs(largest)) largest = t;
    clockwise.append(t < 0);
  }
  if (largest > 0)
    for (bool& c : clockwise) c = !c;
  for (qsizetype a = 0; a < n; ++a) {
    if (clockwise[a]) continue;
    const QVector<QPointF>& ring = layer.lines[first + a];
    // The middle of the first side: rarely a vertex another ring touches.
    const QPointF probe = (ring[0] + ring[1]) / 2;
    bool held = false;
    for (qsizetype b = 0; b < n && !held; ++b) {
      if (b == a || !clockwise[b]) continue;
      const QRectF& bb = boxes[b];
      if (probe.x() < bb.left() || probe.x() > bb.right() || probe.y() < bb.top() ||
          probe.y() > bb.bottom())
        continue;
      *budget -= layer.lines[first + b].size();
      if (*budget < 0) return;
      held = insideRing(probe, layer.lines[first + b]);
    }
    layer.lineHoles[first + a] = held;
  }
}

// Every coordinate of the layer, lines first, then points.
QVector<QPointF> allCoordinates(const Layer& l) {
  QVector<QPointF> all;
  qsizetype n = l.points.size();
  for (const auto& line : l.lines) n += line.size();
  all.reserve(n);
  for (const auto& line : l.lines) all += line;
  all += l.points;
  return all;
}

void putBack(Layer& l, const QVector<QPointF>& all) {
  qsizetype k = 0;
  for (auto& line : l.lines)
    for (QPointF& p : line) p = all[k++];
  for (QPointF& p : l.points) p = all[k++];
}

// Longitude and latitude asked for (zone kGeographic): SIRGAS 2000 degrees through GDAL, or
// without it from degrees as they are and from the UTM zone a .prj names.
void resolveGeographic(Layer& layer, const QString& prjText, bool geographic) {
  const bool present = !prjText.trimmed().isEmpty();
  if (present && Gdal::available()) {
    QVector<QPointF> all = allCoordinates(layer);
    QString why;
    if (Gdal::transformFromWkt(prjText, kSirgas2000Geographic, all, &why))
      putBack(layer, all);
    else
      layer.error = why;
    return;
  }
  if (geographic) return;
  if (!present) {
    layer.assumedUtm = true;
    return;
  }
  const ZoneName::Named named = ZoneName::read(prjText, ZoneName::Words::UtmOnly);
  const int z = named.zone;
  if (z < 1 || z > 60) {
    layer.error = QStringLiteral(
        "o sistema de coordenadas do .prj não pode ser convertido sem o componente de conversão "
        "(GDAL)");
    return;
  }
  // Our conversion works on the south convention: northern northings get its false northing.
  const double falso = named.north ? 10000000.0 : 0.0;
  const auto geo = [&](const QPointF& p) {
    CoordConvert::Utm u;
    u.easting = p.x();
    u.northing = p.y() + falso;
    u.zone = z;
    const CoordConvert::Geo g = CoordConvert::utmToGeo(u, CoordConvert::Sirgas2000);
    return QPointF(g.longitude, g.latitude);
  };
  for (auto& line : layer.lines)
    for (QPointF& p : line) p = geo(p);
  for (QPointF& p : layer.points) p = geo(p);
}

void resolveCrs(Layer& layer, const QString& prjText, int zone) {
  const QString t = prjText.trimmed();
  const bool present = !t.isEmpty();
  bool geographic;
  if (present) {
    geographic = !t.contains(QLatin1String("PROJCS"), Qt::CaseInsensitive) &&
                 !t.contains(QLatin1String("PROJCRS"), Qt::CaseInsensitive);
    static const QRegularExpression named(QStringLiteral("^\\s*\\w+\\[\"([^\"]+)\""));
    const QRegularExpressionMatch m = named.match(prjText);
    layer.crsNote = m.hasMatch() ? m.captured(1).replace(QLatin1Char('_'), QLatin1Char(' '))
                                 : QStringLiteral("do .prj");
  } else {
    geographic = true;
    for (const auto& line : layer.lines)
      for (const QPointF& p : line)
        if (!(std::abs(p.x()) <= 180 && std::abs(p.y()) <= 90)) geographic = false;
    for (const QPointF& p : layer.points)
      if (!(std::abs(p.x()) <= 180 && std::abs(p.y()) <= 90)) geographic = false;
    layer.crsNote =
        geographic ? QStringLiteral("sem .prj — coordenadas em graus, tratadas como SIRGAS 2000")
                   : QStringLiteral("sem .prj — coordenadas tratadas como UTM do desenho");
  }
  if (zone == kGeographic) {
    resolveGeographic(layer, prjText, geographic);
    return;
  }
  layer.assumedUtm = !present && !geographic;

  const auto namesOurZone = [&] {
    const ZoneName::Named named = ZoneName::read(prjText, ZoneName::Words::UtmOnly);
    return named.zone == zone && !named.north;
  };

  if (present && Gdal::available()) {
    // The .prj reaches GDAL only as WKT text, never as a name GDAL would open.
    QVector<QPointF> all = allCoordinates(layer);
    QString why;
    if (Gdal::transformFromWkt(prjText, Gdal::sirgasUtmEpsg(zone, true), all, &why)) {
      putBack(layer, all);
      return;
    }
    // A .prj naming the drawing's own zone needs no conversion; any other failure leaves
    // coordinates that cannot be trusted.
    if (!namesOurZone()) layer.error = why;
    return;
  }
  if (geographic) {
    for (auto& line : layer.lines)
      for (QPointF& p : line) p = interno::geographicToUtmSouth(p, zone);
    for (QPointF& p : layer.points) p = interno::geographicToUtmSouth(p, zone);
    return;
  }
  if (present && !namesOurZone())
    layer.error = QStringLiteral(
        "o sistema de coordenadas do .prj não é o do desenho e o componente de conversão (GDAL) "
        "não está instalado");
}

QJsonValue number(double v) {
  return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

QJsonArray pointsJson(const QVector<QPointF>& pts) {
  QJsonArray a;
  for (const QPointF& p : pts) a.append(QJsonArray{p.x(), p.y()});
  return a;
}

}  // namespace

namespace interno {

QPointF geographicToUtmSouth(const QPointF& lonLat, int zone) {
  const CoordConvert::Utm u =
      CoordConvert::geoToUtm({lonLat.y(), lonLat.x()}, CoordConvert::Sirgas2000, zone);
  return QPointF(u.easting, u.northing);
}

}  // namespace interno

Layer readComCotas(const QByteArray& shp, const QString& prjText, const QString& name, int zone,
                   const QVector<double>& elevations, const QString& elevationField) {
  Layer layer;
  layer.name = name;
  layer.elevationField = elevationField;
  if (shp.size() < 100 || be32(shp.constData()) != 9994) {
    layer.error = QStringLiteral("não é um arquivo .shp válido");
    return layer;
  }
  const char* d = shp.constData();
  const qint64 size = shp.size();
  qint64 budget = kHoleTestBudget;
  qint64 pos = 100;
  for (qint64 index = 0; pos + 8 <= size; ++index) {
    const qint64 content = qint64(be32(d + pos + 4)) * 2;
    if (content < 4 || pos + 8 + content > size) break;
    const char* r = d + pos;
    const qint64 end = 8 + content;  // record length, header included
    const qint32 type = le32(r + 8);
    const double e = index < elevations.size() ? elevations[qsizetype(index)] : kNaN;
    const auto at = [&](qint64 off) { return le64d(r + off); };

    if (type == 1 || type == 11 || type == 21) {
      if (content >= 20) {
        const QPointF p(at(12), at(20));
        double z = e;
        if (std::isnan(z) && type == 11 && content >= 28) z = at(28);
        if (finitePoint(p)) {
          layer.points.append(p);
          layer.pointElevations.append(std::isfinite(z) ? z : kNaN);
        }
      }
    } else if (type == 8 || type == 18 || type == 28) {
      if (content >= 40) {
        const qint64 n = le32(r + 44);
        if (n > 0 && 48 + 16 * n <= end) {
          const qint64 zs = 48 + 16 * n + 16;
          const bool zArray = type == 18 && std::isnan(e) && zs + 8 * n <= end;
          for (qint64 k = 0; k < n; ++k) {
            const QPointF p(at(48 + 16 * k), at(56 + 16 * k));
            if (!finitePoint(p)) continue;
            double z = e;
            if (type == 18 && std::isnan(e)) z = zArray ? at(zs + 8 * k) : kNaN;
            layer.points.append(p);
            layer.pointElevations.append(std::isfinite(z) ? z : kNaN);
          }
        }
      }
    } else if (type == 3 || type == 5 || type == 13 || type == 15 || type == 23 || type == 25) {
      if (content >= 44) {
        const qint64 parts = le32(r + 44);
        const qint64 count = le32(r + 48);
        const qint64 ptsAt = 52 + 4 * parts;
        if (parts > 0 && count > 0 && ptsAt + 16 * count <= end) {
          const bool polygon = type == 5 || type == 15 || type == 25;
          const qint64 zs = ptsAt + 16 * count + 16;
          const bool zArray = (type == 13 || type == 15) && zs + 8 * count <= end;
          const qsizetype firstOfRecord = layer.lines.size();
          for (qint64 k = 0; k < parts; ++k) {
            const qint64 from = le32(r + 52 + 4 * k);
            const qint64 to = k + 1 < parts ? le32(r + 56 + 4 * k) : count;
            if (from < 0 || to > count || to - from < 2) continue;
            QVector<QPointF> line;
            line.reserve(qsizetype(to - from + 1));
            double zSum = 0;
            for (qint64 i = from; i < to; ++i) {
              const QPointF p(at(ptsAt + 16 * i), at(ptsAt + 16 * i + 8));
              if (!finitePoint(p)) continue;  // a vertex that cannot be drawn
              line.append(p);
              if (zArray) zSum += at(zs + 8 * i);
            }
            if (line.size() < 2) continue;
            if (polygon && std::hypot(line.front().x() - line.back().x(),
                                      line.front().y() - line.back().y()) > 1e-9)
              line.append(line.front());
            double z = e;
            if (std::isnan(z) && zArray) {
              const double mean = zSum / double(to - from);
              z = mean == 0 || !std::isfinite(mean) ? kNaN : mean;
            }
            layer.lines.append(line);
            layer.lineElevations.append(std::isfinite(z) ? z : kNaN);
            layer.lineHoles.append(false);
            layer.lineRecords.append(int(std::min<qint64>(index, INT_MAX)));
          }
          if (polygon) markHoles(layer, firstOfRecord, &budget);
        }
      }
    }
    pos += end;
  }
  if (layer.lines.isEmpty() && layer.points.isEmpty()) {
    layer.error = QStringLiteral("o arquivo não tem polígonos, linhas nem pontos");
    return layer;
  }
  resolveCrs(layer, prjText, zone);
  return layer;
}

Layer read(const QByteArray& shpBytes, const QString& prjText, const QString& name, int zone,
           const QByteArray& dbfBytes) {
  QString field;
  const QVector<double> elevations =
      dbfBytes.isEmpty() ? QVector<double>() : cotasDoDbf(dbfBytes, &field);
  return readComCotas(shpBytes, prjText, name, zone, elevations, field);
}

QList<Layer> readFile(const QString& path, int zone, QString* error) {
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return QList<Layer>();
  };
  QFile file;
  const QFileInfo info(path);
  if (!BoundedRead::open(file, path))
    return fail(QStringLiteral("Não foi possível abrir ") + info.fileName());
  // Read whole, as the format's records are; beyond what one buffer holds it cannot be. The
  // bytes are counted as read: a device or a FIFO tells no size.
  QByteArray whole;
  bool over = file.size() > kMaiorArquivo;
  if (!over && !BoundedRead::readAll(file, kMaiorArquivo, &whole, &over))
    return fail(QStringLiteral("Não foi possível abrir ") + info.fileName());
  if (over)
    return fail(QStringLiteral("Não foi possível abrir ") + info.fileName() +
                QStringLiteral(": arquivo grande demais"));

  if (path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
    // Extracted and read back only where no other account can swap the folder or a member:
    // removed with everything in it on every return.
    const WorkFolder tmp(QStringLiteral("marvendo_shp"));
    QString cause;
    if (!tmp.ok(&cause))
      return fail(QStringLiteral("Não foi possível criar a pasta temporária para abrir o .zip: ") +
                  cause);
    const QByteArray zip = std::move(whole);
    QStringList written;
    QString why;
    const auto wanted = [](const QString& entry) {
      const QString s = QFileInfo(entry).suffix().toLower();
      return s == QLatin1String("shp") || s == QLatin1String("dbf") || s == QLatin1String("prj");
    };
    // A member is read whole as a file beside it would be: it may unpack to no more than
    // such a file may hold, and stops there.
    if (!OdsWriter::extractZipToDir(zip, tmp.path(), wanted, &written, &why, kMaiorArquivo))
      return fail(why.isEmpty() ? QStringLiteral("Não foi possível abrir o .zip")
                                : QStringLiteral("Não foi possível abrir o .zip: ") + why);
    QList<Layer> layers;
    QStringList seen, refused;
    for (const QString& f : written) {
      // A later member of the same name overwrote the earlier one: read it once.
      if (!f.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive) || seen.contains(f)) continue;
      seen << f;
      QString memberError;
      const QList<Layer> read = readFile(f, zone, &memberError);
      layers += read;
      if (read.isEmpty() && !memberError.isEmpty()) refused << memberError;
    }
    // The cause of a .shp that could not be read, not a word that there was none.
    if (layers.isEmpty())
      return fail(seen.isEmpty() ? QStringLiteral("O .zip não tem nenhum .shp.")
                                 : refused.join(QLatin1Char('\n')));
    if (error) *error = refused.join(QLatin1Char('\n'));
    return layers;
  }

  const QByteArray shp = std::move(whole);
  const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
  QString prj;
  for (const char* ext : {".prj", ".PRJ"}) {
    QFile f(stem + QLatin1String(ext));
    if (f.open(QIODevice::ReadOnly)) {
      prj = QString::fromUtf8(f.readAll());
      break;
    }
  }
  QVector<double> elevations;
  QString field;
  for (const char* ext : {".dbf", ".DBF"}) {
    if (QFileInfo::exists(stem + QLatin1String(ext))) {
      elevations = cotasDoDbfArquivo(stem + QLatin1String(ext), &field);
      break;
    }
  }
  return {readComCotas(shp, prj, info.completeBaseName(), zone, elevations, field)};
}

int prjUtmZone(const QString& shpPath) {
  const QFileInfo info(shpPath);
  if (info.suffix().compare(QLatin1String("shp"), Qt::CaseInsensitive) != 0) return 0;
  const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
  for (const char* ext : {".prj", ".PRJ"}) {
    QFile f(stem + QLatin1String(ext));
    if (!f.open(QIODevice::ReadOnly)) continue;
    // A .prj is one line of WKT; more than this is not one.
    const QString prj = QString::fromUtf8(f.read(64 * 1024));
    const ZoneName::Named named = ZoneName::read(prj, ZoneName::Words::UtmOnly);
    return named.north ? 0 : named.zone;
  }
  return 0;
}

QJsonObject layerToJson(const Layer& l) {
  QJsonArray lines, lineZ, holes, pointZ;
  for (const auto& line : l.lines) lines.append(pointsJson(line));
  for (double z : l.lineElevations) lineZ.append(number(z));
  for (bool h : l.lineHoles) holes.append(h);
  for (double z : l.pointElevations) pointZ.append(number(z));
  return QJsonObject{{QStringLiteral("name"), l.name},
                     {QStringLiteral("lines"), lines},
                     {QStringLiteral("lineElevations"), lineZ},
                     {QStringLiteral("lineHoles"), holes},
                     {QStringLiteral("elevationField"), l.elevationField},
                     {QStringLiteral("points"), pointsJson(l.points)},
                     {QStringLiteral("pointElevations"), pointZ},
                     {QStringLiteral("crsNote"), l.crsNote},
                     {QStringLiteral("error"), l.error}};
}

}  // namespace ShpImport
