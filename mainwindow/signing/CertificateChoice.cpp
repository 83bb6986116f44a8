/*
 * Turns the certificates of the token store, or a .pfx file, into one checked choice that can
 * sign. A dialog lists the usable certificates, fills a combo box with them and reads the
 * selection back as a Choice, which starts without password. ready() must then run before
 * signerFor() or fillStampIdentity(), because it fills in the certificate and the .pfx password
 * and refuses what cannot sign now. The last choices live in the settings, by identifier or path
 * and without the password. The signature policy is prepared in a separate step, which may end
 * with the user agreeing to sign without it.
 */
#include "mainwindow/signing/CertificateChoice.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

#include "base/CrashLog.h"
#include "base/MrvdInput.h"
#include "base/MrvdMsg.h"
#include "base/SettingsFile.h"
#include "pdf/IcpPolicy.h"
#include "pdf/Pkcs11Store.h"

namespace CertificateChoice {

namespace {
// This word serves as the choice's id, as the data of the combo's last entry and as the stored
// setting, so it must differ from any token certificate's identifier.
const QString kPfx = QStringLiteral("pfx");
const QString kKeyCert = QStringLiteral("Assinatura/certificado");
const QString kKeyPfx = QStringLiteral("Assinatura/pfx");
const QString kKeySigners = QStringLiteral("Assinatura/assinantes");
constexpr int kMaxSigners = 10;

SettingsFile::Settings settings() {
  return SettingsFile::Settings();
}

QString day(const QDateTime& t) {
  return t.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

// Outside text as a tooltip that Qt never reads as markup.
QString plainTooltip(const QString& text) {
  // Escaping comes before the line breaks are replaced; the other way round the <br> tags would be
  // escaped too and shown as text.
  return QStringLiteral("<qt>") +
         text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
         QStringLiteral("</qt>");
}

}  // namespace

// Returns the first problem found, in a fixed order: the signer's own dates, the dates of the
// chain, the chain itself, then the purpose. A date that is missing or unreadable is skipped
// rather than counted as a failure. Both limits are inclusive, since the comparisons are strict.
QString validityProblem(const PdfSignCrypto::Certificate& c) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  if (c.validFrom.isValid() && now < c.validFrom)
    return QStringLiteral("certificado ainda não válido (válido a partir de %1)")
        .arg(day(c.validFrom));
  if (c.validTo.isValid() && now > c.validTo)
    return QStringLiteral("certificado vencido (válido até %1)").arg(day(c.validTo));
  // A chain certificate out of its dates fails the signature as the signer's own would
  // (openssl verify: "certificate has expired" at its depth).
  for (const PdfSignCrypto::Certificate::Issuer& i : c.chain) {
    // The two-argument form of arg() fills both places in one pass, so a certificate name that
    // contains "%2" is shown as it is.
    if (i.validFrom.isValid() && now < i.validFrom)
      return QStringLiteral(
                 "o certificado da cadeia \"%1\" ainda não é válido (válido a partir "
                 "de %2)")
          .arg(i.commonName, day(i.validFrom));
    if (i.validTo.isValid() && now > i.validTo)
      return QStringLiteral("o certificado da cadeia \"%1\" está vencido (válido até %2)")
          .arg(i.commonName, day(i.validTo));
  }
  // A chain its verifiers cannot follow ("Certificate issuer is unknown") fails the signature
  // as an expired link does.
  if (!c.chainProblem.isEmpty()) return c.chainProblem;
  // A signature its verifiers refuse ("unsuitable certificate purpose") is no signature.
  return c.purposeProblem;
}

// The store's list is reduced to certificates that have a private key, each once, sorted by
// display name. `error` is filled by the store, and a list may come back beside it.
QList<PdfSignCrypto::Certificate> usableCertificates(QString* error) {
  QList<PdfSignCrypto::Certificate> list = Pkcs11Store::certificates(error);
  QList<PdfSignCrypto::Certificate> out;
  for (const PdfSignCrypto::Certificate& c : list) {
    if (!c.hasPrivateKey) continue;
    // Either match makes a duplicate: the same id, or the same encoded bytes under another id. The
    // first one met is kept, so its id is the one remembered.
    const bool dup = std::any_of(out.begin(), out.end(), [&](const PdfSignCrypto::Certificate& o) {
      return o.id == c.id || o.der == c.der;
    });
    if (!dup) out << c;
  }
  // The comparison follows the user's locale, and the stable sort leaves certificates with equal
  // names in the store's order.
  std::stable_sort(out.begin(), out.end(),
                   [](const PdfSignCrypto::Certificate& a, const PdfSignCrypto::Certificate& b) {
                     return a.displayName().localeAwareCompare(b.displayName()) < 0;
                   });
  return out;
}

// A refused module is told first, because the advice to connect a token would not help while its
// module is not loaded.
QString noneFoundText() {
  const QString refused = Pkcs11Store::refusedModule();
  if (!refused.isEmpty())
    return QStringLiteral(
               "Nenhum certificado de token pôde ser lido: %1 Use um arquivo .pfx (A1) ou indique "
               "um módulo seguro.")
        .arg(refused);
  return QStringLiteral(
      "Nenhum certificado instalado foi encontrado. Use um arquivo .pfx (A1) ou conecte o token "
      "A3 e clique em Atualizar.");
}

QString certificateLabel(const PdfSignCrypto::Certificate& c) {
  QString name, doc;
  PdfSign::splitIcpCommonName(c.commonName, &name, &doc);
  QString label = name;
  if (!doc.isEmpty()) label += QStringLiteral("   ·   ") + doc;
  // A certificate that cannot sign today says so in the list itself.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // The dates are tested before the purpose, so an expired certificate that is also unfit for
  // signing is marked as expired.
  if (c.validFrom.isValid() && now < c.validFrom)
    label += QStringLiteral("   ·   ⚠ ainda não válido (a partir de ") +
             c.validFrom.toLocalTime().toString(QStringLiteral("MM/yyyy")) + QLatin1Char(')');
  else if (c.validTo.isValid() && now > c.validTo)
    label += QStringLiteral("   ·   ⚠ vencido em ") +
             c.validTo.toLocalTime().toString(QStringLiteral("MM/yyyy"));
  else if (!c.purposeProblem.isEmpty())
    label += QStringLiteral("   ·   ⚠ não é certificado de assinatura");
  else
    label += QStringLiteral("   ·   válido até ") +
             c.validTo.toLocalTime().toString(QStringLiteral("MM/yyyy"));
  return label;
}

// With A expired and B and C valid, in that order: wanted C gives 2, wanted A gives 1 (the first
// valid one), and wanted "pfx" gives -1 although B could sign.
int preselected(const QList<PdfSignCrypto::Certificate>& list, const QString& wanted) {
  int firstValid = -1;
  for (int i = 0; i < list.size(); ++i) {
    // A remembered certificate that can no longer sign is passed over here, before its id is
    // compared.
    if (!validityProblem(list.at(i)).isEmpty()) continue;
    if (list.at(i).id == wanted) return i;
    if (firstValid < 0) firstValid = i;
  }
  if (wanted == kPfx) return -1;
  return firstValid;
}

QString certificateTooltip(const PdfSignCrypto::Certificate& c) {
  return c.commonName + QStringLiteral("\nEmissor: ") + c.issuerName +
         QStringLiteral("\nVálido até ") + day(c.validTo) + QStringLiteral("\nSérie: ") +
         c.serialNumber;
}

// Entries follow the order of `list` and the .pfx entry comes last, so an index into the list is
// also an index into the combo. Inserting an entry before them would break preselected() here.
void fillCombo(QComboBox* combo, const QList<PdfSignCrypto::Certificate>& list,
               const Choice& choice) {
  if (!combo) return;
  combo->clear();
  for (const PdfSignCrypto::Certificate& c : list) {
    combo->addItem(certificateLabel(c), c.id);
    combo->setItemData(combo->count() - 1, plainTooltip(certificateTooltip(c)), Qt::ToolTipRole);
  }
  const bool pfxChosen = choice.id == kPfx && !choice.pfxPath.isEmpty();
  combo->addItem(pfxChosen ? QStringLiteral("Arquivo .pfx: ") + QFileInfo(choice.pfxPath).fileName()
                           : QStringLiteral("Certificado A1 em arquivo (.pfx)..."),
                 kPfx);
  if (pfxChosen)
    combo->setItemData(combo->count() - 1, plainTooltip(choice.pfxPath), Qt::ToolTipRole);
  const int at = preselected(list, choice.id);
  // A result of -1 selects the last entry: with three certificates that is index 3, the .pfx one.
  combo->setCurrentIndex(at >= 0 ? at : combo->count() - 1);
}

// The .pfx path is not stored in the combo, so the caller hands it in. With nothing selected the
// choice comes back with an empty id, which ready() refuses.
Choice fromCombo(QComboBox* combo, const QList<PdfSignCrypto::Certificate>& list,
                 const QString& pfxPath) {
  Choice c;
  if (!combo || combo->currentIndex() < 0) return c;
  c.id = combo->currentData().toString();
  if (c.id == kPfx) {
    c.pfxPath = pfxPath;
    return c;
  }
  // The entry is looked up by id in the caller's list, so this should be the same list the combo
  // was filled from; with no match the certificate stays blank.
  for (const PdfSignCrypto::Certificate& cert : list)
    if (cert.id == c.id) c.certificate = cert;
  return c;
}

Choice lastUsed() {
  const SettingsFile::Settings s = settings();
  Choice c;
  c.id = s.value(kKeyCert).toString();
  const QStringList signers = s.value(kKeySigners).toStringList();
  // The list of signers stands in when no single last certificate is stored; its first entry is
  // the most recent.
  if (c.id.isEmpty() && !signers.isEmpty()) {
    const QString first = signers.first();
    if (first.startsWith(QStringLiteral("pfx|"))) {
      c.id = kPfx;
      // Drops the four characters of "pfx|": "pfx|/home/a.pfx" gives "/home/a.pfx".
      c.pfxPath = first.mid(4);
    } else {
      c.id = first;
    }
  }
  // Reached with an empty path when the id came from the single setting, whose .pfx path is kept
  // under its own key.
  if (c.id == kPfx && c.pfxPath.isEmpty()) c.pfxPath = s.value(kKeyPfx).toString();
  return c;
}

// Stores the id and, for a file, its path; the password is left out. An empty id is ignored, so an
// unfinished choice does not erase the last good one.
void remember(const Choice& choice) {
  if (choice.id.isEmpty()) return;
  SettingsFile::Settings s = settings();
  s.setValue(kKeyCert, choice.id);
  if (choice.id == kPfx) s.setValue(kKeyPfx, choice.pfxPath);
  const QString entry = choice.id == kPfx ? QStringLiteral("pfx|") + choice.pfxPath : choice.id;
  QStringList signers = s.value(kKeySigners).toStringList();
  // Removing the entry before putting it in front moves a known signer to the top instead of
  // listing it twice. With ten stored, a new eleventh pushes out the oldest.
  signers.removeAll(entry);
  signers.prepend(entry);
  while (signers.size() > kMaxSigners) signers.removeLast();
  s.setValue(kKeySigners, signers);
}

// Each round asks, tries to open the file and, on refusal, tells why. `password` and `cert` are
// written only on success, so a failed call leaves the caller's values as they were.
bool askPfxPassword(QWidget* parent, const QString& path, PdfSignCrypto::Secret* password,
                    PdfSignCrypto::Certificate* cert, QString* reason) {
  if (reason) reason->clear();
  const QString title = QStringLiteral("Assinar PDF");
  const QString label =
      QStringLiteral("Senha do certificado ") + QFileInfo(path).fileName() + QLatin1Char(':');
  for (int attempt = 1; attempt <= 3; ++attempt) {
    QByteArray typed;
    if (!MrvdInput::getSecret(parent, title, label, &typed)) {
      if (reason) reason->clear();  // cancelled: no refusal to tell
      return false;
    }
    PdfSignCrypto::Secret secret(std::move(typed));
    QString why;
    bool wrongPassword = false;
    PdfSignCrypto::Certificate read;
    if (PdfSignCrypto::readPfx(path, secret, &read, &wrongPassword, &why)) {
      // The caller's holder now shares this secret, so it must not be wiped on this path: wiping
      // would zero the caller's password too.
      if (password) *password = secret;
      if (cert) *cert = read;
      return true;
    }
    secret.wipe();
    if (reason) *reason = why;
    // Only a wrong password is asked again: a file that cannot sign stays so whatever is typed.
    const bool again = wrongPassword && attempt < 3;
    MrvdMsg::warning(parent, title, again ? why + QStringLiteral("\n\nTente de novo.") : why);
    if (!wrongPassword) return false;
  }
  return false;
}

// Works in three steps: platform support, then the certificate itself (from the file or the
// store), then its validity. The choice is changed along the way, so after a false result it may
// already hold a new certificate or password.
bool ready(QWidget* parent, Choice* choice, QString* reason) {
  const auto fail = [&](const QString& t) {
    if (reason) *reason = t;
    return false;
  };
  if (!PdfSignCrypto::isSupported())
    return fail(QStringLiteral("assinatura digital disponível apenas em Windows e macOS"));
  if (!choice || choice->id.isEmpty()) return fail(QStringLiteral("nenhum certificado escolhido"));
  if (choice->id == kPfx) {
    if (choice->pfxPath.isEmpty() || !QFileInfo(choice->pfxPath).isFile())
      return fail(QStringLiteral("escolha o arquivo do certificado A1 (.pfx)"));
    bool have = false;
    // A password already held is tried silently first; the user is asked only when there is none
    // or it no longer opens the file.
    if (!choice->password.isEmpty()) {
      PdfSignCrypto::Certificate read;
      have = PdfSignCrypto::readPfx(choice->pfxPath, choice->password, &read, nullptr);
      if (have) choice->certificate = read;
    }
    QString why;
    // An empty reason after a false result means the prompt was cancelled, which gets a text of
    // its own.
    if (!have &&
        !askPfxPassword(parent, choice->pfxPath, &choice->password, &choice->certificate, &why))
      return fail(why.isEmpty() ? QStringLiteral("senha do certificado não informada") : why);
  } else {
    bool found = false;
    // The store is asked again rather than trusting the certificate in the choice, so a token
    // removed since the list was filled is noticed here.
    for (const PdfSignCrypto::Certificate& c : Pkcs11Store::certificates(nullptr)) {
      if (c.id == choice->id) {
        choice->certificate = c;
        found = true;
      }
    }
    if (!found) return fail(QStringLiteral("certificado não encontrado (token removido?)"));
  }
  // Both branches have set the certificate by now; a .pfx that opens can still be expired or
  // unfit.
  const QString problem = validityProblem(choice->certificate);
  if (!problem.isEmpty()) return fail(problem);
  return true;
}

// Returns true in two cases, told apart by `withoutPolicy`: the policy was loaded, or the user
// accepted signing without it. The cause of a failed load goes to the log, since the question
// itself speaks in general terms.
bool preparePolicy(QWidget* parent, bool* withoutPolicy) {
  if (withoutPolicy) *withoutPolicy = false;
  QString status;
  if (IcpPolicy::prepareForSigning(&status)) return true;
  CrashLog::log(QStringLiteral("Assinar PDF — ") + status);
  const QMessageBox::StandardButton b = MrvdMsg::question(
      parent, QStringLiteral("Assinar PDF"),
      QStringLiteral("A política de assinatura ICP-Brasil (AD-RB) não pôde ser obtida de %1 (sem "
                     "internet, servidor fora do ar ou arquivo diferente do publicado).\n\nSem "
                     "ela a assinatura continua válida e íntegra, mas não leva a política: o "
                     "validador %2 a mostra como assinatura sem política, não como AD-RB, e quem "
                     "exige AD-RB pode recusá-la.\n\nAssinar mesmo assim, sem a política?")
          .arg(IcpPolicy::policyUrl(), validatorUrl()),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  // No is the default button, and any answer other than Yes stops the signing.
  if (b != QMessageBox::Yes) return false;
  if (withoutPolicy) *withoutPolicy = true;
  return true;
}

QString withoutPolicyNote() {
  return QStringLiteral(
             "\n\nA assinatura não leva a política AD-RB (não foi possível obtê-la): "
             "o validador %1 a mostra como assinatura sem política.")
      .arg(validatorUrl());
}

// The callable captures its own copies of the path or id, so it can outlive `choice`. The password
// holder is still shared: wiping the choice's password before the last signature would leave the
// signer without it.
PdfSign::Signer signerFor(const Choice& choice) {
  if (choice.id == kPfx) {
    const QString path = choice.pfxPath;
    const PdfSignCrypto::Secret secret = choice.password;  // shares the holder, no text copy
    return [path, secret](QIODevice& data, QString* error) {
      return PdfSignCrypto::signWithPfx(path, secret, data, error);
    };
  }
  const QString id = choice.id;
  const PdfSignCrypto::Secret pin = choice.password;  // a token PIN asked before, if any
  return [id, pin](QIODevice& data, QString* error) {
    // Without a PIN the system's certificate store signs; with one, the token module is called
    // directly.
    return pin.isEmpty() ? PdfSignCrypto::signWithSystemCertificate(id, data, error)
                         : Pkcs11Store::sign(id, data, pin, error);
  };
}

// Fills only the name, document and format of the stamp; position and the rest stay the caller's.
// The certificate must already be in the choice, which for a .pfx happens in ready().
void fillStampIdentity(const Choice& choice, PdfSign::StampInfo* stamp) {
  if (!stamp) return;
  PdfSign::splitIcpCommonName(choice.certificate.commonName, &stamp->name, &stamp->document);
  stamp->subFilter = PdfSignCrypto::preferredSubFilter();
}

// Read from the settings at each call, so a changed address takes effect without a restart; the
// default serves when none is stored.
QString validatorUrl() {
  // The service of the Instituto Nacional de Tecnologia da Informação (ITI).
  return settings()
      .value(QStringLiteral("Assinatura/validador"), QStringLiteral("https://validar.iti.gov.br/"))
      .toString();
}

}  // namespace CertificateChoice
