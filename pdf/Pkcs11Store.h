#pragma once
// The platform certificate store: PKCS#11 tokens reached through the p11-kit proxy module
// (loaded at run time; the setting Assinatura/moduloPkcs11 names another module, loaded only
// when it passes the library check, from the descriptor checked). Keys stay
// on the token; a certificate is usable when a private or public key carries its CKA_ID
// (private keys of a token hide until login).
#include <QByteArray>
#include <QList>
#include <QString>

#include "pdf/PdfSignCrypto.h"

class QWidget;

namespace Pkcs11Store {

// The module path in use.
QString modulePath();
// The module path in use fails the library check (a file or folder another account could
// change): why, in Portuguese ("o módulo … foi recusado: …"); empty when it passes or is not
// there. Such a module is never loaded.
QString refusedModule();
// Usable certificates of every token present; empty with the error text when the module
// cannot be opened ("não foi possível abrir os certificados do token (PKCS#11): ...").
QList<PdfSignCrypto::Certificate> certificates(QString* error);
// Whether a certificate with that identifier is on a token present now.
bool isPresent(const QString& id);
// Signs with the token key of the certificate; asks the PIN (MrvdInput, password mode) unless
// the token has a protected authentication path. A wrong PIN fails once: no retry.
// The signed bytes are read from `data` to its end, in pieces (or given whole).
QByteArray sign(const QString& id, QIODevice& data, QString* error);
QByteArray sign(const QString& id, const QByteArray& data, QString* error);
// The same with a PIN asked before: no prompt, so a worker thread may call it. An empty PIN
// serves a token that needs none (or has its own keypad).
QByteArray sign(const QString& id, QIODevice& data, const PdfSignCrypto::Secret& pin,
                QString* error);
QByteArray sign(const QString& id, const QByteArray& data, const PdfSignCrypto::Secret& pin,
                QString* error);
// Asks the PIN of the certificate's token once (GUI thread) and checks it with one login;
// true with the PIN (empty when the token needs none). A wrong PIN is not asked again.
bool askPin(QWidget* parent, const QString& id, PdfSignCrypto::Secret* pin, QString* error);
// Parent widget for the PIN prompt (null: no parent).
void setPromptParent(QWidget* parent);

}  // namespace Pkcs11Store
