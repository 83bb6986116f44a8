// Reading a point file straight from its bytes: encoding, lines, separator, decimal mark,
// header and the place of every cell, in two passes and without a decoded copy of the file.
// UTF-8 bytes are split as the decoded text would be: every mark the reader looks for (line
// ends, separators, quotes, white space) is found whole in the bytes.
#include <QByteArrayView>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/ZoneName.h"
#include "points/ImportPontosCelulas.h"

namespace ImportPontos {
namespace {

// Cell places are 31 bits: lines past this many bytes are left out and counted.
constexpr qsizetype kMaxBytesLidos = 0x7FFFFF00;

// Valid UTF-8 without a replacement character: what decodes without U+FFFD.
bool utf8Limpo(const QByteArray& b) {
  if (!QByteArrayView(b).isValidUtf8()) return false;
  const char* p = b.constData();
  const char* const fim = p + b.size();
  while ((p = static_cast<const char*>(std::memchr(p, '\xEF', size_t(fim - p))))) {
    if (fim - p >= 3 && p[1] == '\xBF' && p[2] == '\xBD') return false;
    ++p;
  }
  return true;
}

// The non-blank lines of [inicio, fim) at "\r\n", "\n" or "\r", blank ones counted. The
// piece after the last line end is a line too, so a text that ends with a line end counts
// one blank line; `nada` gives no line at all.
class Cursor {
 public:
  Cursor(const char* base, qsizetype inicio, qsizetype fim, bool latin1, bool nada = false)
      : base_(base), pos_(inicio), fim_(fim), latin1_(latin1), fechado_(nada) {}
  bool proxima(qsizetype* a, qsizetype* b) {
    while (!fechado_) {
      const qsizetype inicio = pos_;
      qsizetype fimLinha;
      const qsizetype quebra = proximaQuebra();
      if (quebra < 0) {
        fimLinha = fim_;
        fechado_ = true;
      } else {
        fimLinha = quebra;
        pos_ = quebra + 1;
        if (base_[quebra] == '\r' && pos_ < fim_ && base_[pos_] == '\n') ++pos_;
      }
      if (branca(inicio, fimLinha)) {
        ++vazias;
        continue;
      }
      *a = inicio;
      *b = fimLinha;
      return true;
    }
    return false;
  }
  int vazias = 0;

 private:
  // Next "\n" or "\r" from pos_, or -1; each search starts past the last one found.
  qsizetype proximaQuebra() {
    if (nl_ < pos_) nl_ = achar('\n');
    if (cr_ < pos_) cr_ = achar('\r');
    const qsizetype a = nl_ < 0 ? fim_ : nl_, b = cr_ < 0 ? fim_ : cr_;
    const qsizetype q = std::min(a, b);
    return q >= fim_ ? -1 : q;
  }
  qsizetype achar(char c) const {
    const void* p = std::memchr(base_ + pos_, c, size_t(fim_ - pos_));
    return p ? static_cast<const char*>(p) - base_ : fim_;
  }
  bool branca(qsizetype a, qsizetype b) const {
    const char* p = base_ + a;
    const char* const z = base_ + b;
    while (p < z) {
      const int k = espacoEm(p, z, latin1_);
      if (!k) return false;
      p += k;
    }
    return true;
  }
  const char* base_;
  qsizetype pos_, fim_;
  bool latin1_;
  bool fechado_;
  qsizetype nl_ = -1, cr_ = -1;
};

// The separator as bytes of the file's encoding; none when the file cannot hold it.
struct Separador {
  char b[4] = {};
  int n = 0;
  bool espaco = false;
};

Separador separadorDe(QChar sep, bool latin1) {
  Separador s;
  s.espaco = sep == QLatin1Char(' ');
  const char16_t u = sep.unicode();
  if (latin1) {
    if (u <= 0xFF) s.b[s.n++] = char(u);
  } else if (!sep.isSurrogate()) {
    const QByteArray enc = QString(sep).toUtf8();
    for (char c : enc) s.b[s.n++] = c;
  }
  return s;
}

// The cells of one line [p, e): each handed to `out` as a place in the file or in `aspas`,
// at most kMaxCelulasPorLinha of them; true when cells past the limit were left out.
// Without a space separator a double quote toggles quoted text (two in a row inside it give
// one) and is not copied; such lines are copied, unquoted, into `aspas`.
template <class Out>
bool dividir(const char* base, qsizetype a, qsizetype b, const Separador& s, bool latin1,
             QByteArray& aspas, Out&& out) {
  const char* p = base + a;
  const char* const e = base + b;
  int n = 0;
  if (s.espaco) {
    while (p < e) {
      while (p < e) {
        const int k = espacoEm(p, e, latin1);
        if (!k) break;
        p += k;
      }
      const char* const inicio = p;
      while (p < e && !espacoEm(p, e, latin1)) ++p;
      if (p > inicio) {
        if (n == kMaxCelulasPorLinha) return true;
        out(Celula{quint32(inicio - base), quint32(p - inicio)});
        ++n;
      }
    }
    return false;
  }
  const auto casa = [&](const char* q) {
    return s.n > 0 && e - q >= s.n && *q == s.b[0] && std::memcmp(q, s.b, size_t(s.n)) == 0;
  };
  if (!std::memchr(p, '"', size_t(e - p))) {
    const char* inicio = p;
    for (;;) {
      const char* q = inicio;
      if (s.n == 1) {
        q = static_cast<const char*>(std::memchr(inicio, s.b[0], size_t(e - inicio)));
      } else {
        while (q < e && !casa(q)) ++q;
        if (q >= e) q = nullptr;
      }
      if (n == kMaxCelulasPorLinha) return true;
      const Vista v = aparar({inicio, (q ? q : e) - inicio}, latin1);
      out(Celula{quint32(v.p - base), quint32(v.n)});
      ++n;
      if (!q) return false;
      inicio = q + s.n;
    }
  }
  bool entreAspas = false;
  qsizetype inicio = aspas.size();
  const auto fechar = [&] {
    const Vista v = aparar({aspas.constData() + inicio, aspas.size() - inicio}, latin1);
    out(Celula{quint32(v.p - aspas.constData()), quint32(v.n) | kNasAspas});
    ++n;
    inicio = aspas.size();
  };
  const char* trecho = p;  // copied in runs between the marks
  while (p < e) {
    if (*p == '"') {
      aspas.append(trecho, p - trecho);
      if (entreAspas && p + 1 < e && p[1] == '"') {
        aspas.append('"');
        p += 2;
      } else {
        entreAspas = !entreAspas;
        ++p;
      }
      trecho = p;
    } else if (!entreAspas && casa(p)) {
      aspas.append(trecho, p - trecho);
      if (n == kMaxCelulasPorLinha) return true;
      fechar();
      p += s.n;
      trecho = p;
    } else {
      ++p;
    }
  }
  aspas.append(trecho, p - trecho);
  if (n == kMaxCelulasPorLinha) return true;
  fechar();
  return false;
}

// One line split apart from the table (the detection's sample).
struct Amostra {
  QByteArray aspas;
  std::vector<Celula> celulas;
  Vista vista(const char* base, Celula k) const {
    if (k.tamanho & kNasAspas)
      return {aspas.constData() + k.inicio, qsizetype(k.tamanho & ~kNasAspas)};
    return {base + k.inicio, qsizetype(k.tamanho)};
  }
};

void dividirAmostra(const char* base, std::pair<qsizetype, qsizetype> l, const Separador& s,
                    bool latin1, Amostra* out) {
  out->aspas.clear();
  out->celulas.clear();
  dividir(base, l.first, l.second, s, latin1, out->aspas,
          [out](Celula c) { out->celulas.push_back(c); });
}

int contarNumeros(const char* base, const Amostra& a, bool latin1);
void decidir(const Celulas& c, const Opcoes& op, Tabela* t);

// The count most lines have; the smaller one on ties.
int tipica(const std::vector<int>& counts) {
  std::vector<std::pair<int, int>> tally;  // (count, lines)
  for (int c : counts) {
    auto it = std::find_if(tally.begin(), tally.end(), [c](const auto& p) { return p.first == c; });
    if (it == tally.end())
      tally.push_back({c, 1});
    else
      ++it->second;
  }
  int best = 0, bestLines = -1;
  for (const auto& [c, lines] : tally)
    if (lines > bestLines || (lines == bestLines && c < best)) {
      best = c;
      bestLines = lines;
    }
  return best;
}

QChar detectarSeparador(const char* base,
                        const std::vector<std::pair<qsizetype, qsizetype>>& amostra, bool latin1) {
  QChar best;
  int bestScore = -1;
  Amostra a;
  for (QChar cand : {QChar(u'\t'), QChar(u';'), QChar(u' '), QChar(u',')}) {
    const Separador s = separadorDe(cand, latin1);
    if (!s.espaco) {
      bool found = false;
      for (const auto& l : amostra)
        if (std::memchr(base + l.first, s.b[0], size_t(l.second - l.first))) {
          found = true;
          break;
        }
      if (!found) continue;
    }
    std::vector<int> counts;
    int numericas = 0;
    for (const auto& l : amostra) {
      dividirAmostra(base, l, s, latin1, &a);
      counts.push_back(int(a.celulas.size()));
      if (a.celulas.size() > 2 && contarNumeros(base, a, latin1) >= 2) ++numericas;
    }
    const int t = tipica(counts);
    if (t <= 2) continue;
    const int score = numericas + 2 * int(std::count(counts.begin(), counts.end(), t));
    if (score > bestScore) {
      bestScore = score;
      best = cand;
    }
  }
  return best.isNull() ? QChar(u';') : best;
}

// The text of a cell's number: blanks and one pair of double quotes around it dropped.
Vista semAspas(Vista v, bool latin1) {
  v = aparar(v, latin1);
  if (v.n >= 2 && v.p[0] == '"' && v.p[v.n - 1] == '"') v = aparar({v.p + 1, v.n - 2}, latin1);
  return v;
}

// Only ASCII digits, marks and a minus: the cells the fast reading and judging take.
bool simples(Vista v) {
  for (qsizetype i = 0; i < v.n; ++i) {
    const char c = v.p[i];
    if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-')) return false;
  }
  return true;
}

// The commonest cells, "-?d+" and "-?d+[.,]d+" of up to 15 digits, read by `c` as
// NumerosColuna::ler reads them; false for any other text, left to it. The digits and the
// power of ten are exact doubles, so one division rounds as the C reading of the digits does.
bool rapido(Vista v, Convencao c, double* valor, bool* recusada) {
  const char* p = v.p;
  const char* const e = v.p + v.n;
  const bool negativo = p < e && *p == '-';
  if (negativo) ++p;
  const char* const corpo = p;
  quint64 mantissa = 0;
  int digitos = 0, antes = 0, depois = 0;
  char marca = 0;
  for (; p < e; ++p) {
    if (*p >= '0' && *p <= '9') {
      mantissa = mantissa * 10 + quint64(*p - '0');
      ++digitos;
      (marca ? depois : antes)++;
    } else if ((*p == '.' || *p == ',') && !marca) {
      marca = *p;
    } else {
      return false;
    }
  }
  if (digitos > 15 || antes == 0 || (marca && depois == 0)) return false;
  int casas = depois;
  if (marca == ',') {
    if (c == Convencao::Ponto) return *recusada = true, true;
  } else if (marca == '.') {
    // "1.234": thousands by the comma convention, a decimal by the point one.
    const bool ambigua = depois == 3 && antes <= 3 && *corpo != '0';
    if (ambigua) {
      if (c == Convencao::Indefinida) return *recusada = true, true;
      if (c == Convencao::Virgula) casas = 0;
    } else if (c == Convencao::Virgula) {
      return *recusada = true, true;
    }
  }
  static constexpr double potencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double x = double(mantissa) / potencias[casas];
  *recusada = false;
  if (valor) *valor = negativo ? -x : x;
  return true;
}

// The convention imposed, or the one all the data cells decide: a comma decimal anywhere, the
// comma; else a point decimal anywhere, the point. A comma-separated file writes point decimals.
void decidir(const Celulas& c, const Opcoes& op, Tabela* t) {
  if (op.decimal == 1) {
    t->convencao = Convencao::Virgula;
  } else if (op.decimal == 2 || t->separador == QLatin1Char(',')) {
    t->convencao = Convencao::Ponto;
  } else {
    NumerosColuna::Juiz juiz;
    for (size_t r = 0; r < c.linhas; ++r)
      for (int k = 0; k < c.colunas; ++k) {
        const Vista v = semAspas(c.vista(r, k), c.latin1);
        if (v.n == 0) continue;
        if (!simples(v)) {
          juiz.ver(c.texto(v));
          continue;
        }
        const NumerosColuna::Indicio i = NumerosColuna::indicio(v.p, v.n);
        if (i == NumerosColuna::Indicio::Ambiguo && juiz.ambiguas() == 0)
          juiz.ver(i, QString::fromLatin1(v.p, v.n));
        else
          juiz.ver(i);
      }
    t->convencao = juiz.convencao();
    if (juiz.indecisa()) t->exemplo = juiz.exemplo();
  }
  t->virgula = t->convencao == Convencao::Virgula;
}

int contarNumeros(const char* base, const Amostra& a, bool latin1) {
  int n = 0;
  for (Celula c : a.celulas) n += pareceNumero(a.vista(base, c), latin1) ? 1 : 0;
  return n;
}

}  // namespace

bool numero(Vista v, bool latin1, Convencao c, double* valor) {
  return lerNumero(v, latin1, c, valor) == Leitura::Numero;
}

Leitura lerNumero(Vista v, bool latin1, Convencao c, double* valor) {
  v = semAspas(v, latin1);
  if (v.n == 0) return Leitura::Vazia;
  bool recusada = false;
  if (rapido(v, c, valor, &recusada)) return recusada ? Leitura::Recusada : Leitura::Numero;
  const QString texto = Celulas::textoDe(v, latin1);
  double x = 0;
  if (texto.size() <= 120 && NumerosColuna::ler(texto, c, &x, nullptr)) {
    if (valor) *valor = x;
    return Leitura::Numero;
  }
  return naoFinito(texto) ? Leitura::NaoFinito : Leitura::Recusada;
}

bool pareceNumero(Vista v, bool latin1) {
  return numero(v, latin1, Convencao::Virgula, nullptr) ||
         numero(v, latin1, Convencao::Ponto, nullptr);
}

bool numero(QString texto, Convencao c, double* valor) {
  return numero(std::move(texto), c, valor, nullptr);
}

bool numero(QString texto, Convencao c, double* valor, QString* erro) {
  QStringView s = QStringView(texto).trimmed();
  if (s.size() >= 2 && s.front() == QLatin1Char('"') && s.back() == QLatin1Char('"'))
    s = s.mid(1, s.size() - 2).trimmed();
  if (s.size() > 120) {
    if (erro) *erro = QStringLiteral("o número tem mais de 120 caracteres");
    return false;
  }
  double x = 0;
  if (!NumerosColuna::ler(s.toString(), c, &x, erro)) return false;
  if (valor) *valor = x;
  return true;
}

bool naoFinito(QString texto) {
  QString s = texto.trimmed();
  if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
    s = s.mid(1, s.size() - 2).trimmed();
  if (!s.isEmpty() &&
      (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+') || s[0] == QChar(0x2212)))
    s.remove(0, 1);
  s = s.toLower();
  if (s == QLatin1String("nan") || s == QLatin1String("inf") || s == QLatin1String("infinity") ||
      (s.startsWith(QLatin1String("nan(")) && s.endsWith(QLatin1Char(')'))))
    return true;
  if (!s.contains(QLatin1Char('e'))) return false;
  for (QChar ch : s)
    if (!(ch.isDigit() && ch.unicode() < 0x80) && ch != QLatin1Char('.') &&
        ch != QLatin1Char('e') && ch != QLatin1Char('-') && ch != QLatin1Char('+'))
      return false;
  bool ok = false;
  const double v = QLocale::c().toDouble(s, &ok);
  return !ok && std::isinf(v);
}

int Linha::size() const {
  return c_ ? c_->colunas : 0;
}

QString Linha::at(int coluna) const {
  if (!c_ || coluna < 0 || coluna >= c_->colunas) return QString();
  return c_->texto(c_->vista(r_, coluna));
}

Linha::operator QStringList() const {
  QStringList out;
  const int n = size();
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.append(at(i));
  return out;
}

size_t Linhas::size() const {
  return c_ ? c_->linhas : 0;
}

Tabela ler(const QByteArray& bytes, const Opcoes& op) {
  Tabela t;
  auto c = std::make_shared<Celulas>();
  c->bytes = bytes;
  c->latin1 = !utf8Limpo(bytes);
  const char* const base = c->bytes.constData();
  qsizetype inicio = 0;
  // The UTF-8 decoder drops one byte-order mark and the reader one more.
  for (int i = 0; i < 2 && !c->latin1; ++i)
    if (bytes.size() - inicio >= 3 && std::memcmp(base + inicio, "\xEF\xBB\xBF", 3) == 0)
      inicio += 3;

  // Past the limit, the lines after the last line end before it are counted, not read.
  qsizetype fim = bytes.size();
  int alem = 0, alemVazias = 0;
  bool nada = false;
  if (fim > kMaxBytesLidos) {
    qsizetype q = kMaxBytesLidos;  // one past the last line end kept
    while (q > inicio && base[q - 1] != '\n' && base[q - 1] != '\r') --q;
    qsizetype resto = q;
    if (q > inicio && base[q - 1] == '\r' && base[q] == '\n') ++resto;
    Cursor depois(base, resto, bytes.size(), c->latin1);
    qsizetype x = 0, y = 0;
    while (depois.proxima(&x, &y)) ++alem;
    alemVazias = depois.vazias;
    nada = q <= inicio;
    fim = nada ? inicio : q - 1;
    if (!nada && base[fim] == '\n' && fim > inicio && base[fim - 1] == '\r') --fim;
  }
  Cursor linhas(base, inicio, fim, c->latin1, nada);

  qsizetype a = 0, b = 0;
  for (int pulados = 0; pulados < op.pular && linhas.proxima(&a, &b);) ++pulados;
  std::vector<std::pair<qsizetype, qsizetype>> amostra;
  {
    Cursor olhar = linhas;
    while (amostra.size() < 40 && olhar.proxima(&a, &b)) amostra.push_back({a, b});
    if (amostra.empty()) {
      t.vazias = olhar.vazias + alemVazias;
      t.cortadas = alem;
      return t;
    }
  }

  t.separador = op.separador.isNull() ? detectarSeparador(base, amostra, c->latin1) : op.separador;
  const Separador sep = separadorDe(t.separador, c->latin1);

  // The header from the first rows; the decimal mark from all of them, once they are read.
  std::vector<Amostra> primeiras(std::min<size_t>(amostra.size(), 40));
  for (size_t i = 0; i < primeiras.size(); ++i)
    dividirAmostra(base, amostra[i], sep, c->latin1, &primeiras[i]);
  if (op.cabecalho == 1) {
    t.comCabecalho = true;
  } else if (op.cabecalho == -1) {
    t.comCabecalho = contarNumeros(base, primeiras[0], c->latin1) <= 1 &&
                     (primeiras.size() == 1 || contarNumeros(base, primeiras[1], c->latin1) >= 2);
  }
  primeiras.clear();

  // Room for the cells, guessed from the sample's bytes per line and its first line's cells.
  {
    Amostra primeira;
    dividirAmostra(base, amostra[0], sep, c->latin1, &primeira);
    const double porByte =
        double(amostra.size()) /
        double(std::max<qsizetype>(amostra.back().second - amostra.front().first, 1));
    const double linhasPrevistas = std::min(double(fim - inicio) * porByte * 1.05 + 16, 1e7);
    c->inicio.reserve(size_t(linhasPrevistas));
    c->celulas.reserve(
        size_t(std::min(linhasPrevistas * double(std::max<size_t>(primeira.celulas.size(), 1)),
                        double(kMaxCelulas))));
  }
  // Every line: its cells kept while the table can still hold its row (a wider line later
  // only lowers that bound), its width and its cut counted always.
  int widest = 0;
  size_t lidas = 0;  // rows read, header included
  size_t guardadas = 0;
  const size_t cabecalhos = t.comCabecalho ? 1 : 0;
  QByteArray descarte;
  const auto guardar = [&c](Celula k) { c->celulas.push_back(k); };
  while (linhas.proxima(&a, &b)) {
    const size_t dados = lidas >= cabecalhos ? lidas - cabecalhos : 0;
    const bool cabe = lidas < cabecalhos ||
                      (guardadas == lidas && qint64(dados) < kMaxCelulas / std::max(widest, 1));
    bool cut;
    int largura;
    if (cabe) {
      const size_t antes = c->celulas.size();
      c->inicio.push_back(quint32(antes));
      cut = dividir(base, a, b, sep, c->latin1, c->aspas, guardar);
      largura = int(c->celulas.size() - antes);
      ++guardadas;
    } else {
      descarte.clear();
      int n = 0;
      cut = dividir(base, a, b, sep, c->latin1, descarte, [&n](Celula) { ++n; });
      largura = n;
    }
    if (cut) ++t.cortadas;
    widest = std::max(widest, largura);
    ++lidas;
  }
  c->inicio.push_back(quint32(c->celulas.size()));
  t.vazias = linhas.vazias + alemVazias;
  t.cortadas += alem;

  t.colunas = widest;
  c->colunas = widest;
  if (t.comCabecalho) {
    c->primeira = 1;
    const quint32 k0 = c->inicio[0], k1 = c->inicio[1];
    for (quint32 k = k0; k < k1; ++k) t.cabecalho.append(c->texto(c->vista(c->celulas[k])));
  }
  // Padded cells in all stay under the table limit; the rest is left out and counted.
  const size_t dados = lidas - cabecalhos;
  const size_t maxRows = t.colunas > 0 ? size_t(kMaxCelulas / t.colunas) : 0;
  if (dados > maxRows) t.cortadas += int(dados - maxRows);
  c->linhas = std::min(dados, maxRows);
  c->inicio.resize(c->primeira + c->linhas + 1);
  c->celulas.resize(c->inicio.back());
  c->celulas.shrink_to_fit();
  c->inicio.shrink_to_fit();
  while (t.cabecalho.size() < t.colunas) t.cabecalho.append(QString());
  for (int i = 0; i < t.colunas; ++i)
    if (t.cabecalho[i].trimmed().isEmpty()) t.cabecalho[i] = QStringLiteral("Coluna %1").arg(i + 1);
  decidir(*c, op, &t);
  Leitor::definir(t.linhas, std::move(c));
  return t;
}

namespace {
// The zone a cell or a column name gives, with its hemisphere, as ZoneName reads it
// ("…UTM zone 22N", "fuso 22 Norte", "zona 22S", "EPSG:31976"); a bare "fuso 22" is south.
// Only Brazil's zones count: another number is no zone of ours.
int fusoNomeado(const QString& texto, bool* norte, bool soUtm = false) {
  const ZoneName::Named z =
      ZoneName::read(texto, soUtm ? ZoneName::Words::UtmOnly : ZoneName::Words::Any);
  if (z.zone < 18 || z.zone > 26) return 0;
  *norte = z.north;
  return z.zone;
}
}  // namespace

int fusoDoArquivo(const Tabela& t, bool* norte) {
  bool n = false;
  int zona = 0;
  if (const Celulas* c = t.linhas.celulas())
    for (size_t r = 0; r < c->linhas && r < 20 && zona == 0; ++r)
      for (int k = 0; k < c->colunas && zona == 0; ++k) {
        const Vista v = c->vista(r, k);
        if (v.n > 0) zona = fusoNomeado(c->texto(v), &n);
      }
  // A column's name counts only as a UTM name ("Este UTM 22S").
  for (qsizetype i = 0; i < t.cabecalho.size() && zona == 0; ++i)
    zona = fusoNomeado(t.cabecalho[i], &n, true);
  if (norte) *norte = zona > 0 && n;
  return zona;
}

}  // namespace ImportPontos
