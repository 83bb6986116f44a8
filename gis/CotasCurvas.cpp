/*
 * Takes elevations from text labels and gives a polyline the elevation of its nearest label. A
 * caller can settle one decimal convention over all labels with convencaoDosTextos, then pass it
 * to cotaPeloTexto, which parses each label and measures its distance to the line. Resampling a
 * line at even spacing is a separate step that uses no labels.
 */
#include "gis/CotasCurvas.h"

#include <QRegularExpression>

#include <cmath>

namespace CotasCurvas {

namespace {
double dist(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}
}  // namespace

namespace {
// The label's number as written, its prefix ("Cota:", "CN=") and unit dropped; empty when the
// label is no elevation label.
QString numeroDoRotulo(const QString& text) {
  static const QRegularExpression prefix(QStringLiteral("^(cota|cn|curva|elev\\.?)\\s*[:=]?\\s*"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression unit(QStringLiteral("\\s*m\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
  // "Cota: 1.045 m" is down to "1.045" by now and passes; "Lote 12" keeps its word and fails.
  static const QRegularExpression number(QStringLiteral("^-?\\d{1,5}(?:[.,]\\d{1,3})?$"));
  QString s = text.trimmed();
  s.remove(prefix);
  s.remove(unit);
  return number.match(s).hasMatch() ? s : QString();
}
}  // namespace

bool numeroDoTexto(const QString& text, double* value, NumerosColuna::Convencao convencao) {
  const QString s = numeroDoRotulo(text);
  double v = 0;
  if (s.isEmpty() || !NumerosColuna::ler(s, convencao, &v)) return false;
  if (value) *value = v;
  return true;
}

bool rotuloDeCota(const QString& text) {
  return !numeroDoRotulo(text).isEmpty();
}

NumerosColuna::Convencao convencaoDosTextos(const QList<Texto>& textos) {
  NumerosColuna::Juiz juiz;
  for (const Texto& t : textos) juiz.ver(numeroDoRotulo(t.texto));
  // Labels are typed by a person: with nothing to decide, they read as typed ("1.045" is 1045).
  const NumerosColuna::Convencao c = juiz.convencao();
  return c == NumerosColuna::Convencao::Indefinida ? NumerosColuna::Convencao::Virgula : c;
}

// An empty line gives 1e300, and a single point its plain distance.
double distanciaAte(const Linha& p, const QPointF& pt) {
  double best = 1e300;
  if (p.size() == 1) return dist(p.front(), pt);
  for (std::size_t k = 1; k < p.size(); ++k) {
    const QPointF a = p[k - 1], b = p[k];
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double d;
    // Repeated vertices have no direction, and the projection below would divide by zero.
    if (len2 == 0) {
      d = dist(a, pt);
    } else {
      // Position of the foot along the segment: from (0,0) to (10,0), the point (4,3) gives t =
      // 0.4 and distance 3.
      const double t = ((pt.x() - a.x()) * dx + (pt.y() - a.y()) * dy) / len2;
      if (t < 0)
        d = dist(a, pt);
      else if (t > 1)
        d = dist(b, pt);
      else
        d = dist(QPointF(a.x() + t * dx, a.y() + t * dy), pt);
    }
    best = std::min(best, d);
  }
  return best;
}

bool cotaPeloTexto(const Linha& polyline, const QList<Texto>& textos, double minDistance,
                   double* value, NumerosColuna::Convencao convencao) {
  bool found = false;
  double bestD = 0, bestV = 0;
  for (const Texto& t : textos) {
    double v = 0;
    if (!numeroDoTexto(t.texto, &v, convencao)) continue;
    const double d = distanciaAte(polyline, t.posicao);
    // Larger text reaches further: height 2 with minDistance 5 allows 6. Written negated so that a
    // NaN also skips the label.
    if (!(d <= std::max(3.0 * t.altura, minDistance))) continue;
    if (!found || d < bestD) {
      found = true;
      bestD = d;
      bestV = v;
    }
  }
  if (found && value) *value = bestV;
  return found;
}

Linha amostrar(const Linha& p, double spacing) {
  Linha out;
  if (p.empty()) return out;
  // A zero or negative spacing would never leave the inner loop.
  if (!(spacing > 0)) return p;
  out.push_back(p.front());
  // Distance left to the next sample, carried across vertices: with spacing 4 and segments of 10
  // and 5, samples fall at 0, 4, 8 and 12.
  double r = spacing;
  for (std::size_t k = 1; k < p.size(); ++k) {
    const QPointF a = p[k - 1], b = p[k];
    const double g = dist(a, b);
    double at = 0;  // distance travelled on this segment
    while (r <= g - at) {
      at += r;
      const double t = at / g;
      out.emplace_back(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()));
      r = spacing;
    }
    r -= g - at;
  }
  // The end is added only when over a quarter of the spacing from the last sample, which avoids a
  // near duplicate; a very short line keeps just its first point.
  if (dist(out.back(), p.back()) > 0.25 * spacing) out.push_back(p.back());
  return out;
}

}  // namespace CotasCurvas
