// Student t by bisection over the incomplete beta function, and the sampling statistics.
#include "forest/Estatistica.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "forest/Interno.h"

namespace Inventario {

double betacf(double a, double b, double x) {
  const double kTiny = 1e-300;
  double c = 1.0;
  double d = 1.0 - (a + b) * x / (a + 1.0);
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= 200; ++m) {
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((a - 1.0 + m2) * (a + m2));
    d = 1.0 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    h *= d * c;
    aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + 1.0 + m2));
    d = 1.0 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1.0) < 3e-14) break;
  }
  return h;
}

namespace {

// Regularised incomplete beta I_x(a, 1/2).
double betaIncMeio(double a, double x, double lnFrente0) {
  const double b = 0.5;
  const double frente = std::exp(lnFrente0 + a * std::log(x) + b * std::log(1.0 - x));
  if (x < (a + 1.0) / (a + b + 2.0)) return frente * betacf(a, b, x) / a;
  return 1.0 - frente * betacf(b, a, 1.0 - x) / b;
}

// Cumulative probability of the t distribution for t ≥ 0.
double cdf(double t, double nu, double lnFrente0) {
  const double x = nu / (nu + t * t);
  double q;
  if (x <= 0)
    q = 0;
  else if (x >= 1)
    q = 0.5;
  else
    q = 0.5 * betaIncMeio(nu / 2.0, x, lnFrente0);
  return 1.0 - q;
}

// Requirement of the sampling-error formula for n plots at t.
struct Exigencia {
  double cv2, e2, N;
  bool finita(double t) const { return N > 0 && (t * t * cv2 / e2) / N > 0.02; }
  double valor(double t) const {
    const double n0 = t * t * cv2 / e2;
    if (N > 0 && n0 / N > 0.02) return t * t * cv2 / (e2 + t * t * cv2 / N);
    return n0;
  }
};

}  // namespace

double tStudent(double prob, int gl) {
  const double nu = gl <= 0 ? 1.0 : static_cast<double>(gl);
  const double alvo = 1.0 - (1.0 - prob / 100.0) * 0.5;
  const double a = nu / 2.0;
  // ln Γ(a + 1/2) − ln Γ(a) − ln Γ(1/2) does not depend on t: computed once per call.
  const double lnFrente0 = std::lgamma(a + 0.5) - std::lgamma(a) - std::lgamma(0.5);
  double lo = 0, hi = 1000;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    const double antesLo = lo, antesHi = hi;
    if (cdf(mid, nu, lnFrente0) < alvo)
      lo = mid;
    else
      hi = mid;
    // A round that changes neither end repeats itself in every later round: the 200 rounds
    // end here with the same bracket (after about 60 rounds the ends are adjacent doubles).
    if (lo == antesLo && hi == antesHi) break;
  }
  return (lo + hi) / 2;
}

double TabelaT::t(int gl) {
  auto it = valores_.constFind(gl);
  if (it != valores_.constEnd()) return *it;
  const double v = tStudent(prob_, gl);
  valores_.insert(gl, v);
  return v;
}

namespace {

// First n in [a, b) for which a predicate that stays true once true holds, or b: steps that
// double from a, then bisection of the last step (the answers are usually small).
template <typename P>
int primeiroQue(int a, int b, const P& pred) {
  if (a >= b) return b;
  int passo = 1, antes = a - 1, n = a;
  while (n < b && !pred(n)) {
    antes = n;
    n = (b - n > passo) ? n + passo : b;
    passo *= 2;
  }
  int l = antes + 1, h = n;
  while (l < h) {
    const int mid = l + (h - l) / 2;
    if (pred(mid))
      h = mid;
    else
      l = mid + 1;
  }
  return l;
}

}  // namespace

int parcelasNecessarias(double cv, double N, double erro, double prob, int atual) {
  TabelaT tab(prob);
  return parcelasNecessarias(cv, N, erro, tab, atual);
}

int parcelasNecessarias(double cv, double N, double erro, TabelaT& tab, int atual) {
  if (cv <= 0 || erro <= 0) return std::max(atual, 2);
  // The requirement falls as n grows within each of its two forms (finite and infinite
  // population), so the first n that meets it is found by doubling steps and bisection in
  // each form's range instead of a scan; t is kept per degree of freedom.
  auto t = [&](int n) { return tab.t(n - 1); };
  const Exigencia ex{cv * cv, erro * erro, N};
  auto atende = [&](int n) { return n >= ex.valor(t(n)) - 1e-9; };
  const int kMax = 99999;
  // First n whose requirement takes the infinite-population form (n0 falls with n).
  const int troca = N > 0 ? primeiroQue(2, kMax + 1, [&](int n) { return !ex.finita(t(n)); }) : 2;
  const int emFinita = primeiroQue(2, troca, atende);
  if (emFinita < troca) return emFinita;
  const int emInfinita = primeiroQue(troca, kMax + 1, atende);
  if (emInfinita <= kMax) return emInfinita;
  return 100000;
}

Estatistica estatistica(const QVector<double>& v, double N, double erro, double prob) {
  TabelaT tab(prob);
  return estatistica(v, N, erro, tab);
}

Estatistica estatistica(const QVector<double>& v, double N, double erro, TabelaT& tab) {
  Estatistica e;
  e.nPossiveis = N;
  e.n = v.size();
  if (v.isEmpty()) return e;
  double soma = 0;
  for (double y : v) soma += y;
  const int n = v.size();
  e.media = soma / n;
  if (n == 1) {
    e.necessarias = 2;
    return e;
  }
  double ss = 0;
  for (double y : v) ss += (y - e.media) * (y - e.media);
  e.variancia = ss / (n - 1);
  e.desvio = std::sqrt(e.variancia);
  e.cv = e.media == 0 ? 0.0 : e.desvio / e.media * 100;
  double f = 1;
  if (N > 0) {
    const double q = 1 - n / N;
    f = q < 0.98 ? std::max(q, 0.0) : 1.0;
  }
  e.erroPadrao = std::sqrt(f) * e.desvio / std::sqrt(static_cast<double>(n));
  e.t = tab.t(n - 1);
  e.erroAbs = e.t * e.erroPadrao;
  e.erroPct = e.media == 0 ? 0.0 : e.erroAbs / e.media * 100;
  e.icMin = e.media - e.erroAbs;
  e.icMax = e.media + e.erroAbs;
  e.necessarias = parcelasNecessarias(e.cv, N, erro, tab, n);
  e.suficiente = e.erroPct <= erro + 1e-9;
  return e;
}

EstatisticaEstratificada estratificada(const QVector<QVector<double>>& estratos,
                                       const QVector<double>& areasHa, double areaParcela,
                                       double prob) {
  EstatisticaEstratificada r;
  QVector<double> Nk(estratos.size(), 0.0);
  double N = 0;
  for (int k = 0; k < estratos.size(); ++k) {
    if (estratos[k].isEmpty()) continue;
    const double area = k < areasHa.size() ? areasHa[k] : 0.0;
    Nk[k] = area * 10000 / areaParcela;
    N += Nk[k];
  }
  if (estratos.isEmpty() || !(N > 0)) return r;
  double media = 0, varMedia = 0;
  int gl = 0;
  bool semVariancia = false;
  for (int k = 0; k < estratos.size(); ++k) {
    const QVector<double>& v = estratos[k];
    if (v.isEmpty()) continue;
    const double W = Nk[k] / N;
    const int nk = v.size();
    double soma = 0;
    for (double y : v) soma += y;
    const double mk = soma / nk;
    r.n += nk;
    media += W * mk;
    if (nk >= 2) {
      double ss = 0;
      for (double y : v) ss += (y - mk) * (y - mk);
      double termo = ss / (nk - 1) * W * W / nk;
      const double q = 1 - nk / Nk[k];
      if (q < 0.98) termo *= std::max(q, 0.0);
      varMedia += termo;
      gl += nk - 1;
    } else {
      semVariancia = true;
    }
  }
  r.media = media;
  if (semVariancia || gl < 1 || media <= 0) return r;
  r.erroPadrao = std::sqrt(varMedia);
  r.t = tStudent(prob, gl);
  r.ok = true;
  r.erroPct = r.t * r.erroPadrao / media * 100;
  r.icMin = media - r.t * r.erroPadrao;
  r.icMax = media + r.t * r.erroPadrao;
  return r;
}

int necessariasEstratificada(const QVector<QVector<double>>& estratos,
                             const QVector<double>& areasHa, double areaParcela, double erro,
                             double prob, QVector<int>* porEstrato) {
  if (porEstrato) porEstrato->clear();
  const int H = estratos.size();
  QVector<double> W(H, 0.0);
  double N = 0;
  for (int k = 0; k < H; ++k) {
    W[k] = (k < areasHa.size() ? areasHa[k] : 0.0) * 10000 / areaParcela;
    N += W[k];
  }
  if (H == 0 || !(N > 0) || !(erro > 0)) return 0;
  // Proportional allocation: the variance of the mean is (1 − f)·Σ W·s² / n, with the finite
  // population factor taken as the stratified error takes it.
  double media = 0, somaVar = 0;
  int medidas = 0;
  for (int k = 0; k < H; ++k) {
    const QVector<double>& v = estratos[k];
    if (v.size() < 2) return 0;
    W[k] /= N;
    double soma = 0;
    for (double y : v) soma += y;
    const double mk = soma / v.size();
    double ss = 0;
    for (double y : v) ss += (y - mk) * (y - mk);
    media += W[k] * mk;
    somaVar += W[k] * ss / (v.size() - 1);
    medidas += v.size();
  }
  if (!(media > 0)) return 0;
  TabelaT tab(prob);
  auto atende = [&](int n) {
    const double q = 1 - n / N;
    const double f = q < 0.98 ? std::max(q, 0.0) : 1.0;
    return tab.t(n - H) * std::sqrt(f * somaVar / n) / media * 100 <= erro + 1e-9;
  };
  // The error falls as n grows.
  const int kMax = 100000;
  const int n = std::max(std::min(primeiroQue(2 * H, kMax + 1, atende), kMax), medidas);
  int total = 0;
  for (int k = 0; k < H; ++k) {
    const int nk =
        std::max({2, static_cast<int>(estratos[k].size()), int(std::ceil(n * W[k] - 1e-9))});
    total += nk;
    if (porEstrato) porEstrato->append(nk);
  }
  return total;
}

}  // namespace Inventario
