#pragma once
// Lowest layer of the PDF text reader: the numbered objects of a file found by scanning
// its bytes, their dictionaries and decoded streams, and the few look-ups and string
// decoders the extractors use. Private to the reader (and its tests and fuzz target).
//
// A file is outside input: the scan is linear in the file size whatever the bytes, and
// every call of the extractors spends from one budget of decoded and scanned bytes, so a
// crafted file yields a partial text instead of exhausting time or memory.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

namespace PdfText::interno {

// Largest file read, and per call the most stream output decoded in total.
constexpr qint64 kTamanhoMaximoArquivo = qint64(256) << 20;
constexpr qint64 kTotalDecodificado = qint64(256) << 20;

struct ObjPdf {
  QByteArray dict;
  QByteArray stream;
  bool temStream = false;
};

// What one extraction call may still spend: decoded stream bytes and dictionary bytes
// looked through. Normal files use a small part of it.
class Orcamento {
 public:
  explicit Orcamento(qint64 tamanhoArquivo)
      : decodificar_(kTotalDecodificado), varrer_(8 * tamanhoArquivo + (qint64(64) << 20)) {}
  bool gastarDecodificado(qint64 n) { return gastar(decodificar_, n); }
  bool gastarVarrido(qint64 n) { return gastar(varrer_, n); }
  bool esgotado() const { return decodificar_ <= 0 || varrer_ <= 0; }

 private:
  static bool gastar(qint64& resto, qint64 n) {
    if (resto <= 0 || n > resto) {
      resto = 0;
      return false;
    }
    resto -= n;
    return true;
  }
  qint64 decodificar_;
  qint64 varrer_;
};

class IndicePdf {
 public:
  IndicePdf() = default;
  // Objects kept inside object streams (/Type /ObjStm) are indexed too, decoded from
  // `orc` when given (else from a budget of their own); an object stored plainly in the
  // file wins over one of the same number in an object stream, unless the newest
  // cross-reference stream (/Type /XRef, read with its /W and /Index) places that number
  // in an object stream.
  explicit IndicePdf(const QByteArray& arquivo, Orcamento* orc = nullptr);

  bool contem(qint32 numero) const { return entradas_.contains(numero); }
  qsizetype tamanho() const { return entradas_.size(); }
  QList<qint32> numeros() const;  // increasing
  // The dictionary text; empty when the number is unknown or the budget is spent.
  QByteArrayView dict(qint32 numero, Orcamento& orc) const;
  // The stream after its filters; empty without a stream or once the budget is spent.
  QByteArray stream(qint32 numero, Orcamento& orc) const;
  ObjPdf objeto(qint32 numero, Orcamento& orc) const;
  ObjPdf objeto(qint32 numero) const;

 private:
  struct Entrada {
    qsizetype dictIni = 0, dictFim = 0, dadosIni = 0, dadosFim = 0;
    bool temStream = false;
    bool comprimido = false;  // the text lies in `comprimidos_`, not in the file
  };
  void lerObjStms(Orcamento& orc);
  // Object numbers that the newest cross-reference stream places in an object stream.
  QHash<qint32, bool> comprimidosPelaXref(Orcamento& orc) const;
  QByteArray dados_;
  QByteArray comprimidos_;  // the decoded object streams, one after the other
  QHash<qint32, Entrada> entradas_;
};

IndicePdf indexarObjetos(const QByteArray& arquivo);
// The integer after the name `chave` (a whole name) in a dictionary text; -1 without one.
qint64 inteiroApos(QByteArrayView texto, QByteArrayView chave);

QByteArray subDict(QByteArrayView texto, QByteArrayView chave);
int refApos(QByteArrayView texto, QByteArrayView chave);
QByteArray decodeLiteralBytes(QByteArrayView bytes);
QString decodeLiteralString(QByteArrayView bytes);
QByteArray decodeAscii85(QByteArrayView bytes);
// Stream data through the two filters the reader knows, chosen by what the dictionary
// names. `comAbreviados` also takes "/A85" and "/Fl" (the plain extractor does).
QByteArray aplicarFiltros(QByteArrayView dict, QByteArrayView dados, Orcamento& orc,
                          bool comAbreviados);

// A part of a view, clamped to it like QByteArray::mid.
inline QByteArrayView fatia(QByteArrayView v, qsizetype pos, qsizetype len = -1) {
  if (pos < 0) pos = 0;
  if (pos > v.size()) pos = v.size();
  if (len < 0 || len > v.size() - pos) len = v.size() - pos;
  return v.sliced(pos, len);
}

// Byte classes of the reader's patterns: \s, \d and \w in their ASCII sense.
inline bool ehBranco(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
inline bool ehDigito(char c) {
  return c >= '0' && c <= '9';
}
inline bool ehPalavra(char c) {
  return ehDigito(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
// A run of decimal digits as a signed 32-bit number; 0 when it does not fit.
qint32 numero32(QByteArrayView digitos);
// Parses blanks, digits, blanks, digits, blanks and "R" at `p` (the first blanks
// optional unless `brancoAntes`): the first number, or -1; `fim` gets the end.
qint64 referenciaEm(QByteArrayView t, qsizetype p, qsizetype* fim = nullptr,
                    bool brancoAntes = true);

// The first occurrence of a needle at or after a position that only grows between
// calls: each part of the text is searched once.
class Proxima {
 public:
  Proxima(QByteArrayView texto, QByteArrayView agulha) : t_(texto), a_(agulha) {}
  qsizetype em(qsizetype de) {
    if (achado_ == -1 && de >= base_ && conhecido_) return -1;
    if (!conhecido_ || de < base_ || (achado_ >= 0 && achado_ < de)) {
      achado_ = t_.indexOf(a_, de);
      base_ = de;
      conhecido_ = true;
    }
    return achado_;
  }

 private:
  QByteArrayView t_, a_;
  qsizetype achado_ = -1, base_ = 0;
  bool conhecido_ = false;
};

}  // namespace PdfText::interno
