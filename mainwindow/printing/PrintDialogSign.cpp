// Signing the printed PDF: once per signer, in order, each signature a further incremental
// update of one "_assinado" file, and one message saying who signed and who did not.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "base/CrashLog.h"
#include "base/MrvdMsg.h"
#include "mainwindow/printing/PrintDialog.h"
#include "mainwindow/signing/CertificateChoice.h"
#include "mainwindow/signing/OutcomeLines.h"
#include "mainwindow/signing/SignaturePlacement.h"
#include "mainwindow/signing/SignedOutput.h"

namespace {
const QString kTitle = QStringLiteral("Assinar PDF");
const QString kCancelled =
    QStringLiteral("Imprimir PDF — assinatura cancelada (o PDF ficou salvo sem assinatura)");

// Keeps the name half of the split common name and drops the document half; the lines about
// certificates refused for their validity are built from it.
QString holderName(const PdfSignCrypto::Certificate& c) {
  QString name, document;
  PdfSign::splitIcpCommonName(c.commonName, &name, &document);
  return name;
}
}  // namespace

// Returns the path of the file that stays on disk: `pdfPath` when the user cancels or nobody
// signs, the signed output once at least one signature is confirmed. Refused signers are sorted
// out first, then every question is asked, and the signing loop runs last, so a cancel at any
// question leaves the printed PDF as it was.
QString PrintDialog::signPdf(QWidget* parent, const QString& pdfPath, QList<Signer> signers,
                             bool visibleStamps, bool useSavedPositions,
                             const QSizeF& pageSizePoints, const QPixmap& sheetPicture,
                             bool* signedAny) {
  // Cleared before anything else, so each early return below already reports "not signed".
  if (signedAny) *signedAny = false;
  // Every way out leaves every password of the list overwritten (the copies share them).
  struct WipeAll {
    // Bound to `signers`, the full list, and not to `use`: entries refused for their validity hold
    // passwords too.
    QList<Signer>& list;
    ~WipeAll() {
      for (Signer& s : list) s.pfxPassword.wipe();
    }
  } wipeAll{signers};

  // Gathers refusals from here and failures from the signing loop; both end in the same closing
  // message. `use` keeps the order of `signers`, which is the signing order.
  QStringList problems;
  QList<Signer> use;
  for (const Signer& s : signers) {
    // A .pfx entry is accepted without a certificate id, since it is signed from its file and
    // password; a system certificate is reached by its id and cannot be used without one.
    if (s.id == QLatin1String("pfx") || !s.certificate.id.isEmpty()) {
      const QString why = CertificateChoice::validityProblem(s.certificate);
      if (why.isEmpty())
        use << s;
      else
        problems << holderName(s.certificate) + QStringLiteral(": ") + why;
    } else {
      problems << QStringLiteral("certificado não encontrado (token removido?)");
    }
  }
  // Nobody is left to sign: the reasons are shown and the unsigned PDF is the result, before any
  // stamp or policy question.
  if (use.isEmpty()) {
    MrvdMsg::warning(parent, kTitle,
                     QStringLiteral("O PDF foi salvo, mas NÃO foi assinado:\n\n• ") +
                         problems.join(QStringLiteral("\n• ")));
    return pdfPath;
  }

  // One stamp per accepted signer, so index i means the same person in `use` and in `stamps` from
  // here to the end of the signing loop.
  QList<PdfSign::StampInfo> stamps = savedStamps(int(use.size()));
  for (int i = 0; i < use.size(); ++i) {
    PdfSign::splitIcpCommonName(use.at(i).certificate.commonName, &stamps[i].name,
                                &stamps[i].document);
    stamps[i].subFilter = PdfSignCrypto::preferredSubFilter();
    stamps[i].visible = visibleStamps;
  }
  if (visibleStamps) {
    if (!useSavedPositions) {
      CrashLog::log(QStringLiteral("Assinar PDF — abrindo o minimapa do selo"));
      if (!SignaturePlacement::choose(parent, sheetPicture, pageSizePoints, &stamps, QString(),
                                      nullptr)) {
        emit logMessage(kCancelled);
        return pdfPath;
      }
      // Stored before the signing starts, so the chosen places are kept for the next print even if
      // a signature fails afterwards.
      saveStampPositions(stamps);
    } else {
      SignaturePlacement::arrangeDefaults(&stamps, pageSizePoints);
    }
  }
  // Without its policy the signature is whole but not AD-RB: the user decides, before signing.
  bool withoutPolicy = false;
  if (PdfSignCrypto::preferredSubFilter() == "ETSI.CAdES.detached" &&
      !CertificateChoice::preparePolicy(parent, &withoutPolicy)) {
    emit logMessage(kCancelled);
    return pdfPath;
  }
  const QString policyNote =
      withoutPolicy ? QStringLiteral(" (sem política de assinatura)") : QString();

  // A signed file of that name may carry someone else's signature: ask before replacing it.
  QString output = SignedOutput::pathFor(pdfPath);
  QString otherName;
  switch (SignedOutput::askBeforeReplacing(parent, pdfPath, output, &otherName)) {
    case SignedOutput::Answer::Replace:
      break;
    case SignedOutput::Answer::OtherName:
      output = otherName;
      break;
    case SignedOutput::Answer::Cancel:
      emit logMessage(kCancelled);
      return pdfPath;
  }

  QStringList signedBy;
  // Each turn adds one signature to the file left by the turn before. A failure moves on to the
  // next signer, so one bad password does not cost the others their signature.
  for (int i = 0; i < use.size(); ++i) {
    Signer& s = use[i];
    stamps[i].signingTime = QDateTime::currentDateTime();
    CrashLog::log(QStringLiteral("Assinar PDF — assinando com ") + s.certificate.commonName +
                  QStringLiteral(" (") + s.certificate.source + QLatin1Char(')'));
    const bool pfx = s.id == QLatin1String("pfx");
    PdfSign::Signer callable;
    if (pfx) {
      const QString path = s.pfxPath;
      // Captured by value together with the path, so the callable does not depend on `s`. Because
      // the copy shares its holder, the wipe after signing clears it as well, and must not move
      // ahead of signFileTo.
      const PdfSignCrypto::Secret password = s.pfxPassword;  // the same holder, no text copy
      callable = [path, password](QIODevice& data, QString* error) {
        return PdfSignCrypto::signWithPfx(path, password, data, error);
      };
    } else {
      const QString id = s.certificate.id;
      callable = [id](QIODevice& data, QString* error) {
        return PdfSignCrypto::signWithSystemCertificate(id, data, error);
      };
    }
    // The source switches to the output only after a confirmed signature. With three signers of
    // whom the first fails, the second still reads `pdfPath` and the third reads `output`, which
    // keeps the second's signature.
    const QString input = signedBy.isEmpty() ? pdfPath : output;
    QString error;
    // A token may ask its PIN inside the signing: no wait cursor over that prompt.
    if (pfx) QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = PdfSign::signFileTo(input, output, stamps.at(i), callable, &error);
    if (pfx) QApplication::restoreOverrideCursor();
    s.pfxPassword.wipe();
    const QString label =
        stamps.at(i).name + (stamps.at(i).document.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" (") + stamps.at(i).document + QLatin1Char(')'));
    // What is reported is the signature read back from the file as written.
    const OutcomeLines::Confirmed confirmed =
        ok ? OutcomeLines::confirm(output) : OutcomeLines::Confirmed();
    // A signature counts when the writing succeeded and the read-back confirms it. If only the
    // read-back fails, its reason replaces the error text, which signFileTo had no failure to
    // describe in.
    if (!ok || !confirmed.ok) {
      if (ok) error = confirmed.why;
      problems << label + QStringLiteral(": ") + error;
      CrashLog::log(QStringLiteral("Assinar PDF — não assinado: ") + error);
      continue;
    }
    signedBy << label;
    CrashLog::log(QStringLiteral("Assinar PDF — ok"));
    emit logMessage(OutcomeLines::printSignedLogLine(confirmed, label, policyNote));
  }
  // The guard above runs on return, after the closing message; this wipe comes before that message
  // and also reaches the entries that were refused.
  for (Signer& s : signers) s.pfxPassword.wipe();

  QString message;
  QString kept = pdfPath;
  // One confirmed signature is enough for true, even when other signers are listed as problems.
  if (signedAny) *signedAny = !signedBy.isEmpty();
  if (!signedBy.isEmpty()) {
    // The unsigned PDF goes only now that a complete signed file of another name exists.
    if (QFileInfo(pdfPath).absoluteFilePath() != output) {
      // Reached only when the two paths differ: if the output is the printed PDF itself, removing
      // it would delete the signed file, and `kept` already names it.
      QFile::remove(pdfPath);
      kept = output;
    }
    message = OutcomeLines::printSignedMessage(signedBy, QFileInfo(output).fileName());
  } else {
    message = QStringLiteral("O PDF foi salvo, mas NÃO foi assinado.");
  }
  if (!problems.isEmpty())
    message += QStringLiteral("\n\nNão assinaram:\n• ") + problems.join(QStringLiteral("\n• "));
  if (!signedBy.isEmpty())
    message += withoutPolicy ? CertificateChoice::withoutPolicyNote()
                             : QStringLiteral("\n\nConfira em ") +
                                   CertificateChoice::validatorUrl() + QLatin1Char('.');
  // Any problem turns the box into a warning. With two signers and one failure the text names both
  // sides, the box warns, and `signedAny` is still true.
  if (problems.isEmpty())
    MrvdMsg::information(parent, kTitle, message);
  else
    MrvdMsg::warning(parent, kTitle, message);
  return kept;
}
