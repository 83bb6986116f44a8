#pragma once
// 600,000 points of a synthetic relief (about 300 m), jittered off their 5 m grid so they
// are in general position, at UTM offsets.
#include <QList>
#include <QRandomGenerator>

#include <cmath>

#include "terrain/Terreno.h"

namespace TerrenoSintetico {

constexpr int kLado = 775;

// The relief at grid node (i, j) of the 5 m grid.
inline double relevo(int i, int j) {
  return 600.0 + 150.0 * std::sin(i / 90.0) * std::cos(j / 70.0) + 0.1 * (i + j);
}

inline const QList<Terreno::Ponto3>& pontos() {
  static const QList<Terreno::Ponto3> p = [] {
    QList<Terreno::Ponto3> r;
    QRandomGenerator g(2024);
    for (int i = 0; i < kLado; ++i)
      for (int j = 0; j < kLado; ++j) {
        if (r.size() >= 600000) break;
        const double x = 700000.0 + i * 5.0 + (g.generateDouble() - 0.5) * 2.0;
        const double y = 7400000.0 + j * 5.0 + (g.generateDouble() - 0.5) * 2.0;
        r.append({x, y, relevo(i, j)});
      }
    return r;
  }();
  return p;
}

}  // namespace TerrenoSintetico
