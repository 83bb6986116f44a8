/*
 * Answers point-in-polygon queries by splitting the polygon's height into as many equal bands as
 * it has points. The constructor lists every edge in each band it touches, and contem then tests
 * only the edges of the band holding y. The list of band b runs in itens_ from inicio_[b] up to,
 * but not including, inicio_[b + 1].
 */
#include "terrain/PoligonoIndexado.h"

#include <algorithm>
#include <cmath>

namespace Terreno {

PoligonoIndexado::PoligonoIndexado(const QList<QPointF>& pts) : p_(pts) {
  if (p_.isEmpty()) {
    inicio_ = {0, 0};
    return;
  }

  const int n = static_cast<int>(p_.size());
  minY_ = maxY_ = p_[0].y();
  for (const QPointF& q : p_) {
    minY_ = std::min(minY_, q.y());
    maxY_ = std::max(maxY_, q.y());
  }
  bandas_ = std::max(1, n);
  altura_ = (maxY_ - minY_) / bandas_;
  // A flat polygon has no height to divide, so it gets a single band.
  if (!(altura_ > 0)) bandas_ = 1;
  std::vector<int> conta(bandas_ + 1, 0);
  auto faixa = [&](double y) {
    if (bandas_ == 1) return 0;
    const long long b = static_cast<long long>(std::floor((y - minY_) / altura_));
    return static_cast<int>(std::clamp<long long>(b, 0, bandas_ - 1));
  };
  // The first pass counts edges per band; the second turns the counts into offsets and fills the
  // lists.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int> pos;
    if (pass == 1) {
      for (int b = 0; b < bandas_; ++b) conta[b + 1] += conta[b];
      inicio_ = conta;
      itens_.assign(conta[bandas_], 0);
      pos.assign(conta.begin(), conta.end() - 1);
    }
    for (int i = 0, j = n - 1; i < n; j = i++) {
      const int b0 = faixa(std::min(p_[i].y(), p_[j].y()));
      const int b1 = faixa(std::max(p_[i].y(), p_[j].y()));
      for (int b = b0; b <= b1; ++b) {
        if (pass == 0)
          ++conta[b + 1];
        else
          itens_[pos[b]++] = j;
      }
    }
  }
}

bool PoligonoIndexado::contem(double x, double y) const {
  if (p_.isEmpty()) return false;
  if (y < minY_ || y > maxY_) return false;
  int b = 0;
  if (bandas_ > 1)
    b = static_cast<int>(std::clamp<long long>(
        static_cast<long long>(std::floor((y - minY_) / altura_)), 0, bandas_ - 1));
  const int n = static_cast<int>(p_.size());
  bool dentro = false;
  for (int k = inicio_[b]; k < inicio_[b + 1]; ++k) {
    const int j = itens_[k];
    const int i = (j + 1) % n;
    const QPointF& a = p_[i];
    const QPointF& c = p_[j];
    // Horizontal edges fail the first condition, so the division never has a zero divisor.
    if ((a.y() > y) != (c.y() > y) && x < (c.x() - a.x()) * (y - a.y()) / (c.y() - a.y()) + a.x())
      dentro = !dentro;
  }
  return dentro;
}

}  // namespace Terreno
