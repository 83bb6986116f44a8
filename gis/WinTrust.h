#pragma once
// The signature check of outside programs. This platform has no Authenticode trust service:
// every file answers "not verified", so each converter goes through the user's approval.
#include <QString>

namespace WinTrust {

struct Result {
  bool valid = false;
  QString signer;      // display name of the signing certificate; empty unless valid
  qint32 status = -1;  // the trust service's result code, 0 when valid
};

Result verifyFile(const QString& path);

}  // namespace WinTrust
