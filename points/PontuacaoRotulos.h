#pragma once
// The pieces of the minimap's label placement that do not depend on how the other boxes,
// edges and points are found: the outward side of a vertex, a candidate box with its own
// score, the edge test and the jitter. Shared by the placement and by the plain scan the
// tests compare it with, so that both sum the same terms.
#include <QList>
#include <QPointF>
#include <QRectF>

#include <cstdint>

namespace PontuacaoRotulos {

// The eight directions as unit steps in world axes, code order.
inline constexpr int kDirs[8][2] = {{-1, 1}, {0, 1},   {1, 1},  {-1, 0},
                                    {1, 0},  {-1, -1}, {0, -1}, {1, -1}};

struct Caixa {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double area() const { return (x1 - x0) * (y1 - y0); }
};

// The side facing away from the polyline at vertex `indice`.
QPointF direcaoExterna(const QList<QPointF>& vertices, bool fechada, int indice,
                       double alturaTexto);
// Candidate (ring r, code i) for a label of `caracteres` characters at `v`; `afastamento`
// receives its extra distance.
Caixa candidata(const QPointF& v, int caracteres, double h, double g, int r, int i,
                double* afastamento);
// Its score without the other boxes, edges and points, jitter included.
double notaPropria(const QPointF& externa, int r, int i, double jitter);
// Closed-rectangle touch of the segment a-b (parametric clip).
bool segmentoToca(const QPointF& a, const QPointF& b, const Caixa& c);
// Positive-size overlap area, 0 otherwise.
double sobreposicao(const Caixa& a, const Caixa& b);
// The named vertex grown by g overlaps the box strictly.
bool pontoToca(const QPointF& p, double g, const Caixa& c);
bool dentro(const QList<QPointF>& anel, const QPointF& p);

class Jitter {
 public:
  explicit Jitter(int arranjo)
      : s(std::uint32_t(arranjo) * 16777619u ^ 2166136261u), ativo(arranjo >= 1) {}
  double proximo() {
    if (!ativo) return 0;
    s = s * 1664525u + 1013904223u;
    return double(s >> 8) / 16777216.0 * 2.2;
  }

 private:
  std::uint32_t s;
  bool ativo;
};

}  // namespace PontuacaoRotulos
