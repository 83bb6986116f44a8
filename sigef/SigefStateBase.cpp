#include "sigef/SigefStateBase.h"

namespace SigefStateBase {
namespace {
std::function<void(const Progress&)>& listenerSlot() {
  static std::function<void(const Progress&)> listener;
  return listener;
}
}  // namespace

void setListener(std::function<void(const Progress&)> listener) {
  listenerSlot() = std::move(listener);
}

void report(const Progress& progress) {
  if (const auto& l = listenerSlot()) l(progress);
}

}  // namespace SigefStateBase
