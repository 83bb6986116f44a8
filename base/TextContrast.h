#pragma once
// Text colours that can be read on their background: the contrast of two colours as the
// accessibility guidelines measure it, and for a hint colour the nearest colour of the same
// hue that reaches 4.5:1 on the background it is painted on.
#include <QColor>
#include <QString>

namespace TextContrast {

// (L1 + 0.05) / (L2 + 0.05) of the relative luminances, the lighter first: 1 to 21.
double ratio(const QColor& a, const QColor& b);
// `wanted` itself when it reaches `minimum` on `background`; else the colour of its hue and
// saturation whose lightness is nearest to it among those that reach it (darker on a light
// background, lighter on a dark one).
QColor legible(const QColor& wanted, const QColor& background, double minimum = 4.5);

// A hint or notice colour of a dialog of the theme, moved as little as needed to reach 4.5:1
// on every background the theme paints under dialog texts (the darkest of the classic
// theme, #c3c3c3, and the lightest of the dark one, #34393e): the name to put in a style.
QString hint(const QColor& wanted, bool dark);
// "color:<hint>;" in the theme in force (MrvdMsg::darkTheme), for a label's style.
QString hintStyle(const char* wanted);
// The hint colour in the theme in force, for a table cell's text or a rich text's span.
QColor hintColour(const char* wanted);
QString hintName(const char* wanted);

}  // namespace TextContrast
