/*
 * Measures an open polyline and makes it longer or shorter at one chosen end. A caller can pick
 * the end from a point with `pontaFinalMaisProxima`, turn a mode and a value into a final length
 * with `novoComprimento`, and apply it with `definirComprimento`. The functions share no state and
 * work only on what they are given.
 */
#include "canvas/Alongar.h"

#include <algorithm>
#include <cmath>

namespace Alongar {
namespace {
double dist(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

bool falha(QString* erro, const char* texto) {
  if (erro) *erro = QString::fromUtf8(texto);
  return false;
}
}  // namespace

double comprimento(const QList<QPointF>& v) {
  double l = 0;
  for (qsizetype i = 1; i < v.size(); ++i) l += dist(v[i - 1], v[i]);
  return l;
}

// Finds the closest foot of `p` on the segments and compares its distance along the line with half
// the total.
bool pontaFinalMaisProxima(const QList<QPointF>& v, const QPointF& p) {
  if (v.size() < 2) return true;
  double best = -1, arc = 0, before = 0;
  for (qsizetype i = 1; i < v.size(); ++i) {
    const QPointF a = v[i - 1], d = v[i] - a;
    const double l2 = d.x() * d.x() + d.y() * d.y();
    const double t =
        l2 > 0 ? std::clamp(((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / l2, 0.0, 1.0)
               : 0.0;
    const double len = std::sqrt(l2);
    const double dd = dist(p, a + t * d);
    if (best < 0 || dd < best) {
      best = dd;
      arc = before + t * len;
    }
    before += len;
  }
  return arc >= 0.5 * before;
}

double novoComprimento(Modo modo, double atual, double valor) {
  switch (modo) {
    case 0:
      return atual + valor;
    case 1:
    case 3:
      return valor;
    case 2:
      return atual * valor / 100.0;
    default:
      return atual;
  }
}

bool definirComprimento(QList<QPointF>& v, bool naPontaFinal, double novo, QString* erro) {
  if (v.size() < 2) return falha(erro, "linha sem trecho");
  if (dist(v.first(), v.last()) < 0.01 && v.size() > 2)
    return falha(erro, "polilinha fechada não tem ponta livre");
  // The negated test also refuses NaN.
  if (!(novo > 0.0005)) return falha(erro, "o comprimento final tem que ser maior que zero");
  QList<QPointF> w = v;
  if (!naPontaFinal) std::reverse(w.begin(), w.end());
  const double L = comprimento(w);
  if (novo >= L) {
    qsizetype q = -1;
    // Vertices lying on the last one give no direction, so the search goes back to the first that
    // stands apart.
    for (qsizetype i = w.size() - 2; i >= 0; --i)
      if (dist(w[i], w.last()) >= 1e-9) {
        q = i;
        break;
      }
    if (q < 0) return falha(erro, "linha sem comprimento, sem direção para alongar");
    const QPointF e = w.last(), d = e - w[q];
    w.last() = e + (novo - L) * d / dist(e, w[q]);
  } else {
    double excesso = L - novo;
    // Whole end segments go first. With segments of 10 and 5 m and `novo` 8, the excess of 7 drops
    // the 5 m one, and the remaining 2 m shorten the other to 8.
    while (w.size() > 2) {
      const double ultimo = dist(w[w.size() - 2], w.last());
      if (!(excesso >= ultimo - 1e-9)) break;
      w.removeLast();
      excesso -= ultimo;
    }
    const QPointF q = w[w.size() - 2], e = w.last();
    const double a = dist(q, e);
    if (a <= excesso + 1e-9) return falha(erro, "encurtar mais que a linha inteira");
    w.last() = q + (a - excesso) * (e - q) / a;
  }
  if (!naPontaFinal) std::reverse(w.begin(), w.end());
  v = w;
  return true;
}

}  // namespace Alongar
