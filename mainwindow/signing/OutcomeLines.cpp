/*
 * Reads a signed PDF back from disk and builds the texts that report the result. confirm() yields
 * the verdict, and the functions that take it return an empty string unless it is ok. The headline
 * and the message box work on lists instead, so their callers must put in only what was confirmed.
 */
#include "mainwindow/signing/OutcomeLines.h"
#include "base/WriteCause.h"

#include <QFile>

namespace OutcomeLines {

// Opening, parsing and finding a signature must each succeed before the signature itself is
// judged; the first failure fills `why` and returns with `ok` still false.
Confirmed confirm(const QString& path) {
  Confirmed c;
  QFile f(path);
  QString cause;
  if (!WriteCause::openForReading(f, &cause)) {
    c.why = QStringLiteral("o PDF assinado não pôde ser relido: ") + cause;
    return c;
  }
  QString error;
  if (!PdfSign::inspectFile(f, &c.info, &error)) {
    c.why = QStringLiteral("o PDF assinado não pôde ser relido: ") + error;
    return c;
  }
  if (c.info.signatures.isEmpty()) {
    c.why = QStringLiteral("o PDF relido não tem assinatura");
    return c;
  }
  // Only the last signature is judged, so a damaged earlier one does not change this verdict.
  const PdfSign::SignatureInfo& s = c.info.signatures.last();
  // Coverage is tested first: a signature with a sound digest that stops short of the file's end
  // is still refused.
  if (!s.coversFile)
    c.why = QStringLiteral("a assinatura nova não cobre o arquivo até o fim");
  else if (!s.verifiable || !s.intact)
    c.why = QStringLiteral("a assinatura nova não confere com o conteúdo do PDF");
  else if (!s.chainProblem.isEmpty())
    c.why = s.chainProblem;
  // Deriving `ok` from `why` keeps the two from disagreeing; a new check needs only to set `why`.
  c.ok = c.why.isEmpty();
  return c;
}

QString batchLogLine(const Confirmed& c, const QString& fileName, const QString& signer,
                     bool withoutPolicy) {
  if (!c.ok) return QString();
  return QStringLiteral("Assinar PDF — ") + fileName + QStringLiteral(" assinado") +
         (signer.isEmpty() ? QString() : QStringLiteral(" por ") + signer) +
         (withoutPolicy ? QStringLiteral(" (sem política de assinatura)") : QString());
}

QString batchLabel(const Confirmed& c, const QString& fileName, bool cosigned) {
  if (!c.ok) return QString();
  return fileName + (cosigned ? QStringLiteral(" (coassinado)") : QString());
}

QString batchHeadline(const QStringList& confirmedLabels) {
  const int count = int(confirmedLabels.size());
  return count == 0   ? QStringLiteral("Nenhum PDF foi assinado.")
         : count == 1 ? QStringLiteral("1 PDF assinado")
                      : QStringLiteral("%1 PDFs assinados").arg(count);
}

QString printSignedLogLine(const Confirmed& c, const QString& signer, const QString& policyNote) {
  if (!c.ok) return QString();
  return QStringLiteral("Imprimir PDF — assinado digitalmente por ") + signer + policyNote +
         QLatin1Char('.');
}

QString printSignedMessage(const QStringList& confirmedSigners, const QString& fileName) {
  if (confirmedSigners.isEmpty()) return QString();
  // The first bullet comes from the opening text and the join adds the others: two names give two
  // bulleted lines, then a blank line and the file name.
  return QStringLiteral("PDF assinado digitalmente por:\n\n• ") +
         confirmedSigners.join(QStringLiteral("\n• ")) + QStringLiteral("\n\n") + fileName;
}

QString printSavedLine(bool sheetInked, const QString& path, bool signedFile, const QString& paper,
                       const QString& scale, const QString& area, bool signingMissing) {
  if (!sheetInked) return QString();
  // One arg() call fills the four places together, so a path containing "%2" is not taken for a
  // placeholder.
  return (signedFile ? QStringLiteral("Imprimir PDF — assinado salvo em %1 (papel %2, %3, %4)")
                     : QStringLiteral("Imprimir PDF — salvo em %1 (papel %2, %3, %4)"))
             .arg(path, paper, scale, area) +
         (signingMissing ? QStringLiteral(", mas NÃO foi assinado") : QString());
}

}  // namespace OutcomeLines
