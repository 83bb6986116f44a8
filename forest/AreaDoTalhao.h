#pragma once
// A stand's area in hectares, measured in the UTM zone the stand lies in: its rings are kept
// in the project's zone, and a stand of another zone measured there would be off by the scale
// difference between the zones (over 1 % one zone away).
#include "forest/Inventario.h"

namespace Lumbrasi {

// The rings taken from the project's zone `fusoProjeto` into the stand's own zone (`fuso`
// of the stand; 0 or the project's zone: as they are), holes left out.
double areaNoProprioFuso(const Inventario::Estrato& talhao, int fusoProjeto);

// A ring's SIRGAS 2000 / UTM coordinates taken from zone `de` into zone `para`.
void mudarDeFuso(QVector<QPointF>& anel, int de, int para);

}  // namespace Lumbrasi
