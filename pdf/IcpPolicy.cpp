/*
 * Finds the signature policy document, checks its SHA-256 against the settings and passes its
 * identifier, digest and address to the PDF signer. prepareForSigning first clears the signer's
 * policy, then tries the cached copy and, when that is absent or does not match, downloads the
 * document and blocks in a local event loop until the reply ends. Each failure returns false with
 * the policy still cleared, so signing can go on without one. The signer's policy is shared state,
 * so the call belongs before the signature it is meant for.
 */
#include "pdf/IcpPolicy.h"
#include "base/AtomicFile.h"
#include "base/LinkRule.h"
#include "base/SettingsFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "pdf/PdfSignCrypto.h"

namespace IcpPolicy {

int fetchTimeoutMs = 15000;

namespace {
// Published in the ICP-Brasil policy list (LPA_PAdES.der at politicas.icpbrasil.gov.br).
const char* kDefaultUrl = "http://politicas.icpbrasil.gov.br/PA_PAdES_AD_RB_v1_1.der";
const char* kDefaultOid = "2.16.76.1.7.1.11.1.1";
const char* kDefaultSha256 = "95752d26ca974d46675ae7fb787b606a71ea941f26b59f6b6a321f97d63b9cb1";
// 1 MiB, the limit for the cached copy and for the download alike.
constexpr qint64 kMaxPolicyBytes = 1 << 20;

SettingsFile::Settings settings() {
  return SettingsFile::Settings();
}

// A dotted object identifier (2.16.76.1.7.1.11.1.1): it names the cached file, so nothing
// else (a "/", a "..") may reach a path.
bool isOid(const QString& oid) {
  // No leading zeros and at most ten digits in an arc: "2.16.76" passes, "2.016" and "3.1" do not.
  static const QRegularExpression dotted(QStringLiteral("^[0-2](\\.(0|[1-9][0-9]{0,9})){1,40}$"));
  return oid.size() <= 200 && dotted.match(oid).hasMatch();
}

// The policy repository is reached over the web only: a file or any other scheme the settings
// name would read what lies on this computer.
bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

// Compares hexadecimal text: the setting is put in lower case because toHex writes lower case, so
// either case may be configured.
bool matches(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() ==
         policySha256().toLatin1().toLower();
}

void use(const QByteArray& bytes) {
  PdfSignCrypto::Policy p;
  p.oid = policyOid().toLatin1();
  // The signer gets the raw 32 bytes, not the hexadecimal text. Callers run matches first, so this
  // digest equals the configured one.
  p.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
  p.uri = policyUrl();
  PdfSignCrypto::setPolicy(p);
}

void setStatus(QString* status, const QString& s) {
  if (status) *status = s;
}
}  // namespace

QString policyUrl() {
  return settings()
      .value(QStringLiteral("Assinatura/politicaUrl"), QString::fromLatin1(kDefaultUrl))
      .toString();
}
QString policyOid() {
  return settings()
      .value(QStringLiteral("Assinatura/politicaOid"), QString::fromLatin1(kDefaultOid))
      .toString();
}
QString policySha256() {
  return settings()
      .value(QStringLiteral("Assinatura/politicaSha256"), QString::fromLatin1(kDefaultSha256))
      .toString();
}

QString cacheFile() {
  if (!isOid(policyOid())) return {};
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (base.isEmpty()) base = QDir::tempPath();
  return base + QStringLiteral("/Marvendo/politicas/") + policyOid() + QStringLiteral(".der");
}

bool prepareForSigning(QString* status) {
  // Clears what an earlier signing left, so that no return of false below can leave an old policy
  // in force.
  PdfSignCrypto::setPolicy(PdfSignCrypto::Policy());
  if (!isOid(policyOid())) {
    setStatus(status, QStringLiteral("o identificador da política de assinatura nas configurações "
                                     "(Assinatura/politicaOid = “%1”) não é um OID; assinando "
                                     "sem política")
                          .arg(policyOid().left(80)));
    return false;
  }
  const QUrl address(policyUrl());
  if (!isWebAddress(address)) {
    setStatus(status, QStringLiteral("o endereço da política de assinatura nas configurações "
                                     "(Assinatura/politicaUrl = “%1”) não é http nem https; "
                                     "assinando sem política")
                          .arg(policyUrl().left(200)));
    return false;
  }
  {
    QFile cached(cacheFile());
    if (cached.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = cached.read(kMaxPolicyBytes + 1);
      // A cached file that does not match is no error: control falls through to the download,
      // whose result is then saved over it.
      if (matches(bytes)) {
        use(bytes);
        setStatus(status, QStringLiteral("política de assinatura AD-RB do cache"));
        return true;
      }
    }
  }
  // A network manager of our own: the caller may be on any thread with an event loop.
  QNetworkAccessManager nam;
  QNetworkRequest req{address};
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = nam.get(req);
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    // abort makes the reply emit finished, which ends the loop; the flag tells this apart from
    // other failures.
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 got, qint64) {
    if (got > kMaxPolicyBytes) reply->abort();
  });
  // Limits the whole transfer, since progress does not restart the timer.
  timer.start(fetchTimeoutMs);
  // A reply that has already finished would not emit the signal again, and the loop would have
  // nothing to end it.
  if (!reply->isFinished()) loop.exec();
  timer.stop();
  const QByteArray bytes = reply->readAll();
  const QString err = reply->errorString();
  const bool failed = reply->error() != QNetworkReply::NoError;
  reply->deleteLater();
  // Tested before failed, because the abort on timeout sets a network error as well.
  if (timedOut) {
    setStatus(
        status,
        QStringLiteral(
            "o servidor da política de assinatura não respondeu a tempo; assinando sem política"));
    return false;
  }
  if (failed) {
    setStatus(status,
              QStringLiteral(
                  "não foi possível obter a política de assinatura (%1); assinando sem política")
                  .arg(err));
    return false;
  }
  if (!matches(bytes)) {
    setStatus(status, QStringLiteral("a política de assinatura obtida não confere com o resumo "
                                     "SHA-256 esperado; assinando sem política"));
    return false;
  }
  use(bytes);
  // Kept for the next signing only in a cache folder of this account's alone.
  QSaveFile save(cacheFile());
  // Saving is optional: the policy is already in use, so a failed write only means another
  // download next time and the result stays true.
  if (LinkRule::makeFolder(QFileInfo(cacheFile()).absolutePath()) &&
      AtomicFile::open(save, QIODevice::WriteOnly) && AtomicFile::write(save, bytes))
    AtomicFile::commit(save);
  setStatus(status, QStringLiteral("política de assinatura AD-RB obtida de ") + policyUrl());
  return true;
}

}  // namespace IcpPolicy
