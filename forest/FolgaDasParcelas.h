#pragma once
// What the plots of a project keep, measured on them: the least room between a plot's edge and
// its stand's boundary, and the least distance between two plot centres of one stand, each in
// the stand's own zone. The report states these, not the figures typed.
#include <QVector>

#include "forest/Inventario.h"

namespace Lumbrasi {

struct FolgaDasParcelas {
  int parcelas = 0;        // plots measured (those of a stand in use)
  double borda = 0;        // m, negative when a plot reaches past its boundary
  double espacamento = 0;  // m; 0 with fewer than two plots in every stand
  bool comPar = false;     // some stand has two plots or more
};

// Over the planned centres of the plots of the stands in use.
FolgaDasParcelas folgaDasParcelas(const QVector<Inventario::Estrato>& estratos,
                                  const QVector<Inventario::Parcela>& parcelas,
                                  const Inventario::Config& cfg, int fusoProjeto);

}  // namespace Lumbrasi
