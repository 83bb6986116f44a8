// A smart perimeter session from anywhere: the bytes as a JSON document (an array gives its
// first element), read with every value checked, summarised, put back into a dialog's state
// without widgets (regrouped, assembled, areas found) and written again. Nothing may crash or
// hang, every value read must be in range, and the session written must read back with the
// same points and hand-made lines.
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "mainwindow/UtmZone.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"
#include "mainwindow/perimeter/PerimetroSessoes.h"

namespace {

void falha() {
  abort();
}

bool finito(const QPointF& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace PS = PerimetroSessoes;
  namespace PI = PerimetroInteligente;
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), int(size)));
  const QJsonObject s = doc.isArray() ? doc.array().at(0).toObject() : doc.object();
  (void)PS::piResumo(s);
  for (const QPointF& p : PS::piPontosDe(s.value(QStringLiteral("perimetro"))))
    if (!finito(p)) falha();

  const QList<Feicoes::Codigo> codigos = Feicoes::codigosPadrao();
  const PS::SessaoLida l = PS::lerSessao(s, codigos, 23);
  const qsizetype n = qsizetype(l.pontos.size());
  if (l.manual.size() != n || l.ligado.size() != n || !isValidUtmZone(l.fuso)) falha();
  for (const ImportPontos::Ponto& p : l.pontos)
    for (double v : {p.e, p.n, p.z, p.sigmaX, p.sigmaY, p.sigmaZ})
      if (!std::isfinite(v)) falha();
  for (const Feicoes::Linha& m : l.manuais) {
    if (m.codigo < 0 || m.codigo >= codigos.size() || m.indices.size() != m.pontos.size()) falha();
    for (int i : m.indices)
      if (i < 0 || i >= n) falha();
  }
  for (auto it = l.ajustes.cbegin(); it != l.ajustes.cend(); ++it)
    if (it->first < 0 || it->first > 2 || !std::isfinite(it->second)) falha();
  if (!std::isfinite(l.limite) || !finito(l.clique)) falha();

  // The resumed dialog's state, recomputed as the window would (no widgets: synchronously).
  EstadoPerimetro e;
  e.codigos = codigos;
  e.sessaoId = l.id;
  PI::carregarSessao(e, l);
  if (e.nomes.size() != n || e.posicoes.size() != n) falha();
  e.recalcular = [&e] { PI::recalcular(e); };
  PI::preencherJanela(e, &l);
  for (const Feicoes::Objeto& o : e.resultado.objetos)
    for (const QPointF& p : o.pontos)
      if (!finito(p)) falha();

  const QJsonObject escrita = PI::sessaoAtual(e, QDateTime(QDate(2025, 5, 3), QTime(14, 7)));
  const PS::SessaoLida relida = PS::lerSessao(escrita, codigos, 23);
  if (qsizetype(relida.pontos.size()) != n || relida.manuais.size() != l.manuais.size() ||
      relida.manuaisDescartadas != 0)
    falha();
  return 0;
}
