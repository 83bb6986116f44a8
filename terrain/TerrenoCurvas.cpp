// Contour lines traced on the model's triangles, Chaikin smoothing, labels and their text.
#include "base/SemExcecao.h"
#include "terrain/Terreno.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace Terreno {
namespace {

// Turns the model's triangles into contour lines and places elevation labels along them.
// `gerarCurvas` chooses the levels, lists the triangles crossing each one and passes each list to
// `tracarNivel`, which chains the crossed sides into lines and may smooth them with `chaikin`.
// Worker threads share the model and the lists for reading, and each level writes to its own slot.
// `rotularCurvas` then works on the finished lines marked `mestra`. A request spanning more than
// `kMaxIntervalos` intervals returns no lines.
constexpr qint64 kMaxIntervalos = 20000;

// Each pass replaces a corner by points at a quarter and three quarters of its sides, so the point
// count roughly doubles per iteration.
QList<QPointF> chaikin(const QList<QPointF>& entrada, bool fechada, int iteracoes) {
  QList<QPointF> p = entrada;
  if (fechada && p.size() > 1) {
    const QPointF d = p.first() - p.last();
    // A closed line arrives with its first point repeated at the end. The copy is removed so it
    // does not count as a side of zero length, and is put back after smoothing.
    if (std::hypot(d.x(), d.y()) < 1e-9) p.removeLast();
  }
  for (int it = 0; it < iteracoes && p.size() > 2; ++it) {
    const int n = static_cast<int>(p.size());
    QList<QPointF> r;
    if (fechada) {
      r.reserve(2 * n);
      for (int j = 0; j < n; ++j) {
        const QPointF& a = p[j];
        const QPointF& b = p[(j + 1) % n];
        r.append(0.75 * a + 0.25 * b);
        r.append(0.25 * a + 0.75 * b);
      }
    } else {
      r.reserve(2 * n - 2);
      r.append(p[0]);
      for (int j = 0; j + 1 < n; ++j) {
        const QPointF& a = p[j];
        const QPointF& b = p[j + 1];
        // The first and last sides give one point each, because the line's ends are kept exactly:
        // 4 points become 6.
        if (j > 0) r.append(0.75 * a + 0.25 * b);
        if (j + 2 < n) r.append(0.25 * a + 0.75 * b);
      }
      r.append(p[n - 1]);
    }
    p = std::move(r);
  }
  if (fechada && !p.isEmpty()) p.append(p.first());
  return p;
}

// The smaller index goes in the high half, so two triangles sharing a side get the same key
// whichever way they run along it: (7,3) and (3,7) both give 3 high, 7 low.
quint64 chaveAresta(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<quint64>(static_cast<quint32>(a)) << 32) | static_cast<quint32>(b);
}

// A crossed triangle side. `viz` holds positions in `nos` of up to two neighbours, one through
// each triangle on the side, with -1 where there is none.
struct No {
  quint64 chave;
  int viz[2];
  int nViz;
  bool usado;
};

// Joins one level's crossing sides into lines; `tris` lists the crossed triangles in model order.
void tracarNivel(const Mdt& m, double d, bool mestra, const int* tris, int nTris, int suav,
                 QList<Curva>& saida) {
  std::vector<No> nos;
  nos.reserve(static_cast<size_t>(nTris) * 2);
  QHash<quint64, int> indice;
  indice.reserve(nTris * 2);
  auto no = [&](quint64 k) {
    auto it = indice.find(k);
    if (it != indice.end()) return it.value();
    const int id = static_cast<int>(nos.size());
    nos.push_back({k, {-1, -1}, 0, false});
    indice.insert(k, id);
    return id;
  };
  auto liga = [&](int a, int b) {
    if (nos[a].nViz < 2) nos[a].viz[nos[a].nViz++] = b;
  };
  for (int k = 0; k < nTris; ++k) {
    const int t = tris[k];
    const int v[3] = {m.triangulos[3 * t], m.triangulos[3 * t + 1], m.triangulos[3 * t + 2]};
    int cruza[2];
    int nc = 0;
    for (int s = 0; s < 3; ++s) {
      const int u = v[s], w = v[(s + 1) % 3];
      // A corner exactly at the level counts as above it, so a triangle has either no crossed side
      // or two. With z = 10, 12, 15 and d = 12, the crossed sides are 10-12 and 15-10.
      if ((m.pontos[u].z >= d) != (m.pontos[w].z >= d)) {
        if (nc < 2) cruza[nc] = no(chaveAresta(u, w));
        ++nc;
      }
    }
    if (nc == 2) {
      liga(cruza[0], cruza[1]);
      liga(cruza[1], cruza[0]);
    }
  }
  std::vector<int> ordem(nos.size());
  for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = static_cast<int>(i);
  // Starting points follow the side keys, so line order does not depend on the order in which
  // sides were found.
  std::sort(ordem.begin(), ordem.end(), [&](int a, int b) { return nos[a].chave < nos[b].chave; });

  auto ponto = [&](quint64 k) {
    const int a = static_cast<int>(k >> 32), b = static_cast<int>(k & 0xffffffffu);
    const Ponto3& pa = m.pontos[a];
    const Ponto3& pb = m.pontos[b];
    // A crossed side has one end below d and the other at or above it, so the divisor is not zero.
    // From z = 10 to 14 with d = 11, t = 0.25.
    const double t = (d - pa.z) / (pb.z - pa.z);
    return QPointF(pa.x + t * (pb.x - pa.x), pa.y + t * (pb.y - pa.y));
  };
  auto cadeia = [&](int inicio, std::vector<int>& c) {
    c.clear();
    nos[inicio].usado = true;
    c.push_back(inicio);
    for (;;) {
      const No& u = nos[c.back()];
      int prox = -1;
      for (int j = 0; j < u.nViz; ++j)
        if (!nos[u.viz[j]].usado) {
          prox = u.viz[j];
          break;
        }
      if (prox < 0) break;
      nos[prox].usado = true;
      c.push_back(prox);
    }
  };
  auto emite = [&](const std::vector<int>& c, bool fechada) {
    Curva cv;
    cv.nivel = d;
    cv.mestra = mestra;
    cv.fechada = fechada;
    cv.pontos.reserve(static_cast<qsizetype>(c.size()) + 1);
    for (int id : c) cv.pontos.append(ponto(nos[id].chave));
    if (fechada) cv.pontos.append(cv.pontos.first());
    if (suav > 0) cv.pontos = chaikin(cv.pontos, fechada, suav);
    saida.append(std::move(cv));
  };
  std::vector<int> c;
  // Open lines go first, from nodes with a single neighbour. A walk started mid-line would follow
  // one direction only and split the line.
  for (int id : ordem) {
    if (nos[id].usado || nos[id].nViz != 1) continue;
    cadeia(id, c);
    if (c.size() >= 2) emite(c, false);
  }
  // What is left has no free end, so these are rings and can start at any node.
  for (int id : ordem) {
    if (nos[id].usado) continue;
    cadeia(id, c);
    if (c.size() >= 2) emite(c, c.size() >= 3);
  }
}

}  // namespace

QList<Curva> gerarCurvas(const Mdt& m, const OpcoesCurvas& op) {
  QList<Curva> saida;
  const int nt = static_cast<int>(m.triangulos.size() / 3);
  if (nt == 0) return saida;
  const bool explicitos = !op.niveis.isEmpty();
  qint64 i0 = 0, i1 = -1;
  const double e = op.equidistancia;
  if (!explicitos) {
    if (!(e > 0)) return saida;
    // Level numbers are multiples of `equidistancia`. For zMin = 10, zMax = 12 and e = 1 they run
    // from 10 to 11: a level equal to the top is left out.
    const double a = std::ceil(m.zMin / e - 1e-9), b = std::floor(m.zMax / e - 1e-9);
    // Checked while still doubles, since a tiny `equidistancia` can give values no integer holds.
    if (!std::isfinite(a) || !std::isfinite(b) || b - a > static_cast<double>(kMaxIntervalos))
      return saida;
    i0 = static_cast<qint64>(a);
    i1 = static_cast<qint64>(b);
  } else {
    i1 = op.niveis.size() - 1;
  }
  if (i1 - i0 > kMaxIntervalos) return saida;
  if (i1 < i0) return saida;
  const int nNiveis = static_cast<int>(i1 - i0 + 1);
  // Multiplying from the level number avoids the error that repeated addition would build up.
  auto nivel = [&](int k) { return explicitos ? op.niveis[k] : static_cast<double>(i0 + k) * e; };
  std::vector<char> ativo(nNiveis, 1);
  if (explicitos)
    for (int k = 0; k < nNiveis; ++k) {
      const double d = nivel(k);
      ativo[k] = m.zMin < d && d < m.zMax;
    }
  // Levels sorted by value so each triangle finds the levels inside its range by bisection.
  std::vector<int> porValor(nNiveis);
  for (int k = 0; k < nNiveis; ++k) porValor[k] = k;
  if (explicitos)
    std::stable_sort(porValor.begin(), porValor.end(),
                     [&](int a, int b) { return nivel(a) < nivel(b); });
  std::vector<double> valores(nNiveis);
  for (int k = 0; k < nNiveis; ++k) valores[k] = nivel(porValor[k]);

  // How many levels lie at or below z (upper_bound over `valores`). Equidistant levels get a
  // first guess from the division, settled by comparing with the level values themselves.
  auto acima = [&](double z) {
    if (explicitos || !std::isfinite(z))
      return static_cast<int>(std::upper_bound(valores.begin(), valores.end(), z) -
                              valores.begin());
    // For levels 6, 8, 10 (e = 2, i0 = 3) and z = 9 the guess is 4 - 3 + 1 = 2, the count of
    // levels up to 9.
    const double g = std::floor(z / e) - static_cast<double>(i0) + 1;
    int k = g <= 0 ? 0 : g >= nNiveis ? nNiveis : static_cast<int>(g);
    for (int passos = 0; passos < 8; ++passos) {
      if (k > 0 && valores[k - 1] > z)
        --k;
      else if (k < nNiveis && valores[k] <= z)
        ++k;
      else
        return k;
    }
    return static_cast<int>(std::upper_bound(valores.begin(), valores.end(), z) - valores.begin());
  };
  // A triangle crosses level d exactly when zmin < d <= zmax.
  auto faixa = [&](int t, int& lo, int& hi) {
    double zmn = m.pontos[m.triangulos[3 * t]].z, zmx = zmn;
    for (int s = 1; s < 3; ++s) {
      const double z = m.pontos[m.triangulos[3 * t + s]].z;
      zmn = std::min(zmn, z);
      zmx = std::max(zmx, z);
    }
    // Positions lo to hi - 1 in `valores` are the crossed levels. With levels 6, 8, 10 and a
    // triangle from 7 to 10, lo = 1 and hi = 3: levels 8 and 10.
    lo = acima(zmn);
    hi = acima(zmx);
  };
  std::vector<int> faixas(static_cast<size_t>(nt) * 2);
  std::vector<qint64> conta(static_cast<size_t>(nNiveis) + 1, 0);
  for (int t = 0; t < nt; ++t) {
    int& lo = faixas[2 * size_t(t)];
    int& hi = faixas[2 * size_t(t) + 1];
    faixa(t, lo, hi);
    // `porValor` turns a sorted position back into the level's own number, so explicit levels keep
    // the caller's order.
    for (int j = lo; j < hi; ++j) ++conta[porValor[j] + 1];
  }
  for (int k = 0; k < nNiveis; ++k) conta[k + 1] += conta[k];
  std::vector<int> lista(static_cast<size_t>(conta[nNiveis]));
  std::vector<qint64> pos(conta.begin(), conta.end() - 1);
  for (int t = 0; t < nt; ++t) {
    const int lo = faixas[2 * size_t(t)], hi = faixas[2 * size_t(t) + 1];
    for (int j = lo; j < hi; ++j) lista[pos[porValor[j]]++] = t;
  }
  const int mm = op.mestraACada;
  std::vector<int> niveis;
  for (int k = 0; k < nNiveis; ++k)
    if (ativo[k] && conta[k + 1] > conta[k]) niveis.push_back(k);
  // Levels are traced independently, so they are spread over the cores and their lines
  // joined afterwards in level order: the same output as one pass.
  std::vector<QList<Curva>> porNivel(niveis.size());
  // Hands each worker the next level not yet taken, so slow levels do not hold up the rest.
  // `porNivel` is sized beforehand and must not grow while the workers run.
  std::atomic<size_t> proximo{0};
  auto trabalho = [&] {
    for (;;) {
      const size_t i = proximo.fetch_add(1);
      if (i >= niveis.size()) return;
      const int k = niveis[i];
      const qint64 num = i0 + k;
      // Counted from elevation zero, not from the lowest line: with e = 2 and `mestraACada` 5,
      // level number 5 (elevation 10) is marked. Explicit levels are not marked, so they get no
      // labels.
      const bool mestra = !explicitos && mm > 0 && ((num % mm) + mm) % mm == 0;
      const qint64 a = conta[k], b = conta[k + 1];
      tracarNivel(m, nivel(k), mestra, lista.data() + a, static_cast<int>(b - a), op.suavizacao,
                  porNivel[i]);
    }
  };
  const size_t cruzamentos = lista.size();
  const size_t nucleos = std::max(1u, std::thread::hardware_concurrency());
  const size_t fios = cruzamentos < 50000 ? 1 : std::min(nucleos, niveis.size());
  SemExcecao::emFios(int(fios), [&](int) { trabalho(); });
  for (QList<Curva>& l : porNivel) saida.append(std::move(l));
  return saida;
}

QList<RotuloCurva> rotularCurvas(const QList<Curva>& curvas, double espacamento, int casas) {
  QList<RotuloCurva> r;
  if (!(espacamento > 0)) return r;
  for (const Curva& c : curvas) {
    if (!c.mestra || c.pontos.size() < 2) continue;
    double L = 0;
    for (int i = 0; i + 1 < c.pontos.size(); ++i) {
      const QPointF d = c.pontos[i + 1] - c.pontos[i];
      L += std::hypot(d.x(), d.y());
    }
    if (L < 0.4 * espacamento) continue;
    const int n = std::max(1, static_cast<int>(L / espacamento));
    for (int j = 0; j < n; ++j) {
      // Labels sit at the middle of n equal parts. A line of 250 with spacing 100 gets two, at
      // 62.5 and 187.5.
      const double dist = (j + 0.5) * L / n;
      double soma = 0;
      // Starts at the last side, in case rounding leaves the summed length just short of `dist`.
      int lado = static_cast<int>(c.pontos.size()) - 2;
      double comp = 0;
      for (int i = 0; i + 1 < c.pontos.size(); ++i) {
        const QPointF d = c.pontos[i + 1] - c.pontos[i];
        comp = std::hypot(d.x(), d.y());
        if (soma + comp >= dist) {
          lado = i;
          break;
        }
        // The last side is not added, so `soma` remains the length before the side in use.
        if (i + 2 < c.pontos.size()) soma += comp;
      }
      const QPointF A = c.pontos[lado], B = c.pontos[lado + 1];
      comp = std::hypot(B.x() - A.x(), B.y() - A.y());
      const double t = comp > 0 ? std::clamp((dist - soma) / comp, 0.0, 1.0) : 0.0;
      RotuloCurva rc;
      rc.x = A.x() + t * (B.x() - A.x());
      rc.y = A.y() + t * (B.y() - A.y());
      double ang = std::atan2(B.y() - A.y(), B.x() - A.x()) * 180.0 / 3.141592653589793;
      // Keeps the angle above -90 and up to 90 so the text is not upside down: 135 becomes -45.
      if (ang > 90)
        ang -= 180;
      else if (ang <= -90)
        ang += 180;
      rc.angulo = ang;
      rc.texto = formatarCota(c.nivel, casas);
      r.append(rc);
    }
  }
  return r;
}

QString formatarCota(double cota, int casas) {
  // Brazilian style: 1234.5 with two places gives "1.234,50". Negative `casas` counts as zero.
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(cota, 'f', std::max(0, casas));
}

}  // namespace Terreno
