#pragma once
// The certificate a user signs with: choosing it in a box, checking that it can sign now,
// asking the .pfx password, remembering the last one used and making the signer callable.
#include <QList>
#include <QString>

#include "pdf/PdfSign.h"
#include "pdf/PdfSignCrypto.h"

class QComboBox;
class QWidget;

namespace CertificateChoice {

struct Choice {
  QString id;  // "pfx" for a .pfx file, else the token certificate's identifier
  QString pfxPath;
  // The .pfx password (or a token PIN asked before signing) in its wiping holder; copies of
  // the choice share it, and wipe() zeroes it for all of them.
  PdfSignCrypto::Secret password;
  PdfSignCrypto::Certificate certificate;
};

QList<PdfSignCrypto::Certificate> usableCertificates(QString* error);
// What a dialog says when no certificate was found: where to get one, or why the token module
// named in the settings was refused (never loaded).
QString noneFoundText();
// "NAME   ·   document   ·   válido até MM/yyyy", or the mark of a certificate out of its
// validity ("⚠ vencido em MM/yyyy", "⚠ ainda não válido (a partir de MM/yyyy)") or not meant
// for signing ("⚠ não é certificado de assinatura").
QString certificateLabel(const PdfSignCrypto::Certificate& c);
// The index in `list` to preselect for the last choice `wanted`: that certificate when it can
// sign now, else the first one that can; -1 for the .pfx entry (wanted "pfx", or none valid).
int preselected(const QList<PdfSignCrypto::Certificate>& list, const QString& wanted);
QString certificateTooltip(const PdfSignCrypto::Certificate& c);
void fillCombo(QComboBox* combo, const QList<PdfSignCrypto::Certificate>& list,
               const Choice& choice);
Choice fromCombo(QComboBox* combo, const QList<PdfSignCrypto::Certificate>& list,
                 const QString& pfxPath);
Choice lastUsed();
void remember(const Choice& choice);
// Empty while the certificate can sign now; else "certificado ainda não válido (válido a partir
// de dd/MM/yyyy)", "certificado vencido (válido até dd/MM/yyyy)", the same of a certificate of
// its chain by name, or why it is not meant for signing (its key usage, as `openssl cms
// -verify` judges it).
QString validityProblem(const PdfSignCrypto::Certificate& c);
// Completes the choice (password, certificate) and checks it can sign now.
bool ready(QWidget* parent, Choice* choice, QString* reason);
// Up to three attempts at a wrong password, one for a file that cannot sign (a key that does
// not fit its certificate); true with the password and the file's certificate. On false,
// `reason` holds the last refusal, or nothing when the user cancelled.
bool askPfxPassword(QWidget* parent, const QString& path, PdfSignCrypto::Secret* password,
                    PdfSignCrypto::Certificate* cert, QString* reason = nullptr);
// Loads the ICP-Brasil signature policy for the next signatures. When it cannot be had, the
// user is told what that means and asked whether to sign without it: false when not.
// `withoutPolicy` (optional) is set when the signatures go without one.
bool preparePolicy(QWidget* parent, bool* withoutPolicy);
// The closing words of a signing message when the signatures carry no policy.
QString withoutPolicyNote();
// The signer callable of the choice (the policy is prepared apart, by preparePolicy).
PdfSign::Signer signerFor(const Choice& choice);
void fillStampIdentity(const Choice& choice, PdfSign::StampInfo* stamp);
// The public ICP-Brasil signature validation service (setting Assinatura/validador).
QString validatorUrl();

}  // namespace CertificateChoice
