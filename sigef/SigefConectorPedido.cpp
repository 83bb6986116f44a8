/*
 * Turns the bytes one connection has sent so far into a verdict: wait, answer with an error code,
 * or take a message. `ler` keeps no state between calls, so it needs the whole buffer from its
 * first byte each time, with the rules and the point the order has reached. Once the head passes
 * and the body is complete, `lerCorpo` runs a one-pass JSON reader over it and decodes the Base64
 * files when the status is known. The sequence is read here but not advanced, which is left to the
 * caller. `resposta` turns a code and a body into the bytes to send.
 */
#include "sigef/SigefConectorPedido.h"

#include <QSet>

namespace SigefConectorPedido {
namespace {

QByteArray ok(bool sim) {
  return sim ? QByteArrayLiteral("{\"ok\":true}") : QByteArrayLiteral("{\"ok\":false}");
}

// An answer built here leaves `fimCabeca` and `tamanhoCorpo` at -1, even for a 409, where the head
// had passed.
Leitura responder(int codigo, const QByteArray& corpo) {
  Leitura l;
  l.estado = Leitura::Estado::Responder;
  l.codigo = codigo;
  l.corpo = corpo;
  return l;
}

// Equal bytes, every byte looked at when the lengths agree.
bool iguaisTempoConstante(QByteArrayView a, QByteArrayView b) {
  // Different lengths return at once, so the time taken can tell the length but not where the
  // first wrong byte is.
  if (a.size() != b.size()) return false;
  unsigned char d = 0;
  // Differences pile up in `d` and the loop has no early exit; one differing pair, such as 'a' ^
  // 'b' = 3, leaves it non-zero for good.
  for (qsizetype i = 0; i < a.size(); ++i) d |= uchar(a[i]) ^ uchar(b[i]);
  return d == 0;
}

// Twelve digits at most, so the later toLongLong cannot overflow. An empty text fails too, which
// is how a missing Content-Length gets refused.
bool soDigitos(QByteArrayView v) {
  if (v.isEmpty() || v.size() > 12) return false;
  for (char c : v)
    if (c < '0' || c > '9') return false;
  return true;
}

// A flat JSON object, read in place.
class Corpo {
 public:
  // Holds a view, so the bytes must outlive the reader; the strings it hands out are copies.
  explicit Corpo(QByteArrayView b) : b_(b) {}

  // Works once per object, since the cursor is not put back. On false `out` may be half filled,
  // which is why `lerCorpo` passes a local message.
  bool ler(Mensagem* out) {
    QSet<QByteArray> vistas;
    espacos();
    if (!pega('{')) return false;
    espacos();
    if (pega('}')) return fim();
    for (;;) {
      QByteArray chave;
      espacos();
      if (!texto(&chave)) return false;
      if (vistas.contains(chave)) return false;
      vistas.insert(chave);
      espacos();
      if (!pega(':')) return false;
      espacos();
      if (!valor(chave, out)) return false;
      espacos();
      // After a comma the loop demands another key, so a trailing comma as in {"n":1,} fails at
      // the brace.
      if (pega(',')) continue;
      if (pega('}')) return fim();
      return false;
    }
  }

 private:
  bool fim() {
    espacos();
    return i_ == b_.size();
  }
  void espacos() {
    while (i_ < b_.size() && (b_[i_] == ' ' || b_[i_] == '\t' || b_[i_] == '\n' || b_[i_] == '\r'))
      ++i_;
  }
  bool pega(char c) {
    if (i_ < b_.size() && b_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  // Callers must have `i_` within the text, as `sliced` does not accept a start past the end. What
  // follows the word is not looked at: in "truex" the x fails later in `ler`, which wants a comma
  // or a brace there.
  bool palavra(const char* w) {
    const QByteArrayView v(w);
    if (b_.sliced(i_).startsWith(v)) {
      i_ += v.size();
      return true;
    }
    return false;
  }
  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  // The cursor moves only when four hex digits were read.
  bool quatroHex(uint* u) {
    if (b_.size() - i_ < 4) return false;
    uint v = 0;
    for (int k = 0; k < 4; ++k) {
      const int h = hex(b_[i_ + k]);
      if (h < 0) return false;
      v = v * 16 + uint(h);
    }
    i_ += 4;
    *u = v;
    return true;
  }
  static void utf8(uint cp, QByteArray* out) {
    if (cp < 0x80) {
      out->append(char(cp));
    } else if (cp < 0x800) {
      out->append(char(0xC0 | (cp >> 6)));
      out->append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out->append(char(0xE0 | (cp >> 12)));
      out->append(char(0x80 | ((cp >> 6) & 0x3F)));
      out->append(char(0x80 | (cp & 0x3F)));
    } else {
      out->append(char(0xF0 | (cp >> 18)));
      out->append(char(0x80 | ((cp >> 12) & 0x3F)));
      out->append(char(0x80 | ((cp >> 6) & 0x3F)));
      out->append(char(0x80 | (cp & 0x3F)));
    }
  }
  // A JSON string as UTF-8 bytes (lone surrogates become U+FFFD).
  bool texto(QByteArray* out) {
    if (!pega('"')) return false;
    const qsizetype inicio = i_;
    // The common case, a string without escapes, is one copy.
    while (i_ < b_.size() && b_[i_] != '"' && b_[i_] != '\\') {
      if (uchar(b_[i_]) < 0x20) return false;
      ++i_;
    }
    // Copies the run before the first quote or backslash. Without escapes the loop below then
    // meets the closing quote at once and returns; otherwise it goes on byte by byte.
    out->append(b_.sliced(inicio, i_ - inicio));
    while (i_ < b_.size()) {
      const char c = b_[i_++];
      if (c == '"') return true;
      // JSON wants control characters escaped, so a raw line break inside a string fails the body.
      if (uchar(c) < 0x20) return false;
      if (c != '\\') {
        out->append(c);
        continue;
      }
      if (i_ >= b_.size()) return false;
      const char e = b_[i_++];
      switch (e) {
        case '"':
          out->append('"');
          break;
        case '\\':
          out->append('\\');
          break;
        case '/':
          out->append('/');
          break;
        case 'b':
          out->append('\b');
          break;
        case 'f':
          out->append('\f');
          break;
        case 'n':
          out->append('\n');
          break;
        case 'r':
          out->append('\r');
          break;
        case 't':
          out->append('\t');
          break;
        case 'u': {
          uint u = 0;
          if (!quatroHex(&u)) return false;
          if (u >= 0xD800 && u < 0xDC00 && b_.sliced(i_).startsWith("\\u")) {
            const qsizetype volta = i_;
            i_ += 2;
            uint baixo = 0;
            if (quatroHex(&baixo) && baixo >= 0xDC00 && baixo < 0xE000) {
              utf8(0x10000 + ((u - 0xD800) << 10) + (baixo - 0xDC00), out);
              break;
            }
            i_ = volta;
          }
          utf8(u >= 0xD800 && u < 0xE000 ? 0xFFFD : u, out);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }
  // A JSON number; `n` is set when it is a whole number that fits.
  bool numero(qint64* n) {
    const qsizetype inicio = i_;
    pega('-');
    // After a leading zero no further digit is taken, so in 012 the "1" is left over and `ler`
    // fails on it.
    if (pega('0')) {
    } else if (i_ < b_.size() && b_[i_] >= '1' && b_[i_] <= '9') {
      while (i_ < b_.size() && b_[i_] >= '0' && b_[i_] <= '9') ++i_;
    } else {
      return false;
    }
    bool inteiro = true;
    if (pega('.')) {
      inteiro = false;
      if (!(i_ < b_.size() && b_[i_] >= '0' && b_[i_] <= '9')) return false;
      while (i_ < b_.size() && b_[i_] >= '0' && b_[i_] <= '9') ++i_;
    }
    if (i_ < b_.size() && (b_[i_] == 'e' || b_[i_] == 'E')) {
      inteiro = false;
      ++i_;
      if (!pega('+')) pega('-');
      if (!(i_ < b_.size() && b_[i_] >= '0' && b_[i_] <= '9')) return false;
      while (i_ < b_.size() && b_[i_] >= '0' && b_[i_] <= '9') ++i_;
    }
    // Fifteen characters, sign included, fit a qint64 with room to spare. A longer number, or one
    // written as 1.0 or 1e2, is still valid JSON but leaves `n` as it was.
    if (inteiro && i_ - inicio <= 15) *n = b_.sliced(inicio, i_ - inicio).toLongLong();
    return true;
  }
  bool valor(const QByteArray& chave, Mensagem* out) {
    if (i_ >= b_.size()) return false;
    const char c = b_[i_];
    if (c == '"') {
      QByteArray s;
      if (!texto(&s)) return false;
      // Strings under other keys are checked and dropped. File fields are kept as Base64 text,
      // because "status" may come after them.
      if (chave == "status")
        out->status = QString::fromUtf8(s);
      else if (chave == "mensagem")
        out->mensagem = QString::fromUtf8(s);
      else if (chave == "parcela" || chave == "vertice" || chave == "limite" ||
               chave == "memorial" || chave == "planta")
        arquivos_.insert(chave, s);
      return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      qint64 n = -1;
      if (!numero(&n)) return false;
      if (chave == "n") out->n = n;
      return true;
    }
    return palavra("true") || palavra("false") || palavra("null");
  }

 public:
  // Base64 text by key, waiting for `lerCorpo` to learn the status and take what belongs to it.
  QHash<QByteArray, QByteArray> arquivos_;

 private:
  QByteArrayView b_;
  qsizetype i_ = 0;
};

QByteArray base64(QHash<QByteArray, QByteArray>& arquivos, const char* chave) {
  auto it = arquivos.find(chave);
  if (it == arquivos.end()) return {};
  QByteArray bytes = QByteArray::fromBase64(it.value());
  // Drops the encoded text before the next file is decoded, so that large documents are not held
  // in both forms together.
  arquivos.erase(it);
  return bytes;
}

// The head's lines after the request line, names lower-cased; false on a line without a
// colon or a repeated header of those read here.
bool cabecalhos(QByteArrayView cabeca, QHash<QByteArray, QByteArray>* out) {
  // A second value for one of these would leave open which one was judged. For other names the
  // last value wins.
  static const QSet<QByteArray> unicos{"host", "origin", "content-length", "transfer-encoding",
                                       kCabecalhoToken};
  qsizetype pos = cabeca.indexOf("\r\n");
  if (pos < 0) return true;
  pos += 2;
  while (pos < cabeca.size()) {
    qsizetype fim = cabeca.sliced(pos).indexOf("\r\n");
    fim = fim < 0 ? cabeca.size() : pos + fim;
    const QByteArrayView linha = cabeca.sliced(pos, fim - pos);
    pos = fim + 2;
    const qsizetype dois = linha.indexOf(':');
    // Zero means an empty name before the colon, refused like a line with no colon.
    if (dois <= 0) return false;
    const QByteArray nome = linha.first(dois).trimmed().toByteArray().toLower();
    const QByteArray valor = linha.sliced(dois + 1).trimmed().toByteArray();
    if (unicos.contains(nome) && out->contains(nome)) return false;
    out->insert(nome, valor);
  }
  return true;
}

}  // namespace

// `out` is written on success alone. A missing file field gives an empty array, not a failure.
bool lerCorpo(QByteArrayView corpo, Mensagem* out) {
  Mensagem m;
  Corpo c(corpo);
  if (!c.ler(&m)) return false;
  if (m.status == QLatin1String("csv")) {
    m.parcela = base64(c.arquivos_, "parcela");
    m.vertice = base64(c.arquivos_, "vertice");
    m.limite = base64(c.arquivos_, "limite");
  } else if (m.status == QLatin1String("documentos")) {
    m.planta = base64(c.arquivos_, "planta");
    m.memorial = base64(c.arquivos_, "memorial");
  }
  *out = std::move(m);
  return true;
}

Leitura ler(QByteArrayView bytes, const Regras& regras) {
  const qsizetype sep = bytes.indexOf("\r\n\r\n");
  // Without a blank line, 16384 bytes still wait and 16385 get 400. A blank line found beyond the
  // limit gets 400 too.
  if (sep < 0 || sep > kLimiteCabeca) {
    if (bytes.size() > kLimiteCabeca) return responder(400, QByteArrayLiteral("{}"));
    return {};
  }
  const QByteArrayView cabeca = bytes.first(sep);
  const qsizetype fimLinha = cabeca.indexOf("\r\n");
  const QByteArrayView linha = fimLinha < 0 ? cabeca : cabeca.first(fimLinha);
  const QList<QByteArray> partes = linha.toByteArray().split(' ');
  const QByteArray metodo = partes.value(0);
  // A browser's CORS preflight ends here, and `resposta` writes no header that would allow it.
  if (metodo == "OPTIONS") return responder(403, ok(false));
  // Splitting on single spaces makes a doubled space a fourth part, which is refused.
  if (partes.size() != 3 || metodo != "POST" || partes.at(1) != kCaminho ||
      partes.at(2) != "HTTP/1.1")
    return responder(400, ok(false));

  QHash<QByteArray, QByteArray> h;
  if (!cabecalhos(cabeca, &h)) return responder(403, ok(false));
  const QByteArray porta = QByteArray::number(regras.porta);
  const QByteArray host = h.value("host");
  // Port 0 is the default of `Regras`, so rules that were not filled in refuse the request.
  if (regras.porta == 0 || (host != "127.0.0.1:" + porta && host != "localhost:" + porta))
    return responder(403, ok(false));
  if (regras.origem.isEmpty() || !h.contains("origin") ||
      !iguaisTempoConstante(h.value("origin"), regras.origem))
    return responder(403, ok(false));
  // Without the test for an empty expected token, a request with an empty token header would match
  // it.
  if (regras.token.isEmpty() || !h.contains(kCabecalhoToken) ||
      !iguaisTempoConstante(h.value(kCabecalhoToken), regras.token))
    return responder(403, ok(false));
  // Only a plain body of a stated length: no chunks, no guesses.
  if (h.contains("transfer-encoding")) return responder(403, ok(false));
  const QByteArray tamanhoTexto = h.value("content-length");
  // A negative length is beyond the cap, as an unsigned reading of it would be.
  if (tamanhoTexto.startsWith('-') && soDigitos(QByteArrayView(tamanhoTexto).sliced(1)))
    return responder(413, ok(false));
  if (!soDigitos(tamanhoTexto)) return responder(403, ok(false));
  const qint64 tamanho = tamanhoTexto.toLongLong();
  // The limit itself passes: 25165824 is accepted, 25165825 gets 413 before its body has come.
  if (tamanho > kLimiteCorpo) return responder(413, ok(false));

  const qsizetype inicioCorpo = sep + 4;
  if (bytes.size() - inicioCorpo < tamanho) {
    Leitura espera;
    // Tells the caller that the head has passed and how much body to expect, while the state stays
    // at waiting.
    espera.fimCabeca = inicioCorpo;
    espera.tamanhoCorpo = tamanho;
    return espera;
  }
  Mensagem m;
  // Bytes after the stated length are left out of the message.
  if (!lerCorpo(bytes.sliced(inicioCorpo, tamanho), &m)) return responder(403, ok(false));
  const Sequencia& s = regras.sequencia;
  const bool csv = m.status == QLatin1String("csv");
  const bool docs = m.status == QLatin1String("documentos");
  // Numbers must grow but may skip: after 3, another 3 gets 409 and 7 passes. Since `ultimoN`
  // starts at 0, a message without a usable `n` (-1) is refused here. "csv" is taken once,
  // "documentos" only after it, and nothing after "documentos". Other statuses need just a higher
  // number before that end.
  if (m.n <= s.ultimoN || s.documentos || (csv && s.csv) || (docs && !s.csv))
    return responder(409, ok(false));
  Leitura l;
  l.estado = Leitura::Estado::Mensagem;
  l.codigo = 200;
  l.corpo = ok(true);
  l.fimCabeca = inicioCorpo;
  l.tamanhoCorpo = tamanho;
  l.mensagem = std::move(m);
  return l;
}

QByteArray resposta(int codigo, const QByteArray& corpo) {
  const char* frase = "Bad Request";
  switch (codigo) {
    case 200:
      frase = "OK";
      break;
    case 403:
      frase = "Forbidden";
      break;
    case 409:
      frase = "Conflict";
      break;
    case 413:
      frase = "Payload Too Large";
      break;
    default:
      break;
  }
  QByteArray out;
  // 128 bytes hold the status line and the three headers, so the appends below need not grow the
  // buffer.
  out.reserve(128 + corpo.size());
  out += "HTTP/1.1 " + QByteArray::number(codigo) + ' ' + frase + "\r\n";
  out += "Content-Type: application/json\r\n";
  out += "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  out += corpo;
  return out;
}

}  // namespace SigefConectorPedido
