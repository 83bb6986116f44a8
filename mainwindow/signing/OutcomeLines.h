#pragma once
// The success lines of signing and printing, written here alone and only from a measured
// outcome: a signature re-read from the file as written and found whole, a sheet found to
// carry ink. A line that would say "assinado" or "salvo em" of an outcome that was not
// measured is never made.
#include <QString>
#include <QStringList>

#include "pdf/PdfSign.h"

namespace OutcomeLines {

// The newest signature of a file, as read back from the disk.
struct Confirmed {
  bool ok = false;  // it covers the file, its digest and value verify, its chain is whole
  QString why;      // else why not, in the user's words
  PdfSign::DocumentInfo info;
};
Confirmed confirm(const QString& path);

// The batch: the history line, the end box's label of a file and its headline.
// Empty where `c` is not confirmed.
QString batchLogLine(const Confirmed& c, const QString& fileName, const QString& signer,
                     bool withoutPolicy);
QString batchLabel(const Confirmed& c, const QString& fileName, bool cosigned);
// The count is that of the labels batchLabel gave.
QString batchHeadline(const QStringList& confirmedLabels);

// The print dialog's signing: the history line of one signer, and the box's opening with the
// signers whose signatures were confirmed (empty when there are none).
QString printSignedLogLine(const Confirmed& c, const QString& signer, const QString& policyNote);
QString printSignedMessage(const QStringList& confirmedSigners, const QString& fileName);

// The PDF print's history line: empty unless the sheet written was found to carry ink.
// `signedFile`: the file kept is the signed one.
QString printSavedLine(bool sheetInked, const QString& path, bool signedFile, const QString& paper,
                       const QString& scale, const QString& area, bool signingMissing);

}  // namespace OutcomeLines
