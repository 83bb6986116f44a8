// The point-file reader, roles and building as first written (see the header).
#include "tests/common/ImportPontosReferencia.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/CoordConvert.h"
#include "base/ZoneName.h"
#include "tests/common/Windows1252.h"

namespace ImportPontosReferencia {
using namespace ImportPontos;  // the roles, the limits and the records
namespace {

bool isBlank(QStringView s) {
  for (QChar c : s)
    if (!c.isSpace()) return false;
  return true;
}

// The cells of one line; `cortada` tells whether cells past the limit were left out.
QStringList dividir(QStringView line, QChar sep, bool* cortada = nullptr) {
  // A space separator splits at any run of white space, tabs included, and leaves quotes in the
  // cells. The other separators keep empty cells and honour double quotes.
  QStringList cells;
  const auto add = [&](QString cell) {
    if (cells.size() < kMaxCelulasPorLinha)
      cells.append(cell.trimmed());
    else if (cortada)
      *cortada = true;
  };
  if (sep == QLatin1Char(' ')) {
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
      while (i < n && line[i].isSpace()) ++i;
      const qsizetype start = i;
      while (i < n && !line[i].isSpace()) ++i;
      // Trailing blanks end the scan with nothing read; without this test they would add an empty
      // cell.
      if (i > start) add(line.mid(start, i - start).toString());
    }
    return cells;
  }
  QString cell;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == QLatin1Char('"')) {
      // Inside quotes a doubled quote is one literal quote: "a""b" gives a"b. A lone quote flips
      // the state and is dropped.
      if (quoted && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
        cell += c;
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == sep && !quoted) {
      add(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  // The last cell has no separator after it, so a;b; gives three cells, the third one empty.
  add(cell);
  return cells;
}

// Separator and header are told by cells that read as numbers by either convention.
int contarNumeros(const QStringList& row) {
  int n = 0;
  for (const QString& c : row)
    n += numero(c, Convencao::Virgula, nullptr) || numero(c, Convencao::Ponto, nullptr) ? 1 : 0;
  return n;
}

// A cell's number text: blanks and one pair of quotes around it dropped.
QString semAspas(const QString& texto) {
  QString s = texto.trimmed();
  // A lone quote mark is both the first and the last character; the size test leaves it in place.
  if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
    s = s.mid(1, s.size() - 2).trimmed();
  return s;
}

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
  // Starting at -1 lets the first entry win whatever its tally; no counts at all give 0. Counts 3,
  // 5, 5, 3 tie at two lines each and give 3.
  int best = 0, bestLines = -1;
  for (const auto& [c, lines] : tally)
    if (lines > bestLines || (lines == bestLines && c < best)) {
      best = c;
      bestLines = lines;
    }
  return best;
}

// Scores each candidate over the sample: twice the lines that have the typical cell count, plus
// the lines with over two cells and at least two numbers. Ten lines like a;1;2 give the semicolon
// 10 + 20 = 30. A typical count of two or less rules a candidate out, and with none left the
// answer is a semicolon.
QChar detectarSeparador(const std::vector<QStringView>& sample) {
  QChar best;
  int bestScore = -1;
  for (QChar cand : {QChar(u'\t'), QChar(u';'), QChar(u' '), QChar(u',')}) {
    // Space skips the presence test because dividir splits it at any white space. A tab file can
    // therefore score the same for both, and tab wins by standing earlier in the list.
    if (cand != QLatin1Char(' ')) {
      bool found = false;
      for (QStringView l : sample)
        if (l.contains(cand)) {
          found = true;
          break;
        }
      if (!found) continue;
    }
    std::vector<int> counts;
    int numericas = 0;
    for (QStringView l : sample) {
      const QStringList cells = dividir(l, cand);
      counts.push_back(int(cells.size()));
      if (cells.size() > 2 && contarNumeros(cells) >= 2) ++numericas;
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

// A cell that names a value no double holds: nan, inf or infinity in any case, or an
// exponent past the doubles, signed or not.
bool semValorFinito(const QString& texto) {
  QString s = semAspas(texto);
  static const QRegularExpression palavra(
      QStringLiteral("^[+\\-\u2212]?(nan(\\(.*\\))?|inf|infinity)$"),
      QRegularExpression::CaseInsensitiveOption);
  if (palavra.match(s).hasMatch()) return true;
  // One leading sign is dropped, U+2212 among them, which the exponent pattern below would not
  // match.
  if (!s.isEmpty() && QStringLiteral("+-\u2212").contains(s[0])) s.remove(0, 1);
  static const QRegularExpression expoente(QStringLiteral("^[0-9.eE+\\-]*[eE][0-9.eE+\\-]*$"));
  if (!expoente.match(s).hasMatch()) return false;
  bool ok = false;
  const double v = QLocale::c().toDouble(s, &ok);
  // Qt reports an overflow as a failure with an infinite result, so 1e999 is true here, while
  // 1e-999 and malformed text such as 1e2e3 are not.
  return !ok && std::isinf(v);
}

}  // namespace

// Strips blanks and quotes, refuses overlong text and leaves the rest to NumerosColuna::ler.
// `valor` is written on success alone, so a caller can pass a field holding a default and keep it
// when the cell does not read. Both pointers may be null.
bool numero(QString texto, Convencao c, double* valor, QString* erro) {
  const QString s = semAspas(texto);
  if (s.size() > 120) {
    if (erro) *erro = QStringLiteral("o número tem mais de 120 caracteres");
    return false;
  }
  double v = 0;
  if (!NumerosColuna::ler(s, c, &v, erro)) return false;
  if (valor) *valor = v;
  return true;
}

// Decodes the bytes, cuts them into lines, picks the separator from a sample, splits the cells,
// takes the header off, pads the rows and settles the number convention. The order matters: header
// detection needs split rows, and the convention is judged without the header's cells.
Tabela ler(const QByteArray& bytes, const Opcoes& op) {
  Tabela t;
  QString text = QString::fromUtf8(bytes);
  // Bytes that are not UTF-8 decode to U+FFFD, and a single one is enough to read the whole input
  // again as Windows-1252.
  if (text.contains(QChar(0xFFFD))) text = Windows1252::decode(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);

  // Lines at "\r\n", "\n" or "\r", blank ones counted and dropped.
  std::vector<QStringView> lines;
  {
    const QStringView all(text);
    qsizetype start = 0;
    const qsizetype n = all.size();
    const auto take = [&](qsizetype end) {
      const QStringView l = all.mid(start, end - start);
      if (isBlank(l))
        ++t.vazias;
      else
        lines.push_back(l);
    };
    for (qsizetype i = 0; i < n; ++i) {
      const QChar c = all[i];
      if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
        take(i);
        // "\r\n" is one line end; without this skip its "\n" would add a blank line to vazias.
        if (c == QLatin1Char('\r') && i + 1 < n && all[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
      }
    }
    // The tail after the last line end. Text ending in a newline leaves an empty piece, so "a\n"
    // gives one line and one blank.
    take(n);
  }
  // Blank lines are already gone, so `pular` counts lines with text. Asking for more than there
  // are empties the list and returns a table with little but vazias filled in.
  const size_t skip = op.pular > 0 ? std::min(size_t(op.pular), lines.size()) : 0;
  lines.erase(lines.begin(), lines.begin() + qsizetype(skip));
  if (lines.empty()) return t;

  const std::vector<QStringView> sample(
      lines.begin(), lines.begin() + qsizetype(std::min<size_t>(40, lines.size())));
  t.separador = op.separador.isNull() ? detectarSeparador(sample) : op.separador;

  std::vector<QStringList> rows;
  rows.reserve(lines.size());
  int widest = 0;
  for (QStringView l : lines) {
    bool cut = false;
    rows.push_back(dividir(l, t.separador, &cut));
    if (cut) ++t.cortadas;
    widest = std::max(widest, int(rows.back().size()));
  }
  lines.clear();

  if (op.cabecalho == 1) {
    t.comCabecalho = true;
  } else if (op.cabecalho == -1) {
    // Under -1 a header is a first row with at most one number above a row with two or more, as
    // nome;x;y above P1;500000;7000000. A lone row needs just the first half of the test.
    t.comCabecalho =
        contarNumeros(rows[0]) <= 1 && (rows.size() == 1 || contarNumeros(rows[1]) >= 2);
  }
  t.colunas = std::max(widest, 0);
  if (t.comCabecalho) {
    t.cabecalho = rows.front();
    rows.erase(rows.begin());
  }
  // Padded cells in all stay under the table limit; the rest is left out and counted.
  const qint64 maxRows = t.colunas > 0 ? kMaxCelulas / t.colunas : 0;
  if (qint64(rows.size()) > maxRows) {
    // Rows left out join the counter that also holds lines cut at the cell limit. A limit of 1000
    // cells with 3 columns would keep 333 rows.
    t.cortadas += int(qint64(rows.size()) - maxRows);
    rows.resize(size_t(maxRows));
  }
  while (t.cabecalho.size() < t.colunas) t.cabecalho.append(QString());
  // Blank names become "Coluna 1", "Coluna 2" and so on; without a header this names all the
  // columns.
  for (int i = 0; i < t.colunas; ++i)
    if (t.cabecalho[i].trimmed().isEmpty()) t.cabecalho[i] = QStringLiteral("Coluna %1").arg(i + 1);
  // From here each row has exactly `colunas` cells, so a column index below that is in range in
  // any row.
  for (QStringList& r : rows) {
    r.reserve(t.colunas);
    while (r.size() < t.colunas) r.append(QString());
  }
  // One convention for every number: imposed, or decided from all the data cells.
  if (op.decimal == 1) {
    t.convencao = Convencao::Virgula;
  } else if (op.decimal == 2 || t.separador == QLatin1Char(',')) {
    // A comma that separates cells is not judged as a decimal mark too. The imposed comma above
    // still comes first, whatever the separator.
    t.convencao = Convencao::Ponto;
  } else {
    // The judge sees cells without their quotes, as numero will read them. An example is kept just
    // when it stays undecided.
    NumerosColuna::Juiz juiz;
    for (const QStringList& r : rows)
      for (const QString& cell : r) juiz.ver(semAspas(cell));
    t.convencao = juiz.convencao();
    if (juiz.indecisa()) t.exemplo = juiz.exemplo();
  }
  t.virgula = t.convencao == Convencao::Virgula;
  t.linhas = std::move(rows);
  return t;
}

// Searches the first 20 rows and then the column names for a zone, 0 when none is found. The flag
// is reset first, so it can be true only together with a zone.
int fusoDoArquivo(const Tabela& t, bool* norte) {
  // The zone's spellings are one reader's (ZoneName), read in cells and, after UTM alone, in
  // column names; only Brazil's zones count.
  const auto ours = [norte](const ZoneName::Named& z) {
    // A zone outside 18 to 26 neither ends the search nor touches the flag.
    if (z.zone < 18 || z.zone > 26) return 0;
    if (norte) *norte = z.north;
    return z.zone;
  };
  if (norte) *norte = false;
  for (size_t r = 0; r < t.linhas.size() && r < 20; ++r)
    for (const QString& cell : t.linhas[r])
      if (const int z = ours(ZoneName::read(cell))) return z;
  for (const QString& name : t.cabecalho)
    if (const int z = ours(ZoneName::read(name, ZoneName::Words::UtmOnly))) return z;
  return 0;
}

}  // namespace ImportPontosReferencia

namespace ImportPontosReferencia {
using namespace ImportPontos;  // the roles, the limits and the records
namespace {

// Decomposed, lower case, letters and digits only: "Descrição" gives "descricao".
QString normal(const QString& text) {
  const QString d = text.normalized(QString::NormalizationForm_D).toLower();
  QString out;
  out.reserve(d.size());
  for (QChar c : d) {
    // Form D has split accented letters into a base letter and a combining mark; the mark is
    // neither letter nor number and falls away. Greek letters pass, which lets σx be a key.
    const ushort u = c.unicode();
    if (u < 0x80) {
      if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) out += c;
    } else if (c.isLetter() || c.isNumber()) {
      out += c;
    }
  }
  return out;
}

// Built once, on first use. Keys must already be in the form `normal` gives, or no column name can
// match them; a key entered twice takes the later role.
const QHash<QString, Papel>& tabela() {
  static const QHash<QString, Papel> t = [] {
    QHash<QString, Papel> h;
    const auto add = [&](Papel p, std::initializer_list<const char16_t*> keys) {
      for (const char16_t* k : keys) h.insert(QString::fromUtf16(k), p);
    };
    add(Nome, {u"name", u"nome", u"ponto", u"point", u"pointname", u"pointid", u"pt", u"id",
               u"nomedoponto", u"vertice", u"estacao", u"station"});
    add(Este, {u"easting", u"este", u"e", u"x", u"coordx", u"coordenadax", u"leste", u"east",
               u"utme", u"utmx", u"ex"});
    add(Norte, {u"northing", u"norte", u"n", u"y", u"coordy", u"coordenaday", u"north", u"utmn",
                u"utmy", u"ny"});
    add(Cota,
        {u"elevation", u"cota", u"altitude", u"alt", u"h", u"z", u"elev", u"coordz", u"coordenadaz",
         u"altitudeortometrica", u"cotaortometrica", u"orthometricheight", u"height"});
    add(SigmaX,
        {u"eastingrms",       u"sigmax",  u"sx",        u"σx",        u"sigmae",  u"se",
         u"desvioe",          u"desviox", u"precisaoe", u"precisaox", u"eastrms", u"stdeasting",
         u"sdeasting",        u"sde",     u"sdx",       u"rmse",      u"rmsx",    u"eastingsd",
         u"eastingprecision", u"hzprecx"});
    add(SigmaY, {u"northingrms", u"sigmay", u"sy", u"σy", u"sigman", u"sn", u"desvion", u"desvioy",
                 u"precisaon", u"precisaoy", u"northrms", u"stdnorthing", u"sdnorthing", u"sdn",
                 u"sdy", u"rmsn", u"rmsy", u"northingsd", u"northingprecision"});
    add(SigmaZ,
        {u"elevationrms", u"sigmaz",    u"sz",           u"σz",          u"sigmah",
         u"sh",           u"desvioz",   u"desvioh",      u"precisaoz",   u"precisaoh",
         u"elevrms",      u"heightrms", u"stdelevation", u"sdelevation", u"sdz",
         u"sdh",          u"rmsz",      u"rmsh",         u"elevationsd", u"verticalprecision",
         u"vrms"});
    add(Descricao, {u"code", u"codigo", u"description", u"descricao", u"desc", u"obs",
                    u"observacao", u"codedescription", u"feature", u"layer", u"camada"});
    add(Status, {u"solutionstatus", u"status", u"solucao", u"solution", u"solutiontype", u"fixtype",
                 u"tiposolucao", u"statusdasolucao"});
    add(Latitude, {u"latitude", u"lat"});
    add(Longitude, {u"longitude", u"lon", u"long", u"lng"});
    return h;
  }();
  return t;
}

// The whole name must match, not a part of it: "Norte (m)" becomes "nortem", which is no key, and
// gives Ignorar.
Papel papelDoNome(const QString& name) {
  return tabela().value(normal(name), Ignorar);
}

// Receivers and total stations write point number, E, N: the second and third cells of a
// three-column row are one UTM easting and one northing, in either order.
bool utmPair(const QStringList& row, Convencao c) {
  double a = 0, b = 0;
  if (!numero(row.value(1), c, &a) || !numero(row.value(2), c, &b)) return false;
  // The two ranges do not overlap, so the order can be told from the values. The row
  // 1;500000;7000000 passes and 1;100;200 does not.
  const auto easting = [](double v) { return v >= 100000 && v < 1000000; };
  const auto northing = [](double v) { return v >= 1000000 && v <= 10000000; };
  return (easting(a) && northing(b)) || (northing(a) && easting(b));
}

}  // namespace

// A blank status counts as fixed, so a point without one is not marked as floating; a text not
// listed here counts as not fixed. Case and punctuation do not matter: "RTK-Fixed" matches.
bool statusFixo(const QString& status) {
  const QString k = normal(status);
  return k.isEmpty() || k == QLatin1String("fix") || k == QLatin1String("fixed") ||
         k == QLatin1String("fixo") || k == QLatin1String("rtkfix") ||
         k == QLatin1String("rtkfixed") || k == QLatin1String("fixa") || k == QLatin1String("4");
}

// Without a header the names are the numbered ones that ler filled in, so there is nothing to look
// up.
int colunaStatus(const Tabela& t) {
  if (!t.comCabecalho) return -1;
  for (int i = 0; i < t.cabecalho.size(); ++i)
    if (papelDoNome(t.cabecalho[i]) == Status) return i;
  return -1;
}

// Guesses roles from the column names or, without a header, from the values of the first rows.
// `detectados` keeps the whole guess and `papeis` the part to apply; both have one entry per
// column.
Mapeamento mapearAuto(const Tabela& t) {
  Mapeamento m;
  const int cols = t.colunas;
  m.detectados.assign(size_t(std::max(cols, 0)), Ignorar);
  m.papeis.assign(size_t(std::max(cols, 0)), Ignorar);
  if (cols <= 0) return m;
  if (t.comCabecalho) {
    // Indexed by role, so the values of Papel must stay below 12.
    std::vector<bool> taken(12, false);
    for (int i = 0; i < cols && i < t.cabecalho.size(); ++i) {
      const Papel p = papelDoNome(t.cabecalho[i]);
      // The first column to claim a role keeps it: with headers X and Este, the second stays
      // Ignorar.
      if (p != Ignorar && !taken[p]) {
        m.detectados[size_t(i)] = p;
        taken[p] = true;
      }
    }
  } else if (!t.linhas.empty()) {
    const QStringList& first = t.linhas.front();
    int nameCol = -1;
    const size_t probe = std::min<size_t>(30, t.linhas.size());
    int notNumber = 0;
    for (size_t r = 0; r < probe; ++r)
      if (!numero(t.linhas[r].value(0), t.convencao, nullptr)) ++notNumber;
    double v0 = 0;
    // The first column holds names when at least half of the probed rows have no number there: 15
    // out of 30 is enough.
    if (2 * notNumber >= int(probe)) {
      nameCol = 0;
    } else if (numero(first.value(0), t.convencao, &v0) && std::abs(v0) < 100000 &&
               v0 == std::floor(v0) && (cols > 3 || (cols == 3 && utmPair(first, t.convencao)))) {
      // A whole number under 100 000 in the first row is taken for a point number. With just three
      // columns the other two must also be a UTM pair, since 10;20;5 could be the coordinates
      // themselves.
      nameCol = 0;
    }
    if (nameCol == 0) m.detectados[0] = Nome;
    if (!(nameCol == 0 && cols == 1)) {
      // Column indexes and their values, kept in step. They come from the first row alone, so a
      // column that is empty there gets no numeric role.
      std::vector<int> numeric;
      std::vector<double> values;
      for (int c = nameCol + 1; c < cols; ++c) {
        double v = 0;
        if (numero(first.value(c), t.convencao, &v)) {
          numeric.push_back(c);
          values.push_back(v);
        }
      }
      if (numeric.size() >= 2) {
        // East comes first only when the second value reaches 1 000 000 and the first does not:
        // 500000;7000000. Otherwise north comes first, also for local pairs such as 100;200.
        const bool eastFirst = std::abs(values[1]) >= 1000000 && std::abs(values[0]) < 1000000;
        m.detectados[size_t(numeric[0])] = eastFirst ? Este : Norte;
        m.detectados[size_t(numeric[1])] = eastFirst ? Norte : Este;
      }
      if (numeric.size() >= 3) m.detectados[size_t(numeric[2])] = Cota;
      const Papel sigmas[] = {SigmaX, SigmaY, SigmaZ};
      // The role follows the position, so a value of 50 or more leaves a gap and shifts nothing:
      // 0.01;80;0.02 gives SigmaX, no role, SigmaZ.
      for (size_t k = 3; k < 6 && k < numeric.size(); ++k)
        if (std::abs(values[k]) < 50) m.detectados[size_t(numeric[k])] = sigmas[k - 3];
      for (int c = nameCol + 1; c < cols; ++c) {
        if (m.detectados[size_t(c)] != Ignorar) continue;
        const QString cell = first.value(c);
        // The first cell with text in a column still free becomes the description; later ones stay
        // Ignorar.
        if (!cell.isEmpty() && !numero(cell, t.convencao, nullptr)) {
          m.detectados[size_t(c)] = Descricao;
          break;
        }
      }
    }
  }
  // Este or Norte, even one alone, keeps Latitude and Longitude out of `papeis`; they remain
  // visible in `detectados`.
  bool planar = false;
  for (Papel p : m.detectados) planar |= p == Este || p == Norte;
  for (int i = 0; i < cols; ++i) {
    const Papel p = m.detectados[size_t(i)];
    if (papelPadrao(p) || (!planar && (p == Latitude || p == Longitude))) m.papeis[size_t(i)] = p;
  }
  return m;
}

}  // namespace ImportPontosReferencia

namespace ImportPontosReferencia {
using namespace ImportPontos;  // the roles, the limits and the records
namespace {

// Beyond this the drawing reader drops a coordinate: such rows are not points.
constexpr double kMaxMetres = 1e9;

// The leftmost column wins when a role was given to several.
int colunaDe(const std::vector<Papel>& papeis, Papel p) {
  for (size_t i = 0; i < papeis.size(); ++i)
    if (papeis[i] == p) return int(i);
  return -1;
}

// An absent role (-1) reads as an empty cell, so montar can ask for optional columns without
// testing them first.
QString celula(const QStringList& row, int col) {
  return col >= 0 && col < row.size() ? row[col] : QString();
}

}  // namespace

// Turns each row into a point by the given roles; Este and Norte, when both are set, win over
// degrees. Rows that cannot be used are counted and left out. `erro` is set when the roles or the
// zone rule out the whole conversion, and then no row is read.
Resultado montar(const Tabela& t, const std::vector<Papel>& papeis, int fuso) {
  Resultado r;
  const int cNome = colunaDe(papeis, Nome), cE = colunaDe(papeis, Este),
            cN = colunaDe(papeis, Norte);
  const int cZ = colunaDe(papeis, Cota), cSx = colunaDe(papeis, SigmaX),
            cSy = colunaDe(papeis, SigmaY);
  const int cSz = colunaDe(papeis, SigmaZ), cDesc = colunaDe(papeis, Descricao);
  const int cLat = colunaDe(papeis, Latitude), cLon = colunaDe(papeis, Longitude);
  int cStatus = colunaDe(papeis, Status);
  // A status column left out of the roles is still found by its name, so floating points are
  // flagged all the same.
  if (cStatus < 0) cStatus = colunaStatus(t);

  const bool planar = cE >= 0 && cN >= 0;
  if (!planar) {
    if (cLon < 0 || cLat < 0) {
      r.erro =
          QStringLiteral("Escolha as colunas de Este (X) e Norte (Y) — ou Latitude e Longitude.");
      return r;
    }
    // The zone matters for degrees alone; with planar columns `fuso` is not looked at.
    if (fuso < 18 || fuso > 26) {
      r.erro = QStringLiteral("Coordenadas em graus: escolha o fuso para converter.");
      return r;
    }
  }
  const auto cellAt = [](const QStringList& row, int col, QString* out) {
    if (col < 0 || col >= row.size()) return false;
    *out = row[col];
    return true;
  };

  // A file naming a northern zone: northings from the equator, kept as N + 10 000 000.
  bool norte = false;
  // The && makes the search finish before `norte` is read. A northing of 500 000 is then stored as
  // 10 500 000; converted degrees do not get this offset.
  const double falsoNorte = fusoDoArquivo(t, &norte) > 0 && norte ? 10000000.0 : 0.0;
  QHash<QString, int> seen;
  seen.reserve(qsizetype(t.linhas.size()));
  r.pontos.reserve(t.linhas.size());
  int eastLong = 0, northLong = 0;
  // The first of `colunas` whose cell holds a text that is no number (empty cells and values
  // no double holds aside), or -1.
  const auto recusada = [&t](const QStringList& row, std::initializer_list<int> colunas) {
    for (int col : colunas) {
      const QString cell = celula(row, col);
      // Empty and non-finite cells pass, because montar counts them elsewhere or, for an empty
      // optional cell, keeps the point.
      if (!semAspas(cell).isEmpty() && !numero(cell, t.convencao, nullptr) && !semValorFinito(cell))
        return col;
    }
    return -1;
  };
  const auto recusar = [&](size_t i, int col) {
    // A refused row counts in both totals, so recusadas is a part of ignoradas and the two must
    // not be added up.
    ++r.ignoradas;
    ++r.recusadas;
    QString porque;
    // Read once more just to get the reason in words.
    numero(celula(t.linhas[i], col), t.convencao, nullptr, &porque);
    // Messages stop at 20 while the counts go on. The line number counts data rows, without
    // header, blank or skipped lines, so it can differ from the line in the file.
    if (r.recusas.size() < 20)
      r.recusas << QStringLiteral("Linha %1 dos dados, coluna %2 (%3): %4")
                       .arg(i + 1)
                       .arg(col + 1)
                       .arg(t.cabecalho.value(col), porque);
  };
  // A coordinate column past the table's: no row has coordinates, none is read.
  if (planar ? cE >= t.colunas || cN >= t.colunas : cLat >= t.colunas || cLon >= t.colunas) {
    r.ignoradas = int(t.linhas.size());
    return r;
  }
  for (size_t i = 0; i < t.linhas.size(); ++i) {
    const QStringList& row = t.linhas[i];
    Ponto p;
    p.linha = int(i) + 1;
    QString a, b;
    double x = 0, y = 0;
    // Runs before the coordinates are read, so that text which is no number gets a message. What
    // fails further down, such as an empty cell or a value out of range, is just counted.
    if (const int col = planar ? recusada(row, {cE, cN}) : recusada(row, {cLat, cLon}); col >= 0) {
      recusar(i, col);
      continue;
    }
    if (planar) {
      // The size limit is tested on the northing as it will be stored, offset included.
      if (!cellAt(row, cE, &a) || !numero(a, t.convencao, &x) || !cellAt(row, cN, &b) ||
          !numero(b, t.convencao, &y) || std::abs(x) > kMaxMetres ||
          std::abs(y + falsoNorte) > kMaxMetres) {
        ++r.ignoradas;
        continue;
      }
      p.e = x;
      p.n = y + falsoNorte;
    } else {
      double lat = 0, lon = 0;
      if (!cellAt(row, cLat, &a) || !numero(a, t.convencao, &lat) || !cellAt(row, cLon, &b) ||
          !numero(b, t.convencao, &lon) || std::abs(lat) > 90 || std::abs(lon) > 180) {
        ++r.ignoradas;
        continue;
      }
      const CoordConvert::Utm u =
          CoordConvert::geoToUtm({lat, lon}, CoordConvert::Sirgas2000, fuso);
      // Rows are all converted to the one chosen zone, whatever their longitude, so the result is
      // checked again for finite values and size.
      if (!std::isfinite(u.easting) || !std::isfinite(u.northing) ||
          std::abs(u.easting) > kMaxMetres || std::abs(u.northing) > kMaxMetres) {
        ++r.ignoradas;
        continue;
      }
      p.e = u.easting;
      p.n = u.northing;
    }
    // Elevation and deviations may be empty but not malformed: one bad cell drops the row even
    // though its coordinates were read.
    if (const int col = recusada(row, {cZ, cSx, cSy, cSz}); col >= 0) {
      recusar(i, col);
      continue;
    }
    // These rows go to naoFinitas and not to ignoradas, so the two counters do not overlap.
    if (semValorFinito(celula(row, cZ)) || semValorFinito(celula(row, cSx)) ||
        semValorFinito(celula(row, cSy)) || semValorFinito(celula(row, cSz))) {
      ++r.naoFinitas;
      continue;
    }
    // The results are ignored on purpose: an empty cell leaves the field at the default Ponto
    // gives it.
    numero(celula(row, cZ), t.convencao, &p.z);
    numero(celula(row, cSx), t.convencao, &p.sigmaX);
    numero(celula(row, cSy), t.convencao, &p.sigmaY);
    numero(celula(row, cSz), t.convencao, &p.sigmaZ);
    QString nome = celula(row, cNome).trimmed();
    // Splitting at blanks leaves the quotes in the cell, so they come off here.
    if (nome.size() >= 2 && nome.startsWith(QLatin1Char('"')) && nome.endsWith(QLatin1Char('"')))
      nome = nome.mid(1, nome.size() - 2);
    // The number is the point's place among those kept, not its row: with rows 1 and 2 kept and 3
    // ignored, an unnamed row 4 becomes P3. A point really named P3 then makes a repeated name.
    p.nome = nome.isEmpty() ? QStringLiteral("P%1").arg(r.pontos.size() + 1) : nome;
    p.descricao = celula(row, cDesc).trimmed();
    if (cStatus >= 0 && cStatus < row.size()) {
      p.status = row[cStatus].trimmed();
      p.flutuante = !statusFixo(p.status);
    }
    if (p.flutuante) ++r.flutuantes;
    if (planar) {
      // Votes on swapped axes: 7000000;500000 as east and north counts for a swap, the reverse
      // against it. Rows where both or neither reach 1 000 000 do not vote.
      if (std::abs(p.e) >= 1000000) {
        if (std::abs(p.n) < 1000000) ++eastLong;
      } else if (std::abs(p.n) >= 1000000) {
        ++northLong;
      }
    }
    // Listed at exactly the second sighting, so a name used five times appears once.
    if (++seen[p.nome] == 2) r.repetidos << p.nome;
    r.pontos.push_back(std::move(p));
  }
  // Swapped needs a strict majority; a tie is not enough. This is just a flag, and the points keep
  // e and n as read.
  r.trocados = planar && eastLong > northLong;
  return r;
}

}  // namespace ImportPontosReferencia

namespace ImportPontosReferencia {
namespace {

// The value and its bits (the sign of a zero included).
QString numeroExato(double v) {
  // Copying the bytes is the defined way to see a double's bits. 0.0 ends in /0 and -0.0 in
  // /8000000000000000, which tells them apart whatever the decimal text shows.
  quint64 bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return QString::number(v, 'g', 17) + QLatin1Char('/') + QString::number(bits, 16);
}

QString linhasDe(const QStringList& cabecalho, const QList<QStringList>& linhas) {
  // Control characters part the cells (0x1F) and the rows (0x1E), so ordinary punctuation inside a
  // cell cannot be taken for a boundary.
  QStringList out{QStringLiteral("cabecalho=") + cabecalho.join(QChar(0x1F))};
  for (const QStringList& l : linhas) out << l.join(QChar(0x1F));
  return out.join(QChar(0x1E));
}

QString cabecaDe(QChar sep, bool virgula, bool comCabecalho, int colunas, int vazias, int cortadas,
                 size_t linhas) {
  // Both kinds of table share this formatter, so a difference in this part of the text comes from
  // the data.
  return QStringLiteral("sep=%1 virgula=%2 cab=%3 colunas=%4 vazias=%5 cortadas=%6 linhas=%7\n")
      .arg(sep.isNull() ? QStringLiteral("nulo") : QString::number(sep.unicode()))
      .arg(virgula)
      .arg(comCabecalho)
      .arg(colunas)
      .arg(vazias)
      .arg(cortadas)
      .arg(qulonglong(linhas));
}

// The first line where two descriptions part, with a few lines around it.
QString onde(const QString& a, const QString& b, const QString& o) {
  // Stops at the first unequal line or at the end of the shorter text, where the missing side
  // shows as empty. The reported index counts from 0, and each side is cut at 600 characters.
  const QStringList x = a.split(QLatin1Char('\n')), y = b.split(QLatin1Char('\n'));
  int i = 0;
  while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
  return QStringLiteral("%1: linha %2\nreferência: %3\nproduto:    %4")
      .arg(o)
      .arg(i)
      .arg(x.value(i).left(600), y.value(i).left(600));
}

}  // namespace

QString descrever(const Tabela& t) {
  QList<QStringList> l(t.linhas.begin(), t.linhas.end());
  return cabecaDe(t.separador, t.virgula, t.comCabecalho, t.colunas, t.vazias, t.cortadas,
                  t.linhas.size()) +
         QStringLiteral("convencao=%1 exemplo=%2\n").arg(int(t.convencao)).arg(t.exemplo) +
         linhasDe(t.cabecalho, l);
}

// Must list the same fields in the same order as the overload above, because comparar compares the
// two as plain text.
QString descrever(const ImportPontos::Tabela& t) {
  QList<QStringList> l;
  for (const QStringList& r : t.linhas) l << r;
  return cabecaDe(t.separador, t.virgula, t.comCabecalho, t.colunas, t.vazias, t.cortadas,
                  t.linhas.size()) +
         QStringLiteral("convencao=%1 exemplo=%2\n").arg(int(t.convencao)).arg(t.exemplo) +
         linhasDe(t.cabecalho, l);
}

QString descrever(const Mapeamento& m) {
  QStringList d, p;
  for (Papel x : m.detectados) d << QString::number(int(x));
  for (Papel x : m.papeis) p << QString::number(int(x));
  return QStringLiteral("detectados=%1 papeis=%2").arg(d.join(','), p.join(','));
}

QString descrever(const Resultado& r) {
  QStringList out;
  out << QStringLiteral("ignoradas=%1 flutuantes=%2 trocados=%3 erro=%4 repetidos=%5")
                 .arg(r.ignoradas)
                 .arg(r.flutuantes)
                 .arg(r.trocados)
                 .arg(r.erro, r.repetidos.join(QChar(0x1F))) +
             QStringLiteral(" naoFinitas=") + QString::number(r.naoFinitas) +
             QStringLiteral(" recusadas=") + QString::number(r.recusadas) +
             QStringLiteral(" recusas=") + r.recusas.join(QChar(0x1F));
  for (const Ponto& p : r.pontos)
    out << QStringList{p.nome,
                       p.descricao,
                       p.status,
                       numeroExato(p.e),
                       numeroExato(p.n),
                       numeroExato(p.z),
                       numeroExato(p.sigmaX),
                       numeroExato(p.sigmaY),
                       numeroExato(p.sigmaZ),
                       QString::number(p.flutuante),
                       QString::number(p.linha)}
               .join(QChar(0x1F));
  return out.join(QLatin1Char('\n'));
}

// Runs the reference and the product on the same bytes and options, stage by stage: table, roles,
// zone, status column, single numbers, points. It returns at the first difference, since later
// stages take the earlier results as input; an empty string means that all agreed.
QString comparar(const QByteArray& bytes, const Opcoes& o,
                 const std::vector<std::vector<Papel>>& papeis, const std::vector<int>& fusos) {
  const QString opcoes = QStringLiteral("separador %1, decimal %2, cabeçalho %3, pular %4")
                             .arg(o.separador.unicode())
                             .arg(o.decimal)
                             .arg(o.cabecalho)
                             .arg(o.pular);
  const Tabela a = ImportPontosReferencia::ler(bytes, o);
  const ImportPontos::Tabela b = ImportPontos::ler(bytes, o);
  const QString ta = descrever(a), tb = descrever(b);
  if (ta != tb) return onde(ta, tb, QStringLiteral("tabela (%1)").arg(opcoes));
  const Mapeamento ma = mapearAuto(a), mb = ImportPontos::mapearAuto(b);
  if (descrever(ma) != descrever(mb))
    return onde(descrever(ma), descrever(mb), QStringLiteral("mapeamento (%1)").arg(opcoes));
  bool norteA = false, norteB = false;
  // || completes both calls before the flags are compared, so each flag already holds its reader's
  // answer.
  if (fusoDoArquivo(a, &norteA) != ImportPontos::fusoDoArquivo(b, &norteB) || norteA != norteB)
    return QStringLiteral("fuso do arquivo (%1): %2%3 / %4%5")
        .arg(opcoes)
        .arg(fusoDoArquivo(a))
        .arg(norteA ? QStringLiteral("N") : QStringLiteral("S"))
        .arg(ImportPontos::fusoDoArquivo(b))
        .arg(norteB ? QStringLiteral("N") : QStringLiteral("S"));
  if (colunaStatus(a) != ImportPontos::colunaStatus(b))
    return QStringLiteral("coluna de status (%1)").arg(opcoes);
  for (size_t r = 0; r < a.linhas.size() && r < 50; ++r)
    for (const QString& cell : a.linhas[r])
      for (const Convencao c : {Convencao::Indefinida, Convencao::Virgula, Convencao::Ponto}) {
        // Both start from the same 42, so a reader that writes its output on failure while the
        // other does not shows up as a difference.
        double x = 42, y = 42;
        const bool ok = numero(cell, c, &x), ok2 = ImportPontos::numero(cell, c, &y);
        if (ok != ok2 || numeroExato(x) != numeroExato(y))
          return QStringLiteral("número (%1) de «%2», convenção %3: %4 %5 / %6 %7")
              .arg(opcoes, cell)
              .arg(int(c))
              .arg(ok)
              .arg(numeroExato(x))
              .arg(ok2)
              .arg(numeroExato(y));
      }
  // The detected roles are set 0 in the messages, and the caller's sets follow from 1. Both sides
  // can use ma.papeis because the mappings were found equal above.
  std::vector<std::vector<Papel>> todos{ma.papeis};
  todos.insert(todos.end(), papeis.begin(), papeis.end());
  // One object serves all the role sets and zones, so anything an earlier call leaves in it that
  // changes a later result shows up. The second call below goes without it.
  ImportPontos::ColunasLidas lidas(b);
  for (const int fuso : fusos)
    for (size_t k = 0; k < todos.size(); ++k) {
      const QString ra = descrever(montar(a, todos[k], fuso));
      const QString rb = descrever(ImportPontos::montar(b, todos[k], fuso, &lidas));
      if (ra != rb)
        return onde(ra, rb,
                    QStringLiteral("pontos (%1; papéis %2, fuso %3)").arg(opcoes).arg(k).arg(fuso));
      const QString rc = descrever(ImportPontos::montar(b, todos[k], fuso));
      if (ra != rc)
        return onde(ra, rc,
                    QStringLiteral("pontos sem colunas lidas (%1; papéis %2, fuso %3)")
                        .arg(opcoes)
                        .arg(k)
                        .arg(fuso));
      // Handed over point by point, as the import command builds its records.
      std::vector<ImportPontos::Ponto> recebidos;
      // The points are moved out through the first callback; the second gives back the name of a
      // point already handed over, by its index.
      ImportPontos::Resultado rd = ImportPontos::montar(
          b, todos[k], fuso, [&](ImportPontos::Ponto& p) { recebidos.push_back(std::move(p)); },
          [&](size_t i) { return recebidos[i].nome; });
      // In this form the result must hold no points of its own. They are put back afterwards so
      // that the same description can be compared.
      if (!rd.pontos.empty()) return QStringLiteral("pontos entregues e guardados");
      rd.pontos = std::move(recebidos);
      const QString rdd = descrever(rd);
      if (ra != rdd)
        return onde(ra, rdd,
                    QStringLiteral("pontos entregues um a um (%1; papéis %2, fuso %3)")
                        .arg(opcoes)
                        .arg(k)
                        .arg(fuso));
    }
  return QString();
}

}  // namespace ImportPontosReferencia
