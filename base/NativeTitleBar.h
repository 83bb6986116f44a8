#pragma once
// Colours the native (system-drawn) title bar of a window after the theme. Only Windows draws
// such bars in application colours (desktop window manager attributes); elsewhere this is a
// no-op that returns false, so callers stay the same on every platform.
#include <QColor>

class QWidget;

namespace NativeTitleBar {
// `caption` and `captionText` are the bar and title colours of the theme. Returns whether the
// platform accepted the colours (never reported as an error: the bar keeps the system look).
bool apply(QWidget* window, bool dark, const QColor& caption, const QColor& captionText);
}  // namespace NativeTitleBar
