// Checks of a traverse: long sights, readings against coordinates, back-sight distances,
// repeated readings, forward and back between stations. Nothing is adjusted.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "points/EstacaoTotalInternal.h"

namespace EstacaoTotal::interno {
namespace {

QString umaCasa(double v) {
  return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

qint64 milimetros(double metros) {
  return qint64(std::llround(metros * 1000.0));
}

// `existente` is the coordinate the point had before this reading, so a null pointer leaves just
// the long-sight check to run. `reCoord` is dereferenced only under `orientadaPorCoordenadas`, so
// the caller must pass a real back-sight coordinate whenever that flag is true.
void conferirLeitura(const Config& cfg, const QString& estacao, const Coord& est,
                     const QString& ponto, const Coord* existente, bool re,
                     bool orientadaPorCoordenadas, const Coord* reCoord, double D, double k,
                     double e, double n, double z, std::vector<Conferencia>* out) {
  if (D > cfg.visadaMaxima)
    out->push_back({1, QStringLiteral("Ponto %1 a %2 m da %3 — visada longa, confira")
                           .arg(ponto, umaCasa(D), estacao)});
  if (!existente) return;
  if (!re) {
    // Differences are this reading minus the coordinate already held. Only the horizontal distance
    // `d` decides the alert, above 5 cm; the height difference is added to the text when both ends
    // have a height.
    const double dE = e - existente->este, dN = n - existente->norte, dZ = z - existente->cota;
    const double d = std::sqrt(dE * dE + dN * dN);
    QString texto =
        QStringLiteral("%1 medido da %2 × coordenada %3: diferença %4 m (E %5 · N %6)")
            .arg(ponto, estacao,
                 existente->origem == QLatin1String("conhecido") ? QStringLiteral("digitada")
                                                                 : QStringLiteral("calculada"),
                 br(d), brSinal(dE), brSinal(dN));
    if (existente->temCota && est.temCota) texto += QStringLiteral(" · cota %1").arg(brSinal(dZ));
    out->push_back({d > 0.05 ? 1 : 0, texto});
    return;
  }
  // Both ends must be given coordinates, because a computed one would compare the measurements
  // with themselves.
  if (orientadaPorCoordenadas && existente->dada && est.dada) {
    const double gx = reCoord->este - est.este, gy = reCoord->norte - est.norte;
    // Coordinates give a grid distance while `D` is on the ground, so dividing by `k` makes them
    // comparable: 99.960 m on the grid with k = 0.9996 is 100.000 m measured.
    const double Dc = std::sqrt(gx * gx + gy * gy) / k;
    const qint64 mm = milimetros(D - Dc);
    out->push_back(
        {std::abs(D - Dc) > 0.02 ? 1 : 0,
         QStringLiteral("Ré %1 da %2: distância pelas coordenadas %3 × medida %4 m (%5 mm)")
             .arg(ponto, estacao, br(Dc), br(D), QString::number(mm))});
  }
}

// Runs once, after the last setup, because repetitions and return sights may be spread over the
// whole file. It rewrites `out` at the end, including what conferirLeitura put there.
void conferirDepois(const Levantamento& lev, const Observacoes& obs,
                    std::vector<Conferencia>* out) {
  for (const QString& key : obs.ordem) {
    // The lookup needs no end test: a key enters `ordem` when its first pair goes into `pares`.
    const auto& p = *obs.pares.constFind(key);
    if (p.size() < 2) continue;
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    const QString estacao = key.left(bar), ponto = key.mid(bar + 1);
    // Only the first two readings are compared; a third or later one just raises the count shown.
    const double dD = std::abs(p[0].first - p[1].first), dV = std::abs(p[0].second - p[1].second);
    const QString vezes = QString::number(p.size());
    // Half a millimetre is the limit for calling two readings equal, since the texts show three
    // decimals. A height difference alone enters this branch, but the alert depends on distance.
    if (dD >= 0.0005 || dV >= 0.0005) {
      // The name sets cover all setups, so a point sighted forward from any station gets the
      // wording saying that the first reading counts.
      const bool soRe = obs.res.contains(ponto) && !obs.vantes.contains(ponto);
      const QString modelo =
          soRe ? QStringLiteral("Ré %1 lida %2× da %3: %4 × %5 m (%6 mm)")
               : QStringLiteral("%1 lido %2× da %3: %4 × %5 m (%6 mm) — vale a 1ª");
      out->push_back(
          {dD > 0.02 ? 1 : 0, modelo.arg(ponto, vezes, estacao, br(p[0].first), br(p[1].first),
                                         QString::number(milimetros(dD)))});
    } else {
      out->push_back({1, QStringLiteral("Ponto %1 lido %2× igual da %3 — entra uma vez")
                             .arg(ponto, vezes, estacao)});
    }
  }
  // Readings flagged `repetida` were never put in `obs`, so they are reported from the survey
  // itself. The set keeps three identical lines, which flag two readings, from giving the same
  // text twice.
  QSet<QString> textos;
  for (const Conferencia& c : *out) textos.insert(c.texto);
  for (const Estacionamento& st : lev.estacionamentos)
    for (const Leitura& r : st.leituras) {
      if (!r.repetida) continue;
      const QString t =
          QStringLiteral("Ponto %1 lido 2× igual da %2 — entra uma vez").arg(r.ponto, st.nome);
      if (textos.contains(t)) continue;
      textos.insert(t);
      out->push_back({1, t});
    }
  // Forward and back: each observation "a|b" between stations looks up "b|a", in the order of
  // the station pairs.
  const QStringList estacoes = lev.estacoes();
  QHash<QString, int> ordem;
  for (int i = 0; i < estacoes.size(); ++i) ordem.insert(estacoes[i], i);
  std::vector<std::tuple<int, int, QString, QString>> pares;
  for (const QString& key : obs.ordem) {
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    const QString a = key.left(bar), b = key.mid(bar + 1);
    const auto ia = ordem.constFind(a), ib = ordem.constFind(b);
    // Requiring a lower index for `a` keeps one direction of each pair and also drops a station
    // that sights itself.
    if (ia == ordem.constEnd() || ib == ordem.constEnd() || *ia >= *ib) continue;
    if (!obs.pares.contains(b + QLatin1Char('|') + a)) continue;
    pares.emplace_back(*ia, *ib, a, b);
  }
  std::sort(pares.begin(), pares.end(), [](const auto& x, const auto& y) {
    return std::tie(std::get<0>(x), std::get<1>(x)) < std::tie(std::get<0>(y), std::get<1>(y));
  });
  for (const auto& [ia, ib, a, b] : pares) {
    const std::pair<double, double> ab = obs.pares.constFind(a + QLatin1Char('|') + b)->front();
    const std::pair<double, double> ba = obs.pares.constFind(b + QLatin1Char('|') + a)->front();
    // Back and forward height differences have opposite signs, so they are added: +1.250 and
    // -1.247 leave 0.003, or 3 mm. The text flips the second sign for the same reason.
    const double dD = std::abs(ab.first - ba.first), dV = std::abs(ab.second + ba.second);
    const int alerta = dD > 0.02 ? 1 : (dV > 0.03 ? 1 : 0);
    out->push_back(
        {alerta,
         QStringLiteral("%1 ↔ %2 ida e volta: %3 × %4 m (%5 mm) · desnível %6 × %7 (%8 mm)")
             .arg(a, b, br(ab.first), br(ba.first), QString::number(milimetros(dD)),
                  brSinal(ab.second), brSinal(-ba.second), QString::number(milimetros(dV)))});
  }
  // First of each text, then alerts before the rest, each in the order made.
  std::vector<Conferencia> unicas;
  QSet<QString> vistas;
  for (const Conferencia& c : *out)
    if (!vistas.contains(c.texto)) {
      vistas.insert(c.texto);
      unicas.push_back(c);
    }
  // The sort must be stable, or the checks within each alert level would lose the order in which
  // they were made.
  std::stable_sort(unicas.begin(), unicas.end(),
                   [](const Conferencia& x, const Conferencia& y) { return x.alerta > y.alerta; });
  *out = std::move(unicas);
}

}  // namespace EstacaoTotal::interno
