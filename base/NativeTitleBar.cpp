/*
 * Passes the theme's dark flag and two colours to the Windows desktop window manager, then forces
 * a visible window to redraw its frame. The returned result reflects only the first attribute
 * call. On other platforms the same function ignores its arguments and returns false.
 */
#include "base/NativeTitleBar.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <dwmapi.h>
#include <windows.h>
#ifdef _MSC_VER
#pragma comment(lib, "dwmapi.lib")
#endif
#endif

namespace NativeTitleBar {

#ifdef Q_OS_WIN
namespace {
// Windows expects red in the lowest byte, the reverse of the usual RGB order: red 255, green 128,
// blue 0 gives 0x000080FF.
DWORD colorRef(const QColor& c) {
  return DWORD(c.red()) | (DWORD(c.green()) << 8) | (DWORD(c.blue()) << 16);
}
}  // namespace

bool apply(QWidget* window, bool dark, const QColor& caption, const QColor& captionText) {
  if (!window) return false;
  // `winId()` creates the native window if the widget has none yet, so this also works before the
  // first show.
  HWND hwnd = reinterpret_cast<HWND>(window->winId());
  const DWORD on = dark ? 1 : 0;
  const DWORD cap = colorRef(caption), text = colorRef(captionText);
  // Results unchecked: an older Windows lacks some attributes and keeps its own look.
  const HRESULT r = DwmSetWindowAttribute(hwnd, 20, &on, sizeof on);
  DwmSetWindowAttribute(hwnd, 35, &cap, sizeof cap);
  DwmSetWindowAttribute(hwnd, 36, &text, sizeof text);
  DwmSetWindowAttribute(hwnd, 19, &on, sizeof on);
  // A hidden window has no bar on screen to refresh; the attributes are already set.
  if (!IsWindowVisible(hwnd)) return SUCCEEDED(r);
  // The flags keep size, position, stacking and activation, so the zeros are ignored and only the
  // frame is recalculated.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Repaint the bar now, ending in the window's real active state.
  const bool active = GetActiveWindow() == hwnd;
  // The opposite state goes first so that the second message is a real change of state.
  SendMessageW(hwnd, WM_NCACTIVATE, active ? 0 : 1, 0);
  SendMessageW(hwnd, WM_NCACTIVATE, active ? 1 : 0, 0);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
  return SUCCEEDED(r);
}
#else
bool apply(QWidget* window, bool dark, const QColor& caption, const QColor& captionText) {
  Q_UNUSED(window);
  Q_UNUSED(dark);
  Q_UNUSED(caption);
  Q_UNUSED(captionText);
  return false;
}
#endif

}  // namespace NativeTitleBar
