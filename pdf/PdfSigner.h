#pragma once
// One signer of a PDF that is signed once per signer, in order: the certificate and, for a
// .pfx file, its path and the password asked for this run.
#include <QString>

#include "pdf/PdfSignCrypto.h"

struct PdfSigner {
  QString id;  // a token certificate's identifier, or "pfx" for a .pfx file
  PdfSignCrypto::Certificate certificate;
  QString pfxPath;
  // Asked for this run only; copies share the holder, and every way out wipes it.
  PdfSignCrypto::Secret pfxPassword;
};
