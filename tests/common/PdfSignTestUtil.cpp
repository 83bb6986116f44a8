/*
 * Wraps the product's signing calls for tests, with the fixture password filled in and failures
 * logged instead of returned.
 */
#include "tests/common/PdfSignTestUtil.h"

#include <QtGlobal>

#include "pdf/PdfSignCrypto.h"
#include "tests/common/SigningFixtures.h"

namespace PdfSignTestUtil {

PdfSign::Signer pfxSigner(const QString& pfx) {
  // The path is captured by value, so the signer can outlive the caller's string.
  return [pfx](QIODevice& data, QString* error) {
    return PdfSignCrypto::signWithPfx(pfx, SigningFixtures::pfxPassword(), data, error);
  };
}

QByteArray signedBy(const QString& pfx, const QByteArray& in, const PdfSign::StampInfo& stamp) {
  QByteArray out;
  QString error;
  if (!PdfSign::signBytes(in, stamp, pfxSigner(pfx), &out, &error))
    qWarning("%s", qPrintable(error));
  return out;
}

}  // namespace PdfSignTestUtil
