#pragma once
// Certificates, keys and detached CMS signatures (OpenSSL 3).
//
// One CMS builder serves both key kinds: a .pfx key is an ordinary OpenSSL key; a token key is
// an OpenSSL key object whose private operation is carried out on the token (Pkcs11Store).
#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>
#include <memory>

namespace PdfSignCrypto {

// A password or PIN as UTF-8 bytes, wiped when the holder goes. Copies share one buffer,
// so a callable that keeps a holder keeps the same bytes, never a QString copy.
class Secret {
 public:
  Secret() = default;
  explicit Secret(QByteArray utf8);
  static Secret fromString(const QString& s);  // converts and wipes nothing of `s`
  const QByteArray& bytes() const;
  bool isEmpty() const { return bytes().isEmpty(); }
  void wipe();  // zeroes the shared buffer now

 private:
  struct Holder;
  std::shared_ptr<Holder> h_;
};

struct Certificate {
  QString id;            // token: an RFC 7512 URI; .pfx: "pfx"
  QString commonName;    // subject CN
  QString issuerName;    // issuer CN (else the whole issuer)
  QString serialNumber;  // hex
  QDateTime validFrom;
  QDateTime validTo;
  QString source;  // "Token PKCS#11" or the .pfx file name
  QByteArray der;
  bool hasPrivateKey = false;
  // Empty when the certificate is meant for signing documents (what `openssl cms -verify`
  // asks of a signer by default); else why it is not, in the user's words.
  QString purposeProblem;
  // The issuers above it that came with it (a .pfx's chain), nearest first, with their dates.
  struct Issuer {
    QString commonName;
    QDateTime validFrom;
    QDateTime validTo;
  };
  QList<Issuer> chain;
  // Empty when the issuers that came with it lead to a certificate authority; else why a
  // verifier cannot follow them (a self-signed certificate, the issuer missing from the .pfx).
  QString chainProblem;
  QString displayName() const { return commonName; }
  bool isNull() const { return der.isEmpty(); }
};

bool isSupported();
QByteArray preferredSubFilter();

// Reads the first certificate with a private key from a .pfx; false with the reason.
bool readPfx(const QString& path, const Secret& password, Certificate* cert, QString* error);
// The same; `wrongPassword` says whether the password is what failed (what another try may
// mend), not the file.
bool readPfx(const QString& path, const Secret& password, Certificate* cert, bool* wrongPassword,
             QString* error);

// The signed bytes are read from `data` to its end, in pieces (or given whole).
QByteArray signWithPfx(const QString& path, const Secret& password, QIODevice& data,
                       QString* error = nullptr);
QByteArray signWithPfx(const QString& path, const Secret& password, const QByteArray& data,
                       QString* error = nullptr);
QByteArray signWithPfx(const QString& path, const QString& password, QIODevice& data,
                       QString* error = nullptr);
QByteArray signWithPfx(const QString& path, const QString& password, const QByteArray& data,
                       QString* error = nullptr);
// A token certificate by its identifier; the PIN is asked when the token needs one.
QByteArray signWithSystemCertificate(const QString& id, QIODevice& data, QString* error = nullptr);
QByteArray signWithSystemCertificate(const QString& id, const QByteArray& data,
                                     QString* error = nullptr);

// The signature policy named by the next signatures (empty oid: none).
struct Policy {
  QByteArray oid;     // dotted
  QByteArray sha256;  // digest of the policy document
  QString uri;
};
void setPolicy(const Policy& p);
Policy policy();

// Certificate fields from DER.
Certificate certificateFromDer(const QByteArray& der);

}  // namespace PdfSignCrypto
