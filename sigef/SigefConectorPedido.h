#pragma once
// The request reader of the loopback connector, a plain function over the bytes one
// connection has sent so far: it says whether to wait, what to answer, or which message the
// extension sent. The head is judged whole before any body byte counts (request line, Host,
// Origin, token, Content-Length, in that order), so a refused client is answered without
// sending its body; the body is one flat JSON object read without building a document (file
// fields are decoded from Base64 straight out of the bytes), and a message out of its order
// gets 409.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace SigefConectorPedido {

inline constexpr qsizetype kLimiteCabeca = 16384;
inline constexpr qint64 kLimiteCorpo = 24 * 1024 * 1024;
inline constexpr const char* kCaminho = "/marvendo/sigef";
inline constexpr const char* kCabecalhoToken = "x-marvendo-token";

// Where one order stands: the last message number taken and whether "csv" and "documentos"
// came.
struct Sequencia {
  qint64 ultimoN = 0;
  bool csv = false;
  bool documentos = false;
};

// What a request must carry.
struct Regras {
  quint16 porta = 0;
  QByteArray origem;  // "chrome-extension://" and the id
  QByteArray token;   // the X-Marvendo-Token value
  Sequencia sequencia;
};

// One message of the extension. Strings that are missing or not strings are empty; `n` is
// -1 unless it is a whole number. Files are decoded only for the statuses that carry them.
struct Mensagem {
  qint64 n = -1;
  QString status;
  QString mensagem;
  QByteArray parcela, vertice, limite;  // "csv"
  QByteArray memorial, planta;          // "documentos"
};

struct Leitura {
  enum class Estado {
    Esperando,  // the head or the body is not complete
    Responder,  // answer `codigo` with `corpo` and close
    Mensagem,   // answer 200 and emit `mensagem`
  };
  Estado estado = Estado::Esperando;
  int codigo = 0;
  QByteArray corpo;
  qsizetype fimCabeca = -1;  // bytes of the head with its blank line, once found
  qint64 tamanhoCorpo = -1;  // the accepted Content-Length, once the head passed
  Mensagem mensagem;
};

Leitura ler(QByteArrayView bytes, const Regras& regras);

// The body of a message as a flat JSON object of strings, numbers, true, false and null
// (no nesting, no repeated key); false for anything else. Exposed for the fuzz target.
bool lerCorpo(QByteArrayView corpo, Mensagem* out);

// The whole answer: status line, Content-Type, Content-Length and Connection, the body.
QByteArray resposta(int codigo, const QByteArray& corpo);

}  // namespace SigefConectorPedido
