/*
 * Converts an online source to and from JSON and compares two of them, field by field.
 */
#include "raster/OnlineSource.h"

QJsonObject OnlineSource::toJson() const {
  QJsonObject o;
  o["kind"] = kind;
  o["url"] = url;
  o["layer"] = layer;
  o["title"] = title;
  o["version"] = version;
  o["crs"] = crs;
  o["format"] = format;
  o["tileMatrixSet"] = tileMatrixSet;
  o["maxZoom"] = maxZoom;
  o["transparent"] = transparent;
  return o;
}

// Reads the keys toJson writes. A missing key, or one of the wrong type, takes the struct's own
// default: 19 for maxZoom, true for transparent, empty for texts.
OnlineSource OnlineSource::fromJson(const QJsonObject& o) {
  OnlineSource s;
  s.kind = o.value("kind").toInt(0);
  s.url = o.value("url").toString();
  s.layer = o.value("layer").toString();
  s.title = o.value("title").toString();
  s.version = o.value("version").toString();
  s.crs = o.value("crs").toString();
  s.format = o.value("format").toString();
  s.tileMatrixSet = o.value("tileMatrixSet").toString();
  s.maxZoom = o.value("maxZoom").toInt(19);
  s.transparent = o.value("transparent").toBool(true);
  return s;
}

// Title counts too. A new field must be added here and in both conversions, or it is lost on
// saving and ignored in comparisons.
bool OnlineSource::operator==(const OnlineSource& o) const {
  return kind == o.kind && url == o.url && layer == o.layer && title == o.title &&
         version == o.version && crs == o.crs && format == o.format &&
         tileMatrixSet == o.tileMatrixSet && maxZoom == o.maxZoom && transparent == o.transparent;
}
