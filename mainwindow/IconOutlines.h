#pragma once
// The outline drawings of the procedural icons, in the caller's colour, laid out in the
// 40 x 40 icon box. The painter comes with the standard icon pen and no brush.
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace IconOutlines {
// Draws the outline of the name; false (nothing drawn) for a name without one.
bool draw(QPainter& p, const QString& name, const QColor& color);
// Every name with an outline drawing, in no particular order.
QStringList names();
// The closed path of straight segments through the points (pages, brooms, symbols).
QPainterPath closedPath(std::initializer_list<QPointF> pts);
}  // namespace IconOutlines
