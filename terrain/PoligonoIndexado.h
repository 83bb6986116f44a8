#pragma once
// Even-odd containment over a polygon whose edges are listed per horizontal band, so a
// query visits only the edges that can cross its row. A closing repetition of the first
// point is allowed.
#include <QList>
#include <QPointF>
#include <vector>

namespace Terreno {

class PoligonoIndexado {
 public:
  explicit PoligonoIndexado(const QList<QPointF>& pts);
  bool contem(double x, double y) const;

 private:
  QList<QPointF> p_;
  double minY_ = 0, maxY_ = 0, altura_ = 0;
  int bandas_ = 1;
  std::vector<int> inicio_, itens_;
};

}  // namespace Terreno
