#pragma once
// A plot's position as the field files and the report write it: in the UTM zone of its own
// stand, whose metres are the ground's there, with that zone named on its row. Northings are
// of the program's south convention, and of the north convention (without the false northing
// of 10 000 km) only for a project of the north and a plot north of the equator: a northern
// project's plots south of it are no negative northings.
#include <QPointF>
#include <QString>
#include <QVector>

#include "forest/Inventario.h"

namespace Lumbrasi {

struct PosicaoEscrita {
  QPointF plano;  // the planned centre
  QPointF campo;  // where the crew's GPS put it; the planned centre when it has none
  int fuso = 0;   // 0: the project has no zone
  bool norte = false;
  // The distance from the planned centre to the field one on the ground, m.
  double deslocamento() const;
  // "22S", "18N"; "—" without a zone.
  QString nomeDoFuso() const;
};

// One per plot, in the plots' order; a plot of a stand the project no longer has is written
// in the project's zone.
QVector<PosicaoEscrita> posicoesEscritas(const QVector<Inventario::Estrato>& estratos,
                                         const QVector<Inventario::Parcela>& parcelas,
                                         int fusoProjeto, bool norteProjeto);

}  // namespace Lumbrasi
