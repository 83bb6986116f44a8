// Assembly of feature lines into objects: road edges, then the trim pass and the extension
// pass over the adjustable ends, each target taken from a grid of the participating
// segments that follows every moved end.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "perimeter/Feicoes.h"
#include "perimeter/GradeSegmentos.h"

namespace Feicoes {

namespace {

// Builds the final objects from grouped lines. montar turns each usable line into one working
// line, or into an axis and two edges when its code has an offset, and Montagem then trims and
// extends the ends that may move. It finds targets through Alvos, which refers to the same vector
// of working lines and stores line and segment numbers, not coordinates. The vector must therefore
// keep its size while they exist, and atualizar has to follow each change to a line's points. All
// trims run before the first extension.
struct Trab {
  QList<QPointF> pontos;
  int codigo = -1;
  QString linha;
  // Makes the line a target for others. A road's axis leaves it false, so other lines meet the
  // edges and not the centre.
  bool participa = false;
  // Governs trimming as well as extending: montar skips the line in both passes when this is
  // false.
  bool alongar = false;
  bool eixo = false;
  QString nome;
};

double comprimento(const QPointF& a, const QPointF& b) {
  return std::hypot(b.x() - a.x(), b.y() - a.y());
}

bool finito(const QPointF& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

// How far a segment's cells reach around it: the crossing tests accept parameters a little
// outside [0, 1].
double margem(double comprimentoSegmento) {
  // A parameter 1e-9 outside the range on a segment of length 1000 lies 1e-6 past its end; the
  // margin there is 1.1e-5, so the grid does not lose that crossing.
  const double m = 1e-6 + 1e-8 * comprimentoSegmento;
  return std::isfinite(m) ? m : 1e-6;
}

// The segments of the participating lines, as they are now.
class Alvos {
 public:
  Alvos(const std::vector<Trab>& t, double celula) : t_(t), grade_(celula), versao_(t.size(), 0) {
    for (int i = 0; i < int(t_.size()); ++i) registrar(i);
  }

  // After line i changed: its old entries stop counting.
  void atualizar(int i) {
    // The old entries stay in the grid and perto ignores them by their version. The whole line is
    // registered again because a prepended point shifts every segment number.
    ++versao_[i];
    registrar(i);
  }

  // (line, segment) pairs near a-b, other than line `fora`, in line and segment order, the
  // order in which a scan of every line would meet them.
  void perto(const QPointF& a, const QPointF& b, double m, int fora,
             std::vector<std::pair<int, int>>& out) {
    out.clear();
    // The round number marks an id as seen, so a repeat within one query is ignored without
    // clearing marca_. Rounds start at 1, which lets the initial 0 mean not yet seen.
    ++rodada_;
    const bool ok = grade_.consultar(a, b, m, [&](std::uint32_t id) {
      if (marca_[id] == rodada_) return;
      marca_[id] = rodada_;
      const Entrada& e = entradas_[id];
      if (e.linha != fora && e.versao == versao_[e.linha]) out.emplace_back(e.linha, e.seg);
    });
    // Pairs collected before the failure are discarded and every segment of the other
    // participating lines is offered. This only costs time, since the callers test each crossing
    // exactly.
    if (!ok) {
      out.clear();
      for (int j = 0; j < int(t_.size()); ++j)
        if (j != fora && t_[j].participa)
          for (int s = 0; s + 1 < t_[j].pontos.size(); ++s) out.emplace_back(j, s);
      return;
    }
    // Both callers keep the first of equally distant targets, so this order decides which line the
    // message names.
    std::sort(out.begin(), out.end());
  }

 private:
  struct Entrada {
    int linha, seg, versao;
  };
  void registrar(int i) {
    if (!t_[i].participa) return;
    const QList<QPointF>& p = t_[i].pontos;
    for (int s = 0; s + 1 < p.size(); ++s) {
      const auto id = std::uint32_t(entradas_.size());
      entradas_.push_back({i, s, versao_[i]});
      marca_.push_back(0);
      grade_.inserir(p[s], p[s + 1], margem(comprimento(p[s], p[s + 1])), id);
    }
  }

  const std::vector<Trab>& t_;
  GradeSegmentos grade_;
  std::vector<int> versao_;
  std::vector<Entrada> entradas_;
  std::vector<unsigned> marca_;
  unsigned rodada_ = 0;
};

// A cell about as long as a typical segment, never so small that the drawing's extent
// spans more than a few thousand cells.
// `cantos` gets the corners of the finite coordinates' extent (none when there are none).
double tamanhoCelula(const std::vector<Trab>& t, std::vector<QPointF>* cantos) {
  std::vector<double> comp;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Trab& w : t) {
    if (!w.participa) continue;
    for (int s = 0; s < w.pontos.size(); ++s) {
      const QPointF& p = w.pontos[s];
      if (!finito(p)) continue;
      x0 = std::min(x0, p.x());
      y0 = std::min(y0, p.y());
      x1 = std::max(x1, p.x());
      y1 = std::max(y1, p.y());
      if (s + 1 < w.pontos.size()) {
        const double c = comprimento(p, w.pontos[s + 1]);
        if (std::isfinite(c) && c > 0) comp.push_back(c);
      }
    }
  }
  // The bounds start inverted, so x0 <= x1 holds only once a finite point has been seen.
  if (x0 <= x1) *cantos = {QPointF(x0, y0), QPointF(x1, y0), QPointF(x0, y1), QPointF(x1, y1)};
  double celula = 1.0;
  if (!comp.empty()) {
    auto meio = comp.begin() + comp.size() / 2;
    std::nth_element(comp.begin(), meio, comp.end());
    // The median is little moved by a few long segments: 1, 2 and 300 give 2. With an extent of
    // 10240 the floor below is 5, which then replaces it.
    celula = *meio;
  }
  if (x0 <= x1) {
    const double extensao = std::max(x1 - x0, y1 - y0);
    if (std::isfinite(extensao)) celula = std::max(celula, extensao / 2048.0);
  }
  return celula;
}

class Montagem {
 public:
  Montagem(std::vector<Trab>& t, double limite, const QSet<QString>& recusadas, Resultado& r)
      : t_(t),
        limite_(limite),
        recusadas_(recusadas),
        r_(r),
        alvos_(t, tamanhoCelula(t, &caixa_)) {}

  // Walks inwards from the chosen end and cuts at the farthest crossing within limite_: crossings
  // at 2 and 7 with a limit of 10 remove 7. A refused trim is still recorded and returns true, so
  // montar does not extend that end either.
  bool aparar(int i, bool fim) {
    Trab& w = t_[i];
    const int n = int(w.pontos.size());
    if (n < 2) return false;
    // Numbers the vertices from the chosen end, so v(0) is the end itself. It reads w.pontos live,
    // so trecho has to be filled before the points are replaced.
    const auto v = [&](int k) -> const QPointF& { return w.pontos[fim ? n - 1 - k : k]; };
    double andado = 0, melhor = -1;
    int kMelhor = -1, alvo = -1;
    QPointF cruzamento;
    for (int k = 1; k < n; ++k) {
      if (andado > limite_) break;
      const QPointF p0 = v(k - 1), p1 = v(k);
      const double x0 = p0.x(), y0 = p0.y(), dx = p1.x() - x0, dy = p1.y() - y0;
      const double len = std::hypot(dx, dy);
      alvos_.perto(p0, p1, margem(len), i, cand_);
      for (const auto& [j, s] : cand_) {
        const QPointF& a = t_[j].pontos[s];
        const QPointF& b = t_[j].pontos[s + 1];
        const double ex = b.x() - a.x(), ey = b.y() - a.y();
        // For (0,0)-(10,0) against (4,-1)-(4,1), den is 20, tt is 0.4 and uu is 0.5, so the
        // crossing lies 4 along the segment.
        const double den = dx * ey - dy * ex;
        // Parallel pairs are skipped; the negated test skips a NaN too.
        if (!(std::abs(den) >= 1e-15)) continue;
        const double tt = (ey * (a.x() - x0) - ex * (a.y() - y0)) / den;
        const double uu = (dy * (a.x() - x0) - dx * (a.y() - y0)) / den;
        if (!(tt >= -1e-9 && tt <= 1.000000001 && uu >= -1e-9 && uu <= 1.000000001)) continue;
        const double dist = andado + tt * len;
        // The lower bound leaves out a target that the end already touches.
        if (dist >= 1e-6 && dist <= limite_ && dist > melhor) {
          melhor = dist;
          kMelhor = k;
          alvo = j;
          cruzamento = QPointF(x0 + tt * dx, y0 + tt * dy);
        }
      }
      andado += len;
    }
    if (kMelhor < 0) return false;
    QList<QPointF> novo{cruzamento};
    for (int k = kMelhor; k < n; ++k)
      if (comprimento(v(k), novo.last()) >= 1e-6) novo.append(v(k));
    // The crossing lies at the opposite end and nothing would remain, so the line stays whole and
    // this end may still be extended.
    if (novo.size() < 2) return false;
    Ajuste a;
    // Entries in recusadas must have this form, for example "Cerca a|fim".
    a.chave = w.nome + (fim ? QStringLiteral("|fim") : QStringLiteral("|inicio"));
    a.nome = w.nome;
    a.fim = fim;
    a.alongado = false;
    a.distancia = melhor;
    for (int k = 0; k < kMelhor; ++k) a.trecho.append(v(k));
    a.trecho.append(cruzamento);
    a.texto = QStringLiteral("%1: %2 aparado %3 m em %4")
                  .arg(w.nome, extremo(fim), fmt(melhor), t_[alvo].nome);
    if (!recusadas_.contains(a.chave)) {
      // novo runs from the cut inwards, so at the last end it is reversed to keep the line's own
      // direction.
      if (fim) std::reverse(novo.begin(), novo.end());
      w.pontos = novo;
      alvos_.atualizar(i);
      r_.mensagens.append(a.texto);
    }
    r_.ajustes.append(a);
    return true;
  }

  // Prolongs the end segment straight to the nearest target within limite_. A refused extension is
  // recorded but leaves the points alone.
  void alongar(int i, bool fim) {
    Trab& w = t_[i];
    const int n = int(w.pontos.size());
    if (n < 2) return;
    const QPointF p = fim ? w.pontos[n - 1] : w.pontos[0];
    const QPointF q = fim ? w.pontos[n - 2] : w.pontos[1];
    const double d = comprimento(q, p);
    if (!(d >= 1e-9)) return;
    const double ux = (p.x() - q.x()) / d, uy = (p.y() - q.y()) / d;
    // Nothing lies beyond the farthest corner of the targets' extent.
    double alcance = limite_;
    double longe = 0;
    for (const QPointF& c : caixa_) longe = std::max(longe, comprimento(p, c));
    // Shortens the ray when limite_ is large, so that the query covers less; the extra 1.0 leaves
    // room for rounding.
    if (std::isfinite(longe)) alcance = std::min(alcance, longe + 1.0);
    const QPointF fimRaio(p.x() + ux * alcance, p.y() + uy * alcance);
    alvos_.perto(p, fimRaio, margem(alcance), i, cand_);
    double melhor = std::numeric_limits<double>::infinity();
    int alvo = -1;
    for (const auto& [j, s] : cand_) {
      const QPointF& a = t_[j].pontos[s];
      const QPointF& b = t_[j].pontos[s + 1];
      const double ex = b.x() - a.x(), ey = b.y() - a.y();
      // The direction has length 1, so t is a distance. From (10,0) heading along x, a target
      // (12,-3)-(12,3) gives den 6, t 2 and s2 0.5, and the new end is (12,0).
      const double den = ey * ux - ex * uy;
      if (!(std::abs(den) >= 1e-15)) continue;
      const double t = (ey * (a.x() - p.x()) - ex * (a.y() - p.y())) / den;
      if (!(t > 1e-6)) continue;
      const double s2 = ((a.x() - p.x()) * uy - (a.y() - p.y()) * ux) / den;
      if (!(s2 >= -1e-9 && s2 <= 1.000000001)) continue;
      if (t < melhor) {
        melhor = t;
        alvo = j;
      }
    }
    // A candidate near the ray may be hit beyond its tip, so the limit is checked again.
    if (alvo < 0 || !(melhor <= limite_)) return;
    const QPointF novo(p.x() + melhor * ux, p.y() + melhor * uy);
    Ajuste a;
    a.chave = w.nome + (fim ? QStringLiteral("|fim") : QStringLiteral("|inicio"));
    a.nome = w.nome;
    a.fim = fim;
    a.alongado = true;
    a.distancia = melhor;
    a.trecho = {p, novo};
    a.texto = QStringLiteral("%1: %2 alongado %3 m até %4")
                  .arg(w.nome, extremo(fim), fmt(melhor), t_[alvo].nome);
    r_.ajustes.append(a);
    if (!recusadas_.contains(a.chave)) {
      if (fim)
        w.pontos.append(novo);
      else
        w.pontos.prepend(novo);
      alvos_.atualizar(i);
      r_.mensagens.append(a.texto);
    }
  }

 private:
  static QString extremo(bool fim) {
    return fim ? QStringLiteral("fim") : QStringLiteral("início");
  }

  std::vector<Trab>& t_;
  double limite_;
  const QSet<QString>& recusadas_;
  Resultado& r_;
  // Must stay declared before alvos_: members are built in declaration order, and the initialiser
  // of alvos_ fills this one. It needs no refresh, since moved ends land on existing segments and
  // so stay within the extent, but for rounding.
  std::vector<QPointF> caixa_;
  Alvos alvos_;
  std::vector<std::pair<int, int>> cand_;
};

// Unit normal to the left with y upwards: (0,0) to (10,0) gives (0,1). Below 1e-9 there is no
// usable direction and the result is zero.
QPointF normal(const QPointF& a, const QPointF& b) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double len = std::hypot(dx, dy);
  if (!(len >= 1e-9)) return QPointF(0, 0);
  return QPointF(-dy / len, dx / len);
}

}  // namespace

// Positive d shifts to the left, negative to the right. A bevelled corner yields two points, so
// indexes in the result need not match those in p.
QList<QPointF> paralela(const QList<QPointF>& p, double d) {
  const int n = int(p.size());
  if (n < 2) return {};
  QList<QPointF> out;
  out.reserve(n);
  out.append(p[0] + d * normal(p[0], p[1]));
  for (int i = 1; i + 1 < n; ++i) {
    const QPointF nAntes = normal(p[i - 1], p[i]), nDepois = normal(p[i], p[i + 1]);
    const QPointF d1 = p[i] - p[i - 1], d2 = p[i + 1] - p[i];
    const double cruz = d1.x() * d2.y() - d1.y() * d2.x();
    bool chanfro = false;
    QPointF canto;
    if (std::abs(cruz) < 1e-12) {
      // Collinear: straight on, or straight back (a hairpin has no corner point at all).
      chanfro = d1.x() * d2.x() + d1.y() * d2.y() < 0;
      canto = p[i] + d * nDepois;
    } else {
      // Both shifted lines pass through the vertex shifted by each normal.
      const QPointF dn = d * (nDepois - nAntes);
      // For (0,0), (10,0), (10,10) and d = 1, dn is (-1,-1), cruz is 100 and t is -0.1, which puts
      // the corner at (9,1).
      const double t = (dn.x() * d2.y() - dn.y() * d2.x()) / cruz;
      canto = p[i] + d * nAntes + t * d1;
      // A sharp turn would put the corner far out, where it cuts fences and bounds areas.
      chanfro = !(comprimento(canto, p[i]) <= 5.0 * std::abs(d));
    }
    // With d = 5, a corner more than 25 from its vertex becomes two points, one on each shifted
    // segment.
    if (chanfro) {
      out.append(p[i] + d * nAntes);
      out.append(p[i] + d * nDepois);
    } else {
      out.append(canto);
    }
  }
  out.append(p[n - 1] + d * normal(p[n - 2], p[n - 1]));
  return out;
}

Resultado montar(const QList<Linha>& linhas, const QList<Codigo>& codigos, double limite,
                 const QSet<QString>& recusadas) {
  std::vector<Trab> t;
  for (const Linha& l : linhas) {
    if (l.pontos.size() < 2 || l.codigo < 0 || l.codigo >= codigos.size()) continue;
    const Codigo& c = codigos[l.codigo];
    const QString base = c.feicao + QLatin1Char(' ') + l.linha;
    Trab w;
    w.codigo = l.codigo;
    w.linha = l.linha;
    if (c.offset > 0) {
      w.pontos = l.pontos;
      w.eixo = true;
      w.nome = base + QStringLiteral(" (eixo)");
      t.push_back(w);
      // The same w is pushed again with only the differing fields changed. alongar keeps its
      // default of false, so edges serve as targets but never move, whatever the code says.
      w.eixo = false;
      w.participa = true;
      w.pontos = paralela(l.pontos, c.offset);
      w.nome = base + QStringLiteral(" (borda esquerda)");
      t.push_back(w);
      w.pontos = paralela(l.pontos, -c.offset);
      w.nome = base + QStringLiteral(" (borda direita)");
      t.push_back(w);
    } else {
      w.pontos = l.pontos;
      w.participa = true;
      w.alongar = c.alongar;
      w.nome = base;
      t.push_back(w);
    }
  }
  Resultado r;
  // Without a positive limit no end moves. t is complete by now, as Montagem needs.
  if (limite > 0) {
    Montagem m(t, limite, recusadas, r);
    std::vector<char> aparadoInicio(t.size(), 0), aparadoFim(t.size(), 0);
    for (int i = 0; i < int(t.size()); ++i) {
      if (!t[i].alongar) continue;
      aparadoInicio[i] = m.aparar(i, false);
      aparadoFim[i] = m.aparar(i, true);
    }
    // A separate pass, so that extensions meet lines already trimmed; otherwise an end could reach
    // an overhang that is cut away afterwards.
    for (int i = 0; i < int(t.size()); ++i) {
      if (!t[i].alongar) continue;
      if (!aparadoInicio[i]) m.alongar(i, false);
      if (!aparadoFim[i]) m.alongar(i, true);
    }
  }
  // Built after both passes, so the objects carry the accepted moves.
  for (const Trab& w : t) {
    Objeto o;
    o.pontos = w.pontos;
    o.camada = codigos[w.codigo].camada;
    o.cor = codigos[w.codigo].cor;
    o.nome = w.nome;
    o.eixo = w.eixo;
    r.objetos.append(o);
  }
  return r;
}

}  // namespace Feicoes
