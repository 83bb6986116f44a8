/*
 * Builds the corner points of four symbol shapes around the origin, scaled by a size, and turns
 * and moves them to a place on request. A kind passes through one normalising step before it is
 * named or drawn, so a number outside the enum gives the same arrow in both. Placing takes a fresh
 * outline and rewrites its points; nothing is kept between calls.
 */
#include "canvas/Symbols.h"

#include <cmath>

namespace Symbols {
namespace {
Kind known(Kind kind) {
  switch (int(kind)) {
    case SetaDupla:
    case Triangulo:
    case Circulo:
      return kind;
    default:
      return Seta;
  }
}
}  // namespace

QString name(Kind kind) {
  switch (known(kind)) {
    case SetaDupla:
      return QStringLiteral("Seta dupla");
    case Triangulo:
      return QStringLiteral("Triângulo");
    case Circulo:
      return QStringLiteral("Círculo");
    default:
      return QStringLiteral("Seta");
  }
}

QList<QPointF> outline(Kind kind, double size) {
  // NaN fails the comparison too and becomes the smallest size.
  const double s = (size >= 0.000001) ? size : 0.000001;
  QList<QPointF> p;
  switch (known(kind)) {
    case SetaDupla:
      p = {{0, -0.5 * s},         {0.25 * s, -0.1 * s}, {0.09 * s, -0.1 * s}, {0.09 * s, 0.1 * s},
           {0.25 * s, 0.1 * s},   {0, 0.5 * s},         {-0.25 * s, 0.1 * s}, {-0.09 * s, 0.1 * s},
           {-0.09 * s, -0.1 * s}, {-0.25 * s, -0.1 * s}};
      break;
    case Triangulo: {
      // Radius of the circle through the corners of an equilateral triangle of side s: for s = 3
      // it is about 1.732.
      const double r = s / std::sqrt(3.0);
      for (double deg : {90.0, 210.0, 330.0}) {
        const double a = deg * M_PI / 180.0;
        p.append(QPointF(r * std::cos(a), r * std::sin(a)));
      }
      break;
    }
    case Circulo:
      p.reserve(48);
      for (int i = 0; i < 48; ++i) {
        const double a = 2.0 * M_PI * i / 48.0;
        p.append(QPointF(0.5 * s * std::cos(a), 0.5 * s * std::sin(a)));
      }
      break;
    default:
      p = {{-0.09 * s, -0.5 * s}, {0.09 * s, -0.5 * s}, {0.09 * s, 0.1 * s}, {0.25 * s, 0.1 * s},
           {0, 0.5 * s},          {-0.25 * s, 0.1 * s}, {-0.09 * s, 0.1 * s}};
      break;
  }
  return p;
}

QList<QPointF> place(Kind kind, const QPointF& position, double size, double angleDegrees) {
  const double t = angleDegrees * M_PI / 180.0;
  const double c = std::cos(t), sn = std::sin(t);
  QList<QPointF> out = outline(kind, size);
  for (QPointF& q : out) {
    const double x = q.x(), y = q.y();
    // Clockwise with y up: at 90 degrees c is 0 and sn is 1, so the tip (0, 0.5) goes to (0.5, 0).
    q = QPointF(position.x() + x * c + y * sn, position.y() - x * sn + y * c);
  }
  return out;
}

}  // namespace Symbols
