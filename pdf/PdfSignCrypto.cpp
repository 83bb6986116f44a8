/*
 * Reads .pfx files and X.509 certificates and builds detached CMS signatures over a stream of
 * bytes with OpenSSL. A .pfx path goes through openPfx, which settles the password and yields key,
 * certificate and accompanying authorities; readPfx describes them as a Certificate, while
 * signWithPfx passes them to buildCms. buildCms turns away a certificate that
 * signingPurposeProblem objects to, adds the policy attribute, digests the device, and lets
 * dropSigningTime sign again before encoding. The policy is process-wide state behind a mutex and
 * is read during each buildCms call, so setPolicy has to come before the signature it is meant
 * for. System certificates are handed to Pkcs11Store instead.
 */
#include "pdf/PdfSignCrypto.h"

#include <QBuffer>

#include <algorithm>
#include <utility>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTimeZone>
#include <algorithm>

#include "base/WriteCause.h"
#include "pdf/PdfSignInterno.h"
#include "pdf/Pkcs11Store.h"

namespace PdfSignCrypto {

// Overwrites the password before its memory goes back to the heap. OPENSSL_cleanse is used because
// a compiler may drop a plain memset on memory about to be freed.
struct Secret::Holder {
  QByteArray b;
  ~Holder() {
    if (!b.isEmpty()) OPENSSL_cleanse(b.data(), size_t(b.size()));
  }
};

// Building from pointer and size forces a deep copy, where a plain assignment would share the
// buffer. Pass a temporary or a moved array: data() detaches from a buffer that is still shared,
// so the wipe reaches only the parameter's own bytes.
Secret::Secret(QByteArray utf8) : h_(std::make_shared<Holder>()) {
  h_->b = QByteArray(utf8.constData(), utf8.size());  // our own buffer, never shared
  if (!utf8.isEmpty()) OPENSSL_cleanse(utf8.data(), size_t(utf8.size()));
}

// The temporary UTF-8 array is the one the constructor wipes; the QString itself stays the
// caller's concern.
Secret Secret::fromString(const QString& s) {
  return Secret(s.toUtf8());
}

// Without a holder the secret reads as empty. The reference otherwise points into the holder, so
// it must not outlive it.
const QByteArray& Secret::bytes() const {
  static const QByteArray empty;
  return h_ ? h_->b : empty;
}

// Zeroes the bytes in place and keeps the length: after wiping a 3-byte password, bytes() gives
// three zero bytes, not an empty array.
void Secret::wipe() {
  if (h_ && !h_->b.isEmpty()) OPENSSL_cleanse(h_->b.data(), size_t(h_->b.size()));
}

namespace {
// Guards g_policy. setPolicy and policy() copy the whole struct under this lock, so a signature in
// progress works on its own complete copy.
QMutex g_policyMutex;
Policy g_policy;

// Gives an invalid QDateTime for a missing or unreadable time. The null test matters because
// ASN1_TIME_to_tm takes null to mean the current time.
QDateTime asn1Time(const ASN1_TIME* t) {
  struct tm tmv = {};
  if (!t || !ASN1_TIME_to_tm(t, &tmv)) return QDateTime();
  // struct tm counts years from 1900 and months from 0: March 2025 arrives as 125 and 2 and
  // becomes 2025 and 3.
  return QDateTime(QDate(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday),
                   QTime(tmv.tm_hour, tmv.tm_min, tmv.tm_sec), QTimeZone::utc());
}

// Loads the legacy provider once, for RC2/3DES files of older exports.
void loadLegacyProvider() {
  // Set before the loading, so a provider that fails to load is not tried again. The lock is held
  // throughout: a second thread returns only once the first has finished loading.
  static bool done = false;
  static QMutex m;
  QMutexLocker lock(&m);
  if (done) return;
  done = true;
  OSSL_PROVIDER_load(nullptr, "legacy");
  OSSL_PROVIDER_load(nullptr, "default");  // loading one provider stops the automatic default
}

// Owns what PKCS12_parse hands out, so each return path of the callers frees it. The OpenSSL free
// functions used here accept null, which covers a partly filled struct.
struct PfxParts {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509) * ca = nullptr;
  ~PfxParts() {
    EVP_PKEY_free(key);
    X509_free(cert);
    sk_X509_pop_free(ca, X509_free);
  }
};

// On success `parts` holds both a key and its certificate, while `ca` may still be null. On
// failure `error` gets the message, and `wrongPassword` becomes true just for a refused password,
// which lets a caller tell that apart from a damaged or unsupported file.
bool openPfx(const QString& path, const Secret& password, PfxParts* parts, QString* error,
             bool* wrongPassword = nullptr) {
  if (wrongPassword) *wrongPassword = false;
  const auto fail = [&](const QString& t) {
    if (error) *error = t;
    ERR_clear_error();
    return false;
  };
  const auto refusedPassword = [&] {
    if (wrongPassword) *wrongPassword = true;
    return fail(QStringLiteral("senha do certificado incorreta"));
  };
  QFile f(path);
  QString cause;
  if (!WriteCause::openForReading(f, &cause))
    return fail(QStringLiteral("não foi possível abrir o arquivo do certificado: ") + cause);
  const QByteArray der = f.readAll();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
  PKCS12* p12 = d2i_PKCS12(nullptr, &p, der.size());
  if (!p12) return fail(QStringLiteral("o arquivo não é um certificado .pfx válido"));
  const QByteArray& pw = password.bytes();
  const char* pass = pw.isEmpty() ? "" : pw.constData();
  // A file exported without a MAC (openssl pkcs12 -nomac) has no password check of its own:
  // the password shows right or wrong only when its contents are decrypted.
  const bool hasMac = PKCS12_mac_present(p12) == 1;
  if (hasMac) {
    bool macOk = PKCS12_verify_mac(p12, pass, pw.size()) == 1;
    // PKCS#12 has two forms of an empty password: an empty string and no password at all, and they
    // derive different keys. Both are tried, and `pass` keeps the form that matched because the
    // parsing below must use the same one.
    if (!macOk && pw.isEmpty()) {
      macOk = PKCS12_verify_mac(p12, nullptr, 0) == 1;
      if (macOk) pass = nullptr;
    }
    if (!macOk) {
      // The MAC may use an algorithm only the legacy provider has.
      loadLegacyProvider();
      ERR_clear_error();
      macOk = PKCS12_verify_mac(p12, pass, pw.size()) == 1;
    }
    if (!macOk) {
      PKCS12_free(p12);
      return refusedPassword();
    }
  }
  // The library's reader asks for a MAC: a file without one is given one, in memory only,
  // made from the password typed, so that a wrong password shows as contents that do not
  // decrypt.
  const auto parseWith = [&](const char* with, int length) {
    // The MAC is made again for each password form tried, as it must agree with the one given to
    // PKCS12_parse. One iteration is enough for a MAC that is checked at once and freed with p12.
    if (!hasMac && PKCS12_set_mac(p12, with, length, nullptr, 0, 1, nullptr) != 1) return false;
    return PKCS12_parse(p12, with, &parts->key, &parts->cert, &parts->ca) == 1;
  };
  const auto parse = [&] {
    // The null form is retried here just for files without a MAC; with one, the check above has
    // already settled which form `pass` holds.
    return parseWith(pass, pass ? int(pw.size()) : 0) ||
           (!hasMac && pw.isEmpty() && parseWith(nullptr, 0));
  };
  bool ok = parse();
  // A MAC that verifies says nothing about the cipher of the contents, which may still need the
  // legacy provider. Hence a second attempt once it is loaded.
  if (!ok) {
    loadLegacyProvider();
    ERR_clear_error();
    ok = parse();
  }
  PKCS12_free(p12);
  // With a MAC the password is already proven, so a failure left over is one of format. Without
  // it, contents that do not decrypt are the sign of a wrong password.
  if (!ok && !hasMac) return refusedPassword();
  if (!ok)
    return fail(QStringLiteral("não foi possível ler o certificado .pfx (formato não suportado)"));
  // PKCS12_parse also succeeds on a file that holds certificates alone, so the key needs its own
  // test.
  if (!parts->key) return fail(QStringLiteral("o arquivo .pfx não tem chave privada"));
  // The certificate of the key is the one whose public key is the key's (OpenSSL matches
  // them): certificates without it are a key that does not fit them.
  if (!parts->cert)
    return fail(sk_X509_num(parts->ca) > 0
                    ? QStringLiteral("a chave privada do arquivo .pfx não corresponde ao "
                                     "certificado dele")
                    : QStringLiteral("o arquivo .pfx não tem certificado"));
  ERR_clear_error();
  return true;
}

// The issuers of `leaf` among `others`, nearest first, as a verifier would chain them.
QList<Certificate::Issuer> issuersOf(X509* leaf, STACK_OF(X509) * others) {
  QList<Certificate::Issuer> out;
  const int n = others ? sk_X509_num(others) : 0;
  X509* current = leaf;
  // A chain is a handful of certificates: the walk stops after as many as the file holds, at
  // most 16, so a crafted file costs no more than that many passes over its list.
  for (int depth = 0; depth < std::min(n, 16); ++depth) {
    // Tested before the search, so a self-issued leaf gives an empty list. With a leaf, an
    // intermediate and a root, `others` holds two: the first pass adds the intermediate, the
    // second the root. X509_check_issued does not verify signatures; chainProblem does that.
    if (X509_check_issued(current, current) == X509_V_OK) break;  // a root issues itself
    X509* issuer = nullptr;
    for (int i = 0; i < n && !issuer; ++i) {
      X509* c = sk_X509_value(others, i);
      if (c != current && X509_check_issued(c, current) == X509_V_OK) issuer = c;
    }
    if (!issuer) break;
    Certificate::Issuer link;
    link.commonName = PdfSign::interno::x509Name(X509_get_subject_name(issuer), false);
    link.validFrom = asn1Time(X509_get0_notBefore(issuer));
    link.validTo = asn1Time(X509_get0_notAfter(issuer));
    out << link;
    current = issuer;
  }
  ERR_clear_error();
  return out;
}
}  // namespace

// Bytes that do not decode give a default Certificate. The fields that depend on where the
// certificate came from, such as id, source and hasPrivateKey, are left to the caller.
Certificate certificateFromDer(const QByteArray& der) {
  Certificate c;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
  X509* x = d2i_X509(nullptr, &p, der.size());
  if (!x) return c;
  c.der = der;
  c.commonName = PdfSign::interno::x509Name(X509_get_subject_name(x), false);
  c.issuerName = PdfSign::interno::x509Name(X509_get_issuer_name(x), false);
  c.validFrom = asn1Time(X509_get0_notBefore(x));
  c.validTo = asn1Time(X509_get0_notAfter(x));
  c.purposeProblem = PdfSign::interno::signingPurposeProblem(x);
  // Goes through a BIGNUM because a serial number may be up to 20 bytes, too long for a native
  // integer. A serial of 255 becomes "FF".
  if (BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(x), nullptr)) {
    char* hex = BN_bn2hex(bn);
    c.serialNumber = QString::fromLatin1(hex);
    OPENSSL_free(hex);
    BN_free(bn);
  }
  X509_free(x);
  return c;
}

bool isSupported() {
  return true;
}

// Must agree with what buildCms produces: a detached CMS with the CAdES attributes and no
// signing-time. Change one only together with the other.
QByteArray preferredSubFilter() {
  return QByteArrayLiteral("ETSI.CAdES.detached");
}

bool readPfx(const QString& path, const Secret& password, Certificate* cert, QString* error) {
  return readPfx(path, password, cert, nullptr, error);
}

// With a null `cert` this just tests that the file opens with the password and holds a matching
// key and certificate.
bool readPfx(const QString& path, const Secret& password, Certificate* cert, bool* wrongPassword,
             QString* error) {
  PfxParts parts;
  if (!openPfx(path, password, &parts, error, wrongPassword)) return false;
  if (cert) {
    unsigned char* der = nullptr;
    const int len = i2d_X509(parts.cert, &der);
    *cert = certificateFromDer(QByteArray(reinterpret_cast<const char*>(der), len));
    OPENSSL_free(der);
    // Set after the assignment from certificateFromDer, which replaces the whole object and would
    // erase these fields.
    cert->id = QStringLiteral("pfx");
    cert->source = QFileInfo(path).fileName();
    cert->hasPrivateKey = true;
    cert->chain = issuersOf(parts.cert, parts.ca);
    cert->chainProblem = PdfSign::interno::chainProblem(parts.cert, parts.ca);
  }
  return true;
}

// QBuffer lets bytes in memory take the same path as a device; it must be open before buildCms
// reads from it.
QByteArray signWithPfx(const QString& path, const Secret& password, const QByteArray& data,
                       QString* error) {
  QBuffer b;
  b.setData(data);
  b.open(QIODevice::ReadOnly);
  return signWithPfx(path, password, b, error);
}

// The file is opened and decrypted anew for each signature, and the key is freed when `parts` goes
// out of scope. The data is read from the device's current position.
QByteArray signWithPfx(const QString& path, const Secret& password, QIODevice& data,
                       QString* error) {
  PfxParts parts;
  if (!openPfx(path, password, &parts, error)) return QByteArray();
  return PdfSign::interno::buildCms(parts.cert, parts.ca, parts.key, data, error);
}

// The temporary Secret lives until the call returns, and its bytes are wiped as its holder is
// destroyed.
QByteArray signWithPfx(const QString& path, const QString& password, QIODevice& data,
                       QString* error) {
  return signWithPfx(path, Secret::fromString(password), data, error);
}

QByteArray signWithPfx(const QString& path, const QString& password, const QByteArray& data,
                       QString* error) {
  return signWithPfx(path, Secret::fromString(password), data, error);
}

QByteArray signWithSystemCertificate(const QString& id, const QByteArray& data, QString* error) {
  return Pkcs11Store::sign(id, data, error);
}

QByteArray signWithSystemCertificate(const QString& id, QIODevice& data, QString* error) {
  return Pkcs11Store::sign(id, data, error);
}

void setPolicy(const Policy& p) {
  QMutexLocker lock(&g_policyMutex);
  g_policy = p;
}

Policy policy() {
  QMutexLocker lock(&g_policyMutex);
  return g_policy;
}

}  // namespace PdfSignCrypto

namespace PdfSign {
namespace interno {

namespace {
// Names follow the order of the table, not of the certificate: digital signature plus key
// encipherment reads "assinatura digital, cifragem de chave". No known bit gives "nenhum".
QString keyUsageNames(uint32_t ku) {
  static const std::pair<uint32_t, const char*> names[] = {
      {KU_DIGITAL_SIGNATURE, "assinatura digital"},
      {KU_NON_REPUDIATION, "não repúdio"},
      {KU_KEY_ENCIPHERMENT, "cifragem de chave"},
      {KU_DATA_ENCIPHERMENT, "cifragem de dados"},
      {KU_KEY_AGREEMENT, "acordo de chave"},
      {KU_KEY_CERT_SIGN, "assinatura de certificados"},
      {KU_CRL_SIGN, "assinatura de LCR"},
      {KU_ENCIPHER_ONLY, "só cifragem"},
      {KU_DECIPHER_ONLY, "só decifragem"}};
  QStringList out;
  for (const auto& [bit, name] : names)
    if (ku & bit) out << QString::fromUtf8(name);
  return out.isEmpty() ? QStringLiteral("nenhum") : out.join(QStringLiteral(", "));
}

// X509_get_ext_d2i returns a decoded copy, which is why the stack is freed here. It is null when
// the extension is absent; the loop then does nothing and the result is "nenhum".
QString extendedKeyUsageNames(X509* x) {
  auto* eku =
      static_cast<EXTENDED_KEY_USAGE*>(X509_get_ext_d2i(x, NID_ext_key_usage, nullptr, nullptr));
  QStringList out;
  for (int i = 0; eku && i < sk_ASN1_OBJECT_num(eku); ++i) {
    const ASN1_OBJECT* o = sk_ASN1_OBJECT_value(eku, i);
    char dotted[96] = {};
    OBJ_obj2txt(dotted, sizeof dotted, o, 1);
    switch (OBJ_obj2nid(o)) {
      case NID_server_auth:
        out << QStringLiteral("autenticação de servidor");
        break;
      case NID_client_auth:
        out << QStringLiteral("autenticação de cliente");
        break;
      case NID_code_sign:
        out << QStringLiteral("assinatura de código");
        break;
      case NID_email_protect:
        out << QStringLiteral("proteção de e-mail");
        break;
      case NID_time_stamp:
        out << QStringLiteral("carimbo do tempo");
        break;
      case NID_OCSP_sign:
        out << QStringLiteral("assinatura de OCSP");
        break;
      case NID_anyExtendedKeyUsage:
        out << QStringLiteral("qualquer uso");
        break;
      default:
        // Compared by its dotted text, so the name does not depend on the OpenSSL in use having a
        // NID for this purpose. Other unknown purposes are shown as their number.
        out << (qstrcmp(dotted, "1.3.6.1.5.5.7.3.36") == 0
                    ? QStringLiteral("assinatura de documentos")
                    : QString::fromLatin1(dotted));
    }
  }
  sk_ASN1_OBJECT_pop_free(eku, ASN1_OBJECT_free);
  return out.isEmpty() ? QStringLiteral("nenhum") : out.join(QStringLiteral(", "));
}
}  // namespace

// The signer test of `openssl cms -verify` (and of the validators that judge a signature the
// same way): the certificate's S/MIME signing purpose. OpenSSL gives the verdict; the words say
// which of its rules the certificate breaks.
QString signingPurposeProblem(X509* x) {
  // A key of the RSA-PSS kind (its certificate says so, not only its signatures): the PDF
  // validators (Poppler's among them) give every signature it makes as invalid, whatever its
  // padding, so it signs nothing.
  if (x && X509_get0_pubkey(x) && EVP_PKEY_is_a(X509_get0_pubkey(x), "RSA-PSS") == 1) {
    ERR_clear_error();
    return QStringLiteral(
        "certificado de chave RSA-PSS, que os validadores de PDF não aceitam (a assinatura "
        "sairia inválida); use um certificado de chave RSA comum ou de curva elíptica");
  }
  // The last argument asks for the check as an end certificate, not as an authority. A null
  // certificate takes the -1 path, and acceptance is any positive value, since OpenSSL may accept
  // with more than 1.
  const int verdict = x ? X509_check_purpose(x, X509_PURPOSE_SMIME_SIGN, 0) : -1;
  ERR_clear_error();
  if (verdict > 0) return QString();
  const QString head = QStringLiteral("certificado sem a finalidade de assinatura");
  if (verdict < 0) return QStringLiteral("certificado com extensões que não puderam ser lidas");
  // The verdict is already a refusal; these tests just choose its wording. The EXFLAG bits tell
  // whether an extension is present at all, because an absent one restricts nothing and cannot be
  // the cause.
  const uint32_t flags = X509_get_extension_flags(x);
  if (flags & EXFLAG_XKUSAGE && !(X509_get_extended_key_usage(x) & XKU_SMIME))
    return head + QStringLiteral(" (uso estendido da chave: %1; é preciso proteção de e-mail)")
                      .arg(extendedKeyUsageNames(x));
  // Either bit is enough, so a certificate with non-repudiation alone is not blamed here. One with
  // key encipherment alone is, and the message names "cifragem de chave".
  if (flags & EXFLAG_KUSAGE &&
      !(X509_get_key_usage(x) & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)))
    return head + QStringLiteral(" (uso da chave: %1; é preciso assinatura digital ou não repúdio)")
                      .arg(keyUsageNames(X509_get_key_usage(x)));
  if (flags & EXFLAG_NSCERT)
    return head + QStringLiteral(" (tipo Netscape sem S/MIME nem cliente)");
  // Reached when the refusal matches none of the causes above.
  return head;
}

namespace {
// DER helpers for the signature-policy-identifier attribute.
QByteArray derTlv(uchar tag, const QByteArray& body) {
  QByteArray out(1, char(tag));
  const qint64 n = body.size();
  // Lengths below 128 take one byte. Longer ones take a byte with the high bit set and the count
  // of length bytes, then the length in big-endian order: 300 is written 82 01 2C, and 32 simply
  // 20.
  if (n < 128) {
    out += char(n);
  } else {
    QByteArray len;
    for (qint64 v = n; v > 0; v >>= 8) len.prepend(char(v & 0xff));
    out += char(0x80 | len.size());
    out += len;
  }
  return out + body;
}

// Returns the complete element, tag and length included, so it can be joined to others without
// derTlv. The 1 makes OBJ_txt2obj accept dotted numbers only; text that is no OID gives an empty
// array.
QByteArray derOid(const QByteArray& dotted) {
  ASN1_OBJECT* o = OBJ_txt2obj(dotted.constData(), 1);
  if (!o) return QByteArray();
  unsigned char* der = nullptr;
  const int len = i2d_ASN1_OBJECT(o, &der);
  QByteArray out(reinterpret_cast<const char*>(der), len);
  OPENSSL_free(der);
  ASN1_OBJECT_free(o);
  return out;
}

// SignaturePolicyIdentifier: SEQUENCE { oid, SEQUENCE { AlgorithmIdentifier sha256, OCTET STRING },
// SEQUENCE OF { SEQUENCE { id-spq-ets-uri, IA5String } } }
QByteArray policyAttribute(const PdfSignCrypto::Policy& p) {
  const QByteArray oid = derOid(p.oid);
  // An empty result means "no policy" to buildCms, which then signs without the attribute and
  // reports no error. So an OID that does not encode, or a hash that is not 32 bytes, leaves the
  // policy out.
  if (oid.isEmpty() || p.sha256.size() != 32) return QByteArray();
  const QByteArray alg = derTlv(0x30, derOid("2.16.840.1.101.3.4.2.1"));
  const QByteArray hash = derTlv(0x30, alg + derTlv(0x04, p.sha256));
  QByteArray body = oid + hash;
  if (!p.uri.isEmpty()) {
    // `q` is a single qualifier, and the second 0x30 below is the list around it. Tag 0x16 is
    // IA5String, a 7-bit type, so the URI is expected to be plain ASCII.
    const QByteArray q =
        derTlv(0x30, derOid("1.2.840.113549.1.9.16.5.1") + derTlv(0x16, p.uri.toLatin1()));
    body += derTlv(0x30, q);
  }
  return derTlv(0x30, body);
}

// The time of signing is /M in the signature dictionary; a CAdES signature in a PDF carries no
// signing-time attribute. OpenSSL always adds one, so it is taken out and the signed
// attributes (a DER SET OF, sorted) are signed again with the same key.
bool dropSigningTime(CMS_SignerInfo* si, EVP_PKEY* key) {
  const int idx = CMS_signed_get_attr_by_NID(si, NID_pkcs9_signingTime, -1);
  // Nothing was removed, so the signature already made still covers the attributes.
  if (idx < 0) return true;
  // Deleting only detaches the attribute and passes ownership back, hence the free. From here the
  // existing signature value no longer fits, and the steps below have to succeed.
  X509_ATTRIBUTE_free(CMS_signed_delete_attr(si, idx));
  QList<QByteArray> attrs;
  for (int i = 0; i < CMS_signed_get_attr_count(si); ++i) {
    unsigned char* d = nullptr;
    const int n = i2d_X509_ATTRIBUTE(CMS_signed_get_attr(si, i), &d);
    if (n <= 0) return false;
    attrs << QByteArray(reinterpret_cast<const char*>(d), n);
    OPENSSL_free(d);
  }
  // A verifier encodes the attributes as a DER SET OF, whose elements are ordered by their encoded
  // bytes. Signing them in another order would give another digest and an invalid signature.
  std::sort(attrs.begin(), attrs.end());
  // Tag 0x31 is SET. Inside the CMS the attributes carry a context tag instead, but the standard
  // has the signature computed over the SET form.
  const QByteArray set = derTlv(0x31, attrs.join());
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  size_t sigLen = 0;
  // The first EVP_DigestSign, without a buffer, gives the largest size; the second writes the
  // signature and its real size. An ECDSA signature is often shorter than the maximum, so sigLen
  // is stored below, not sig.size(). SHA-256 has to match the digest given to CMS_add1_signer.
  bool ok =
      EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestSign(ctx, nullptr, &sigLen, reinterpret_cast<const unsigned char*>(set.constData()),
                     size_t(set.size())) == 1;
  QByteArray sig(int(sigLen), '\0');
  ok = ok && EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &sigLen,
                            reinterpret_cast<const unsigned char*>(set.constData()),
                            size_t(set.size())) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok) return false;
  return ASN1_STRING_set(CMS_SignerInfo_get0_signature(si), sig.constData(), int(sigLen)) == 1;
}

// Takes the oldest error in the queue, usually nearest the cause, and discards the rest so they
// cannot show up in a later message. Empty when nothing was queued.
QString opensslError() {
  const unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (!e) return QString();
  char buf[256];
  ERR_error_string_n(e, buf, sizeof buf);
  return QString::fromLatin1(buf);
}
}  // namespace

namespace {
// A source BIO over a device, read sequentially.
BIO_METHOD* deviceBio() {
  // Built once, on first use, and kept for the life of the process, as BIOs point to their method.
  // The method has no destroy callback, so freeing a BIO leaves the device open and with its
  // owner.
  static BIO_METHOD* const method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "device");
    BIO_meth_set_create(m, [](BIO* b) {
      // BIO_read refuses a BIO that is not marked as initialised. The device itself is attached
      // later with BIO_set_data, which must happen before the first read.
      BIO_set_init(b, 1);
      return 1;
    });
    BIO_meth_set_read(m, [](BIO* b, char* into, int len) -> int {
      // With the retry flags cleared, neither 0 nor -1 is taken as a request to try again.
      BIO_clear_retry_flags(b);
      const qint64 n = static_cast<QIODevice*>(BIO_get_data(b))->read(into, len);
      return n < 0 ? -1 : int(n);
    });
    BIO_meth_set_ctrl(m, [](BIO* b, int cmd, long, void*) -> long {
      if (cmd == BIO_CTRL_FLUSH) return 1;
      if (cmd == BIO_CTRL_EOF) return static_cast<QIODevice*>(BIO_get_data(b))->atEnd() ? 1 : 0;
      return 0;
    });
    return m;
  }();
  return method;
}
}  // namespace

// Returns the DER of the CMS, or an empty array with `error` set. `data` is read from its current
// position to its end; cert, chain and key remain the caller's.
QByteArray buildCms(X509* cert, STACK_OF(X509) * chain, EVP_PKEY* key, QIODevice& data,
                    QString* error) {
  const auto fail = [&](const QString& t) {
    // Fetched first because it also empties the OpenSSL queue, so a failure leaves no errors
    // behind for the next call.
    const QString detail = opensslError();
    if (error) *error = detail.isEmpty() ? t : t + QStringLiteral(" (") + detail + QLatin1Char(')');
    return QByteArray();
  };
  // A signature its verifiers refuse for the certificate's purpose is never made.
  const QString purpose = signingPurposeProblem(cert);
  if (!purpose.isEmpty()) {
    ERR_clear_error();
    if (error) *error = QStringLiteral("o certificado não pode assinar: ") + purpose;
    return QByteArray();
  }
  // CMS_PARTIAL keeps the structure open, so that signer, policy and certificates can be added
  // before CMS_final. CMS_DETACHED leaves the content out, and CMS_BINARY stops line endings from
  // being translated, which would change the digest.
  const unsigned flags = CMS_BINARY | CMS_DETACHED | CMS_PARTIAL | CMS_NOSMIMECAP;
  CMS_ContentInfo* cms = CMS_sign(nullptr, nullptr, nullptr, nullptr, flags);
  if (!cms) return fail(QStringLiteral("não foi possível criar a assinatura CMS"));
  std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> guard(cms,
                                                                          CMS_ContentInfo_free);
  // CMS_CADES adds the attribute that ties the signature to this certificate. The signer info
  // belongs to `cms`, so it is not freed here.
  CMS_SignerInfo* si = CMS_add1_signer(cms, cert, key, EVP_sha256(), flags | CMS_CADES);
  if (!si) return fail(QStringLiteral("o certificado ou a chave não servem para assinar"));
  // Must come before CMS_final, which signs the attributes present at that moment.
  const QByteArray pol = policyAttribute(PdfSignCrypto::policy());
  if (!pol.isEmpty()) {
    ASN1_OBJECT* o = OBJ_txt2obj("1.2.840.113549.1.9.16.2.15", 1);
    const int ok = CMS_signed_add1_attr_by_OBJ(si, o, V_ASN1_SEQUENCE, pol.constData(), pol.size());
    ASN1_OBJECT_free(o);
    if (!ok) return fail(QStringLiteral("não foi possível incluir a política de assinatura"));
  }
  // The authorities travel with the signature so that a verifier can build the chain; the signer's
  // own certificate was added by CMS_add1_signer.
  for (int i = 0; chain && i < sk_X509_num(chain); ++i) CMS_add1_cert(cms, sk_X509_value(chain, i));
  BIO* in = BIO_new(deviceBio());
  if (!in) return fail(QStringLiteral("não foi possível criar a assinatura CMS"));
  BIO_set_data(in, &data);
  // Digests the whole device into the message-digest attribute and signs the attributes. Its
  // result is examined after the atEnd test, since it can succeed over data that was cut short.
  const int finalOk = CMS_final(cms, in, nullptr, CMS_BINARY | CMS_DETACHED);
  BIO_free(in);
  // A read error ends the copy into the digest like the end of the bytes would.
  if (!data.atEnd()) return fail(QStringLiteral("os dados a assinar não puderam ser lidos"));
  if (!finalOk) return fail(QStringLiteral("a chave privada recusou a assinatura"));
  // Works on the attributes CMS_final has completed and replaces its signature value, so it must
  // run after it and before the encoding. The data is not read again, as its digest is already
  // among the attributes.
  if (!dropSigningTime(si, key))
    return fail(QStringLiteral("a chave privada recusou a assinatura"));
  unsigned char* der = nullptr;
  const int len = i2d_CMS_ContentInfo(cms, &der);
  if (len <= 0) return fail(QStringLiteral("não foi possível codificar a assinatura CMS"));
  QByteArray out(reinterpret_cast<const char*>(der), len);
  OPENSSL_free(der);
  return out;
}

}  // namespace interno
}  // namespace PdfSign
