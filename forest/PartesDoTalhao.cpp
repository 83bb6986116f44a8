// Overlapping parts of a stand joined through Qt's path clipping, in coordinates about the
// stand's first vertex so the clipper works on figures of kilometres, not of millions.
#include "forest/PartesDoTalhao.h"

#include <QPainterPath>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace Lumbrasi {

namespace {

// Shared ground under this (square metres) is the rounding of touching parts, not an overlap.
constexpr double kSobreposicaoMinima = 1e-3;

double areaComSinal(const QPolygonF& r) {
  if (r.size() < 3) return 0;
  const QPointF o = r[0];
  double s = 0;
  for (qsizetype i = 1; i + 1 < r.size(); ++i) {
    const QPointF a = r[i] - o, b = r[i + 1] - o;
    s += a.x() * b.y() - b.x() * a.y();
  }
  return s / 2;
}

QPainterPath caminho(const QVector<QPointF>& anel, const QPointF& origem) {
  QPolygonF p;
  p.reserve(anel.size() + 1);
  for (const QPointF& q : anel) p << q - origem;
  if (!p.isEmpty() && p.first() != p.last()) p << p.first();
  QPainterPath c;
  c.addPolygon(p);
  c.closeSubpath();
  return c;
}

bool dentro(const QPointF& p, const QPolygonF& anel) {
  bool d = false;
  for (qsizetype i = 0, j = anel.size() - 1; i < anel.size(); j = i++) {
    const QPointF& a = anel[i];
    const QPointF& b = anel[j];
    if ((a.y() > p.y()) != (b.y() > p.y()) &&
        p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
      d = !d;
  }
  return d;
}

// The rings of a clipped path, each marked a hole when inside an odd number of the others.
struct Aneis {
  QVector<QPolygonF> aneis;
  QVector<bool> furo;
  double area = 0;  // outer rings less holes
};

Aneis aneisDe(const QPainterPath& p) {
  Aneis a;
  for (const QPolygonF& r : p.toSubpathPolygons())
    if (r.size() >= 4 && std::fabs(areaComSinal(r)) > 0) a.aneis << r;
  QVector<QRectF> caixas;
  for (const QPolygonF& r : a.aneis) caixas << r.boundingRect();
  for (qsizetype i = 0; i < a.aneis.size(); ++i) {
    const QPointF sonda = (a.aneis[i][0] + a.aneis[i][1]) / 2;
    int volta = 0;
    for (qsizetype k = 0; k < a.aneis.size(); ++k)
      if (k != i && caixas[k].contains(sonda) && dentro(sonda, a.aneis[k])) ++volta;
    a.furo << (volta % 2 == 1);
    a.area += (volta % 2 == 1 ? -1 : 1) * std::fabs(areaComSinal(a.aneis[i]));
  }
  return a;
}

QVector<QPointF> anelDe(const QPolygonF& r, const QPointF& origem) {
  QVector<QPointF> out;
  out.reserve(r.size());
  for (const QPointF& q : r) out << q + origem;
  return out;
}

}  // namespace

Partes unirPartes(QVector<QPointF>* anel, QVector<QVector<QPointF>>* partes,
                  QVector<QVector<QPointF>>* furos) {
  if (partes->isEmpty() || anel->isEmpty()) return Partes::Separadas;
  const QPointF origem = anel->first();
  QVector<QPainterPath> externos{caminho(*anel, origem)};
  for (const QVector<QPointF>& p : *partes) externos << caminho(p, origem);
  // Parts whose boxes overlap, found by a sweep over the boxes' left edges.
  QVector<QRectF> caixas;
  for (const QPainterPath& c : externos) caixas << c.boundingRect();
  QVector<int> ordem(externos.size());
  std::iota(ordem.begin(), ordem.end(), 0);
  std::sort(ordem.begin(), ordem.end(),
            [&](int a, int b) { return caixas[a].left() < caixas[b].left(); });
  bool sobrepoe = false;
  for (qsizetype i = 0; i < ordem.size() && !sobrepoe; ++i)
    for (qsizetype k = i + 1; k < ordem.size() && !sobrepoe; ++k) {
      const QRectF& a = caixas[ordem[i]];
      const QRectF& b = caixas[ordem[k]];
      if (b.left() >= a.right()) break;
      if (!a.intersects(b)) continue;
      const Aneis comum = aneisDe(externos[ordem[i]].intersected(externos[ordem[k]]));
      sobrepoe = comum.area > kSobreposicaoMinima;
    }
  if (!sobrepoe) return Partes::Separadas;
  QPainterPath uniao;
  double soma = 0, maior = 0;
  for (const QPainterPath& c : externos) {
    uniao = uniao.united(c);
    const double a = std::fabs(areaComSinal(c.toFillPolygon()));
    soma += a;
    maior = std::max(maior, a);
  }
  double semFuros = 0;
  for (const QVector<QPointF>& f : *furos) {
    const QPainterPath c = caminho(f, origem);
    semFuros += std::fabs(areaComSinal(c.toFillPolygon()));
    uniao = uniao.subtracted(c);
  }
  const Aneis r = aneisDe(uniao);
  // The union is no larger than the parts together, nor smaller than the largest less the holes.
  if (r.aneis.isEmpty() || !(r.area <= soma + kSobreposicaoMinima) ||
      !(r.area >= maior - semFuros - kSobreposicaoMinima))
    return Partes::Falhou;
  qsizetype primeiro = -1;
  for (qsizetype i = 0; i < r.aneis.size(); ++i)
    if (!r.furo[i] && (primeiro < 0 || std::fabs(areaComSinal(r.aneis[i])) >
                                           std::fabs(areaComSinal(r.aneis[primeiro]))))
      primeiro = i;
  if (primeiro < 0) return Partes::Falhou;
  *anel = anelDe(r.aneis[primeiro], origem);
  partes->clear();
  furos->clear();
  for (qsizetype i = 0; i < r.aneis.size(); ++i) {
    if (i == primeiro) continue;
    (r.furo[i] ? *furos : *partes) << anelDe(r.aneis[i], origem);
  }
  return Partes::Unidas;
}

}  // namespace Lumbrasi
