#pragma once
// Icons asked for by name and painted in a colour. Until the procedural icon set exists
// every name gives a transparent 40 x 40 icon, so menus, bars and title bars keep their
// sizes.
#include <QColor>
#include <QIcon>
#include <QString>

QIcon icon(const QString& name, QColor color);

// The coloured (true) or monochrome icon style; the appearance settings set it.
extern bool gIconColors;
