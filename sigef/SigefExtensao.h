#pragma once
// What ties the program to its own browser extension, per user: a secret of 32 random bytes
// and the public half of an RSA key, made once and kept owner-only in the per-user data
// folder. The public key goes into the extension's manifest (so the extension's id, and the
// Origin its requests carry, are this user's own); the secret signs each order the program
// puts in a SIGEF address and derives the token the connector asks of the extension.
#include <QByteArray>
#include <QString>

namespace SigefExtensao {

struct Chaves {
  QByteArray segredo;  // 32 bytes
  QByteArray chave;    // the RSA public key, DER (SubjectPublicKeyInfo)
};

// The folder of the two files: the per-user local data folder followed by "/extensao".
QString pasta();

// The user's keys, made on the first call (the private half of the RSA key is never kept);
// false with a Portuguese sentence when they cannot be read or written.
bool garantir(Chaves* out, QString* erro = nullptr);

// The extension id Chromium derives from a manifest key: the first 16 bytes of the key's
// SHA-256 in hexadecimal, digit by digit mapped from 0-f to a-p.
QString idDe(const QByteArray& chave);

// Lower-case hexadecimal HMAC-SHA256 of `mensagem` under `segredo`.
QByteArray hmacHex(const QByteArray& segredo, const QByteArray& mensagem);

// The signature of an order: over "pedido", the port, the nonce and the address's path,
// one per line.
QByteArray macPedido(const QByteArray& segredo, quint16 porta, const QByteArray& nonce,
                     const QByteArray& caminho);

// The token the connector asks of the extension for one nonce: over "token" and the nonce.
QByteArray tokenConector(const QByteArray& segredo, const QByteArray& nonce);

}  // namespace SigefExtensao
