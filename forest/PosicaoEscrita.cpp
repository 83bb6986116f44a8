// Plot positions in their own stand's zone, as they are written.
#include "forest/PosicaoEscrita.h"

#include <QHash>

#include <cmath>

#include "forest/AreaDoTalhao.h"
#include "forest/Projeto.h"

namespace Lumbrasi {

// Plain distance works because both points are in the same zone and lose the false northing
// together. A field point 3 m east and 4 m north of the plan gives 5, and a plot without a field
// position gives 0.
double PosicaoEscrita::deslocamento() const {
  return std::hypot(campo.x() - plano.x(), campo.y() - plano.y());
}

QString PosicaoEscrita::nomeDoFuso() const {
  // The qualified name reaches the free function, which this member would otherwise hide.
  return Lumbrasi::nomeDoFuso(Fuso(fuso, norte));
}

QVector<PosicaoEscrita> posicoesEscritas(const QVector<Inventario::Estrato>& estratos,
                                         const QVector<Inventario::Parcela>& parcelas,
                                         int fusoProjeto, bool norteProjeto) {
  QHash<QString, int> fusoDe;
  for (const Inventario::Estrato& s : estratos) fusoDe.insert(s.nome, fusoDoTalhao(s, fusoProjeto));
  QVector<PosicaoEscrita> out;
  out.reserve(parcelas.size());
  for (const Inventario::Parcela& pc : parcelas) {
    PosicaoEscrita w;
    // A stand name not in the table falls back to the project's zone.
    w.fuso = fusoProjeto > 0 ? fusoDe.value(pc.talhao, fusoProjeto) : 0;
    w.plano = mudarDeFuso(QPointF(pc.x, pc.y), fusoProjeto, w.fuso);
    w.campo = pc.temCampo ? mudarDeFuso(QPointF(pc.cx, pc.cy), fusoProjeto, w.fuso) : w.plano;
    // The planned northing alone decides the convention, and both points are then shifted by it:
    // 10 000 500 is written as 500.
    w.norte = norteProjeto && w.plano.y() >= Inventario::kFalsoNorte;
    if (w.norte) {
      w.plano.ry() -= Inventario::kFalsoNorte;
      w.campo.ry() -= Inventario::kFalsoNorte;
    }
    out.append(w);
  }
  return out;
}

}  // namespace Lumbrasi
