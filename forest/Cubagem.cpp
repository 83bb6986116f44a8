// Felled-tree scaling, felling plan and assortment.
#include "forest/Cubagem.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/NumeroBr.h"
#include "forest/Interno.h"

namespace Inventario {

namespace {
// Computes volumes of felled trees, plans how many trees to fell per diameter class and cuts a
// standing tree into product logs. cubar takes its reference diameter from ArvoreCubada::dap and
// then works on its own sorted list of usable sections. sugerirCubagem and sortimentar stand apart
// from it: one walks sorted diameters, the other asks a taper model for diameters and volumes.
// Inputs are left unchanged.
constexpr double kPi = 3.141592653589793;

bool porAltura(const Secao& a, const Secao& b) {
  return a.h < b.h;
}
}  // namespace

bool medidaAceitavel(double medida, QString* erro) {
  // Zero and negative values pass: only the upper bound and finiteness are tested. erro is written
  // only on refusal.
  if (std::isfinite(medida) && medida <= kMedidaMaxima) return true;
  if (erro)
    *erro =
        QStringLiteral("Medida %1 cm fora do limite (até %2 cm) — conferir a digitação.")
            .arg(std::isfinite(medida) ? NumeroBr::texto(medida, 1) : QStringLiteral("inválida"),
                 NumeroBr::texto(kMedidaMaxima, 0));
  return false;
}

// Gives the diameter at 1.3 m, measured there or interpolated between the sections on either side;
// 0 means that no pair encloses that height.
double ArvoreCubada::dap() const {
  if (secoes.isEmpty()) return 0;
  QVector<Secao> s = secoes;
  std::stable_sort(s.begin(), s.end(), porAltura);
  auto diam = [&](const Secao& x) { return circ ? x.med / kPi : x.med; };
  for (int i = 0; i < s.size(); ++i) {
    if (std::fabs(s[i].h - 1.3) < 1e-6) return diam(s[i]);
    if (s[i].h < 1.3 && i + 1 < s.size() && s[i + 1].h > 1.3) {
      const double d0 = diam(s[i]), d1 = diam(s[i + 1]);
      // With 20 cm at 1.0 m and 18 cm at 2.0 m: 20 + 0.3 / 1.0 * (18 - 20) = 19.4 cm.
      return d0 + (1.3 - s[i].h) / (s[i + 1].h - s[i].h) * (d1 - d0);
    }
  }
  return 0;
}

ResultadoCubagem cubar(const ArvoreCubada& a) {
  ResultadoCubagem r;
  r.ht = a.ht;
  r.dap = a.dap();
  const QString pouco = QStringLiteral("menos de 3 seções medidas");
  if (a.secoes.isEmpty()) {
    r.avisos << pouco;
    return r;
  }
  QVector<Secao> s;
  for (const Secao& x : a.secoes)
    if (x.med > 0) s.append(x);
  std::stable_sort(s.begin(), s.end(), porAltura);
  if (s.size() < 3) {
    r.avisos << pouco;
    return r;
  }
  // A warning only: the volume is still summed, and the top cone below is skipped for lack of
  // length.
  if (s.last().h >= a.ht) r.avisos << QStringLiteral("altura total menor que a última seção");
  auto dcc = [&](const Secao& x) { return a.circ ? x.med / kPi : x.med; };
  // Bark is taken off both sides and scaled by ten to the diameter's unit: 20 with a casca of 5
  // gives 19. Bark thicker than the stem gives 0, not a negative diameter.
  auto dsc = [&](const Secao& x) { return std::max(dcc(x) - 2 * x.casca / 10, 0.0); };
  for (int i = 0; i + 1 < s.size(); ++i) {
    const Secao& lo = s[i];
    const Secao& up = s[i + 1];
    if (lo.h >= 1.3 && dcc(up) > dcc(lo) * 1.02)
      r.avisos << QStringLiteral("seção %1 m: diâmetro maior que o da seção de baixo — conferir")
                      .arg(br(up.h, 2));
    const double L = up.h - lo.h;
    // Smalian's rule: the mean of the two end areas times the length. Two sections at one height
    // have length 0 and add nothing.
    r.vcc += (areaBasal(dcc(lo)) + areaBasal(dcc(up))) / 2 * L;
    r.vsc += (areaBasal(dsc(lo)) + areaBasal(dsc(up))) / 2 * L;
  }
  const Secao& topo = s.last();
  if (a.ht > topo.h) {
    const double L = a.ht - topo.h;
    r.vcc += areaBasal(dcc(topo)) * L / 3;
    r.vsc += areaBasal(dsc(topo)) * L / 3;
  }
  if (r.dap > 0 && r.ht > 0) {
    // The stem's volume over that of a cylinder with the same DAP and height. Without a DAP the
    // volumes are still returned, but ok stays false.
    r.fatorForma = r.vcc / (areaBasal(r.dap) * r.ht);
    r.ok = r.vcc > 0;
  }
  return r;
}

QVector<ClasseCubagem> sugerirCubagem(const QVector<double>& dapsIn, double w, int total,
                                      const QVector<double>& cubadasIn) {
  QVector<ClasseCubagem> out;
  if (dapsIn.isEmpty() || !(w > 0) || !std::isfinite(w)) return out;
  // Non-finite diameters cannot belong to any class; they are left out of the plan.
  QVector<double> daps, cub;
  for (double d : dapsIn)
    if (std::isfinite(d)) daps.append(d);
  for (double d : cubadasIn)
    if (std::isfinite(d)) cub.append(d);
  if (daps.isEmpty()) return out;
  std::sort(daps.begin(), daps.end());
  std::sort(cub.begin(), cub.end());
  const int N = daps.size();
  const double maior = daps.last();
  // The first bound is a multiple of the width: a smallest diameter of 12.3 with width 5 starts at
  // 10. Each class includes its lower bound and excludes its upper one.
  double lower = std::floor(daps.first() / w) * w;
  int iD = 0, iC = 0;
  while (lower <= maior) {
    const double upper = lower + w;
    if (!(upper > lower)) break;  // the width vanished against the bound: no further class
    while (iD < daps.size() && daps[iD] < lower) ++iD;
    while (iC < cub.size() && cub[iC] < lower) ++iC;
    int nA = 0, nC = 0;
    while (iD + nA < daps.size() && daps[iD + nA] < upper) ++nA;
    while (iC + nC < cub.size() && cub[iC + nC] < upper) ++nC;
    if (nA > 0) {
      ClasseCubagem c;
      c.de = lower;
      c.ate = upper;
      c.arvores = nA;
      c.cubadas = nC;
      // The product is taken in 64 bits so it cannot overflow. With 30 trees wanted, 10 of 50 in
      // the class give 6; the minimum of 2 can push the sum above the total.
      const double q = static_cast<double>(static_cast<qint64>(total) * nA) / N;
      c.sugeridas = std::max(2, static_cast<int>(std::round(q)));
      out.append(c);
    }
    iD += nA;
    iC += nC;
    // The walk is bounded by the classes that hold trees: a long run of empty classes is
    // crossed in one jump (the classes then start at multiples of the width).
    if (iD < daps.size()) {
      // The jump stops one class short, so rounding cannot pass the tree's class: from 15 with
      // width 5, a tree at 5022 leads to 5015, and the next step reaches 5020.
      const double saltos = std::floor((daps[iD] - upper) / w);
      lower = saltos > 1000 ? upper + (saltos - 1) * w : upper;
    } else {
      break;
    }
  }
  return out;
}

QVector<double> sortimentar(const Afilamento& taper, double dap, double H,
                            const QVector<Produto>& produtos, double toco) {
  QVector<double> vol(produtos.size(), 0.0);
  if (!taper.ok || !(dap > 0) || !(H > 0) || produtos.isEmpty()) return vol;
  QVector<int> ordem(produtos.size());
  std::iota(ordem.begin(), ordem.end(), 0);
  // The most demanding product cuts first, from the base up. Sorting indices keeps vol in the
  // caller's order.
  std::stable_sort(ordem.begin(), ordem.end(),
                   [&](int a, int b) { return produtos[a].dmin > produtos[b].dmin; });
  double pos = toco;
  // No stem holds more logs than this; a wild height or a tiny log length cannot stall the run.
  int toras = 0;
  for (int i : ordem) {
    const Produto& p = produtos[i];
    const double L = p.comp;
    if (!(L > 0)) continue;
    double top = pos + L;
    // With H 20, toco 0.1 and logs of 6 m, the tops are 6.1, 12.1 and 18.1; 24.1 no longer fits.
    // pos carries over, so the next product starts where this one stopped.
    while (top <= H + 1e-9 && ++toras <= 10000) {
      if (taper.diametro(dap, H, top) < p.dmin) break;
      vol[i] += taper.volumeEntre(dap, H, pos, top);
      pos = top;
      top = pos + L;
    }
  }
  return vol;
}

}  // namespace Inventario
