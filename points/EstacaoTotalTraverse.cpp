// The traverse: setups in file order, each placed and oriented, its used readings radiating
// points by grid azimuth, reduced distance and height difference; no adjustment.
#include <QtMath>
#include <cmath>

#include "base/CoordConvert.h"
#include "points/EstacaoTotalInternal.h"

namespace EstacaoTotal {
namespace {

constexpr double kA = 6378137.0;
constexpr double kE2 = 0.006694380022900787;
// Equals kA * (1 - kE2), so the three constants must change together.
constexpr double kA1mE2 = 6335439.327083875;

// Geometric mean of the ellipsoid's meridian and prime-vertical radii at the point's latitude, in
// metres.
double raioMedio(double este, double norte, int fuso) {
  const CoordConvert::Geo g = CoordConvert::utmToGeo({este, norte, fuso}, CoordConvert::Sirgas2000);
  const double s = std::sin(qDegreesToRadians(g.latitude));
  const double w = 1 - kE2 * s * s;
  const double M = kA1mE2 / std::pow(w, 1.5);
  const double Nv = kA / std::sqrt(w);
  return std::sqrt(M * Nv);
}

double azimute0a360(double graus) {
  double v = std::fmod(graus, 360.0);
  // fmod keeps the sign of its argument, so -10 must be lifted to 350.
  if (v < 0) v += 360.0;
  return v;
}

}  // namespace

double fatorEscalaUtm(double este, double norte, int fuso) {
  const double R = raioMedio(este, norte, fuso);
  // Takes off the UTM false easting and the central scale. On the central meridian x is 0 and the
  // factor is 0.9996; 100 km to either side it grows to about 0.9997.
  const double x = (este - 500000.0) / 0.9996;
  const double q = x * x / (R * R);
  return 0.9996 * (1 + q / 2 + q * q / 24);
}

double fatorAltitude(double este, double norte, int fuso, double altitude) {
  const double R = raioMedio(este, norte, fuso);
  // Shrinks a distance measured at `altitude` to the ellipsoid: about 0.99984 at 1000 m, exactly 1
  // at 0.
  return R / (R + altitude);
}

Resultado calcular(const Levantamento& lev, const Config& cfg) {
  using interno::Coord;
  Resultado res;
  // `derivados` mirrors setups and readings index by index, and keeps that shape even for setups
  // that can't be computed.
  res.derivados.resize(lev.estacionamentos.size());
  for (size_t i = 0; i < lev.estacionamentos.size(); ++i)
    res.derivados[i].resize(lev.estacionamentos[i].leituras.size());

  // Holds the coordinates known so far and grows as points are radiated. Since setups run in file
  // order, a station without a given coordinate must have been sighted from an earlier computed
  // setup.
  QHash<QString, Coord> tabela;
  for (auto it = cfg.conhecidos.constBegin(); it != cfg.conhecidos.constEnd(); ++it) {
    const Conhecido& c = it.value();
    tabela.insert(it.key(), Coord{c.este, c.norte, c.cota, c.temCota, c.sigmaE, c.sigmaN, c.sigmaZ,
                                  true, QStringLiteral("conhecido")});
  }
  if (cfg.sistemaLocal && !lev.estacionamentos.empty() &&
      !tabela.contains(lev.estacionamentos[0].nome))
    tabela.insert(lev.estacionamentos[0].nome,
                  Coord{10000, 10000, 100, true, 0, 0, 0, true, QStringLiteral("local")});
  const double sigmaAlfa = (cfg.precisaoAngular / 3600.0) * M_PI / 180.0;

  QStringList faltando;
  QSet<QString> jaFaltando;  // a file of thousands of unknown stations stays linear
  const auto falta = [&](const QString& nome) {
    if (!jaFaltando.contains(nome)) {
      jaFaltando.insert(nome);
      faltando << nome;
    }
  };
  interno::Observacoes obs;

  for (size_t i = 0; i < lev.estacionamentos.size(); ++i) {
    const Estacionamento& st = lev.estacionamentos[i];
    // These values need no coordinates, so they are filled before the setup can be skipped for
    // lacking one. The height difference runs from station mark to point: V 1.200 + instrument
    // 1.500 - prism 1.700 = 1.000 m.
    for (size_t j = 0; j < st.leituras.size(); ++j) {
      const Leitura& r = st.leituras[j];
      const double z = qDegreesToRadians(r.zenital);
      const double D = r.distanciaInclinada * std::sin(z);
      const double V =
          r.temDistanciaVertical ? r.distanciaVertical : r.distanciaInclinada * std::cos(z);
      res.derivados[i][j].distanciaHorizontal = D;
      res.derivados[i][j].desnivel = V + st.alturaInstrumento - r.alturaPrisma;
    }
    // Keyed by name, so a station occupied twice has one entry and its later setup overwrites the
    // text.
    Situacao& sit = res.situacoes[st.nome];
    const auto estIt = tabela.constFind(st.nome);
    if (estIt == tabela.constEnd()) {
      sit.ok = false;
      sit.texto = QStringLiteral("falta a coordenada");
      falta(st.nome);
      continue;
    }
    // A copy, because inserting points into `tabela` below can invalidate the iterator. `reCoord`
    // is copied for the same reason.
    const Coord est = estIt.value();
    if (!est.dada) sit.calculada = true;
    if (st.leituras.empty()) {
      sit.ok = true;
      sit.texto = QStringLiteral("sem leituras");
      continue;
    }
    // The first reading of a setup is its back-sight; everything below that tests j == 0 relies on
    // this.
    const Leitura& re = st.leituras.front();
    double azRe = 0;
    bool porCoordenadas = false;
    const auto reIt = tabela.constFind(re.ponto);
    // Coordinates of the back-sight win over a typed azimuth. atan2 takes east first, giving an
    // angle clockwise from north: 100 m due east is 90. A station sighting itself has no direction
    // and is excluded.
    if (reIt != tabela.constEnd() && re.ponto != st.nome) {
      azRe = azimute0a360(
          qRadiansToDegrees(std::atan2(reIt->este - est.este, reIt->norte - est.norte)));
      porCoordenadas = true;
    } else if (cfg.azimutes.contains(st.nome)) {
      azRe = cfg.azimutes.value(st.nome);
    } else if (cfg.sistemaLocal && i == 0) {
      azRe = 0;
    } else {
      sit.ok = false;
      sit.texto = QStringLiteral("falta a ré (%1)").arg(re.ponto);
      falta(re.ponto);
      continue;
    }
    sit.ok = true;
    sit.texto = sit.calculada ? QStringLiteral("calculada") : QStringLiteral("pronta");
    double k = 1;
    // Only the grid case is scaled; elsewhere k stays 1. A station without height counts as
    // altitude 0, which leaves the scale factor alone.
    if (cfg.reduzirUtm && !cfg.sistemaLocal && est.origem != QLatin1String("local"))
      k = fatorEscalaUtm(est.este, est.norte, cfg.fuso) *
          fatorAltitude(est.este, est.norte, cfg.fuso, est.temCota ? est.cota : 0.0);
    res.fatores[st.nome] = k;
    // Turns circle readings into azimuths. With back-sight azimuth 30 and reading 350, c is -320,
    // and a reading of 20 gives -300, wrapped to 60.
    const double c = azRe - re.anguloHz;
    // The back-sight's own coordinate, for check 3, as it was before this setup.
    const bool reDada = reIt != tabela.constEnd() && reIt->dada;
    const Coord reCoord = reIt != tabela.constEnd() ? reIt.value() : Coord();

    for (size_t j = 0; j < st.leituras.size(); ++j) {
      const Leitura& r = st.leituras[j];
      if (!r.usada) continue;
      Resultado::Derivado& d = res.derivados[i][j];
      const double az = azimute0a360(c + r.anguloHz);
      const double D = d.distanciaHorizontal;
      const double Dr = k * D;
      const double a = qDegreesToRadians(az);
      const double E = est.este + Dr * std::sin(a);
      const double N = est.norte + Dr * std::cos(a);
      const double Z = est.cota + d.desnivel;
      d.calculado = true;
      d.este = E;
      d.norte = N;
      d.cota = Z;
      const QString key = st.nome + QLatin1Char('|') + r.ponto;
      auto& pares = obs.pares[key];
      // The key is listed only at its first pair, which keeps `ordem` free of duplicates for
      // conferirDepois.
      if (pares.empty()) obs.ordem << key;
      pares.push_back({D, d.desnivel});
      (j == 0 ? obs.res : obs.vantes).insert(r.ponto);

      const auto ptIt = tabela.constFind(r.ponto);
      const Coord* existente = ptIt != tabela.constEnd() ? &ptIt.value() : nullptr;
      // Must run before the insert below, so that the point is compared with its earlier
      // coordinate and not with the one from this reading.
      interno::conferirLeitura(cfg, st.nome, est, r.ponto, existente, j == 0,
                               porCoordenadas && reDada && est.dada, &reCoord, D, k, E, N, Z,
                               &res.conferencias);
      // The first coordinate of a point stands, whether given or computed; later sights to it
      // serve only the checks.
      if (!existente) {
        // `t` is the deviation across the line of sight, with √2 because the azimuth rests on two
        // circle readings; `sd` is the one along it. With 2" and 2 mm + 2 ppm at 100 m they are
        // about 1.4 mm and 2.2 mm.
        const double t = sigmaAlfa * Dr * std::sqrt(2.0);
        const double sd =
            (cfg.precisaoDistanciaMm + cfg.precisaoDistanciaPpm * Dr / 1000.0) / 1000.0;
        const double ca = std::cos(a), sa = std::sin(a);
        PontoCalculado p;
        p.nome = r.ponto;
        p.codigo = r.codigo;
        p.estacao = st.nome;
        p.este = E;
        p.norte = N;
        p.cota = Z;
        // Rotates both deviations onto the axes and adds the station's own variance, so errors
        // build up along the chain. At azimuth 0 east receives `t` and north receives `sd`.
        p.sigmaE = std::sqrt(ca * ca * t * t + sa * sa * sd * sd + est.sigmaE * est.sigmaE);
        p.sigmaN = std::sqrt(sa * sa * t * t + ca * ca * sd * sd + est.sigmaN * est.sigmaN);
        p.sigmaZ =
            std::sqrt(est.sigmaZ * est.sigmaZ + (D * sigmaAlfa) * (D * sigmaAlfa) + 0.000004);
        // This is the reduced distance, unlike the one in `derivados`, which stays as measured.
        p.distanciaHorizontal = Dr;
        p.desnivel = d.desnivel;
        p.azimute = az;
        p.apoio = j == 0;
        // The station's `temCota` is handed on, so points radiated from a station without height
        // are not treated as having one.
        tabela.insert(r.ponto, Coord{E, N, Z, est.temCota, p.sigmaE, p.sigmaN, p.sigmaZ, false,
                                     QStringLiteral("calculado")});
        res.pontos.push_back(std::move(p));
      }
    }
  }
  const QStringList estacoes = lev.estacoes();
  const QSet<QString> nomesEstacoes(estacoes.begin(), estacoes.end());
  // Done after the loop so that a point occupied as a station anywhere in the file is marked, even
  // if it was sighted forward.
  for (PontoCalculado& p : res.pontos)
    if (nomesEstacoes.contains(p.nome)) p.apoio = true;
  interno::conferirDepois(lev, obs, &res.conferencias);
  // `erro` doesn't clear the result: setups that could be placed keep their points and checks.
  if (!faltando.isEmpty())
    res.erro = QStringLiteral("Falta coordenada ou orientação: %1")
                   .arg(faltando.join(QStringLiteral(", ")));
  return res;
}

}  // namespace EstacaoTotal
