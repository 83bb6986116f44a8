#pragma once
// A property surveyed on a slope in zone 23S: a 12-vertex perimeter drawn clockwise from its
// northern vertex among 300 surveyed points with heights. Four vertices are surveyed
// landmarks of their own (M01 to M04, with heights and sigmas); the fifth has only a surveyed
// point 5.24 m away (P51); the other seven have no surveyed point within 6 m. Built the
// same on every run, so Python oracles and the window see one drawing.
#include <QPointF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/CadCanvas.h"

namespace SlopeSurvey {

inline constexpr int kZone = 23;
inline constexpr double kE = 330000.0, kN = 7390000.0;

// Height of the ground at a point: a plane rising to the north-east.
inline double ground(double x, double y) {
  return 780.0 + 0.06 * (x - kE) + 0.035 * (y - kN);
}

// The twelve vertices, clockwise from the northernmost, to the millimetre.
inline std::vector<QPointF> vertices() {
  const double radii[12] = {140, 125, 150, 118, 135, 128, 145, 120, 132, 126, 138, 122};
  std::vector<QPointF> v;
  for (int i = 0; i < 12; ++i) {
    const double a = (90.0 - 30.0 * i + (i % 3) * 4.0) * M_PI / 180.0;
    v.emplace_back(std::round((kE + radii[i] * std::cos(a)) * 1000) / 1000,
                   std::round((kN + radii[i] * std::sin(a)) * 1000) / 1000);
  }
  return v;
}

// The closed polyline, clockwise or (reversed) counter-clockwise, first vertex repeated.
inline std::vector<QPointF> ring(bool counterClockwise = false) {
  std::vector<QPointF> r = vertices();
  if (counterClockwise) std::reverse(r.begin() + 1, r.end());
  r.push_back(r.front());
  return r;
}

inline CadCanvas::SurveyPoint point(const QString& name, double x, double y, double z, double s,
                                    const QString& layer) {
  CadCanvas::SurveyPoint p;
  p.name = name;
  p.x = x;
  p.y = y;
  p.elevation = z;
  p.sigmaX = p.sigmaY = s;
  p.sigmaZ = 2 * s;
  p.layer = layer;
  return p;
}

// Where P51 stands: 5.24 m east-north-east of the fifth vertex.
inline QPointF p51() {
  const QPointF v = vertices()[4];
  return QPointF(v.x() + 5.24 * std::cos(0.4), v.y() + 5.24 * std::sin(0.4));
}

// The surveyed points on "Pontos_Importados": P1 to P300 on a jittered grid (none within
// 7 m of a vertex, P51 excepted), and the landmarks M01 to M04 on the first four vertices.
inline std::vector<CadCanvas::SurveyPoint> surveyed() {
  const std::vector<QPointF> v = vertices();
  const QString layer = QStringLiteral("Pontos_Importados");
  std::vector<CadCanvas::SurveyPoint> out;
  unsigned seed = 12345u;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) & 0xffff) / 65535.0;
  };
  int n = 0;
  for (int gy = 0; n < 300 && gy < 40; ++gy)
    for (int gx = 0; n < 300 && gx < 20; ++gx) {
      const double x = kE - 190 + gx * 20 + next() * 8, y = kN - 175 + gy * 18 + next() * 8;
      bool clear = true;
      for (const QPointF& q : v) clear = clear && std::hypot(q.x() - x, q.y() - y) > 7.0;
      if (!clear) continue;
      ++n;
      QPointF at(x, y);
      if (n == 51) at = p51();
      const double z = std::round((ground(at.x(), at.y()) + (next() - 0.5) * 0.02) * 1000) / 1000;
      out.push_back(point(QStringLiteral("P%1").arg(n), std::round(at.x() * 1000) / 1000,
                          std::round(at.y() * 1000) / 1000, z, 0.004 + 0.001 * (n % 5), layer));
    }
  for (int i = 0; i < 4; ++i)
    out.push_back(point(QStringLiteral("M%1").arg(i + 1, 2, 10, QLatin1Char('0')), v[i].x(),
                        v[i].y(), std::round(ground(v[i].x(), v[i].y()) * 1000) / 1000,
                        0.008 + 0.001 * i, layer));
  return out;
}

// What PA leaves on the vertices with the site's codes ABCD-V-0101 on: height 0, no sigmas.
inline std::vector<CadCanvas::SurveyPoint> numbered() {
  std::vector<CadCanvas::SurveyPoint> out;
  const std::vector<QPointF> v = vertices();
  for (int i = 0; i < 12; ++i)
    out.push_back(point(QStringLiteral("ABCD-V-%1").arg(101 + i, 4, 10, QLatin1Char('0')),
                        v[std::size_t(i)].x(), v[std::size_t(i)].y(), 0, 0,
                        QStringLiteral("Pontuacao_SIGEF")));
  return out;
}

}  // namespace SlopeSurvey
