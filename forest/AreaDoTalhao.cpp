// A stand's area in its own UTM zone.
#include "forest/AreaDoTalhao.h"

#include "base/CoordConvert.h"
#include "forest/Layout.h"

namespace Lumbrasi {

void mudarDeFuso(QVector<QPointF>& anel, int de, int para) {
  for (QPointF& q : anel) {
    CoordConvert::Utm u;
    u.easting = q.x();
    u.northing = q.y();
    u.zone = de;
    const CoordConvert::Geo g = CoordConvert::utmToGeo(u, CoordConvert::Sirgas2000);
    const CoordConvert::Utm v = CoordConvert::geoToUtm(g, CoordConvert::Sirgas2000, para);
    q = QPointF(v.easting, v.northing);
  }
}

double areaNoProprioFuso(const Inventario::Estrato& talhao, int fusoProjeto) {
  if (talhao.fuso <= 0 || fusoProjeto <= 0 || talhao.fuso == fusoProjeto)
    return Inventario::areaDoTalhao(talhao) / 10000;
  const auto levar = [&](QVector<QPointF>& anel) { mudarDeFuso(anel, fusoProjeto, talhao.fuso); };
  Inventario::Estrato s = talhao;
  levar(s.anel);
  for (QVector<QPointF>& r : s.partes) levar(r);
  for (QVector<QPointF>& r : s.furos) levar(r);
  return Inventario::areaDoTalhao(s) / 10000;
}

}  // namespace Lumbrasi
