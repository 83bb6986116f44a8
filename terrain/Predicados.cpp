/*
 * Finds the signs of the orientation and in-circle determinants. Each predicate first works in
 * plain doubles and returns if the result exceeds a rounding-error bound; otherwise it repeats the
 * calculation from the raw coordinates as expansions, which carry the rounding errors along, and
 * reads the sign with sinal. Clear cases thus stay cheap and allocate nothing. Exactness assumes
 * round-to-nearest IEEE arithmetic without overflow or underflow, and is lost under compiler
 * options that reorder floating-point operations.
 */
#include "terrain/Predicados.h"

#include <cmath>
#include <vector>

namespace Terreno::Predicados {
namespace {

constexpr double kEps = 1.1102230246251565e-16;  // 2^-53

// A nonoverlapping expansion: components in increasing magnitude, their exact sum the value.
using Expansao = std::vector<double>;

// s is the rounded sum and e exactly what the rounding lost, whichever operand is larger. With a =
// 1 and b = 2^-60, s is 1 and e is 2^-60.
inline void somaExata(double a, double b, double& s, double& e) {
  s = a + b;
  const double bv = s - a;
  const double av = s - bv;
  e = (a - av) + (b - bv);
}

// Adds one double to an expansion (Shewchuk's grow-expansion, zeros dropped).
Expansao cresce(const Expansao& e, double b) {
  Expansao h;
  h.reserve(e.size() + 1);
  double q = b;
  for (double c : e) {
    double s, err;
    somaExata(q, c, s, err);
    if (err != 0) h.push_back(err);
    q = s;
  }
  if (q != 0 || h.empty()) h.push_back(q);
  return h;
}

Expansao soma(const Expansao& a, const Expansao& b) {
  Expansao r = a;
  for (double c : b) r = cresce(r, c);
  return r;
}

Expansao negativa(Expansao a) {
  for (double& c : a) c = -c;
  return a;
}

Expansao diferenca(double a, double b) {
  double s, e;
  somaExata(a, -b, s, e);
  Expansao r;
  // The error goes first because components must be in increasing magnitude.
  if (e != 0) r.push_back(e);
  r.push_back(s);
  return r;
}

Expansao produto(const Expansao& a, const Expansao& b) {
  Expansao r{0.0};
  for (double x : a)
    for (double y : b) {
      const double p = x * y;
      // fma rounds only once, so it yields the exact error of p.
      const double err = std::fma(x, y, -p);
      if (err != 0) r = cresce(r, err);
      r = cresce(r, p);
    }
  return r;
}

int sinal(const Expansao& e) {
  // The last nonzero component outweighs all those before it, so it alone decides the sign.
  for (auto it = e.rbegin(); it != e.rend(); ++it)
    if (*it != 0) return *it > 0 ? 1 : -1;
  return 0;
}

}  // namespace

// For (0,0), (1,0), (0,1), counter-clockwise with y up, l is 0 and r is 1, so the result is -1.
int orientacao(double px, double py, double qx, double qy, double rx, double ry) {
  const double l = (qy - py) * (rx - qx);
  const double r = (qx - px) * (ry - qy);
  const double det = l - r;
  const double limite = (3.0 + 16.0 * kEps) * kEps * (std::fabs(l) + std::fabs(r));
  if (det > limite) return 1;
  if (-det > limite) return -1;
  const Expansao v = soma(produto(diferenca(qy, py), diferenca(rx, qx)),
                          negativa(produto(diferenca(qx, px), diferenca(ry, qy))));
  return sinal(v);
}

// If orientacao of the first three points is positive, -1 means that p1 lies inside their circle,
// 1 outside and 0 on it. For (0,0), (0,1), (1,0) and p1 at (0.5,0.5), v is -0.5 and the result -1.
int noCirculo(double p0x, double p0y, double prx, double pry, double plx, double ply, double p1x,
              double p1y) {
  const double dx = p0x - p1x, dy = p0y - p1y;
  const double ex = prx - p1x, ey = pry - p1y;
  const double fx = plx - p1x, fy = ply - p1y;
  const double ap = dx * dx + dy * dy;
  const double bp = ex * ex + ey * ey;
  const double cp = fx * fx + fy * fy;
  const double v = dx * (ey * cp - bp * fy) - dy * (ex * cp - bp * fx) + ap * (ex * fy - ey * fx);
  const double perm = std::fabs(dx) * (std::fabs(ey) * cp + bp * std::fabs(fy)) +
                      std::fabs(dy) * (std::fabs(ex) * cp + bp * std::fabs(fx)) +
                      ap * (std::fabs(ex * fy) + std::fabs(ey * fx));
  // Generous bound: about twice the classic one for this operation count.
  const double limite = 24.0 * kEps * perm;
  if (v > limite) return 1;
  if (-v > limite) return -1;
  const Expansao Dx = diferenca(p0x, p1x), Dy = diferenca(p0y, p1y);
  const Expansao Ex = diferenca(prx, p1x), Ey = diferenca(pry, p1y);
  const Expansao Fx = diferenca(plx, p1x), Fy = diferenca(ply, p1y);
  const Expansao A = soma(produto(Dx, Dx), produto(Dy, Dy));
  const Expansao B = soma(produto(Ex, Ex), produto(Ey, Ey));
  const Expansao C = soma(produto(Fx, Fx), produto(Fy, Fy));
  const Expansao t1 = produto(Dx, soma(produto(Ey, C), negativa(produto(B, Fy))));
  const Expansao t2 = produto(Dy, soma(produto(Ex, C), negativa(produto(B, Fx))));
  const Expansao t3 = produto(A, soma(produto(Ex, Fy), negativa(produto(Ey, Fx))));
  return sinal(soma(soma(t1, negativa(t2)), t3));
}

}  // namespace Terreno::Predicados
