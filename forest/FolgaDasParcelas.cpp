// The room the plots keep, measured on their planned centres.
#include "forest/FolgaDasParcelas.h"

#include <QHash>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "forest/AreaDoTalhao.h"
#include "forest/Layout.h"

namespace Lumbrasi {

namespace {

// Even-odd rule over all rings together: each edge crossed to the right of `p` flips the answer,
// so a point inside a hole crosses twice and counts as outside. The strict comparison on y skips
// horizontal edges, which keeps the division from having a zero divisor.
bool dentro(const QVector<QVector<QPointF>>& aneis, const QPointF& p) {
  bool c = false;
  for (const QVector<QPointF>& r : aneis)
    for (int i = 0, j = r.size() - 1; i < r.size(); j = i++)
      if (((r[i].y() > p.y()) != (r[j].y() > p.y())) &&
          (p.x() < (r[j].x() - r[i].x()) * (p.y() - r[i].y()) / (r[j].y() - r[i].y()) + r[i].x()))
        c = !c;
  return c;
}

// The closest pair by a sweep along x: only the points within the best distance so far are
// compared.
double menorDistancia(QVector<QPointF> pts) {
  // The inner loop stops at the first x gap that reaches `m`, which is valid only in x order.
  std::sort(pts.begin(), pts.end(),
            [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  double m = DBL_MAX;
  for (int i = 0; i < pts.size(); ++i)
    for (int j = i + 1; j < pts.size() && pts[j].x() - pts[i].x() < m; ++j)
      m = std::min(m, std::hypot(pts[j].x() - pts[i].x(), pts[j].y() - pts[i].y()));
  return m;
}

}  // namespace

FolgaDasParcelas folgaDasParcelas(const QVector<Inventario::Estrato>& estratos,
                                  const QVector<Inventario::Parcela>& parcelas,
                                  const Inventario::Config& cfg, int fusoProjeto) {
  QHash<QString, QVector<QPointF>> porTalhao;
  for (const Inventario::Parcela& x : parcelas) porTalhao[x.talhao].append(QPointF(x.x, x.y));
  FolgaDasParcelas f;
  double borda = DBL_MAX, espaco = DBL_MAX;
  const double h = cfg.meiaDiagonal();
  for (const Inventario::Estrato& s : estratos) {
    if (!s.usar || s.anel.size() < 3) continue;
    const auto it = porTalhao.constFind(s.nome);
    if (it == porTalhao.constEnd()) continue;
    const int proprio = fusoDoTalhao(s, fusoProjeto);
    const QVector<QVector<QPointF>> aneis =
        Inventario::aneisDoTalhao(noProprioFuso(s, fusoProjeto));
    // Centres go to the stand's own zone because the rings are in it too.
    QVector<QPointF> pts = *it;
    mudarDeFuso(pts, fusoProjeto, proprio);
    for (const QPointF& q : pts) {
      double d = DBL_MAX;
      for (const QVector<QPointF>& r : aneis) d = std::min(d, Inventario::distanciaAteBorda(r, q));
      // Signed clearance less `h`: with `h` = 10, a centre 25 inside gives 15, and one 5 outside
      // gives -15.
      borda = std::min(borda, (dentro(aneis, q) ? d : -d) - h);
      ++f.parcelas;
    }
    // Spacing is compared only within one stand, never across neighbours.
    if (pts.size() >= 2) {
      f.comPar = true;
      espaco = std::min(espaco, menorDistancia(pts));
    }
  }
  // Without a measurement the field keeps its default, so DBL_MAX never reaches the caller.
  if (f.parcelas > 0) f.borda = borda;
  if (f.comPar) f.espacamento = espaco;
  return f;
}

}  // namespace Lumbrasi
