/*
 * Derives the path for a signed PDF from its input's name and, if another file already stands
 * there, lets the user replace it, take a numbered name or stop. It only computes and asks;
 * writing is left to the caller, who acts on the returned answer.
 */
#include "mainwindow/signing/SignedOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/MrvdMsg.h"
#include "pdf/PdfSign.h"

namespace SignedOutput {

namespace {
const QString kSuffix = QStringLiteral("_assinado");

// Signatures in a PDF (0 when it cannot be read).
int signatureCount(const QString& path) {
  QFile f(path);
  // Files above the signable limit also count as 0, without being parsed.
  if (!f.open(QIODevice::ReadOnly) || f.size() > PdfSign::kMaxSignableSize) return 0;
  PdfSign::DocumentInfo info;
  return PdfSign::inspectFile(f, &info) ? int(info.signatures.size()) : 0;
}
}  // namespace

QString pathFor(const QString& input) {
  const QFileInfo fi(input);
  const QString base = fi.completeBaseName();
  // "a.b.pdf" has the base "a.b" and gives "a.b_assinado.pdf"; signing that result again yields
  // the same path, so suffixes don't pile up.
  if (base.endsWith(kSuffix, Qt::CaseInsensitive)) return fi.absoluteFilePath();
  return fi.absolutePath() + QLatin1Char('/') + base + kSuffix + QStringLiteral(".pdf");
}

QString firstFreePath(const QString& input) {
  const QFileInfo fi(input);
  const QString folder = fi.absolutePath() + QLatin1Char('/');
  for (qint64 n = 2;; ++n) {
    const QString p = folder + fi.completeBaseName() + QStringLiteral(" (%1)").arg(n) + kSuffix +
                      QStringLiteral(".pdf");
    if (!QFileInfo::exists(p)) return p;
  }
}

Answer askBeforeReplacing(QWidget* parent, const QString& input, const QString& output,
                          QString* other) {
  const QFileInfo out(output);
  // Signing in place skips the question, since output and input are then the same file.
  if (!out.exists() || out == QFileInfo(input)) return Answer::Replace;
  const QString free = firstFreePath(input);
  const QMessageBox::StandardButton b = MrvdMsg::question(
      parent, QStringLiteral("Assinar PDF"),
      QStringLiteral("Já existe «%1» (com %2 assinatura(s)). Sim substitui; Não grava como «%3»; "
                     "Cancelar deixa o PDF sem assinatura.")
          .arg(out.fileName())
          .arg(signatureCount(output))
          .arg(QFileInfo(free).fileName()),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
  if (b == QMessageBox::Yes) return Answer::Replace;
  if (b == QMessageBox::No) {
    // The name already shown in the question is returned, not searched for again.
    if (other) *other = free;
    return Answer::OtherName;
  }
  return Answer::Cancel;
}

}  // namespace SignedOutput
