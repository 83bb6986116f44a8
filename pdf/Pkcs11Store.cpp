// The token key rides on an RSA or EC key method: in OpenSSL 3.0 that (deprecated) route is the one
// that puts a key living elsewhere under the CMS code without an engine or a provider.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "pdf/Pkcs11Store.h"

#include <QBuffer>
#include <QDir>

#include <dlfcn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <p11-kit/pkcs11.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QUrl>

#include "base/LibraryFileSafety.h"
#include "base/MrvdInput.h"
#include "base/SettingsFile.h"
#include "pdf/PdfSignInterno.h"

namespace Pkcs11Store {

namespace {
// Window over which signWith shows its PIN prompt; null until setPromptParent is called. askPin
// takes its own parent instead.
QWidget* g_parent = nullptr;

const QString kPrefix =
    QStringLiteral("não foi possível abrir os certificados do token (PKCS#11): ");
const QString kRemoved = QStringLiteral("certificado não encontrado (token removido?)");

SettingsFile::Settings settings() {
  return SettingsFile::Settings();
}

QString refusedText(const QString& path) {
  // The check runs a second time here to get the reason. If the file passes now, the reason is
  // empty and the text says that it changed in between.
  const QString why = LibraryFileSafety::whyUnsafe(path);
  return QStringLiteral("o módulo %1 foi recusado: %2")
      .arg(QDir::toNativeSeparators(path),
           why.isEmpty() ? QStringLiteral("ele mudou enquanto era conferido.") : why);
}

QString rvText(CK_RV rv) {
  // Base 16, as PKCS#11 lists its codes: 160 reads "erro 0xa0".
  return QStringLiteral("erro 0x%1").arg(qulonglong(rv), 0, 16);
}

QString padded(const unsigned char* s, int n) {
  // Token text fields have a fixed width, are filled with blanks and carry no terminator, so the
  // length must be passed and the padding trimmed.
  return QString::fromUtf8(reinterpret_cast<const char*>(s), n).trimmed();
}

// The module's code runs as this user: it is loaded only from a file that passes the library
// check, through the descriptor that was checked. The descriptors stay open for the life of
// the program: the loader knows a module by its /proc name, and a number given again to
// another file would name the first one.
int checkedModule(const QString& path) {
  // Guards held, which all calls share.
  static QMutex mutex;
  static QHash<QString, int> held;  // real path and file → descriptor
  QString real;
  const int fd = LibraryFileSafety::openSafe(path, &real);
  // The number returned belongs to held, so callers must not close it; -1 means that the file was
  // refused or could not be opened.
  if (fd < 0) return -1;
  struct stat st {};
  ::fstat(fd, &st);
  // Device and inode are part of the key, so a file put in place of another at the same path gets
  // its own entry and descriptor.
  const QString key =
      real + QStringLiteral("|%1|%2").arg(qulonglong(st.st_dev)).arg(qulonglong(st.st_ino));
  const QMutexLocker lock(&mutex);
  const auto it = held.constFind(key);
  if (it != held.constEnd()) {
    ::close(fd);
    // The same file again: the new descriptor goes and the first number is returned, so the loader
    // sees the same /proc name as before.
    return *it;
  }
  held.insert(key, fd);
  return fd;
}

// The module, initialised for one operation and finalised after it, so tokens plugged in or
// taken out since the last operation are seen.
class Module {
 public:
  // Checks, loads and initialises, in that order. After a failure the destructor undoes just the
  // steps that were reached, so callers simply return.
  bool open(QString* error) {
    const QString path = modulePath();
    const int fd = checkedModule(path);
    if (fd < 0) {
      if (error) *error = kPrefix + refusedText(path);
      return false;
    }
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a signature;
    // RTLD_LOCAL keeps the module's symbols away from libraries loaded later.
    handle_ = dlopen(QFile::encodeName(LibraryFileSafety::descriptorPath(fd)).constData(),
                     RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      if (error) *error = kPrefix + QString::fromLocal8Bit(dlerror());
      return false;
    }
    auto getList = reinterpret_cast<CK_C_GetFunctionList>(dlsym(handle_, "C_GetFunctionList"));
    if (!getList || getList(&f_) != CKR_OK || !f_) {
      if (error) *error = kPrefix + QStringLiteral("o módulo não é PKCS#11");
      return false;
    }
    CK_C_INITIALIZE_ARGS args = {};
    // Lets the module use the system's own locks if several threads call it.
    args.flags = CKF_OS_LOCKING_OK;
    const CK_RV rv = f_->C_Initialize(&args);
    if (rv != CKR_OK && rv != CKR_CRYPTOKI_ALREADY_INITIALIZED) {
      if (error) *error = kPrefix + rvText(rv);
      return false;
    }
    // CKR_CRYPTOKI_ALREADY_INITIALIZED means that other code in this process holds the module. It
    // can be used, but finalising it here would end that code's sessions too.
    initialised_ = rv == CKR_OK;
    return true;
  }
  ~Module() {
    // Must come before dlclose, since f_ points into the loaded library.
    if (initialised_) f_->C_Finalize(nullptr);
    if (handle_) dlclose(handle_);
  }
  CK_FUNCTION_LIST* f() const { return f_; }
  QList<CK_SLOT_ID> slotList() const {
    CK_ULONG n = 0;
    // The first call, without a buffer, asks for the count; CK_TRUE limits it to slots holding a
    // token. The upper bound keeps an absurd count from sizing the vector.
    if (f_->C_GetSlotList(CK_TRUE, nullptr, &n) != CKR_OK || n == 0 || n > 4096) return {};
    std::vector<CK_SLOT_ID> ids(n);
    if (f_->C_GetSlotList(CK_TRUE, ids.data(), &n) != CKR_OK) return {};
    // The second call rewrites n, which is smaller if a token was taken out in between. If one was
    // added, the buffer is too small, the call fails and the list is empty.
    return QList<CK_SLOT_ID>(ids.begin(), ids.begin() + qsizetype(n));
  }

 private:
  void* handle_ = nullptr;
  CK_FUNCTION_LIST* f_ = nullptr;
  bool initialised_ = false;
};

QByteArray attribute(CK_FUNCTION_LIST* f, CK_SESSION_HANDLE s, CK_OBJECT_HANDLE o,
                     CK_ATTRIBUTE_TYPE t) {
  // Two calls: with a null pValue the module reports the length, then it fills a buffer of that
  // size. A missing or unreadable attribute, or one over 1 MiB, gives a null array.
  CK_ATTRIBUTE a = {t, nullptr, 0};
  if (f->C_GetAttributeValue(s, o, &a, 1) != CKR_OK || a.ulValueLen == CK_UNAVAILABLE_INFORMATION ||
      a.ulValueLen > (1u << 20))
    return QByteArray();
  QByteArray v(int(a.ulValueLen), '\0');
  a.pValue = v.data();
  if (f->C_GetAttributeValue(s, o, &a, 1) != CKR_OK) return QByteArray();
  return v;
}

QList<CK_OBJECT_HANDLE> find(CK_FUNCTION_LIST* f, CK_SESSION_HANDLE s, CK_OBJECT_CLASS cls,
                             const QByteArray& id = QByteArray()) {
  CK_ATTRIBUTE tmpl[2] = {{CKA_CLASS, &cls, sizeof cls},
                          {CKA_ID, const_cast<char*>(id.constData()), CK_ULONG(id.size())}};
  QList<CK_OBJECT_HANDLE> out;
  // Without an id only the class entry of the template is used. The test is isNull, so an empty
  // but non-null id still filters, on an empty CKA_ID.
  if (f->C_FindObjectsInit(s, tmpl, id.isNull() ? 1 : 2) != CKR_OK) return out;
  CK_OBJECT_HANDLE h[64];
  CK_ULONG n = 0;
  // The limit is tested between batches, so the list can pass it a little: full batches of 64
  // reach 9984, then stop at 10048.
  while (out.size() < 10000 && f->C_FindObjects(s, h, 64, &n) == CKR_OK && n > 0)
    for (CK_ULONG i = 0; i < n; ++i) out << h[i];
  // A session runs one search at a time; left open, this one would make the next C_FindObjectsInit
  // fail.
  f->C_FindObjectsFinal(s);
  return out;
}

QString pct(const QByteArray& b) {
  QString s;
  // Every byte is escaped, printable or not: 01 AB gives "%01%AB". Equal ids therefore give equal
  // text, which isPresent relies on when it compares whole identifiers.
  for (char c : b)
    s += QStringLiteral("%%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0')).toUpper();
  return s;
}

// RFC 7512: "pkcs11:serial=...;id=%..".
QString uriFor(const QString& serial, const QByteArray& id) {
  // The serial is percent-encoded so that a ";" or "=" in it cannot be read as a separator by
  // parseUri.
  return QStringLiteral("pkcs11:serial=") + QString::fromLatin1(QUrl::toPercentEncoding(serial)) +
         QStringLiteral(";id=") + pct(id);
}

// The reverse of uriFor: "pkcs11:serial=12;id=%01" gives the serial "12" and the single byte 01.
// Unknown parts are ignored. The id is required; without a serial part *serial keeps its value,
// which in both callers is empty.
bool parseUri(const QString& uri, QString* serial, QByteArray* id) {
  if (!uri.startsWith(QLatin1String("pkcs11:"))) return false;
  const QStringList parts = uri.mid(7).split(QLatin1Char(';'));
  bool haveId = false;
  for (const QString& p : parts) {
    const int eq = p.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString k = p.left(eq);
    const QByteArray v = QByteArray::fromPercentEncoding(p.mid(eq + 1).toLatin1());
    if (k == QLatin1String("serial")) *serial = QString::fromUtf8(v);
    if (k == QLatin1String("id")) {
      *id = v;
      haveId = true;
    }
  }
  return haveId;
}

// The token key as an OpenSSL key: the private operation runs C_Sign on the token.
struct TokenKey {
  // Nothing here is owned: the module, the session and this struct itself must outlive the OpenSSL
  // key that points to it.
  CK_FUNCTION_LIST* f = nullptr;
  CK_SESSION_HANDLE session = 0;
  CK_OBJECT_HANDLE key = 0;
  // OpenSSL's callbacks can only report failure, so the token's own code is kept here for signWith
  // to tell a removed token from other errors.
  CK_RV lastRv = CKR_OK;
};

// Slot that ties a TokenKey to an RSA object; valid once tokenMethod has run.
int g_exIndex = -1;

int tokenSign(int type, const unsigned char* m, unsigned int mlen, unsigned char* sig,
              unsigned int* siglen, const RSA* rsa) {
  TokenKey* k = static_cast<TokenKey*>(RSA_get_ex_data(rsa, g_exIndex));
  if (!k) return 0;
  // DigestInfo prefixes (RFC 8017, section 9.2).
  static const unsigned char sha256[] = {0x30, 0x31, 0x30, 0x0d, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
                                         0x65, 0x03, 0x04, 0x02, 0x01, 0x05, 0x00, 0x04, 0x20};
  // The prefix above fits a 32-byte SHA-256 digest alone, so any other digest is refused before
  // the token is touched.
  if (type != NID_sha256 || mlen != 32) return 0;
  // CKM_RSA_PKCS pads but does not hash or name the digest, so the token gets the whole
  // DigestInfo: 19 prefix bytes and 32 digest bytes, 51 in all.
  QByteArray info(reinterpret_cast<const char*>(sha256), sizeof sha256);
  info.append(reinterpret_cast<const char*>(m), int(mlen));
  CK_MECHANISM mech = {CKM_RSA_PKCS, nullptr, 0};
  k->lastRv = k->f->C_SignInit(k->session, &mech, k->key);
  if (k->lastRv != CKR_OK) return 0;
  // Tells the token how much room sig has: the modulus size, 256 bytes for a 2048-bit key.
  CK_ULONG len = CK_ULONG(RSA_size(rsa));
  k->lastRv = k->f->C_Sign(k->session, reinterpret_cast<CK_BYTE*>(info.data()),
                           CK_ULONG(info.size()), sig, &len);
  if (k->lastRv != CKR_OK) return 0;
  *siglen = static_cast<unsigned int>(len);
  return 1;
}

const RSA_METHOD* tokenMethod() {
  // Built once, on first use, and kept for the program's life. The index is reserved in the same
  // step, so this must run before g_exIndex is used; tokenKey sees to that by setting the method
  // first.
  static RSA_METHOD* m = [] {
    g_exIndex = RSA_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    // A copy, so RSA keys that use the default method keep signing in software.
    RSA_METHOD* meth = RSA_meth_dup(RSA_PKCS1_OpenSSL());
    RSA_meth_set1_name(meth, "token PKCS#11");
    RSA_meth_set_sign(meth, tokenSign);
    return meth;
  }();
  return m;
}

// The same slot for EC keys, reserved by tokenEcMethod.
int g_ecIndex = -1;

// ECDSA on the token: CKM_ECDSA over the digest gives r and s side by side.
ECDSA_SIG* tokenEcSignSig(const unsigned char* dgst, int dlen, const BIGNUM*, const BIGNUM*,
                          EC_KEY* ec) {
  TokenKey* k = static_cast<TokenKey*>(EC_KEY_get_ex_data(ec, g_ecIndex));
  if (!k) return nullptr;
  CK_MECHANISM mech = {CKM_ECDSA, nullptr, 0};
  k->lastRv = k->f->C_SignInit(k->session, &mech, k->key);
  if (k->lastRv != CKR_OK) return nullptr;
  // Ample for the usual curves: P-256 returns 64 bytes and P-521 returns 132.
  unsigned char raw[256];
  CK_ULONG len = sizeof raw;
  k->lastRv = k->f->C_Sign(k->session, const_cast<unsigned char*>(dgst), CK_ULONG(dlen), raw, &len);
  // Both numbers have the same width, so an odd length cannot be split: 64 bytes are 32 of r and
  // 32 of s.
  if (k->lastRv != CKR_OK || len == 0 || len % 2 != 0) return nullptr;
  ECDSA_SIG* sig = ECDSA_SIG_new();
  // The signature takes ownership of both numbers, so they are not freed here.
  ECDSA_SIG_set0(sig, BN_bin2bn(raw, int(len / 2), nullptr),
                 BN_bin2bn(raw + len / 2, int(len / 2), nullptr));
  return sig;
}

int tokenEcSign(int, const unsigned char* dgst, int dlen, unsigned char* out, unsigned int* outlen,
                const BIGNUM* kinv, const BIGNUM* r, EC_KEY* ec) {
  // CMS wants the pair as a DER sequence and not side by side, so it is encoded below. The token
  // chooses its own nonce, so kinv and r have no effect.
  ECDSA_SIG* sig = tokenEcSignSig(dgst, dlen, kinv, r, ec);
  if (!sig) return 0;
  // i2d_ECDSA_SIG advances the pointer it is given, hence the copy.
  unsigned char* p = out;
  *outlen = static_cast<unsigned int>(i2d_ECDSA_SIG(sig, &p));
  ECDSA_SIG_free(sig);
  return 1;
}

const EC_KEY_METHOD* tokenEcMethod() {
  static EC_KEY_METHOD* m = [] {
    g_ecIndex = EC_KEY_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    EC_KEY_METHOD* meth = EC_KEY_METHOD_new(EC_KEY_OpenSSL());
    EC_KEY_METHOD_set_sign(meth, tokenEcSign, nullptr, tokenEcSignSig);
    return meth;
  }();
  return m;
}

// The certificate's public key with the token doing the private operation.
EVP_PKEY* tokenKey(EVP_PKEY* pub, TokenKey* tk) {
  // Builds a key holding just the public half, with the token's method and a pointer to tk in its
  // ex data. A null pub or a key neither RSA nor EC gives null, which signWith reports as
  // unsupported.
  if (const RSA* pubRsa = pub ? EVP_PKEY_get0_RSA(pub) : nullptr) {
    RSA* rsa = RSA_new();
    RSA_set_method(rsa, tokenMethod());
    // The RSA object takes over both numbers, so they are duplicated; otherwise the certificate's
    // key would share them and they would be freed twice. The private exponent stays null.
    RSA_set0_key(rsa, BN_dup(RSA_get0_n(pubRsa)), BN_dup(RSA_get0_e(pubRsa)), nullptr);
    // Marks the private part as held elsewhere, so OpenSSL goes through the method and does not
    // look for the exponent.
    RSA_set_flags(rsa, RSA_FLAG_EXT_PKEY);
    RSA_set_ex_data(rsa, g_exIndex, tk);
    EVP_PKEY* key = EVP_PKEY_new();
    // Ownership passes to key: freeing it frees the RSA object, but not tk.
    EVP_PKEY_assign_RSA(key, rsa);
    return key;
  }
  if (const EC_KEY* pubEc = pub ? EVP_PKEY_get0_EC_KEY(pub) : nullptr) {
    EC_KEY* ec = EC_KEY_new();
    EC_KEY_set_method(ec, tokenEcMethod());
    // These setters copy, so unlike in the RSA branch no duplicate is needed.
    EC_KEY_set_group(ec, EC_KEY_get0_group(pubEc));
    EC_KEY_set_public_key(ec, EC_KEY_get0_public_key(pubEc));
    EC_KEY_set_ex_data(ec, g_ecIndex, tk);
    EVP_PKEY* key = EVP_PKEY_new();
    EVP_PKEY_assign_EC_KEY(key, ec);
    return key;
  }
  return nullptr;
}

}  // namespace

QString modulePath() {
  // A configured path wins even if no such file exists; the usual p11-kit proxy locations are
  // tried only when the setting is empty.
  const QString configured = settings().value(QStringLiteral("Assinatura/moduloPkcs11")).toString();
  if (!configured.isEmpty()) return configured;
  for (const char* p :
       {"/usr/lib/x86_64-linux-gnu/p11-kit-proxy.so", "/usr/lib/aarch64-linux-gnu/p11-kit-proxy.so",
        "/usr/lib64/p11-kit-proxy.so", "/usr/lib/p11-kit-proxy.so"})
    if (QFileInfo::exists(QString::fromLatin1(p))) return QString::fromLatin1(p);
  return QStringLiteral("p11-kit-proxy.so");
}

QString refusedModule() {
  const QString path = modulePath();
  // Empty both for a module that passes and for one that is absent: a missing file is not a
  // refusal.
  if (!QFileInfo::exists(path) || LibraryFileSafety::safeToLoad(path)) return {};
  return refusedText(path);
}

// Lists without logging in, so no PIN is asked. The error is set just when the module cannot be
// opened; a token that fails is skipped and the others are still listed.
QList<PdfSignCrypto::Certificate> certificates(QString* error) {
  QList<PdfSignCrypto::Certificate> out;
  Module mod;
  if (!mod.open(error)) return out;
  CK_FUNCTION_LIST* f = mod.f();
  for (CK_SLOT_ID slot : mod.slotList()) {
    CK_TOKEN_INFO ti;
    if (f->C_GetTokenInfo(slot, &ti) != CKR_OK) continue;
    const QString serial = padded(ti.serialNumber, sizeof ti.serialNumber);
    CK_SESSION_HANDLE s = 0;
    if (f->C_OpenSession(slot, CKF_SERIAL_SESSION, nullptr, nullptr, &s) != CKR_OK) continue;
    // Private keys are usually hidden before login, so a public key with the same CKA_ID also
    // counts as a sign that the private one is there.
    QSet<QByteArray> keyIds;
    for (CK_OBJECT_CLASS cls : {CKO_PRIVATE_KEY, CKO_PUBLIC_KEY})
      for (CK_OBJECT_HANDLE h : find(f, s, cls)) keyIds.insert(attribute(f, s, h, CKA_ID));
    for (CK_OBJECT_HANDLE h : find(f, s, CKO_CERTIFICATE)) {
      const QByteArray id = attribute(f, s, h, CKA_ID);
      // A certificate without a matching key, such as a CA's, cannot sign. The empty test is
      // needed as well, because a key whose id cannot be read puts an empty entry in keyIds.
      if (id.isEmpty() || !keyIds.contains(id)) continue;
      PdfSignCrypto::Certificate c =
          PdfSignCrypto::certificateFromDer(attribute(f, s, h, CKA_VALUE));
      if (c.isNull()) continue;
      c.id = uriFor(serial, id);
      c.source = QStringLiteral("Token PKCS#11");
      c.hasPrivateKey = true;
      out << c;
    }
    f->C_CloseSession(s);
  }
  return out;
}

bool isPresent(const QString& id) {
  // Reads the tokens afresh on each call. A module that cannot be opened gives an empty list and
  // so counts as not present.
  for (const PdfSignCrypto::Certificate& c : certificates(nullptr))
    if (c.id == id) return true;
  return false;
}

namespace {
// One login with the PIN typed; the reasons a failed one gives.
QString loginProblem(CK_RV rv) {
  // Login state is shared by all of the program's sessions on a token, so being logged in already
  // is as good as success. A null string means no problem.
  if (rv == CKR_OK || rv == CKR_USER_ALREADY_LOGGED_IN) return QString();
  if (rv == CKR_PIN_INCORRECT) return QStringLiteral("PIN do token incorreto");
  if (rv == CKR_PIN_LOCKED)
    return QStringLiteral("o token está bloqueado (PIN errado vezes demais)");
  return QStringLiteral("não foi possível entrar no token: ") + rvText(rv);
}

// `pin` null: asked here when the token needs one.
QByteArray signWith(const QString& id, QIODevice& data, const PdfSignCrypto::Secret* given,
                    QString* error) {
  const auto fail = [&](const QString& t) {
    if (error) *error = t;
    // Drops what OpenSSL queued for this failure, so that a later, unrelated call does not report
    // it.
    ERR_clear_error();
    return QByteArray();
  };
  QString serial;
  QByteArray ckaId;
  if (!parseUri(id, &serial, &ckaId)) return fail(kRemoved);
  Module mod;
  if (!mod.open(error)) return QByteArray();
  CK_FUNCTION_LIST* f = mod.f();
  for (CK_SLOT_ID slot : mod.slotList()) {
    CK_TOKEN_INFO ti;
    if (f->C_GetTokenInfo(slot, &ti) != CKR_OK ||
        padded(ti.serialNumber, sizeof ti.serialNumber) != serial)
      continue;
    CK_SESSION_HANDLE s = 0;
    if (f->C_OpenSession(slot, CKF_SERIAL_SESSION, nullptr, nullptr, &s) != CKR_OK)
      return fail(kRemoved);
    // Declared after mod, so it is destroyed first: logout and session close run while the module
    // is still initialised, on every return path.
    struct Closer {
      CK_FUNCTION_LIST* f;
      CK_SESSION_HANDLE s;
      bool loggedIn = false;
      ~Closer() {
        if (loggedIn) f->C_Logout(s);
        f->C_CloseSession(s);
      }
    } closer{f, s};
    const QList<CK_OBJECT_HANDLE> certs = find(f, s, CKO_CERTIFICATE, ckaId);
    if (certs.isEmpty()) return fail(kRemoved);
    const QByteArray der = attribute(f, s, certs.first(), CKA_VALUE);
    if (ti.flags & CKF_LOGIN_REQUIRED) {
      CK_RV rv;
      if (ti.flags & CKF_PROTECTED_AUTHENTICATION_PATH) {
        // A null PIN tells the token to collect it by its own means, so neither given nor the
        // prompt is used.
        rv = f->C_Login(s, CKU_USER, nullptr, 0);  // the reader's own keypad
      } else if (given) {
        // Refused before C_Login, so that an empty PIN does not use up one of the token's
        // attempts.
        if (given->isEmpty()) return fail(QStringLiteral("PIN do token não informado"));
        rv = f->C_Login(
            s, CKU_USER,
            reinterpret_cast<CK_UTF8CHAR*>(const_cast<char*>(given->bytes().constData())),
            CK_ULONG(given->bytes().size()));
      } else {
        QByteArray typed;
        const QString label = padded(ti.label, sizeof ti.label);
        if (!MrvdInput::getSecret(g_parent, QStringLiteral("Assinar PDF"),
                                  QStringLiteral("PIN do token %1:").arg(label), &typed))
          return fail(QStringLiteral("PIN do token não informado"));
        const PdfSignCrypto::Secret pin(std::move(typed));
        rv = f->C_Login(s, CKU_USER,
                        reinterpret_cast<CK_UTF8CHAR*>(const_cast<char*>(pin.bytes().constData())),
                        CK_ULONG(pin.bytes().size()));
      }
      // One attempt only: tokens lock after a few wrong PINs.
      const QString problem = loginProblem(rv);
      if (!problem.isEmpty()) return fail(problem);
      // A login that was already there is left alone; logging out would end it for the other
      // sessions too.
      closer.loggedIn = rv == CKR_OK;
    }
    // Searched after the login, because private keys are normally invisible before it. The shared
    // CKA_ID ties the key to the certificate.
    const QList<CK_OBJECT_HANDLE> keys = find(f, s, CKO_PRIVATE_KEY, ckaId);
    if (keys.isEmpty())
      return fail(QStringLiteral("a chave privada do certificado não está no token"));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    X509* x = d2i_X509(nullptr, &p, der.size());
    if (!x) return fail(kRemoved);
    std::unique_ptr<X509, decltype(&X509_free)> xg(x, X509_free);
    EVP_PKEY* pub = X509_get0_pubkey(x);
    // Declared before the guard of key, so it is still alive when the key is freed.
    TokenKey tk{f, s, keys.first()};
    EVP_PKEY* key = tokenKey(pub, &tk);
    if (!key)
      return fail(QStringLiteral(
          "o tipo de chave do token não é suportado (somente RSA e curvas elípticas)"));
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> kg(key, EVP_PKEY_free);
    // The CA certificates kept on the token travel with the signature.
    STACK_OF(X509)* chain = sk_X509_new_null();
    for (CK_OBJECT_HANDLE h : find(f, s, CKO_CERTIFICATE)) {
      // The signer's certificate is passed separately, so it is left out of the chain. An entry
      // that does not parse is skipped and does not stop the signature.
      if (h == certs.first()) continue;
      const QByteArray cd = attribute(f, s, h, CKA_VALUE);
      const unsigned char* cp = reinterpret_cast<const unsigned char*>(cd.constData());
      if (X509* cx = d2i_X509(nullptr, &cp, cd.size())) sk_X509_push(chain, cx);
    }
    QString why;
    // The signing callback runs inside this call, on session s, so the session must still be open
    // and logged in.
    const QByteArray cms = PdfSign::interno::buildCms(x, chain, key, data, &why);
    // Frees the list and its certificates before the result is looked at, so success and failure
    // share this one release.
    sk_X509_pop_free(chain, X509_free);
    if (cms.isEmpty()) {
      // These codes mean that the token went away while signing, which the user can act on; for
      // the rest the text from buildCms is passed on.
      if (tk.lastRv == CKR_DEVICE_REMOVED || tk.lastRv == CKR_TOKEN_NOT_PRESENT ||
          tk.lastRv == CKR_SESSION_HANDLE_INVALID)
        return fail(kRemoved);
      return fail(why);
    }
    return cms;
  }
  // No slot holds a token with that serial.
  return fail(kRemoved);
}
}  // namespace

QByteArray sign(const QString& id, QIODevice& data, QString* error) {
  // No PIN given: signWith asks for one over g_parent if the token needs it.
  return signWith(id, data, nullptr, error);
}

QByteArray sign(const QString& id, QIODevice& data, const PdfSignCrypto::Secret& pin,
                QString* error) {
  // With a PIN passed in, no prompt is shown; an empty one fails if the token expects it from the
  // program.
  return signWith(id, data, &pin, error);
}

QByteArray sign(const QString& id, const QByteArray& data, QString* error) {
  // The buffer only wraps the bytes as a device, so both forms take the same path.
  QBuffer b;
  b.setData(data);
  b.open(QIODevice::ReadOnly);
  return signWith(id, b, nullptr, error);
}

QByteArray sign(const QString& id, const QByteArray& data, const PdfSignCrypto::Secret& pin,
                QString* error) {
  QBuffer b;
  b.setData(data);
  b.open(QIODevice::ReadOnly);
  return signWith(id, b, &pin, error);
}

// Gets the PIN ahead of signing and tries it with a single login, so a wrong one is reported
// before any signature starts. The result is meant for the sign overloads that take a Secret.
bool askPin(QWidget* parent, const QString& id, PdfSignCrypto::Secret* pin, QString* error) {
  const auto fail = [&](const QString& t) {
    if (error) *error = t;
    return false;
  };
  QString serial;
  QByteArray ckaId;
  if (!parseUri(id, &serial, &ckaId)) return fail(kRemoved);
  Module mod;
  if (!mod.open(error)) return false;
  CK_FUNCTION_LIST* f = mod.f();
  for (CK_SLOT_ID slot : mod.slotList()) {
    CK_TOKEN_INFO ti;
    if (f->C_GetTokenInfo(slot, &ti) != CKR_OK ||
        padded(ti.serialNumber, sizeof ti.serialNumber) != serial)
      continue;
    if (!(ti.flags & CKF_LOGIN_REQUIRED) || (ti.flags & CKF_PROTECTED_AUTHENTICATION_PATH)) {
      // No PIN has to be typed here, so an empty one is a success: for such tokens signWith logs
      // in by the reader or not at all, and does not look at it.
      if (pin) *pin = PdfSignCrypto::Secret();
      return true;
    }
    QByteArray typed;
    if (!MrvdInput::getSecret(
            parent, QStringLiteral("Assinar PDF"),
            QStringLiteral("PIN do token %1:").arg(padded(ti.label, sizeof ti.label)), &typed))
      return fail(QStringLiteral("PIN do token não informado"));
    PdfSignCrypto::Secret typedPin(std::move(typed));
    CK_SESSION_HANDLE s = 0;
    if (f->C_OpenSession(slot, CKF_SERIAL_SESSION, nullptr, nullptr, &s) != CKR_OK) {
      typedPin.wipe();
      return fail(kRemoved);
    }
    const CK_RV rv =
        f->C_Login(s, CKU_USER,
                   reinterpret_cast<CK_UTF8CHAR*>(const_cast<char*>(typedPin.bytes().constData())),
                   CK_ULONG(typedPin.bytes().size()));
    // The login served just to test the PIN; signWith opens its own session and logs in again.
    if (rv == CKR_OK) f->C_Logout(s);
    f->C_CloseSession(s);
    const QString problem = loginProblem(rv);
    if (!problem.isEmpty()) {
      typedPin.wipe();
      return fail(problem);
    }
    // Not wiped on this path: copies share the holder, so wiping typedPin would empty the caller's
    // PIN too.
    if (pin) *pin = typedPin;
    return true;
  }
  return fail(kRemoved);
}

void setPromptParent(QWidget* parent) {
  // Just the pointer is kept, so the window must outlive its use here or be replaced by another
  // call.
  g_parent = parent;
}

}  // namespace Pkcs11Store
