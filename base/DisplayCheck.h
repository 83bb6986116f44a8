#pragma once
// Whether the program can reach a graphical display, decided from the environment alone,
// before any Qt object exists (Qt would abort without one).
namespace DisplayCheck {

// False when the platform is X11 (unset or "xcb") and neither DISPLAY nor
// WAYLAND_DISPLAY names a display.
bool displayAvailable();
// The sentence printed when there is none.
const char* missingDisplayMessage();

}  // namespace DisplayCheck
