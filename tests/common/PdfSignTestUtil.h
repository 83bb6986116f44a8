#pragma once
// PDF signing with the test certificates of SigningFixtures, for the tests that need a signed
// file or a signer rather than the signing window.
#include <QByteArray>
#include <QString>

#include "pdf/PdfSign.h"

namespace PdfSignTestUtil {

// Signs with a .pfx that SigningFixtures::makeCerts made (password pfxPassword()).
PdfSign::Signer pfxSigner(const QString& pfx);
// `in` signed with `pfx` under `stamp`; empty, with the reason in the test log, when signing
// fails.
QByteArray signedBy(const QString& pfx, const QByteArray& in,
                    const PdfSign::StampInfo& stamp = PdfSign::StampInfo());

}  // namespace PdfSignTestUtil
