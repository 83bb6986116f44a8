#pragma once
// Map symbols a user drops on a drawing (arrow, double arrow, triangle, circle),
// as closed outlines in world metres; the insert-symbol command stores the placed
// outline as a solid filled area.
#include <QList>
#include <QPointF>
#include <QString>

namespace Symbols {

enum Kind : int { Seta = 0, SetaDupla = 1, Triangulo = 2, Circulo = 3 };

// Display name; an unknown value is the arrow.
QString name(Kind kind);
// Outline around the origin, "up" along +y; the closing edge is implied. Sizes below
// 0.000001 are taken as 0.000001.
QList<QPointF> outline(Kind kind, double size);
// The outline turned clockwise by `angleDegrees` (an azimuth) and moved to `position`.
QList<QPointF> place(Kind kind, const QPointF& position, double size, double angleDegrees);

}  // namespace Symbols
