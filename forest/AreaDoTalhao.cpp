// A stand in its own UTM zone.
#include "forest/AreaDoTalhao.h"

#include "base/CoordConvert.h"
#include "forest/Layout.h"

namespace Lumbrasi {

// Converts through latitude and longitude: out of zone `de`, then into `para`, which is imposed
// even where the point lies outside it.
QPointF mudarDeFuso(const QPointF& q, int de, int para) {
  if (de <= 0 || para <= 0 || de == para) return q;
  CoordConvert::Utm u;
  u.easting = q.x();
  u.northing = q.y();
  u.zone = de;
  const CoordConvert::Geo g = CoordConvert::utmToGeo(u, CoordConvert::Sirgas2000);
  const CoordConvert::Utm v = CoordConvert::geoToUtm(g, CoordConvert::Sirgas2000, para);
  return QPointF(v.easting, v.northing);
}

void mudarDeFuso(QVector<QPointF>& anel, int de, int para) {
  if (de <= 0 || para <= 0 || de == para) return;
  for (QPointF& q : anel) q = mudarDeFuso(q, de, para);
}

int fusoDoTalhao(const Inventario::Estrato& talhao, int fusoProjeto) {
  return talhao.fuso > 0 ? talhao.fuso : fusoProjeto;
}

Inventario::Estrato noProprioFuso(const Inventario::Estrato& talhao, int fusoProjeto) {
  Inventario::Estrato s = talhao;
  const int proprio = fusoDoTalhao(talhao, fusoProjeto);
  // Only the copy's rings change. Its fuso stays as it was, so passing the result through here
  // again would convert the rings twice.
  mudarDeFuso(s.anel, fusoProjeto, proprio);
  for (QVector<QPointF>& r : s.partes) mudarDeFuso(r, fusoProjeto, proprio);
  for (QVector<QPointF>& r : s.furos) mudarDeFuso(r, fusoProjeto, proprio);
  return s;
}

// UTM coordinates are in metres, so the division turns m² into hectares: 250000 becomes 25.
double areaNoProprioFuso(const Inventario::Estrato& talhao, int fusoProjeto) {
  return Inventario::areaDoTalhao(noProprioFuso(talhao, fusoProjeto)) / 10000;
}

}  // namespace Lumbrasi
