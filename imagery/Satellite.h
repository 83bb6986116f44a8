#pragma once
// The free satellite scenes of an open STAC catalogue: the satellites offered, the search
// address, one page of the answer read into scenes, how much of the searched area each
// covers, which to show, and the tile address of a chosen scene. No network here.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QUrl>

namespace Satellite {

enum Id : int { Cbers4A = 0, Sentinel2 = 1, Landsat = 2, Amazonia1 = 3, Sentinel1 = 4 };

struct Info {
  Id id = Cbers4A;
  QString name;
  QString collection;  // empty while not offered yet
  double resolution = 0;
  int maxZoom = 0;
  bool available = false;
  QString description;
};

struct Scene {
  QString id;
  Id satellite = Cbers4A;
  QDateTime datetime;  // invalid when the item gives none readable
  double cloud = -1;   // percent; -1 unknown
  QString asset;       // colour image, normally a GeoTIFF; never empty in a parsed page
  QString thumbnail;
  QPolygonF footprint;  // (longitude, latitude)
  double coverage = 0;  // percent of the searched area, 0-100
};

struct Page {
  QList<Scene> scenes;
  QUrl next;
  QString error;
};

const QList<Info>& catalog();
Info info(Id id);

// MARVENDO_STAC_BASE / MARVENDO_TMS_BASE when set, else the settings Imagens/stacBase and
// Imagens/tmsBase, else the institute's public addresses; read anew each time, unchanged.
QString stacBase();
QString tmsBase();

// `box` in degrees: x minimum longitude, y minimum latitude.
QUrl searchUrl(Id satellite, const QRectF& box, const QDate& first, const QDate& last,
               int pageSize);
Page parse(const QByteArray& body, Id satellite, const QList<QPolygonF>& areas);
double coverage(const QPolygonF& footprint, const QList<QPolygonF>& areas);
// Covering more than 0.01 % and within the cloud limit, newest first (stable).
QList<Scene> select(const QList<Scene>& scenes, double cloudLimit);
QString tileTemplate(const Scene& scene);
QString title(const Scene& scene);

}  // namespace Satellite
