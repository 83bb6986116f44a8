#pragma once
// 600,000 points of a synthetic relief (about 300 m), jittered off their 5 m grid so they
// are in general position, at UTM offsets.
#include <QList>
#include <QRandomGenerator>

#include <cmath>

#include "terrain/Terreno.h"

namespace TerrenoSintetico {

inline const QList<Terreno::Ponto3>& pontos() {
  static const QList<Terreno::Ponto3> p = [] {
    QList<Terreno::Ponto3> r;
    QRandomGenerator g(2024);
    const int lado = 775;
    for (int i = 0; i < lado; ++i)
      for (int j = 0; j < lado; ++j) {
        if (r.size() >= 600000) break;
        const double x = 700000.0 + i * 5.0 + (g.generateDouble() - 0.5) * 2.0;
        const double y = 7400000.0 + j * 5.0 + (g.generateDouble() - 0.5) * 2.0;
        const double z = 600.0 + 150.0 * std::sin(i / 90.0) * std::cos(j / 70.0) + 0.1 * (i + j);
        r.append({x, y, z});
      }
    return r;
  }();
  return p;
}

}  // namespace TerrenoSintetico
