#pragma once
// A stand in the UTM zone it lies in: its rings are kept in the project's zone, and a stand of
// another zone measured there would be off by the scale difference between the zones (over
// 1 % one zone away): its area, its plots' spacing and clearance are measured in its own.
#include <QPointF>
#include <QVector>

#include "forest/Inventario.h"

namespace Lumbrasi {

// The zone the stand lies in: its own (`fuso` of the stand), else the project's.
int fusoDoTalhao(const Inventario::Estrato& talhao, int fusoProjeto);

// The stand with its rings taken from the project's zone `fusoProjeto` into its own (as they
// are when it has none, or it is the project's).
Inventario::Estrato noProprioFuso(const Inventario::Estrato& talhao, int fusoProjeto);

// The rings taken from the project's zone `fusoProjeto` into the stand's own zone (`fuso`
// of the stand; 0 or the project's zone: as they are), holes left out.
double areaNoProprioFuso(const Inventario::Estrato& talhao, int fusoProjeto);

// SIRGAS 2000 / UTM coordinates taken from zone `de` into zone `para` (as they are when either
// is 0 or both are the same).
void mudarDeFuso(QVector<QPointF>& anel, int de, int para);
QPointF mudarDeFuso(const QPointF& q, int de, int para);

}  // namespace Lumbrasi
