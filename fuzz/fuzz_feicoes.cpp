// Coded survey points from anywhere: a stored code list (JSON up to the first NUL byte), then
// points as a name and either a spot on a half-metre lattice (so that lines meet, cross and
// overshoot) or two raw doubles (NaN, infinities, 1e308). Names are read, points grouped,
// lines assembled at a limit taken from the first byte, again with every other adjustment
// refused, and the closed areas found. Nothing may crash or hang, and every result must keep
// its shape: indices that point back at names of the line's code, one or three objects per
// line, closed rings of three vertices or more with a finite area.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "perimeter/Feicoes.h"

namespace {
void falha() {
  abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const double limites[] = {0,
                            1,
                            5,
                            50,
                            500,
                            1e9,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  const double limite = limites[data[0] & 7];
  const bool recusar = data[0] & 8;
  std::size_t i = 1;
  const std::uint8_t* nul = static_cast<const std::uint8_t*>(std::memchr(data + 1, 0, size - 1));
  const std::size_t fimJson = nul ? std::size_t(nul - data) : size;
  QList<Feicoes::Codigo> codigos =
      Feicoes::codigosDeJson(QByteArray(reinterpret_cast<const char*>(data + 1), int(fimJson - 1)));
  for (const Feicoes::Codigo& c : codigos)
    if (c.prefixos.isEmpty() || c.camada.isEmpty() || !(c.offset >= 0 && c.offset <= 500)) falha();
  if (codigos.isEmpty()) codigos = Feicoes::codigosPadrao();
  i = fimJson + 1;

  QStringList nomes;
  QList<QPointF> pontos;
  while (i < size && pontos.size() < 3000) {
    const std::size_t pedido = data[i++] % 24;
    const std::size_t n = std::min(pedido, size - i);
    nomes << QString::fromUtf8(reinterpret_cast<const char*>(data + i), int(n));
    i += n;
    if (i >= size) break;
    const std::uint8_t modo = data[i++];
    if (modo & 1) {
      if (i + 2 > size) break;
      pontos << QPointF(std::int8_t(data[i]) * 0.5, std::int8_t(data[i + 1]) * 0.5);
      i += 2;
    } else {
      if (i + 16 > size) break;
      double xy[2];
      std::memcpy(xy, data + i, 16);
      pontos << QPointF(xy[0], xy[1]);
      i += 16;
    }
  }
  for (const QString& n : nomes) {
    const QPair<int, QString> r = Feicoes::ler(n, codigos);
    if (r.first < -1 || r.first >= codigos.size() || (r.first < 0) != r.second.isEmpty()) falha();
  }

  const QList<Feicoes::Linha> linhas = Feicoes::agrupar(nomes, pontos, codigos);
  int esperados = 0;
  for (const Feicoes::Linha& l : linhas) {
    if (l.pontos.size() != l.indices.size() || l.pontos.isEmpty()) falha();
    for (int k : l.indices)
      if (k < 0 || k >= pontos.size() ||
          Feicoes::ler(nomes[k], codigos) != qMakePair(l.codigo, l.linha))
        falha();
    if (l.pontos.size() >= 2) esperados += codigos[l.codigo].offset > 0 ? 3 : 1;
  }

  Feicoes::Resultado r = Feicoes::montar(linhas, codigos, limite, {});
  if (r.objetos.size() != esperados || r.mensagens.size() != r.ajustes.size()) falha();
  if (recusar) {
    QSet<QString> recusadas;
    for (int k = 0; k < r.ajustes.size(); k += 2) recusadas.insert(r.ajustes[k].chave);
    r = Feicoes::montar(linhas, codigos, limite, recusadas);
    if (r.objetos.size() != esperados) falha();
  }
  for (const Feicoes::Ajuste& a : r.ajustes)
    if (a.trecho.size() < 2 ||
        !(a.chave.endsWith(QLatin1String("|fim")) || a.chave.endsWith(QLatin1String("|inicio"))))
      falha();

  QList<QList<QPointF>> contornos;
  for (const Feicoes::Objeto& o : r.objetos)
    if (!o.eixo) contornos << o.pontos;
  for (const QList<QPointF>& anel : Feicoes::areasFechadas(contornos)) {
    if (anel.size() < 4 || anel.first() != anel.last()) falha();
    const double a = Feicoes::area(anel);
    if (!(a >= 0 && std::isfinite(a))) falha();
  }
  QString erro;
  const QList<QPointF> escolhido =
      Feicoes::perimetroPorClique(contornos, pontos.isEmpty() ? QPointF() : pontos[0], &erro);
  if (escolhido.isEmpty() == erro.isEmpty()) falha();
  return 0;
}
