// Reading a point file: decoding, lines, separator, decimal mark, header and padding, cut
// by hand in one pass; numbers read straight from the cell's characters.
#include <QRegularExpression>
#include <charconv>
#include <cmath>

#include "points/ImportPontos.h"

namespace ImportPontos {
namespace {

bool isBlank(QStringView s) {
  for (QChar c : s)
    if (!c.isSpace()) return false;
  return true;
}

// The cells of one line; `cortada` tells whether cells past the limit were left out.
QStringList dividir(QStringView line, QChar sep, bool* cortada = nullptr) {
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
      if (i > start) add(line.mid(start, i - start).toString());
    }
    return cells;
  }
  QString cell;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == QLatin1Char('"')) {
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
  add(cell);
  return cells;
}

int contarNumeros(const QStringList& row, bool virgula) {
  int n = 0;
  for (const QString& c : row) n += numero(c, virgula, nullptr) ? 1 : 0;
  return n;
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
  int best = 0, bestLines = -1;
  for (const auto& [c, lines] : tally)
    if (lines > bestLines || (lines == bestLines && c < best)) {
      best = c;
      bestLines = lines;
    }
  return best;
}

QChar detectarSeparador(const std::vector<QStringView>& sample) {
  QChar best;
  int bestScore = -1;
  for (QChar cand : {QChar(u'\t'), QChar(u';'), QChar(u' '), QChar(u',')}) {
    if (cand != QLatin1Char(' ')) {
      bool found = false;
      for (QStringView l : sample)
        if (l.contains(cand)) {
          found = true;
          break;
        }
      if (!found) continue;
    }
    const bool virgula = cand != QLatin1Char(',');
    std::vector<int> counts;
    int numericas = 0;
    for (QStringView l : sample) {
      const QStringList cells = dividir(l, cand);
      counts.push_back(int(cells.size()));
      if (cells.size() > 2 && contarNumeros(cells, virgula) >= 2) ++numericas;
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

}  // namespace

bool numero(QString texto, bool virgula, double* valor) {
  QStringView s = QStringView(texto).trimmed();
  if (s.size() >= 2 && s.front() == QLatin1Char('"') && s.back() == QLatin1Char('"'))
    s = s.mid(1, s.size() - 2).trimmed();
  if (s.isEmpty() || s.size() > 120) return false;
  bool hasPoint = false, hasComma = false;
  for (QChar c : s) {
    hasPoint |= c == QLatin1Char('.');
    hasComma |= c == QLatin1Char(',');
  }
  // Into a small buffer, marks settled as the decimal rule says; anything outside ASCII
  // (but the minus sign U+2212) makes it no number.
  char buf[128];
  int n = 0;
  for (QChar c : s) {
    char16_t u = c.unicode();
    if (u == 0x2212) u = '-';
    if (u > 0x7f) return false;
    char ch = char(u);
    if (virgula) {
      if (ch == '.' && hasComma) continue;  // thousands separator
      if (ch == ',') ch = '.';
    } else if (ch == ',') {
      if (hasPoint) return false;  // both marks with the point: no number
      ch = '.';
    }
    buf[n++] = ch;
  }
  const char* b = buf;
  const char* e = buf + n;
  if (b < e && *b == '+') ++b;  // the C locale takes a leading plus too
  if (b < e && (*b == '+' || *b == '-') && b != buf) return false;
  // Digits, point, exponent only: no "inf", "nan" or hexadecimal.
  for (const char* p = b; p < e; ++p) {
    const char c = *p;
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
      return false;
  }
  double v = 0;
  const auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return false;
  if (valor) *valor = v;
  return true;
}

Tabela ler(const QByteArray& bytes, const Opcoes& op) {
  Tabela t;
  QString text = QString::fromUtf8(bytes);
  if (text.contains(QChar(0xFFFD))) text = QString::fromLatin1(bytes);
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
        if (c == QLatin1Char('\r') && i + 1 < n && all[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
      }
    }
    take(n);
  }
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

  if (op.decimal == 1) {
    t.virgula = true;
  } else if (op.decimal == 2 || t.separador == QLatin1Char(',')) {
    t.virgula = false;
  } else {
    static const QRegularExpression comma(QStringLiteral("^-?\\d+,\\d+$"));
    static const QRegularExpression point(QStringLiteral("^-?\\d+\\.\\d+$"));
    int c = 0, p = 0;
    for (size_t r = 0; r < rows.size() && r < 40; ++r)
      for (const QString& cell : rows[r]) {
        if (comma.match(cell).hasMatch())
          ++c;
        else if (point.match(cell).hasMatch())
          ++p;
      }
    t.virgula = c > p;
  }

  if (op.cabecalho == 1) {
    t.comCabecalho = true;
  } else if (op.cabecalho == -1) {
    t.comCabecalho = contarNumeros(rows[0], t.virgula) <= 1 &&
                     (rows.size() == 1 || contarNumeros(rows[1], t.virgula) >= 2);
  }
  t.colunas = std::max(widest, 0);
  if (t.comCabecalho) {
    t.cabecalho = rows.front();
    rows.erase(rows.begin());
  }
  // Padded cells in all stay under the table limit; the rest is left out and counted.
  const qint64 maxRows = t.colunas > 0 ? kMaxCelulas / t.colunas : 0;
  if (qint64(rows.size()) > maxRows) {
    t.cortadas += int(qint64(rows.size()) - maxRows);
    rows.resize(size_t(maxRows));
  }
  while (t.cabecalho.size() < t.colunas) t.cabecalho.append(QString());
  for (int i = 0; i < t.colunas; ++i)
    if (t.cabecalho[i].trimmed().isEmpty()) t.cabecalho[i] = QStringLiteral("Coluna %1").arg(i + 1);
  for (QStringList& r : rows) {
    r.reserve(t.colunas);
    while (r.size() < t.colunas) r.append(QString());
  }
  t.linhas = std::move(rows);
  return t;
}

int fusoDoArquivo(const Tabela& t) {
  static const QRegularExpression utm(
      QStringLiteral("UTM\\s*(?:zone|fuso)?\\s*(1[89]|2[0-6])\\s*S\\b"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression fuso(QStringLiteral("\\bfuso\\s*(1[89]|2[0-6])\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
  for (size_t r = 0; r < t.linhas.size() && r < 20; ++r)
    for (const QString& cell : t.linhas[r]) {
      QRegularExpressionMatch m = utm.match(cell);
      if (!m.hasMatch()) m = fuso.match(cell);
      if (m.hasMatch()) return m.captured(1).toInt();
    }
  for (const QString& name : t.cabecalho) {
    const QRegularExpressionMatch m = utm.match(name);
    if (m.hasMatch()) return m.captured(1).toInt();
  }
  return 0;
}

}  // namespace ImportPontos
