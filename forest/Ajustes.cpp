// Normal-equation solver and the fits of the height, volume, taper, growth and site models.
#include "forest/Ajustes.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "forest/Cubagem.h"
#include "forest/Interno.h"

namespace Inventario {

// Packs the rows into one contiguous row-major array for the pointer overload. The first row sets
// the column count p: a shorter row keeps zeros in its missing columns, and the extra values of a
// longer one are dropped.
bool minimosQuadrados(const QVector<QVector<double>>& x, const QVector<double>& y,
                      QVector<double>& b) {
  const int m = x.size();
  if (m == 0) return false;
  const int p = x.first().size();
  std::vector<double> linhas(static_cast<size_t>(m) * p, 0.0);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < p && j < x[i].size(); ++j) linhas[static_cast<size_t>(i) * p + j] = x[i][j];
  return minimosQuadrados(linhas.data(), m, p, y.constData(), b);
}

// Solves the normal equations XᵀX b = Xᵀy by Gauss-Jordan elimination. `linhas` holds m rows of p
// values one after another and `y` must hold m values. When it returns false, `b` is left
// untouched.
bool minimosQuadrados(const double* linhas, int m, int p, const double* y, QVector<double>& b) {
  if (m == 0) return false;
  if (m < p) return false;
  if (p == 0) {
    b.clear();
    return true;
  }
  std::vector<double> A(static_cast<size_t>(p) * (p + 1), 0.0);
  // Each row has p + 1 entries, the last being its Xᵀy term, so swaps and eliminations carry the
  // right-hand side along.
  auto a = [&](int r, int c) -> double& { return A[static_cast<size_t>(r) * (p + 1) + c]; };
  for (int i = 0; i < m; ++i) {
    const double* r = linhas + static_cast<size_t>(i) * p;
    for (int j = 0; j < p; ++j) {
      const double xj = r[j];
      for (int k = 0; k < p; ++k) a(j, k) += xj * r[k];
      a(j, p) += xj * y[i];
    }
  }
  for (int j = 0; j < p; ++j) {
    int piv = j;
    for (int r = j + 1; r < p; ++r)
      if (std::fabs(a(r, j)) > std::fabs(a(piv, j))) piv = r;
    // A tiny pivot means the columns are linearly dependent, as when all the x values are equal.
    // The negated test also rejects a NaN pivot.
    if (!(std::fabs(a(piv, j)) >= 1e-12)) return false;
    if (piv != j)
      for (int c = 0; c <= p; ++c) std::swap(a(j, c), a(piv, c));
    // Clears the column above the pivot as well as below, which leaves A diagonal and needs no
    // back substitution. Starting at c = j is enough because the pivot row already has zeros
    // before it.
    for (int k = 0; k < p; ++k) {
      if (k == j) continue;
      const double f = a(k, j) / a(j, j);
      for (int c = j; c <= p; ++c) a(k, c) -= f * a(j, c);
    }
  }
  b.resize(p);
  for (int l = 0; l < p; ++l) b[l] = a(l, p) / a(l, l);
  return true;
}

namespace {

struct Qualidade {
  double r2 = 0, syx = 0;
};

// Here p is the number of coefficients, and syx comes out in percent of the observed mean.
// Observed 10, 20, 30 against predicted 11, 19, 30 with p = 2: SSE 2, SST 200, so r2 = 0.99 and
// syx = √2 / 20 × 100 ≈ 7.07.
Qualidade qualidade(const QVector<double>& obs, const QVector<double>& pred, int p) {
  Qualidade q;
  const int m = obs.size();
  double soma = 0;
  for (double v : obs) soma += v;
  const double media = soma / m;
  double sse = 0, sst = 0;
  for (int i = 0; i < m; ++i) {
    sse += (obs[i] - pred[i]) * (obs[i] - pred[i]);
    sst += (obs[i] - media) * (obs[i] - media);
  }
  // Observations that are all equal have no variation to explain and give 0 instead of a division
  // by zero.
  q.r2 = sst > 0 ? 1 - sse / sst : 0.0;
  q.syx = std::sqrt(sse / (m - p)) / media * 100;
  return q;
}

// exp(SSE / (2 (m − p))) of the residuals in log space.
double fatorMeyer(const double* x, int p, const QVector<double>& y, const QVector<double>& b) {
  // Taking exp of a prediction in log space underestimates the mean in real units; this factor, 1
  // or more, makes up for it. An SSE of 0.5 from 27 pairs and 2 coefficients gives exp(0.5 / 50) ≈
  // 1.01.
  double sse = 0;
  for (int i = 0; i < y.size(); ++i) {
    double pred = 0;
    for (int j = 0; j < b.size(); ++j) pred += b[j] * x[static_cast<size_t>(i) * p + j];
    sse += (y[i] - pred) * (y[i] - pred);
  }
  return std::exp(sse / (2.0 * (y.size() - b.size())));
}

double fatorMeyer(const QVector<QVector<double>>& x, const QVector<double>& y,
                  const QVector<double>& b) {
  std::vector<double> linhas;
  for (const auto& r : x) linhas.insert(linhas.end(), r.begin(), r.end());
  // The size of b is taken as the row length, so each row must have exactly as many values as
  // there are coefficients.
  return fatorMeyer(linhas.data(), b.size(), y, b);
}

// Schumacher's 1/I model in log space; `n` receives the kept pairs.
bool ajustarInverso(const Pares& pares, QVector<double>& b, int* n, double* r2) {
  QVector<QVector<double>> x;
  QVector<double> y;
  QSet<qint64> idades;
  for (const auto& pr : pares) {
    if (!(pr.first > 0) || !(pr.second > 0)) continue;
    x.append({1.0, 1.0 / pr.first});
    y.append(std::log(pr.second));
    // Ages are rounded to a tenth of a year only to count the distinct ones: 5.02 and 5.04 count
    // as one, while the fit keeps both as given.
    idades.insert(static_cast<qint64>(std::round(10 * pr.first)));
  }
  // Set before the checks below, so the caller learns the number of pairs even when the fit fails.
  if (n) *n = x.size();
  // With a single age the 1/I column is constant and no slope can be found.
  if (idades.size() < 2) return false;
  if (!minimosQuadrados(x, y, b)) return false;
  if (r2) {
    QVector<double> pred;
    for (const auto& r : x) pred.append(b[0] + b[1] * r[1]);
    *r2 = qualidade(y, pred, 2).r2;
  }
  return true;
}

}  // namespace

// Tries each model type on the same positive pairs and returns one entry per type, in enum order.
// A type that could not be fitted is still in the list, without ok being set.
QVector<AjusteHipso> ajustarHipsometricos(const Pares& paresIn) {
  Pares pares;
  for (const auto& pr : paresIn)
    if (pr.first > 0 && pr.second > 0) pares.append(pr);
  const int m = pares.size();
  QVector<AjusteHipso> out;
  for (int tipo = AjusteHipso::Curtis; tipo <= AjusteHipso::Parabolico; ++tipo) {
    AjusteHipso a;
    a.tipo = tipo;
    a.n = m;
    const int p = tipo == AjusteHipso::Parabolico ? 3 : 2;
    // Asks for two pairs more than coefficients, 4 for a two-coefficient model and 5 for the
    // parabola, so the m − p divisor of syx is at least 2.
    if (m < p + 2) {
      out.append(a);
      continue;
    }
    std::vector<double> x;
    x.reserve(static_cast<size_t>(m) * p);
    QVector<double> y;
    y.reserve(m);
    const bool logH = tipo == AjusteHipso::Curtis || tipo == AjusteHipso::Stoffels;
    for (const auto& pr : pares) {
      const double d = pr.first;
      x.push_back(1.0);
      switch (tipo) {
        case AjusteHipso::Curtis:
          x.push_back(1.0 / d);
          break;
        case AjusteHipso::Henricksen:
        case AjusteHipso::Stoffels:
          x.push_back(std::log(d));
          break;
        default:
          x.push_back(d);
          x.push_back(d * d);
          break;
      }
      // Curtis and Stoffels are fitted to ln h, the others to h itself.
      y.append(logH ? std::log(pr.second) : pr.second);
    }
    QVector<double> b;
    if (!minimosQuadrados(x.data(), m, p, y.constData(), b)) {
      out.append(a);
      continue;
    }
    a.b = b;
    if (logH) a.meyer = fatorMeyer(x.data(), p, y, b);
    a.ok = true;
    // Quality is measured on heights, not on their logs, so that syx can be compared between
    // types. The coefficients and the Meyer factor are filled in before altura is called.
    QVector<double> obs, pred;
    for (const auto& pr : pares) {
      obs.append(pr.second);
      pred.append(a.altura(pr.first));
    }
    const Qualidade q = qualidade(obs, pred, p);
    a.r2 = q.r2;
    a.syx = q.syx;
    out.append(a);
  }
  return out;
}

AjusteHipso melhorHipsometrico(const Pares& pares) {
  AjusteHipso melhor;
  for (const AjusteHipso& a : ajustarHipsometricos(pares)) {
    if (!a.ok) continue;
    // The first usable model is taken whatever its error; after that only a strictly smaller syx
    // replaces it, so a tie keeps the earlier type.
    if (!melhor.ok || a.syx < melhor.syx) melhor = a;
  }
  return melhor;
}

// Fits ln v = b0 + b1 ln dap + b2 ln ht. When no equation can be fitted, the result comes back
// with fatorDeForma true, which callers must check before relying on the coefficients.
EquacaoVolume ajustarSchumacherHall(const QVector<ArvoreCubada>& arvores, bool semCasca) {
  EquacaoVolume e;
  e.nome = QStringLiteral("Schumacher-Hall — cubagem");
  e.fatorDeForma = false;
  if (arvores.isEmpty()) {
    e.fatorDeForma = true;
    return e;
  }
  QVector<QVector<double>> x;
  QVector<double> y, vols, daps, hs;
  for (const ArvoreCubada& a : arvores) {
    const ResultadoCubagem r = cubar(a);
    if (!r.ok) continue;
    const double v = semCasca ? r.vsc : r.vcc;
    // The logarithm needs a positive volume; a tree without one is left out of both the fit and n.
    if (!(v > 0)) continue;
    x.append({1.0, std::log(r.dap), std::log(r.ht)});
    y.append(std::log(v));
    vols.append(v);
    daps.append(r.dap);
    hs.append(r.ht);
  }
  e.n = x.size();
  QVector<double> b;
  // At least 5 trees are needed for the 3 coefficients, which leaves 2 degrees of freedom.
  if (e.n <= 4 || !minimosQuadrados(x, y, b)) {
    e.fatorDeForma = true;
    return e;
  }
  e.b0 = b[0];
  e.b1 = b[1];
  e.b2 = b[2];
  e.meyer = fatorMeyer(x, y, b);
  QVector<double> pred;
  for (int i = 0; i < vols.size(); ++i) pred.append(e.volume(daps[i], hs[i]));
  const Qualidade q = qualidade(vols, pred, 3);
  e.r2 = q.r2;
  e.syx = q.syx;
  return e;
}

// Fits d / dap as a fifth-degree polynomial of the relative height h / ht, pooling the sections of
// all usable trees.
Afilamento ajustarAfilamento(const QVector<ArvoreCubada>& arvores) {
  Afilamento t;
  QVector<QVector<double>> x;
  QVector<double> y;
  for (const ArvoreCubada& a : arvores) {
    const double dap = a.dap();
    if (!(dap > 0) || !(a.ht > 0)) continue;
    for (const Secao& s : a.secoes) {
      if (!(s.med > 0) || !(s.h < a.ht)) continue;
      const double r = s.h / a.ht;
      // A girth becomes a diameter: 62.8 gives about 20.
      const double d = a.circ ? s.med / 3.141592653589793 : s.med;
      x.append({1.0, r, r * r, r * r * r, r * r * r * r, r * r * r * r * r});
      y.append(d / dap);
    }
    // Each tree also adds its tip, diameter 0 at relative height 1, which draws the curve towards
    // zero at the top.
    x.append({1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
    y.append(0.0);
    ++t.n;
  }
  QVector<double> b;
  // The tip rows count among the 12: three trees with three valid sections each give 9 + 3, just
  // enough.
  if (t.n < 3 || x.size() < 12 || !minimosQuadrados(x, y, b)) return t;
  t.b = b;
  t.ok = true;
  QVector<double> pred;
  for (const auto& r : x) {
    double v = 0;
    for (int j = 0; j < 6; ++j) v += b[j] * r[j];
    pred.append(v);
  }
  const Qualidade q = qualidade(y, pred, 6);
  t.r2 = q.r2;
  t.syx = q.syx;
  return t;
}

Crescimento ajustarCrescimento(const Pares& pares) {
  Crescimento c;
  QVector<double> b;
  int n = 0;
  double r2 = 0;
  const bool ok = ajustarInverso(pares, b, &n, &r2);
  c.n = n;
  if (!ok) return c;
  c.b0 = b[0];
  c.b1 = b[1];
  c.r2 = r2;
  // A negative b1 makes the curve rise with age and level off at exp(b0); otherwise it would be
  // flat or fall.
  c.ok = c.b1 < 0;
  if (!c.ok) return c;
  // Two ages always fit a curve exactly, and ages close together put its maximum anywhere
  // (stands 0.3 years apart gave 85 years): the data must span the curve it stands for.
  QVector<double> idades;
  for (const auto& par : pares)
    if (std::isfinite(par.first) && par.first > 0) idades.append(par.first);
  std::sort(idades.begin(), idades.end());
  int distintas = 0;
  for (int k = 0; k < idades.size(); ++k)
    if (k == 0 || idades[k] - idades[k - 1] > 1e-6) ++distintas;
  if (distintas < 3) return c;
  const double menor = idades.first(), maior = idades.last(), faixa = maior - menor;
  const double rotacao = c.idadeTecnica();
  // Ages 3 to 7 span 4 years, so a technical age from 1 to 9 is accepted; further out it would
  // rest on extrapolation.
  c.suficiente = faixa >= 2.0 && rotacao >= menor - faixa / 2 && rotacao <= maior + faixa / 2;
  return c;
}

Sitio ajustarSitio(const Pares& pares) {
  Sitio s;
  QVector<double> b;
  if (!ajustarInverso(pares, b, nullptr, nullptr)) return s;
  s.b0 = b[0];
  s.b1 = b[1];
  // The same inverse-age curve as growth, with the same demand that it rise; the coefficients are
  // filled in even when ok is false.
  s.ok = s.b1 < 0;
  return s;
}

}  // namespace Inventario
