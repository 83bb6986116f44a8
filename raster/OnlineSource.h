#pragma once
// One online map layer: a WMS layer, a WMTS layer or an XYZ tile template.
#include <QJsonObject>
#include <QString>

struct OnlineSource {
  qint32 kind = 0;  // 0 WMS, 1 WMTS, 2 XYZ tile template
  QString url;
  QString layer;
  QString title;
  QString version;
  QString crs;
  QString format;
  QString tileMatrixSet;
  qint32 maxZoom = 19;
  bool transparent = true;

  QJsonObject toJson() const;
  static OnlineSource fromJson(const QJsonObject& o);
  bool operator==(const OnlineSource& o) const;
};
