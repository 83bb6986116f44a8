// Page extraction: the text operators of each page's content, decoded through the fonts.
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <cmath>

#include "pdf/PdfArquivo.h"
#include "pdf/PdfFontes.h"
#include "pdf/PdfObjetos.h"
#include "pdf/PdfText.h"

namespace PdfText {
using namespace interno;

namespace {

bool ehHexOuBranco(char c) {
  return ehDigito(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || ehBranco(c);
}
bool ehLetraOperador(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'' || c == '"' || c == '*';
}
bool ehCharNome(char c) {
  return !ehBranco(c) && c != '/' && c != '[' && c != ']' && c != '<' && c != '>' && c != '(' &&
         c != ')';
}

// "/Type" blanks* "/Page" not followed by "s" or a word character.
bool ehPagina(QByteArrayView d) {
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
    qsizetype fim = -1;
    if (c == '<') {
      qsizetype q = i + 1;
      while (q < n && ehHexOuBranco(t[q])) ++q;
      if (q < n && t[q] == '>') fim = q + 1;
    } else if (c == '(') {
      qsizetype q = i + 1;
      while (q < n && t[q] != ')') {
        if (t[q] == '\\') {
          if (q + 1 >= n || t[q + 1] == '\n') break;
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

double comoNumero(QByteArrayView t) {
  bool ok = false;
  const double v = t.toByteArray().toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

// What a content stream draws with: its fonts and its XObjects, by resource name.
struct Recursos {
  QHash<QByteArray, qint32> fontes;
  QHash<QByteArray, qint32> xobjetos;
};

QByteArrayView dictPorRef(const IndicePdf& indice, QByteArrayView texto, QByteArrayView chave,
                          Orcamento& orc) {
  const int n = refApos(texto, chave);
  return n >= 0 ? indice.dict(n, orc) : QByteArrayView();
}

// A sub-dictionary given directly or by reference.
QByteArray subDictOuRef(const IndicePdf& indice, QByteArrayView texto, QByteArrayView chave,
                        Orcamento& orc) {
  QByteArray d = subDict(texto, chave);
  if (d.isEmpty()) {
    const QByteArrayView r = dictPorRef(indice, texto, chave, orc);
    d = subDict(r, "");
    if (d.isEmpty()) d = r.toByteArray();
  }
  return d;
}

Recursos lerRecursos(const IndicePdf& indice, QByteArrayView recursos, Orcamento& orc) {
  Recursos r;
  const QByteArray fontes = subDictOuRef(indice, recursos, "/Font", orc);
  referenciasComNome(
      fontes, [&](QByteArrayView nome, qint32 obj) { r.fontes.insert(nome.toByteArray(), obj); });
  const QByteArray xo = subDictOuRef(indice, recursos, "/XObject", orc);
  referenciasComNome(
      xo, [&](QByteArrayView nome, qint32 obj) { r.xobjetos.insert(nome.toByteArray(), obj); });
  return r;
}

// A page's resources: its own, or those it inherits through /Parent in the page tree.
QByteArray recursosDaPagina(const IndicePdf& indice, QByteArrayView pag, Orcamento& orc) {
  QByteArrayView no = pag;
  for (int nivel = 0; nivel < 32 && !no.isEmpty(); ++nivel) {
    if (no.contains(QByteArrayView("/Resources")))
      return subDictOuRef(indice, no, "/Resources", orc);
    no = dictPorRef(indice, no, "/Parent", orc);
  }
  return {};
}

bool ehCaractereVisivel(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFD || c == 0xFEFF) return false;
  const QChar::Category cat = QChar::category(c);
  return cat != QChar::Other_Format && cat != QChar::Other_Control;
}

void acrescentarTexto(QString& linha, const QString& texto) {
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto[i];
    if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
      linha += c;
      linha += texto[++i];
    } else if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
      // Some producers map their blank glyph to a tab (Qt) or a line end: a word space.
      if (!linha.endsWith(QLatin1Char(' '))) linha += QLatin1Char(' ');
    } else if (!c.isSurrogate() && ehCaractereVisivel(c.unicode())) {
      linha += c;
    }
  }
}

constexpr int kProfundidadeFormularios = 8;

class Pagina {
 public:
  Pagina(const IndicePdf& indice, Orcamento& orc, QHash<qint32, FontePdf>& fontes,
         QStringList& linhas, Recursos recursos)
      : indice_(indice), orc_(orc), fontes_(fontes), linhas_(linhas), rec_(std::move(recursos)) {}

  void ler(QByteArrayView conteudo) {
    tokensDoConteudo(conteudo, [&](QByteArrayView tk) { token(tk); });
  }

  void token(QByteArrayView tk) {
    if (tk == "Tf") {
      if (ops_.size() >= 2) {
        fonte_ = rec_.fontes.value(fatia(ops_[ops_.size() - 2], 1).toByteArray(), -1);
        tamanho_ = std::fabs(comoNumero(ops_.last()));
      }
      ops_.clear();
    } else if (tk == "Tm") {
      const double y = ops_.isEmpty() ? 0.0 : comoNumero(ops_.last());
      if (ops_.size() >= 6) {
        const double a = comoNumero(ops_[ops_.size() - 6]), b = comoNumero(ops_[ops_.size() - 5]);
        escala_ = std::hypot(a, b);
        if (!(escala_ > 0) || !std::isfinite(escala_)) escala_ = 1;
        inicioX_ = x_ = comoNumero(ops_[ops_.size() - 2]);
      }
      if (std::fabs(y - linhaY_) > 0.5 * tamanhoEfetivo())
        encerrarLinha();
      else
        movido_ = Movimento::Tm;
      linhaY_ = matrizY_ = y;
      avanco_ = 0;
      ops_.clear();
    } else if (tk == "Td" || tk == "TD") {
      if (ops_.size() >= 2) {
        const double ty = comoNumero(ops_.last()), tx = comoNumero(ops_[ops_.size() - 2]);
        if (tk == "TD") entrelinha_ = -ty;
        // The move is relative to the line matrix, which every BT resets: cells that
        // separate text objects place on one baseline stay on one line.
        matrizY_ += ty * escala_;
        const bool outraLinha = std::fabs(matrizY_ - linhaY_) > 0.5 * tamanhoEfetivo();
        if (outraLinha) {
          encerrarLinha();
        } else if (!larguraConhecida_ && temTexto_) {
          // No widths to measure the gap by: a clear step on, or any step back.
          const double novoX = inicioX_ + tx * escala_;
          if (novoX > fimTexto_ + 0.2 * tamanhoEfetivo() || novoX < fimTexto_ - tamanhoEfetivo())
            linha_ += QLatin1Char(' ');
        }
        linhaY_ = matrizY_;
        inicioX_ += tx * escala_;
        x_ = inicioX_;
        if (!outraLinha) movido_ = Movimento::Td;
      }
      avanco_ = 0;
      ops_.clear();
    } else if (tk == "T*") {
      novaLinha();
      ops_.clear();
    } else if (tk == "Tj" || tk == "TJ") {
      mostrar(tk == "TJ");
      ops_.clear();
    } else if (tk == "'" || tk == "\"") {
      // Next line, then show (the double quote sets word and character spacing first).
      if (tk == "\"" && ops_.size() >= 3) {
        espacoPalavra_ = comoNumero(ops_[ops_.size() - 3]);
        espacoLetra_ = comoNumero(ops_[ops_.size() - 2]);
      }
      novaLinha();
      mostrar(false);
      ops_.clear();
    } else if (tk == "Tc" || tk == "Tw" || tk == "Tz" || tk == "TL") {
      const double v = ops_.isEmpty() ? 0.0 : comoNumero(ops_.last());
      if (tk == "Tc")
        espacoLetra_ = v;
      else if (tk == "Tw")
        espacoPalavra_ = v;
      else if (tk == "Tz")
        horizontal_ = v / 100;
      else
        entrelinha_ = v;
      ops_.clear();
    } else if (tk == "BT") {
      escala_ = 1;
      x_ = inicioX_ = 0;
      matrizY_ = 0;
      ops_.clear();
    } else if (tk == "ET") {
      ops_.clear();
    } else if (tk == "Do") {
      if (!ops_.isEmpty() && ops_.last().startsWith('/'))
        formulario(fatia(ops_.last(), 1).toByteArray());
      ops_.clear();
    } else if (tk != "[" && tk != "]") {
      ops_.push_back(tk);
    }
  }

  void encerrarLinha() {
    if (!linha_.trimmed().isEmpty()) linhas_.push_back(linha_);
    linha_.clear();
    movido_ = Movimento::Nenhum;
    temTexto_ = false;
  }

 private:
  enum class Movimento { Nenhum, Tm, Td };

  double tamanhoEfetivo() const { return tamanho_ * escala_; }

  void novaLinha() {
    encerrarLinha();
    matrizY_ -= entrelinha_ * escala_;
    linhaY_ = matrizY_;
    x_ = inicioX_;
  }

  // A form XObject drawn with Do: its content read in place, with its own resources
  // when it has them, nested forms to a depth limit, never itself again.
  void formulario(const QByteArray& nome) {
    const qint32 obj = rec_.xobjetos.value(nome, -1);
    if (obj < 0 || profundidade_ >= kProfundidadeFormularios || emUso_.contains(obj)) return;
    const QByteArrayView d = indice_.dict(obj, orc_);
    if (!d.contains(QByteArrayView("/Form"))) return;
    const QByteArray conteudo = indice_.stream(obj, orc_);
    if (conteudo.isEmpty()) return;
    Recursos proprios =
        d.contains(QByteArrayView("/Resources"))
            ? lerRecursos(indice_, subDictOuRef(indice_, d, "/Resources", orc_), orc_)
            : rec_;
    std::swap(rec_, proprios);
    ops_.clear();
    emUso_.insert(obj);
    ++profundidade_;
    ler(conteudo);
    --profundidade_;
    emUso_.remove(obj);
    ops_.clear();  // views into the form's content, which is gone on return
    std::swap(rec_, proprios);
  }

  // A blank where the pen moved on past the last glyph by more than a part of a blank's
  // width, so that words placed apart (kerned strings, separate shows) do not run
  // together; with no widths to measure by, the positioning rules of the moves decide.
  void separar(const FontePdf& f) {
    if (!temTexto_ || linha_.isEmpty() || linha_.endsWith(QLatin1Char(' '))) {
      movido_ = Movimento::Nenhum;
      return;
    }
    bool espaco = false;
    if (larguraConhecida_) {
      const double branco =
          (f.larguraEspaco > 0 ? f.larguraEspaco / 1000 : 0.25) * tamanhoEfetivo();
      const double vao = x_ - fimTexto_;
      espaco = vao > 0.3 * branco || vao < -tamanhoEfetivo();
    } else {
      espaco = movido_ == Movimento::Tm;
    }
    if (espaco) linha_ += QLatin1Char(' ');
    movido_ = Movimento::Nenhum;
  }

  void mostrar(bool tj) {
    static const FontePdf semFonte;
    const FontePdf* f = &semFonte;
    if (fonte_ != -1) {
      auto it = fontes_.find(fonte_);
      if (it == fontes_.end()) it = fontes_.insert(fonte_, lerFonte(indice_, fonte_, orc_));
      f = &it.value();
    }
    for (QByteArrayView op : ops_) {
      QByteArray bytes;
      if (op.startsWith('<')) {
        QByteArray digitos;
        for (char c : fatia(op, 1, op.size() - 2))
          if (!ehBranco(c)) digitos += c;
        if (digitos.size() % 2) digitos += '0';
        bytes = QByteArray::fromHex(digitos);
      } else if (op.startsWith('(')) {
        bytes = decodeLiteralBytes(fatia(op, 1, op.size() - 2));
      } else {
        const double n = comoNumero(op);
        if (tj && !larguraConhecida_ && n < -250 && !linha_.endsWith(QLatin1Char(' ')))
          linha_ += QLatin1Char(' ');
        if (tj) x_ -= n / 1000 * tamanhoEfetivo() * horizontal_;
        continue;
      }
      const int bpc = f->bytesPorCodigo;
      for (qsizetype i = 0; i + bpc <= bytes.size(); i += bpc) {
        quint32 codigo = 0;
        for (int k = 0; k < bpc; ++k) codigo = (codigo << 8) | uchar(bytes[i + k]);
        const auto lw = f->larguras.constFind(codigo);
        const bool conhecida = lw != f->larguras.cend() || f->larguraPadrao >= 0;
        if (!temTexto_) larguraConhecida_ = conhecida;
        separar(*f);
        const auto tu = f->toUnicode.constFind(codigo);
        if (tu != f->toUnicode.cend()) {
          acrescentarTexto(linha_, tu.value());
        } else if (bpc == 1) {
          const char32_t c = f->temCodificacao ? f->codificacao[codigo] : char32_t(codigo);
          if (ehCaractereVisivel(c)) linha_ += QString::fromUcs4(&c, 1);
        }
        const double w = lw != f->larguras.cend() ? lw.value() / 1000.0
                         : f->larguraPadrao >= 0  ? f->larguraPadrao / 1000.0
                                                  : 0.5;
        larguraConhecida_ = larguraConhecida_ && conhecida;
        avanco_ += w * tamanho_;
        const bool branco = bpc == 1 && codigo == 32;
        x_ += (w * tamanho_ + espacoLetra_ + (branco ? espacoPalavra_ : 0)) * horizontal_ * escala_;
        fimTexto_ = x_;
        temTexto_ = true;
      }
    }
  }

  const IndicePdf& indice_;
  Orcamento& orc_;
  QHash<qint32, FontePdf>& fontes_;
  QStringList& linhas_;
  Recursos rec_;
  qint32 fonte_ = -1;
  double tamanho_ = 12;
  double avanco_ = 0;
  double linhaY_ = 1e18;  // baseline of the line being built
  double matrizY_ = 0;    // baseline of the text line matrix
  // Pen position, start of the line and end of the last glyph, in the page's units.
  double x_ = 0, inicioX_ = 0, fimTexto_ = 0;
  double escala_ = 1;
  double espacoLetra_ = 0, espacoPalavra_ = 0, horizontal_ = 1, entrelinha_ = 0;
  bool temTexto_ = false;          // glyphs shown on the current line
  bool larguraConhecida_ = false;  // their widths came from the font
  Movimento movido_ = Movimento::Nenhum;
  int profundidade_ = 0;
  QSet<qint32> emUso_;
  QList<QByteArrayView> ops_;
  QString linha_;
};

QByteArray conteudoDeLista(const IndicePdf& indice, QByteArrayView lista, Orcamento& orc) {
  QByteArray l = lista.toByteArray();
  l.replace(" R", " R /x ");
  l.prepend("/x ");
  QByteArray conteudo;
  referenciasComNome(l, [&](QByteArrayView, qint32 n) {
    const QByteArray s = indice.stream(n, orc);
    if (!orc.gastarDecodificado(s.size())) return;  // the same stream named over and over
    conteudo += s;
    conteudo += '\n';
  });
  return conteudo;
}

QByteArray conteudoDaPagina(const IndicePdf& indice, QByteArrayView pag, Orcamento& orc) {
  const int ref = refApos(pag, "/Contents");
  if (ref >= 0) {
    // The reference may name an array of content streams instead of a stream.
    const ObjPdf o = indice.objeto(ref, orc);
    if (o.temStream) return o.stream;
    const qsizetype a = o.dict.indexOf('[');
    const qsizetype f = a < 0 ? -1 : o.dict.indexOf(']', a);
    return f < 0 ? QByteArray() : conteudoDeLista(indice, fatia(o.dict, a + 1, f - a - 1), orc);
  }
  const qsizetype c = pag.indexOf(QByteArrayView("/Contents"));
  if (c < 0) return {};
  const qsizetype a = pag.indexOf('[', c);
  if (a < 0) return {};
  const qsizetype f = pag.indexOf(']', a);
  if (f < 0) return {};
  return conteudoDeLista(indice, fatia(pag, a + 1, f - a - 1), orc);
}

}  // namespace

QString extractTextToUnicode(const QString& path) {
  QByteArray arquivo;
  if (!lerArquivoPdf(path, arquivo)) return QString();
  Orcamento orc(arquivo.size());
  const IndicePdf indice(arquivo, &orc);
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
    Recursos recursos = lerRecursos(indice, recursosDaPagina(indice, pag, orc), orc);
    const QByteArray conteudo = conteudoDaPagina(indice, pag, orc);
    Pagina p(indice, orc, fontes, linhas, std::move(recursos));
    p.ler(conteudo);
    p.encerrarLinha();
  }
  // A readable file without pages gives an empty, not a null, string.
  return linhas.isEmpty() ? QStringLiteral("") : linhas.join(QLatin1Char('\n'));
}

}  // namespace PdfText
