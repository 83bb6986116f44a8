#include "base/DisplayCheck.h"

#include <cstdlib>
#include <cstring>

namespace DisplayCheck {
namespace {
bool isSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}
}  // namespace

bool displayAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool x11 = !platform || !*platform || std::strncmp(platform, "xcb", 3) == 0;
  if (!x11) return true;
  return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

const char* missingDisplayMessage() {
  return "Marvendo precisa de uma tela gráfica e não encontrou nenhuma. Sem tela, rode: "
         "xvfb-run -a scripts/run";
}

}  // namespace DisplayCheck
