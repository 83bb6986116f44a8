#pragma once
// The compact colour picker shown wherever objects or layers get a colour: white/black, a
// palette of 60 hues and shades, nine index colours, the recent colours, and the dialogs of
// the 255 index colours and of the system. It only reports the choice to a callback.
#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

// White on the screen, black on paper.
extern const QColor kWhiteBlackColor;

using ColorPickCallback = std::function<void(const QColor& color, const QString& name)>;

// A new menu (parent `parent`, not shown) reporting the chosen colour and its name to `pick`.
// `current` starts the system colour dialog. An empty callback makes entries report nothing.
QMenu* buildColorPickerMenu(QWidget* parent, const QColor& current, const QList<QColor>& recent,
                            ColorPickCallback pick);
// The picker's colour of an index 1-255: the standard colours for 1-9, a hue/shade formula above.
QColor aciColor(int index);
// "Branco/Preto" for opaque #ffffff and #d7dde5, else #RRGGBB (#000000 for an invalid colour).
QString colorDisplayName(const QColor& color);
// The modal dialog of the 255 index colours over the drawing: the index chosen, or -1.
int chooseAciColor(QWidget* parent);
