/*
 * Keeps a secret and a public key as two files in the user's data folder and derives an identifier
 * and signatures from them. garantir reads both files, checks them and, when either fails its
 * check, makes and writes both anew. The functions after it work only on the bytes passed in and
 * read no file, so a caller runs garantir first, then hands its segredo to the two message
 * functions and its chave to idDe.
 */
#include "sigef/SigefExtensao.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#include "base/AtomicFile.h"
#include "base/LinkRule.h"

namespace SigefExtensao {
namespace {

constexpr QFileDevice::Permissions kSoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Reads at most 65536 bytes. A file that cannot be opened gives the same empty result as an empty
// one; garantir takes either as a key to be made.
QByteArray ler(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.read(1 << 16);
}

bool gravar(const QString& path, const QByteArray& bytes) {
  QSaveFile f(path);
  if (!AtomicFile::open(f, QIODevice::WriteOnly)) return false;
  // Set on the open file before the bytes go in, and again on the final path after the commit;
  // that last call decides the result.
  f.setPermissions(kSoDono);
  if (!AtomicFile::write(f, bytes) || !AtomicFile::commit(f)) return false;
  return QFile::setPermissions(path, kSoDono);
}

bool chaveValida(const QByteArray& der) {
  if (der.isEmpty()) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
  EVP_PKEY* k = d2i_PUBKEY(nullptr, &p, long(der.size()));
  if (!k) return false;
  // d2i_PUBKEY moves p past the bytes it consumed, so p reaches the end of der only when nothing
  // follows the key.
  const bool rsa = EVP_PKEY_is_a(k, "RSA") &&
                   p == reinterpret_cast<const unsigned char*>(der.constData()) + der.size();
  EVP_PKEY_free(k);
  return rsa;
}

// A new RSA key's public half; the private half is freed with the key.
QByteArray novaChave() {
  EVP_PKEY* k = EVP_RSA_gen(2048);
  if (!k) return {};
  // With buf null, i2d_PUBKEY allocates the buffer itself, so it must be released with
  // OPENSSL_free once copied.
  unsigned char* buf = nullptr;
  const int n = i2d_PUBKEY(k, &buf);
  QByteArray der;
  if (n > 0) der = QByteArray(reinterpret_cast<const char*>(buf), n);
  OPENSSL_free(buf);
  EVP_PKEY_free(k);
  return der;
}

QByteArray novoSegredo() {
  QByteArray s(32, Qt::Uninitialized);
  // Fills the 32 bytes as eight 32-bit words, so the size has to stay a multiple of four.
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(s.data()),
                                       reinterpret_cast<quint32*>(s.data() + s.size()));
  return s;
}

}  // namespace

QString pasta() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
         QStringLiteral("/extensao");
}

bool garantir(Chaves* out, QString* erro) {
  const QString dir = pasta();
  const QString caminhoSegredo = dir + QStringLiteral("/segredo.bin");
  const QString caminhoChave = dir + QStringLiteral("/chave.der");
  auto falha = [&](const QString& texto) {
    if (erro) *erro = texto;
    return false;
  };
  if (!LinkRule::makeFolder(dir))
    return falha(
        QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(dir)));
  QFile::setPermissions(dir, kSoDono | QFileDevice::ExeOwner);
  Chaves c{ler(caminhoSegredo), ler(caminhoChave)};
  if (c.segredo.size() != 32 || !chaveValida(c.chave)) {
    c.segredo = novoSegredo();
    c.chave = novaChave();
    if (c.chave.isEmpty())
      return falha(QStringLiteral("Não foi possível gerar a chave da extensão do navegador."));
    if (!gravar(caminhoSegredo, c.segredo) || !gravar(caminhoChave, c.chave))
      return falha(QStringLiteral("Não foi possível gravar a chave da extensão em %1.")
                       .arg(QDir::toNativeSeparators(dir)));
  } else {
    // Kept owner-only even when someone opened them up.
    QFile::setPermissions(caminhoSegredo, kSoDono);
    QFile::setPermissions(caminhoChave, kSoDono);
  }
  // Reached only on success; on failure the caller's out keeps what it held.
  if (out) *out = c;
  return true;
}

QString idDe(const QByteArray& chave) {
  const QByteArray hex = QCryptographicHash::hash(chave, QCryptographicHash::Sha256).toHex();
  QString id;
  id.reserve(32);
  for (int i = 0; i < 32; ++i) {
    const char ch = hex.at(i);
    // Digit '7' gives 7 and so 'h'; 'c' gives 12 and so 'm'. toHex writes lower case, which the
    // 'a' branch relies on.
    const int v = ch <= '9' ? ch - '0' : ch - 'a' + 10;
    id += QLatin1Char(char('a' + v));
  }
  return id;
}

QByteArray hmacHex(const QByteArray& segredo, const QByteArray& mensagem) {
  // Qt takes the message first and the key second, the reverse of this function's own order.
  return QMessageAuthenticationCode::hash(mensagem, segredo, QCryptographicHash::Sha256).toHex();
}

QByteArray macPedido(const QByteArray& segredo, quint16 porta, const QByteArray& nonce,
                     const QByteArray& caminho) {
  // Port 8080, nonce "ab" and path "/x" sign "pedido\n8080\nab\n/x". The leading word keeps these
  // messages distinct from those of tokenConector, which uses the same secret.
  return hmacHex(segredo, QByteArrayLiteral("pedido\n") + QByteArray::number(porta) + '\n' + nonce +
                              '\n' + caminho);
}

QByteArray tokenConector(const QByteArray& segredo, const QByteArray& nonce) {
  return hmacHex(segredo, QByteArrayLiteral("token\n") + nonce);
}

}  // namespace SigefExtensao
