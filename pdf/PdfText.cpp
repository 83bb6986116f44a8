/*
 * Pulls plain text out of a PDF by scanning its bytes, without building an object tree.
 * extractText moves from one " obj" marker to the next, pairs it with the stream and endstream
 * keywords that follow, decodes the bytes between them and passes the result to textoDoStream,
 * which collects strings and line moves. All streams of a file draw on one decoding budget sized
 * from the file, so the loop ends early once it is spent. The search helpers keep their last hit,
 * which pays off because both scans only move forward.
 */
#include "pdf/PdfText.h"

#include "pdf/PdfArquivo.h"
#include "pdf/PdfObjetos.h"

namespace PdfText {
using namespace interno;

namespace {

bool ehBrancoStream(char c) {
  return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

// Whitespace as QString::trimmed sees it in Latin-1 text.
bool ehEspacoLatin1(uchar c) {
  return (c >= 9 && c <= 13) || c == ' ' || c == 0x85 || c == 0xA0;
}

bool soEspacos(const QByteArray& b) {
  for (char c : b)
    if (!ehEspacoLatin1(uchar(c))) return false;
  return true;
}

// The first occurrence at or after a growing position that passes a test depending on
// the occurrence alone; each occurrence is tested once.
template <typename F>
class ProximaQueConta {
 public:
  ProximaQueConta(QByteArrayView t, QByteArrayView agulha, F conta)
      : t_(t), a_(agulha), conta_(conta) {}
  qsizetype em(qsizetype de) {
    // A hit found from base_ answers any start up to that hit: a search from 10 that found 50 also
    // serves 30, while 51 searches again. A miss (-1) holds for every later start.
    if (conhecido_ && de >= base_ && (achado_ < 0 || achado_ >= de)) return achado_;
    qsizetype p = de;
    while ((p = t_.indexOf(a_, p)) >= 0 && !conta_(t_, p)) p += a_.size();
    achado_ = p;
    base_ = de;
    conhecido_ = true;
    return achado_;
  }

 private:
  QByteArrayView t_, a_;
  F conta_;
  qsizetype achado_ = -1, base_ = 0;
  bool conhecido_ = false;
};
template <typename F>
ProximaQueConta(QByteArrayView, const char*, F) -> ProximaQueConta<F>;

bool ehHexDigito(char c) {
  return ehDigito(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Strings of one decoded stream, "\n" at T*, Td and TD; inline image data skipped.
QByteArray textoDoStream(QByteArrayView d) {
  QByteArray txt;
  const qsizetype n = d.size();
  Proxima id(d, "ID"), fechaHex(d, ">");
  // Image bytes may contain "EI" by chance, so it ends the image only with white space before it
  // and white space or the end of data after it.
  auto eiConta = [](QByteArrayView t, qsizetype p) {
    return p > 0 && ehBranco(t[p - 1]) && (p + 2 >= t.size() || ehBranco(t[p + 2]));
  };
  ProximaQueConta ei(d, "EI", eiConta);
  qsizetype i = 0;
  while (i < n) {
    const char c = d[i];
    if (c == 'B' && i + 1 < n && d[i + 1] == 'I' && (i == 0 || ehBranco(d[i - 1])) &&
        (i + 2 >= n || ehBranco(d[i + 2]))) {
      const qsizetype a = id.em(i + 2);
      qsizetype fim = -1;
      if (a >= 0) {
        qsizetype ini = a + 2;
        // One white byte after ID is a separator and not image data.
        if (ini < n && ehBranco(d[ini])) ++ini;
        fim = ei.em(ini);
      }
      // Without an ID or an EI only the "BI" is stepped over, and the scan goes on right behind
      // it.
      i = fim >= 0 ? fim + 2 : i + 2;
      continue;
    }
    if (c == '(') {
      // Balanced parentheses belong to the string: in "(a(b)c)" the depth runs 1, 2, 1, 0 and the
      // last ")" closes it.
      int prof = 1;
      qsizetype q = i + 1;
      for (; q < n; ++q) {
        if (d[q] == '\\') {
          // The escaped byte is skipped, so "\)" does not change the depth.
          ++q;
        } else if (d[q] == '(') {
          ++prof;
        } else if (d[q] == ')' && --prof == 0) {
          break;
        }
      }
      if (q < n) {
        txt += decodeLiteralBytes(fatia(d, i + 1, q - i - 1));
        i = q + 1;
      } else {
        // Not closed: the string runs to the end, its last byte taken as the ")".
        if (n - 1 > i + 1) txt += decodeLiteralBytes(fatia(d, i + 1, n - 1 - i - 1));
        i = n;
      }
      continue;
    }
    if (c == '<') {
      if (i + 1 < n && d[i + 1] == '<') {
        i += 2;
        continue;
      }
      const qsizetype f = fechaHex.em(i + 1);
      if (f < 0) {
        ++i;
        continue;
      }
      QByteArray digitos;
      for (qsizetype k = i + 1; k < f; ++k)
        if (ehHexDigito(d[k])) digitos += d[k];
      // A missing last digit counts as 0: <414> becomes 41 40, "A@".
      if (digitos.size() % 2) digitos += '0';
      txt += QByteArray::fromHex(digitos);
      i = f + 1;
      continue;
    }
    if (c == 'T' && i + 1 < n && (d[i + 1] == '*' || d[i + 1] == 'd' || d[i + 1] == 'D'))
      txt += '\n';
    ++i;
  }
  return txt;
}

}  // namespace

QString extractText(const QString& path) {
  QByteArray arquivo;
  if (!lerArquivoPdf(path, arquivo)) return QString();
  const QByteArrayView d(arquivo);
  Orcamento orc(d.size());
  auto streamConta = [](QByteArrayView t, qsizetype p) {
    qsizetype q = p;
    while (q > 0 && ehBrancoStream(t[q - 1])) --q;
    // The keyword must follow a dictionary's ">>", which also rejects the "stream" inside
    // "endstream".
    return q >= 2 && t[q - 1] == '>' && t[q - 2] == '>';
  };
  ProximaQueConta stream(d, "stream", streamConta);
  Proxima endstream(d, "endstream");
  QByteArray resultado;
  qsizetype pos = 0;
  for (;;) {
    const qsizetype o = d.indexOf(QByteArrayView(" obj"), pos);
    if (o < 0) break;
    const qsizetype s = stream.em(o);
    const qsizetype es = s >= 0 ? endstream.em(s) : -1;
    if (s < 0 || es < 0) {
      pos = o + 4;
      continue;
    }
    qsizetype ini = s + 6;
    if (ini < d.size() && d[ini] == '\r') ++ini;
    if (ini < d.size() && d[ini] == '\n') ++ini;
    // Line ends before endstream are dropped, but fim stops at ini, so a stream of line ends alone
    // is empty.
    qsizetype fim = es;
    while (fim > ini && (d[fim - 1] == '\r' || d[fim - 1] == '\n')) --fim;
    const QByteArray dados =
        aplicarFiltros(fatia(d, o, s - o), fatia(d, ini, qMax<qsizetype>(0, fim - ini)), orc, true);
    // A crafted file that spent the budget: what was read so far is the text.
    if (dados.isEmpty() && orc.esgotado()) break;
    if (!dados.isEmpty()) {
      const QByteArray txt = textoDoStream(dados);
      if (!soEspacos(txt)) {
        resultado += txt;
        resultado += '\n';
      }
    }
    // Resuming behind endstream (9 bytes) keeps " obj" inside stream data from being taken for an
    // object.
    pos = es + 9;
  }
  // A readable file without text gives an empty, not a null, string.
  return resultado.isEmpty() ? QStringLiteral("") : QString::fromLatin1(resultado);
}

}  // namespace PdfText
