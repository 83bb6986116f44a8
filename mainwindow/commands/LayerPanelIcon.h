#pragma once
// The line icons of the layers panel (header buttons, row buttons, the filter's magnifier),
// drawn on a 32 x 32 box in one colour: "plus", "pencil", "trash", "search", "dots",
// "eye", "eyeoff", "lock", "unlock"; any other word gives a transparent icon.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

QPixmap layerPanelPixmap(const QString& kind, const QColor& color);
QIcon layerPanelIcon(const QString& kind, const QColor& color);
