#include "gis/WinTrust.h"

namespace WinTrust {

Result verifyFile(const QString&) {
  // No signature service here: never valid, status -1, no signer.
  return Result{};
}

}  // namespace WinTrust
