/*
 * Turns a satellite search into a catalogue address, and the catalogue's answer into scenes that
 * can be listed and drawn. The usual path is searchUrl, then parse on the body the caller fetched,
 * then select, then title and tileTemplate for a scene; a page's `next` leads to further results.
 * parse also calls pickAsset for the image addresses and coverage for the share of the searched
 * areas. Nothing is kept between calls except the fixed catalogue list.
 */
#include "imagery/Satellite.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainterPath>
#include <QSettings>
#include <QTimeZone>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include "base/SettingsFile.h"

namespace Satellite {
namespace {

// The environment wins over the setting, and the setting over the fallback. An empty value counts
// as not set at both levels.
QString fromEnvOrSetting(const char* env, const QString& key, const QString& fallback) {
  const QString e = qEnvironmentVariable(env);
  if (!e.isEmpty()) return e;
  const SettingsFile::Settings settings;
  const QString s = settings.value(key).toString();
  return s.isEmpty() ? fallback : s;
}

// Tries the exact keys in the order given, so earlier names are preferred, and the first one
// present ends the search. Only when none exists does it scan the assets for a matching file type
// and a file name holding `suffix`, such as "x_TCI_10m.tif" for "_TCI".
QString pickAsset(const QJsonObject& assets, const QStringList& keys, const QString& suffix,
                  bool wantTiff) {
  for (const QString& k : keys)
    if (assets.contains(k))
      return assets.value(k).toObject().value(QStringLiteral("href")).toString();
  if (suffix.isEmpty()) return QString();
  for (auto it = assets.begin(); it != assets.end(); ++it) {  // QJsonObject keeps keys sorted
    const QJsonObject a = it.value().toObject();
    const QString href = a.value(QStringLiteral("href")).toString();
    const QString type = a.value(QStringLiteral("type")).toString().toLower();
    // Taking just the file name keeps folders and the query out of the test: a "_TCI" in a folder
    // does not count, and a query after ".tif" does not hide the ending.
    const QString file = QUrl(href).fileName(QUrl::FullyDecoded);
    const QString lower = file.toLower();
    const bool tiff = type.contains(QLatin1String("tiff")) ||
                      lower.endsWith(QLatin1String(".tif")) ||
                      lower.endsWith(QLatin1String(".tiff"));
    const bool picture =
        type.contains(QLatin1String("png")) || type.contains(QLatin1String("jpeg")) ||
        lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".jpg"));
    const bool named = file.contains(suffix, Qt::CaseInsensitive);
    if (wantTiff) {
      if (tiff && it.key() != QLatin1String("thumbnail") && named) return href;
    } else if (picture && (it.key() == QLatin1String("thumbnail") || named)) {
      return href;
    }
  }
  return QString();
}

// Points with fewer than two values are skipped, and a third one, such as a height, is ignored.
QPolygonF ringFrom(const QJsonArray& ring) {
  QPolygonF p;
  for (const QJsonValue& v : ring) {
    const QJsonArray xy = v.toArray();
    if (xy.size() < 2) continue;
    p << QPointF(xy.at(0).toDouble(), xy.at(1).toDouble());
  }
  return p;
}

// Shoelace formula on each polygon, in square degrees; fine here because the results are only
// divided by one another. For a 2 by 1 rectangle the cross products add up to 4 or -4 depending on
// direction, and the absolute value halved gives 2 either way.
double pathArea(const QPainterPath& path) {
  double total = 0;
  for (const QPolygonF& poly : path.toFillPolygons()) {
    double s = 0;
    for (qsizetype i = 0, n = poly.size(); i < n; ++i) {
      const QPointF& a = poly[i];
      // The remainder joins the last point to the first, so the ring need not repeat its start.
      const QPointF& b = poly[(i + 1) % n];
      s += a.x() * b.y() - b.x() * a.y();
    }
    total += std::fabs(s) / 2;
  }
  return total;
}

// Repeats the first point when the ring lacks it. The winding rule makes parts where a ring
// overlaps itself in the same direction count as inside.
QPainterPath closedPath(const QPolygonF& poly) {
  QPainterPath p;
  p.setFillRule(Qt::WindingFill);
  QPolygonF closed = poly;
  if (!closed.isEmpty() && closed.first() != closed.last()) closed << closed.first();
  p.addPolygon(closed);
  p.closeSubpath();
  return p;
}

}  // namespace

// Built once, on first use. The first entry is also what info returns for an unknown id, so
// changing the order changes that fallback.
const QList<Info>& catalog() {
  static const QList<Info> list = {
      {Cbers4A, QStringLiteral("CBERS-4A (INPE)"), QStringLiteral("CB4A-WPM-PCA-FUSED-1"), 2, 18,
       true, QStringLiteral("vê cerca, estrada e talhão · a cada 31 dias")},
      {Sentinel2, QStringLiteral("Sentinel-2"), QStringLiteral("S2_L2A-1"), 10, 16, true,
       QStringLiteral("a cada 5 dias · bom pra ver mudança")},
      {Landsat, QStringLiteral("Landsat"), QString(), 30, 15, false,
       QStringLiteral("histórico desde 1984 · marco de 22/07/2008 (próxima etapa)")},
      {Amazonia1, QStringLiteral("Amazonia-1 (INPE)"), QString(), 64, 13, false,
       QStringLiteral("visão regional (próxima etapa)")},
      {Sentinel1, QStringLiteral("Sentinel-1 — radar"), QString(), 10, 16, false,
       QStringLiteral("enxerga através da nuvem, não é foto (próxima etapa)")},
  };
  return list;
}

Info info(Id id) {
  for (const Info& i : catalog())
    if (i.id == id) return i;
  return catalog().first();
}

QString stacBase() {
  return fromEnvOrSetting("MARVENDO_STAC_BASE", QStringLiteral("Imagens/stacBase"),
                          QStringLiteral("https://data.inpe.br/bdc/stac/v1"));
}

QString tmsBase() {
  return fromEnvOrSetting("MARVENDO_TMS_BASE", QStringLiteral("Imagens/tmsBase"),
                          QStringLiteral("https://data.inpe.br/bdc/tms/tiles/WebMercatorQuad"));
}

// Box corners go out as west, south, east, north with six decimals, about 0.1 m. The period
// includes the whole last day, so the same date given twice searches that day from 00:00:00 to
// 23:59:59 UTC.
QUrl searchUrl(Id satellite, const QRectF& box, const QDate& first, const QDate& last,
               int pageSize) {
  QUrl url(stacBase() + QStringLiteral("/search"));
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("collections"), info(satellite).collection);
  q.addQueryItem(QStringLiteral("bbox"), QStringLiteral("%1,%2,%3,%4")
                                             .arg(box.x(), 0, 'f', 6)
                                             .arg(box.y(), 0, 'f', 6)
                                             .arg(box.x() + box.width(), 0, 'f', 6)
                                             .arg(box.y() + box.height(), 0, 'f', 6));
  q.addQueryItem(QStringLiteral("datetime"),
                 first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00Z/") +
                     last.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T23:59:59Z"));
  q.addQueryItem(QStringLiteral("limit"), QString::number(pageSize));
  url.setQuery(q);
  return url;
}

// Unreadable JSON or an error answer gives a page with only `error` filled. An object with neither
// an error code nor features gives an empty page without error.
Page parse(const QByteArray& body, Id satellite, const QList<QPolygonF>& areas) {
  Page page;
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject()) {
    page.error = QStringLiteral("Resposta do catálogo ilegível.");
    return page;
  }
  const QJsonObject root = doc.object();
  // An answer that has features is read as a result even if it also carries a "code".
  if (root.contains(QStringLiteral("code")) && !root.contains(QStringLiteral("features"))) {
    const QJsonValue d = root.value(QStringLiteral("description"));
    page.error = QStringLiteral("O catálogo respondeu com erro: ") +
                 (d.isString() ? d.toString() : root.value(QStringLiteral("code")).toString());
    return page;
  }
  for (const QJsonValue& fv : root.value(QStringLiteral("features")).toArray()) {
    const QJsonObject f = fv.toObject();
    const QJsonObject props = f.value(QStringLiteral("properties")).toObject();
    const QJsonObject assets = f.value(QStringLiteral("assets")).toObject();
    Scene s;
    s.id = f.value(QStringLiteral("id")).toString();
    s.satellite = satellite;
    const QJsonValue dt = props.value(QStringLiteral("datetime"));
    // STAC lets "datetime" be null for an item that spans a period; its start then stands for it.
    const QString when =
        dt.isString() ? dt.toString() : props.value(QStringLiteral("start_datetime")).toString();
    s.datetime = QDateTime::fromString(when, Qt::ISODate);
    // Catalogue times are UTC; a fraction or zone the ISO reading refuses is dropped.
    if (!s.datetime.isValid()) {
      s.datetime =
          QDateTime::fromString(dt.toString().left(19), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
      s.datetime.setTimeZone(QTimeZone::utc());
    }
    // The first key holding a number wins; null or text moves on to the next. With no number the
    // cloud stays -1, which select treats as unknown.
    for (const char* key : {"eo:cloud_cover", "cloud_cover", "s2:cloud_cover"}) {
      const QJsonValue c = props.value(QLatin1String(key));
      if (c.isDouble()) {
        s.cloud = c.toDouble();
        break;
      }
    }
    s.asset = pickAsset(assets,
                        {QStringLiteral("tci"), QStringLiteral("TCI"), QStringLiteral("visual"),
                         QStringLiteral("TCI_10m"), QStringLiteral("rgb")},
                        QStringLiteral("_TCI"), true);
    s.thumbnail =
        pickAsset(assets, {QStringLiteral("thumbnail"), QStringLiteral("rendered_preview")},
                  QStringLiteral("thumb"), false);
    const QJsonObject geom = f.value(QStringLiteral("geometry")).toObject();
    const QString type = geom.value(QStringLiteral("type")).toString();
    const QJsonArray coords = geom.value(QStringLiteral("coordinates")).toArray();
    if (type == QLatin1String("Polygon")) {
      // A polygon's first ring is its outline. Holes are not read, so they count as covered.
      if (!coords.isEmpty()) s.footprint = ringFrom(coords.at(0).toArray());
    } else if (type == QLatin1String("MultiPolygon")) {
      for (const QJsonValue& pv : coords) {
        const QJsonArray poly = pv.toArray();
        if (poly.isEmpty()) continue;
        const QPolygonF ring = ringFrom(poly.at(0).toArray());
        // Of several polygons only the outline with the most points is kept; on a tie the earlier
        // one stays.
        if (ring.size() > s.footprint.size()) s.footprint = ring;
      }
    }
    s.coverage = coverage(s.footprint, areas);
    // Without a colour image there is nothing to build a tile address from, so the item is left
    // out.
    if (!s.asset.isEmpty()) page.scenes << s;
  }
  for (const QJsonValue& lv : root.value(QStringLiteral("links")).toArray()) {
    const QJsonObject l = lv.toObject();
    // A link without a method is a plain GET. Links asking for another method are passed over,
    // because only the address is kept and not a request body.
    const QString method = l.contains(QStringLiteral("method"))
                               ? l.value(QStringLiteral("method")).toString()
                               : QStringLiteral("GET");
    if (l.value(QStringLiteral("rel")).toString() == QLatin1String("next") &&
        method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0)
      page.next = QUrl(l.value(QStringLiteral("href")).toString());
  }
  return page;
}

// Degrees a footprint or area may hold; beyond them (or not finite) the ring is no place on
// Earth, and Qt's path clipping fails on such sizes.
bool plausible(const QPolygonF& ring) {
  // Written as a negated "within range" test so that NaN, which fails every comparison, is
  // rejected as well.
  for (const QPointF& p : ring)
    if (!(std::fabs(p.x()) <= 1e4) || !(std::fabs(p.y()) <= 1e4)) return false;
  return true;
}

// Joins the areas into one region, cuts it with the footprint and returns the share inside as a
// percentage: a region of 2 square degrees with 1 inside gives 1 * 100 / 2 = 50. Fewer than three
// footprint points, no areas, or a single implausible ring gives 0.
double coverage(const QPolygonF& footprint, const QList<QPolygonF>& areas) {
  if (footprint.size() < 3 || areas.isEmpty() || !plausible(footprint)) return 0;
  for (const QPolygonF& a : areas)
    if (!plausible(a)) return 0;
  QPainterPath region;
  region.setFillRule(Qt::WindingFill);
  // Uniting the areas counts ground shared by two of them once, in the whole as well as in the
  // part inside.
  for (const QPolygonF& a : areas) region = region.united(closedPath(a));
  const double whole = pathArea(region);
  // Guards the division below when the areas are empty or collapse to a line.
  if (!(whole > 0)) return 0;
  const QPainterPath foot = closedPath(footprint);
  // Comparing bounding boxes first spares the costly path intersection for scenes that lie
  // elsewhere.
  if (foot.elementCount() == 0 || !foot.boundingRect().intersects(region.boundingRect())) return 0;
  const double inside = pathArea(region.intersected(foot));
  // Rounding in the path operations can push the ratio slightly past 100, hence the clamp.
  return std::clamp(inside * 100 / whole, 0.0, 100.0);
}

// Scenes of unknown cloud cover are kept: with a limit of 20, values of 15 and -1 stay and 25
// goes. The tiny margin keeps a scene exactly at the limit despite rounding.
QList<Scene> select(const QList<Scene>& scenes, double cloudLimit) {
  QList<Scene> kept;
  for (const Scene& s : scenes)
    if (s.coverage > 0.01 && (s.cloud < 0 || s.cloud <= cloudLimit + 1e-9)) kept << s;
  // Scenes with equal times keep the order in which the catalogue sent them.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Scene& a, const Scene& b) { return a.datetime > b.datetime; });
  return kept;
}

// The braces stay literal for the map layer to fill in, while the image address is percent-encoded
// whole. Its own "?" and "&" become "%3F" and "%26" and so stay inside the `url` parameter.
QString tileTemplate(const Scene& scene) {
  return tmsBase() + QStringLiteral("/{z}/{x}/{y}?url=") +
         QString::fromLatin1(QUrl::toPercentEncoding(scene.asset));
}

// Drops the institute from the name, so "CBERS-4A (INPE)" is shown as "CBERS-4A" and the date. The
// day is the UTC one, matching the period sent by searchUrl, and can differ from the local day.
QString title(const Scene& scene) {
  QString name = info(scene.satellite).name;
  name.remove(QStringLiteral(" (INPE)"));
  return name + QLatin1Char(' ') + scene.datetime.toUTC().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace Satellite
