// First half of the run: height data, the height model of each stand and the plot results.
#include "forest/Processamento.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "forest/Ajustes.h"
#include "forest/Cubagem.h"
#include "forest/ProcessamentoTalhoes.h"

namespace Inventario {

namespace {
constexpr double kPi = 3.141592653589793;

// The separator keeps pairs such as "ab" with "c" and "a" with "bc" from sharing a key.
QString chaveGrupo(const Estrato& s) {
  return s.material + QLatin1Char('|') + s.especie;
}

// Besides returning the plot's figures, this adds each measured diameter to r.daps and sets
// r.sortimento when a usable taper is found, so it has to run once per plot.
ResultadoParcela resultadoDaParcela(const Entrada& e, const Parcela& p, const Estrato& s,
                                    const AjusteHipso& hipso, Processamento& r) {
  const Config& cfg = e.cfg;
  ResultadoParcela rp;
  rp.parcela = p.nome;
  rp.talhao = p.talhao;
  double A = cfg.area;
  // The plot area is taken along the slope and reduced to the horizontal, with the slope in
  // percent. At 30%, 400 m² become 400 / √1.09 ≈ 383.1 m², and the factor per hectare rises from
  // 25 to about 26.1.
  if (cfg.inclinacao) {
    const double sl = p.decl / 100;
    A = cfg.area / std::sqrt(1 + sl * sl);
  }
  rp.fatorHa = 10000 / A;
  EquacaoVolume eq;
  auto itEq = e.equacoes.constFind(s.material);
  if (itEq != e.equacoes.constEnd()) {
    eq = *itEq;
  } else {
    // A material without an equation of its own gets its volume from the configured form factor.
    eq.fatorDeForma = true;
    eq.fator = cfg.fatorForma;
    eq.meyer = 1;
  }
  const Afilamento* taper = nullptr;
  auto itAf = e.afilamentos.constFind(s.material);
  if (itAf != e.afilamentos.constEnd() && itAf->ok) {
    taper = &*itAf;
    r.sortimento = true;
  }
  QVector<double> acum(e.produtos.size(), 0.0);
  std::vector<qint32> vivas;
  QVector<QPair<double, double>> pares;
  double somaH = 0, somaG = 0, somaV = 0;
  int comVolume = 0;
  for (const Arvore& a : p.arvores) {
    if (a.sit == Falha) {
      ++rp.falhas;
      continue;
    }
    if (a.sit == Morta) {
      ++rp.mortas;
      continue;
    }
    // Noted before the diameter is checked, so a living tree without a measurement still counts in
    // survival and in trees per hectare.
    vivas.push_back(a.num);
    if (!(a.medida > 0)) continue;
    const double dap = cfg.cap ? a.medida / kPi : a.medida;
    ++rp.fustes;
    r.daps.append(dap);
    // Every living stem with a diameter has a basal area, whether or not it gets a height.
    somaG += areaBasal(dap);
    double h;
    if (a.altura > 0) {
      h = a.altura;
      ++rp.alturasMedidas;
    } else {
      // A stem with no measured height and no usable fitted one stops here: it stays in the stem
      // count and the basal area but adds nothing to volume, mean height, dominant height or
      // products.
      if (!hipso.ok) continue;
      h = hipso.altura(dap);
      if (!(h > 0)) continue;
    }
    pares.append({dap, h});
    const double v = eq.volume(dap, h);
    if (taper) {
      const QVector<double> pv = sortimentar(*taper, dap, h, e.produtos, cfg.toco);
      for (int i = 0; i < acum.size(); ++i) acum[i] += pv[i];
    }
    somaH += h;
    somaV += v;
    ++comVolume;
  }
  // Stems sharing a tree number are one living tree: the numbers 4, 7, 4 sort to 4, 4, 7 and count
  // as 2 trees, while up to 3 stems enter the basal area. The sort is needed because unique drops
  // only adjacent repeats.
  std::sort(vivas.begin(), vivas.end());
  rp.vivas = static_cast<qint32>(std::unique(vivas.begin(), vivas.end()) - vivas.begin());
  rp.nha = rp.fatorHa * rp.vivas;
  const int T = rp.vivas + rp.mortas + rp.falhas;
  if (T > 0) {
    rp.sobrevivencia = 100.0 * rp.vivas / T;
    rp.pctFalhas = 100.0 * rp.falhas / T;
    rp.pctMortas = 100.0 * rp.mortas / T;
  }
  rp.gha = rp.fatorHa * somaG;
  rp.vha = rp.fatorHa * somaV;
  // Diameter of the stem of mean basal area, in centimetres from square metres: a mean of
  // 0.0314159 m² gives √400 = 20 cm.
  rp.dg = rp.fustes > 0 ? std::sqrt(somaG / rp.fustes * 40000 / kPi) : 0.0;
  rp.hMedia = comVolume > 0 ? somaH / comVolume : 0.0;
  // One dominant stem per 100 m² of horizontal area, rounded, and at least one: 383.1 m² gives 4.
  // The cap comes before the cast to keep the value within int, and the count can't pass the stems
  // that have a height.
  const double kD = std::round(A / 100);
  const int k = kD > 1 ? (kD < 1e9 ? static_cast<int>(kD) : 1000000000) : 1;
  const int nDom = std::min(k, static_cast<int>(pares.size()));
  // Only the thickest nDom stems matter (their order among equal diameters is free).
  std::partial_sort(pares.begin(), pares.begin() + nDom, pares.end(),
                    [](const QPair<double, double>& a, const QPair<double, double>& b) {
                      return a.first > b.first;
                    });
  if (nDom > 0) {
    double s = 0;
    for (int i = 0; i < nDom; ++i) s += pares[i].second;
    rp.hdom = s / nDom;
  }
  rp.produtos.resize(acum.size());
  for (int i = 0; i < acum.size(); ++i) {
    double v = acum[i] * rp.fatorHa;
    if (e.produtos[i].st) v *= cfg.empilhamento;
    rp.produtos[i] = v;
  }
  return rp;
}

}  // namespace

// The steps depend on each other: heights are pooled from the plots first, then each stand in use
// gets its height model, then the plots are computed with it, and the stands are closed last from
// those results. Plots of stands not in use, or unknown, are left out throughout.
Processamento processar(const Entrada& e) {
  Processamento r;
  const QDate ref = e.dataReferencia.isValid() ? e.dataReferencia : QDate::currentDate();
  QHash<QString, int> indice;  // stand name → position in e.estratos, last one wins
  QMap<QString, int> nomes;    // the same, in name order
  for (int i = 0; i < e.estratos.size(); ++i) {
    if (!e.estratos[i].usar) continue;
    indice.insert(e.estratos[i].nome, i);
    nomes.insert(e.estratos[i].nome, i);
  }
  // Height data per stand, per material key and over all stands.
  QHash<QString, Pares> porTalhao, porGrupo;
  Pares global;
  for (const Parcela& p : e.parcelas) {
    auto it = indice.constFind(p.talhao);
    if (it == indice.constEnd()) continue;
    // Each hash gains at most one entry per plot, so these pointers stay good while its trees are
    // read. Waiting for the first usable height also avoids empty entries.
    Pares* doTalhao = nullptr;
    Pares* doGrupo = nullptr;
    for (const Arvore& a : p.arvores) {
      if (!(a.sit == Normal || a.sit == Dominante || a.sit == Bifurcada)) continue;
      if (!(a.medida > 0) || !(a.altura > 0)) continue;
      if (!doTalhao) {  // looked up once per plot
        doTalhao = &porTalhao[p.talhao];
        doGrupo = &porGrupo[chaveGrupo(e.estratos[*it])];
      }
      const QPair<double, double> par(e.cfg.cap ? a.medida / kPi : a.medida, a.altura);
      doTalhao->append(par);
      doGrupo->append(par);
      global.append(par);
      r.alturas.append(par);
    }
  }
  // The global and material fits are shared by the stands that fall back to them.
  QHash<QString, AjusteHipso> hipsoGrupo;
  bool globalFeito = false;
  AjusteHipso hipsoGlobal;
  QHash<QString, AjusteHipso> hipso;
  // A stand takes the first fit that succeeds among its own heights, those of its material and
  // species, and those of all stands, each needing six pairs. With 4 heights of its own and 9 in
  // its group, it uses the group's fit.
  for (auto it = nomes.constBegin(); it != nomes.constEnd(); ++it) {
    const QString& nome = it.key();
    AjusteHipso m;
    const Pares& proprios = porTalhao.value(nome);
    if (proprios.size() >= 6) m = melhorHipsometrico(proprios);
    if (!m.ok) {
      const QString grupo = chaveGrupo(e.estratos[*it]);
      const Pares& doGrupo = porGrupo.value(grupo);
      if (doGrupo.size() >= 6) {
        // A failed fit is kept too, so the next stand of the group doesn't repeat it.
        if (!hipsoGrupo.contains(grupo)) hipsoGrupo.insert(grupo, melhorHipsometrico(doGrupo));
        m = hipsoGrupo.value(grupo);
      }
    }
    if (!m.ok && global.size() >= 6) {
      if (!globalFeito) {
        hipsoGlobal = melhorHipsometrico(global);
        globalFeito = true;
      }
      m = hipsoGlobal;
    }
    if (!m.ok)
      r.avisos << QStringLiteral(
                      "%1: poucas alturas medidas para a relação altura × diâmetro (mínimo 6) — "
                      "usada só a altura medida")
                      .arg(nome);
    // Stored even when no fit succeeded; the plot step checks ok and then uses measured heights
    // only.
    hipso.insert(nome, m);
  }
  qsizetype arvores = 0;
  for (const Parcela& p : e.parcelas) arvores += p.arvores.size();
  r.daps.reserve(arvores);
  for (const Parcela& p : e.parcelas) {
    // A plot without tree records gives no result row, rather than a row of zeros.
    if (p.arvores.isEmpty()) continue;
    auto it = indice.constFind(p.talhao);
    if (it == indice.constEnd()) continue;
    r.parcelas.append(resultadoDaParcela(e, p, e.estratos[*it], hipso.value(p.talhao), r));
  }
  fecharTalhoes(e, ref, hipso, r);
  return r;
}

}  // namespace Inventario
