// Page extraction: the text operators of each page's content, decoded through the fonts.
#include <QHash>
#include <QList>
#include <QStringList>

#include <cmath>

#include "sigef/PdfArquivo.h"
#include "sigef/PdfFontes.h"
#include "sigef/PdfObjetos.h"
#include "sigef/PdfText.h"

namespace PdfText {
using namespace interno;

namespace {

bool ehHexOuBranco(char c) {
  return ehDigito(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || ehBranco(c);
}
// The quotes and the star count as letters so that ', " and T* each come out of tokensDoConteudo
// as one operator.
bool ehLetraOperador(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'' || c == '"' || c == '*';
}
bool ehCharNome(char c) {
  return !ehBranco(c) && c != '/' && c != '[' && c != ']' && c != '<' && c != '>' && c != '(' &&
         c != ')';
}

// "/Type" blanks* "/Page" not followed by "s" or a word character.
bool ehPagina(QByteArrayView d) {
  // Each "/Type" is tried in turn, since the first may belong to another key or value: "/Type
  // /Pages" fails on the "s" and the search goes on one byte further.
  for (qsizetype p = d.indexOf(QByteArrayView("/Type")); p >= 0;
       p = d.indexOf(QByteArrayView("/Type"), p + 1)) {
    qsizetype q = p + 5;
    while (q < d.size() && ehBranco(d[q])) ++q;
    if (!fatia(d, q).startsWith(QByteArrayView("/Page"))) continue;
    q += 5;
    if (q >= d.size() || !(ehPalavra(d[q]) || d[q] == 's')) return true;
  }
  return false;
}

// Every "/name N G R": the name and the object number, in order.
template <typename F>
void referenciasComNome(QByteArrayView d, F&& achou) {
  qsizetype p = 0;
  while ((p = d.indexOf('/', p)) >= 0) {
    qsizetype q = p + 1;
    while (q < d.size() && !ehBranco(d[q]) && d[q] != '/') ++q;
    qsizetype fim = 0;
    // In "/F1 12 0 R /F2 13 0 R" this yields F1 with 12, then F2 with 13. A name with no reference
    // after it gives -1, and the search moves on by one byte, so the names nested behind it are
    // still found.
    const qint64 n = q > p + 1 ? referenciaEm(d, q, &fim) : -1;
    if (n < 0) {
      ++p;
      continue;
    }
    achou(fatia(d, p + 1, q - p - 1), qint32(n));
    p = fim;
  }
}

// The content stream's tokens: the alternatives of the page pattern in order; a byte
// that starts none of them is skipped.
template <typename F>
void tokensDoConteudo(QByteArrayView t, F&& token) {
  const qsizetype n = t.size();
  qsizetype i = 0;
  while (i < n) {
    const char c = t[i];
    // Stays -1 until an alternative matches completely; an unclosed string therefore costs one
    // skipped byte, not the rest of the content.
    qsizetype fim = -1;
    if (c == '<') {
      qsizetype q = i + 1;
      while (q < n && ehHexOuBranco(t[q])) ++q;
      // A "<<" fails here because its second "<" is neither hex nor ">", so dictionary brackets
      // yield no token while the names and numbers inside them do.
      if (q < n && t[q] == '>') fim = q + 1;
    } else if (c == '(') {
      qsizetype q = i + 1;
      while (q < n && t[q] != ')') {
        if (t[q] == '\\') {
          if (q + 1 >= n || t[q + 1] == '\n') break;
          // A backslash takes the next byte with it, so that "\)" does not close the string.
          q += 2;
        } else {
          ++q;
        }
      }
      if (q < n && t[q] == ')') fim = q + 1;
    } else if (c == '[' || c == ']') {
      fim = i + 1;
    } else if (c == '/') {
      qsizetype q = i + 1;
      while (q < n && ehCharNome(t[q])) ++q;
      if (q > i + 1) fim = q;
    } else if (c == '-' || c == '.' || ehDigito(c)) {
      qsizetype q = i + (c == '-' ? 1 : 0);
      const qsizetype a = q;
      while (q < n && ehDigito(t[q])) ++q;
      // The point belongs to the number only when a digit follows: ".5" is one token, while "12."
      // gives "12" and its point is skipped.
      if (q + 1 < n && t[q] == '.' && ehDigito(t[q + 1])) {
        q += 1;
        while (q < n && ehDigito(t[q])) ++q;
        fim = q;
      } else if (q > a) {
        fim = q;
      }
    } else if (ehLetraOperador(c)) {
      qsizetype q = i + 1;
      while (q < n && ehLetraOperador(t[q])) ++q;
      fim = q;
    }
    if (fim < 0) {
      ++i;
      continue;
    }
    token(fatia(t, i, fim - i));
    i = fim;
  }
}

// Anything that is no finite number counts as 0, which lets callers pass names or operators
// without checking them first.
double comoNumero(QByteArrayView t) {
  bool ok = false;
  const double v = t.toByteArray().toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

// Turns one page's tokens into lines. Operands gather in ops_ until a text operator uses and
// clears them, shown text grows in linha_, and encerrarLinha moves it to linhas_. The font cache
// and the lines are shared by reference with the other pages, so both must outlive this object.
class Pagina {
 public:
  Pagina(const IndicePdf& indice, Orcamento& orc, QHash<qint32, FontePdf>& fontes,
         QStringList& linhas, QHash<QByteArray, qint32> mapa)
      : indice_(indice), orc_(orc), fontes_(fontes), linhas_(linhas), mapa_(std::move(mapa)) {}

  void token(QByteArrayView tk) {
    if (tk == "Tf") {
      if (ops_.size() >= 2) {
        // The slash is cut off because the map's keys carry none; an unknown name gives -1, which
        // mostrar takes as no font.
        fonte_ = mapa_.value(fatia(ops_[ops_.size() - 2], 1).toByteArray(), -1);
        tamanho_ = std::fabs(comoNumero(ops_.last()));
      }
      ops_.clear();
    } else if (tk == "Tm") {
      const double y = ops_.isEmpty() ? 0.0 : comoNumero(ops_.last());
      // The last operand of Tm is the vertical position. At size 12 a move from 700 to 695 stays
      // on the line and adds a space, while one to 686 exceeds the 6 allowed and starts a new
      // line.
      if (std::fabs(y - linhaY_) > 0.5 * tamanho_) encerrarLinha();
      else linha_ += QLatin1Char(' ');
      linhaY_ = y;
      avanco_ = 0;
      ops_.clear();
    } else if (tk == "Td" || tk == "TD") {
      if (ops_.size() >= 2) {
        const double ty = comoNumero(ops_.last()), tx = comoNumero(ops_[ops_.size() - 2]);
        // Td is relative: a vertical step ends the line and shifts linhaY_, so that a later Tm
        // compares with the right height.
        if (std::fabs(ty) > 0.01) {
          encerrarLinha();
          linhaY_ += ty;
        } else if (tx > 0.2 * tamanho_ + avanco_) {
          linha_ += QLatin1Char(' ');
        }
      }
      avanco_ = 0;
      ops_.clear();
    } else if (tk == "T*") {
      encerrarLinha();
      ops_.clear();
    } else if (tk == "Tj" || tk == "TJ" || tk == "'" || tk == "\"") {
      mostrar(tk == "TJ");
      ops_.clear();
    } else if (tk == "BT" || tk == "ET") {
      ops_.clear();
    } else if (tk != "[" && tk != "]") {
      // Operators not handled above land here too, so "0 g /F1 12 Tf" leaves four entries before
      // Tf. This is why operands are read from the end of the list.
      ops_.push_back(tk);
    }
  }

  // Blank lines are dropped, so calling this again with nothing new adds no line.
  void encerrarLinha() {
    if (!linha_.trimmed().isEmpty()) linhas_.push_back(linha_);
    linha_.clear();
  }

 private:
  void mostrar(bool tj) {
    static const FontePdf semFonte;
    const FontePdf* f = &semFonte;
    if (fonte_ != -1) {
      auto it = fontes_.find(fonte_);
      // Each font is read on its first use and kept by object number, for the later pages as well.
      if (it == fontes_.end()) it = fontes_.insert(fonte_, lerFonte(indice_, fonte_, orc_));
      f = &it.value();
    }
    for (QByteArrayView op : ops_) {
      QByteArray bytes;
      if (op.startsWith('<')) {
        QByteArray digitos;
        for (char c : fatia(op, 1, op.size() - 2))
          if (!ehBranco(c)) digitos += c;
        // An odd count of hex digits is completed with a zero: "<414>" gives the bytes 41 and 40.
        if (digitos.size() % 2) digitos += '0';
        bytes = QByteArray::fromHex(digitos);
      } else if (op.startsWith('(')) {
        bytes = decodeLiteralBytes(fatia(op, 1, op.size() - 2));
      } else {
        // Numbers inside TJ are thousandths of the font size and negative ones widen the gap: -300
        // between two strings adds a space, -100 does not.
        if (tj && comoNumero(op) < -250) linha_ += QLatin1Char(' ');
        continue;
      }
      const int bpc = f->bytesPorCodigo;
      // bytesPorCodigo must be at least 1 for the loop to advance; trailing bytes too few for a
      // code are ignored.
      for (qsizetype i = 0; i + bpc <= bytes.size(); i += bpc) {
        quint32 codigo = 0;
        // The high byte comes first: 01 2C read as a two-byte code is 300.
        for (int k = 0; k < bpc; ++k) codigo = (codigo << 8) | uchar(bytes[i + k]);
        const auto tu = f->toUnicode.constFind(codigo);
        // An unmapped one-byte code is taken as the character of that number; an unmapped longer
        // code adds no text but still counts in the advance.
        if (tu != f->toUnicode.cend()) linha_ += tu.value();
        else if (bpc == 1) linha_ += QChar(char16_t(codigo));
        const auto lw = f->larguras.constFind(codigo);
        // Widths are thousandths of the size, so 600 at size 10 adds 6; a code without a width
        // counts as half the size.
        avanco_ += (lw != f->larguras.cend() ? lw.value() / 1000.0 : 0.5) * tamanho_;
      }
    }
  }

  const IndicePdf& indice_;
  Orcamento& orc_;
  QHash<qint32, FontePdf>& fontes_;
  QStringList& linhas_;
  QHash<QByteArray, qint32> mapa_;
  qint32 fonte_ = -1;
  double tamanho_ = 12;
  double avanco_ = 0;
  // So far from any real height that the first Tm always starts a new line.
  double linhaY_ = 1e18;
  // Views into the page's content, which must therefore outlive this object.
  QList<QByteArrayView> ops_;
  QString linha_;
};

QByteArrayView dictPorRef(const IndicePdf& indice, QByteArrayView texto, QByteArrayView chave,
                          Orcamento& orc) {
  const int n = refApos(texto, chave);
  return n >= 0 ? indice.dict(n, orc) : QByteArrayView();
}

QByteArray conteudoDaPagina(const IndicePdf& indice, QByteArrayView pag, Orcamento& orc) {
  const int ref = refApos(pag, "/Contents");
  if (ref >= 0) return indice.stream(ref, orc);
  const qsizetype c = pag.indexOf(QByteArrayView("/Contents"));
  if (c < 0) return {};
  const qsizetype a = pag.indexOf('[', c);
  if (a < 0) return {};
  const qsizetype f = pag.indexOf(']', a);
  if (f < 0) return {};
  QByteArray lista = fatia(pag, a + 1, f - a - 1).toByteArray();
  // The array's references have no names, so each gets a dummy one for referenciasComNome: "4 0 R
  // 5 0 R" becomes "/x 4 0 R /x  5 0 R /x ", whose last name has no reference and is ignored.
  lista.replace(" R", " R /x ");
  lista.prepend("/x ");
  QByteArray conteudo;
  referenciasComNome(lista, [&](QByteArrayView, qint32 n) {
    const QByteArray s = indice.stream(n, orc);
    if (!orc.gastarDecodificado(s.size())) return;  // the same stream named over and over
    conteudo += s;
    // Keeps the last token of one stream from merging with the first of the next.
    conteudo += '\n';
  });
  return conteudo;
}

}  // namespace

QString extractTextToUnicode(const QString& path) {
  QByteArray arquivo;
  if (!lerArquivoPdf(path, arquivo)) return QString();
  const IndicePdf indice(arquivo);
  // One budget, set from the file's size, serves the whole extraction; once it is spent the loops
  // stop and the lines gathered so far are returned.
  Orcamento orc(arquivo.size());
  QList<qint32> paginas;
  for (qint32 n : indice.numeros()) {
    if (orc.esgotado()) break;
    if (ehPagina(indice.dict(n, orc))) paginas.push_back(n);
  }
  QHash<qint32, FontePdf> fontes;
  QStringList linhas;
  for (qint32 n : paginas) {
    if (orc.esgotado()) break;
    const QByteArrayView pag = indice.dict(n, orc);
    QByteArray recursos = subDict(pag, "/Resources");
    // Resources, and the fonts in them, may be written in place or by reference; the reference is
    // tried only when the first form yields nothing.
    if (recursos.isEmpty()) recursos = dictPorRef(indice, pag, "/Resources", orc).toByteArray();
    QByteArray fonteDict = subDict(recursos, "/Font");
    if (fonteDict.isEmpty()) fonteDict = dictPorRef(indice, recursos, "/Font", orc).toByteArray();
    QHash<QByteArray, qint32> mapa;
    referenciasComNome(fonteDict, [&](QByteArrayView nome, qint32 obj) { mapa.insert(nome.toByteArray(), obj); });
    const QByteArray conteudo = conteudoDaPagina(indice, pag, orc);
    Pagina p(indice, orc, fontes, linhas, std::move(mapa));
    tokensDoConteudo(conteudo, [&](QByteArrayView tk) { p.token(tk); });
    // No operator need follow the last text of a page, so without this call its last line would be
    // lost.
    p.encerrarLinha();
  }
  // A readable file without pages gives an empty, not a null, string.
  return linhas.isEmpty() ? QStringLiteral("") : linhas.join(QLatin1Char('\n'));
}

}  // namespace PdfText
