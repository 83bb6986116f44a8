// Evaluation of the dendrometric models.
#include "forest/Modelos.h"

#include <QJsonArray>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <limits>

namespace Inventario {

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// A height curve may dip below 1.3 m for thin trees, where a diameter at 1.3 m would make no
// sense. NaN is tested by name because its comparison with 1.3 is false.
double floor13(double h) {
  return (std::isnan(h) || h < 1.3) ? 1.3 : h;
}
// A coefficient absent from the vector counts as 0, so altura can read b2 for the two-term models
// too.
double coef(const QVector<double>& b, int i) {
  return i < b.size() ? b[i] : 0.0;
}
}  // namespace

QString AjusteHipso::nome() const {
  switch (tipo) {
    case Curtis:
      return QStringLiteral("Curtis");
    case Henricksen:
      return QStringLiteral("Henricksen");
    case Stoffels:
      return QStringLiteral("Stoffels");
    case Parabolico:
      return QStringLiteral("Parabólico");
  }
  // Reached when tipo, a plain integer, holds a value outside the enum.
  return {};
}

QString AjusteHipso::formula() const {
  switch (tipo) {
    case Curtis:
      return QStringLiteral("ln h = b0 + b1 · 1/DAP");
    case Henricksen:
      return QStringLiteral("h = b0 + b1 · ln DAP");
    case Stoffels:
      return QStringLiteral("ln h = b0 + b1 · ln DAP");
    case Parabolico:
      return QStringLiteral("h = b0 + b1 · DAP + b2 · DAP²");
  }
  return {};
}

// The models fitted on ln h are turned back with exp and multiplied by meyer; the two fitted on h
// itself are held at 1.3 or more instead. The negated test on dap also turns NaN away.
double AjusteHipso::altura(double dap) const {
  if (!ok || !(dap > 0)) return kNaN;
  const double b0 = coef(b, 0), b1 = coef(b, 1), b2 = coef(b, 2);
  switch (tipo) {
    case Curtis:
      return std::exp(b0 + b1 / dap) * meyer;
    case Henricksen:
      return floor13(b0 + b1 * std::log(dap));
    case Stoffels:
      return std::exp(b0 + b1 * std::log(dap)) * meyer;
    case Parabolico:
      return floor13(b0 + b1 * dap + b2 * dap * dap);
  }
  return kNaN;
}

// With a form factor the volume is a share of the cylinder: dap 20, h 25 and fator 0.45 give
// 0.0314 x 25 x 0.45, about 0.353. Otherwise it is a log-linear equation, whose logarithms need
// both inputs above 0.
double EquacaoVolume::volume(double dap, double h) const {
  if (!(dap > 0) || !(h > 0)) return 0;
  if (fatorDeForma) return fator * areaBasal(dap) * h;
  return std::exp(b0 + b1 * std::log(dap) + b2 * std::log(h)) * meyer;
}

// The polynomial runs over relative height, with peso holding the current power of r. From the tip
// up the diameter is 0, a height below ground counts as the base, and a negative result becomes 0.
double Afilamento::diametro(double dap, double H, double h) const {
  if (!ok || !(H > 0) || h >= H) return 0;
  const double r = std::max(h / H, 0.0);
  double soma = 0, peso = 1;
  for (double c : b) {
    soma += c * peso;
    peso *= r;
  }
  return std::max(dap * soma, 0.0);
}

// Halves the stretch from 1.3 to H, which relies on the diameter falling with height. A diameter
// larger than the one at 1.3 returns 1.3, so callers cannot tell that case from a true match
// there.
double Afilamento::alturaDoDiametro(double dap, double H, double d) const {
  const double d13 = (ok && H > 1.3) ? diametro(dap, H, 1.3) : 0.0;
  if (d > d13) return 1.3;
  double lo = 1.3, hi = H;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) * 0.5;
    if (diametro(dap, H, mid) >= d)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

double Afilamento::volumeEntre(double dap, double H, double h1, double h2) const {
  const double top = std::min(H, h2);
  if (h1 >= top) return 0;
  // Slices are about 0.1 m long: 2.57 m gives 25 of 0.1028 m, and 0.55 m is raised to 10 of 0.055
  // m. An infinite or NaN q fails the comparison below and so never reaches the cast.
  const double q = (top - h1) / 0.1;
  // The slices of a span beyond 10 km are capped so that a wild height cannot stall the run.
  long long k = q < 1e5 ? static_cast<long long>(q) : 100000LL;
  if (k < 10) k = 10;
  const double step = (top - h1) / static_cast<double>(k);
  if (!ok || !(H > 0)) return 0;  // every diameter is 0
  // The diameter of `diametro`, evaluated inline with the same operations in the same order;
  // each section's area is computed once and shared by the two slices that meet there.
  const double* c = b.constData();
  const int nc = b.size();
  auto g = [&](double h) {
    if (h >= H) return 0.0;
    const double r = std::max(h / H, 0.0);
    double soma = 0, peso = 1;
    for (int i = 0; i < nc; ++i) {
      soma += c[i] * peso;
      peso *= r;
    }
    return areaBasal(std::max(dap * soma, 0.0));
  };
  // The areas first (independent, so the compiler can evaluate several at once), then the
  // slices summed in their order.
  double areas[1025];
  double soma = 0;
  double gA = g(h1);
  // Blocks of up to 1024 slices keep the buffer fixed; 2500 slices run as 1024, 1024 and 452. A
  // block of n slices has n + 1 section areas, the first carried over from the block before in gA.
  for (long long ini = 0; ini < k; ini += 1024) {
    const int n = static_cast<int>(std::min<long long>(1024, k - ini));
    int j = 1;
#if defined(__SSE2__)
    // Two areas at a time with the same IEEE operations in the same order as g().
    const __m128d vH = _mm_set1_pd(H), vH1 = _mm_set1_pd(h1), vStep = _mm_set1_pd(step);
    const __m128d zero = _mm_setzero_pd(), vDap = _mm_set1_pd(dap);
    const __m128d vPi = _mm_set1_pd(3.141592653589793), v40000 = _mm_set1_pd(40000.0);
    for (; j + 1 <= n; j += 2) {
      const __m128d idx =
          _mm_set_pd(static_cast<double>(ini + j + 1), static_cast<double>(ini + j));
      const __m128d x = _mm_add_pd(vH1, _mm_mul_pd(idx, vStep));
      // Marks sections at or above H, whose area is cleared when stored, matching the early return
      // in g().
      const __m128d topo = _mm_cmpge_pd(x, vH);
      const __m128d r = _mm_max_pd(zero, _mm_div_pd(x, vH));  // (0 > q) ? 0 : q, as std::max(q, 0)
      __m128d soma = zero, peso = _mm_set1_pd(1.0);
      for (int i = 0; i < nc; ++i) {
        soma = _mm_add_pd(soma, _mm_mul_pd(_mm_set1_pd(c[i]), peso));
        peso = _mm_mul_pd(peso, r);
      }
      const __m128d d = _mm_max_pd(zero, _mm_mul_pd(vDap, soma));
      const __m128d gv = _mm_div_pd(_mm_mul_pd(_mm_mul_pd(vPi, d), d), v40000);
      _mm_storeu_pd(areas + j, _mm_andnot_pd(topo, gv));
    }
#endif
    // Takes the section left over when n is odd, or all of them without SSE2.
    for (; j <= n; ++j) areas[j] = g(h1 + static_cast<double>(ini + j) * step);
    areas[0] = gA;
    for (int j = 0; j < n; ++j) soma += (areas[j] + areas[j + 1]) / 2 * step;
    gA = areas[n];
  }
  return soma;
}

double Crescimento::volume(double I) const {
  return (ok && I > 0) ? std::exp(b0 + b1 / I) : 0.0;
}

double Crescimento::ima(double I) const {
  return (ok && I > 0) ? std::exp(b0 + b1 / I) / I : 0.0;
}

// The derivative of volume() with respect to age, so it is positive while b1 is negative.
double Crescimento::ica(double I) const {
  if (!(I > 0)) return 0;
  const double v = ok ? std::exp(b0 + b1 / I) : 0.0;
  return -b1 * v / (I * I);
}

// Mean and current increment meet where V / I = -b1 V / I², that is at I = -b1; a b1 of -6 gives
// age 6.
double Crescimento::idadeTecnica() const {
  return ok ? -b1 : 0.0;
}

double Sitio::indice(double hdom, double I, double Iref) const {
  if (!ok || !(I > 0) || !(Iref > 0)) return 0;
  return hdom * std::exp(b1 * (1 / Iref - 1 / I));
}

}  // namespace Inventario
