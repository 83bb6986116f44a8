/*
 * Finds which mark is the decimal for a whole column and reads its cells by that one decision.
 * Both indicio overloads reduce a cell to a tiny ASCII alphabet with corpo and let deCorpo
 * classify it; Juiz counts the classes and derives the convention from the counts. If the counts
 * decide nothing, perguntar can put the choice to the user, showing the two values that
 * duasLeituras computes. ler then takes the convention and leaves the parsing to NumeroBr::ler,
 * swapping the marks first when the point is the decimal.
 */
#include "base/NumerosColuna.h"

#include <QMessageBox>
#include <QPushButton>

#include "base/MrvdMsg.h"
#include "base/NumeroBr.h"

namespace NumerosColuna {

namespace {

// Marks and digits of a cell's text after its sign, as ASCII: the digit zero '0', the others
// '1', marks kept, blanks ' '; false for any other character (a word, an exponent), which says
// nothing.
template <class Char, class Digito>
bool corpo(const Char* p, qsizetype n, Digito digito, char* out, int* m) {
  qsizetype i = 0;
  while (i < n && digito(p[i]) == ' ') ++i;
  while (n > i && digito(p[n - 1]) == ' ') --n;
  // One leading sign is dropped; a later one fails the character test in the loop.
  if (i < n && (digito(p[i]) == '-' || digito(p[i]) == '+')) ++i;
  int k = 0;
  for (; i < n; ++i) {
    // Both callers pass a buffer of 128 characters, so this limit keeps the writes inside it. A
    // longer cell counts as saying nothing.
    if (k >= 120) return false;
    const char c = digito(p[i]);
    if (c != '0' && c != '1' && c != '.' && c != ',' && c != ' ') return false;
    out[k++] = c;
  }
  *m = k;
  return k > 0;
}

// Works on the reduced text of corpo, where "2.500" arrives as "1.100". Only the places of the
// marks and a leading zero matter, not the digits' values.
Indicio deCorpo(const char* s, int n) {
  int virgulas = 0, pontos = 0, ultimaVirgula = -1, ultimoPonto = -1;
  bool algarismo = false, branco = false;
  for (int i = 0; i < n; ++i) {
    if (s[i] == ',') {
      ++virgulas;
      ultimaVirgula = i;
    } else if (s[i] == '.') {
      ++pontos;
      ultimoPonto = i;
    } else if (s[i] == ' ') {
      branco = true;
    } else {
      algarismo = true;
    }
  }
  if (!algarismo) return Indicio::Nenhum;
  if (virgulas > 0 && pontos > 0)
    return ultimaVirgula > ultimoPonto ? Indicio::Virgula : Indicio::Ponto;
  // A single comma is never ambiguous: "1,234" counts for the comma, though "1.234" is left open.
  // A trailing comma, as in "5,", says nothing.
  if (virgulas == 1) return ultimaVirgula + 1 < n ? Indicio::Virgula : Indicio::Nenhum;
  if (virgulas > 1) return Indicio::Nenhum;
  if (pontos == 0) return Indicio::Nenhum;
  // With blanks grouping the thousands, a single point can only be the decimal, as in "1 234.5".
  if (branco) return pontos == 1 ? Indicio::Ponto : Indicio::Nenhum;
  if (pontos > 1) {
    // "1.234.567": groups of three after a first group of one to three digits.
    int grupo = 0, primeiro = -1;
    for (int i = 0; i < n; ++i) {
      if (s[i] == '.') {
        // primeiro stays at -1 until the first point, so the first group may have one to three
        // digits and the later ones need exactly three. "1.234.567" passes; "1.2.3" stops at its
        // second point.
        if (primeiro < 0 ? grupo < 1 || grupo > 3 : grupo != 3) return Indicio::Nenhum;
        primeiro = grupo;
        grupo = 0;
      } else {
        ++grupo;
      }
    }
    return grupo == 3 ? Indicio::Virgula : Indicio::Nenhum;
  }
  // antes and depois count the characters on each side of the point: "2.500" gives 1 and 3 and is
  // ambiguous, while "0.500" (leading zero), "1234.567" (four before) and "2.5" (one after) show a
  // decimal point.
  const int antes = ultimoPonto, depois = n - ultimoPonto - 1;
  if (depois == 0) return Indicio::Nenhum;
  // One point before three digits, after one to three digits that are not a lone 0.
  if (depois == 3 && antes >= 1 && antes <= 3 && s[0] != '0') return Indicio::Ambiguo;
  return Indicio::Ponto;
}

QString semMilhar(double v) {
  return QString::number(v, 'f', 0);
}

// The text with its two marks swapped: the point-decimal form as NumeroBr::ler takes it.
QString trocado(const QString& t) {
  QString s = t;
  for (QChar& c : s) {
    if (c == QLatin1Char('.'))
      c = QLatin1Char(',');
    else if (c == QLatin1Char(','))
      c = QLatin1Char('.');
  }
  return s;
}

bool falha(QString* erro, const QString& porque) {
  if (erro) *erro = porque;
  return false;
}

}  // namespace

Indicio indicio(QStringView texto) {
  char buf[128];
  int n = 0;
  const auto digito = [](QChar c) -> char {
    if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('-') ||
        c == QLatin1Char('+'))
      return char(c.unicode());
    if (c == QChar(0x2212)) return '-';
    if (c.isSpace()) return ' ';
    if (c.isDigit() && c.digitValue() >= 0) return c.digitValue() == 0 ? '0' : '1';
    return 'x';
  };
  if (!corpo(texto.data(), texto.size(), digito, buf, &n)) return Indicio::Nenhum;
  return deCorpo(buf, n);
}

// A byte outside ASCII becomes 'x', which corpo refuses, so a cell with digits of another script
// or a typographic minus gives Nenhum here, unlike in the QStringView overload.
Indicio indicio(const char* p, qsizetype n) {
  char buf[128];
  int m = 0;
  const auto digito = [](char c) -> char {
    if (c >= '0' && c <= '9') return c == '0' ? '0' : '1';
    if (c == '.' || c == ',' || c == '-' || c == '+') return c;
    if (c == ' ' || c == '\t') return ' ';
    return 'x';
  };
  if (!corpo(p, n, digito, buf, &m)) return Indicio::Nenhum;
  return deCorpo(buf, m);
}

void Juiz::ver(Indicio i, QStringView texto) {
  switch (i) {
    case Indicio::Virgula:
      ++virgulas_;
      break;
    case Indicio::Ponto:
      ++pontos_;
      break;
    case Indicio::Ambiguo:
      // The old count is tested, so only the first ambiguous cell leaves its text.
      if (ambiguas_++ == 0) exemplo_ = texto.trimmed().toString();
      break;
    case Indicio::Nenhum:
      break;
  }
}

Convencao Juiz::convencao() const {
  // One comma cell outweighs any number of point cells; ler then refuses those point cells under
  // Virgula instead of misreading them.
  if (virgulas_ > 0) return Convencao::Virgula;
  if (pontos_ > 0) return Convencao::Ponto;
  return Convencao::Indefinida;
}

bool ler(const QString& texto, Convencao c, double* valor, QString* erro) {
  return ler(texto, c, valor, nullptr, erro);
}

bool ler(const QString& texto, Convencao c, double* valor, int* decimals, QString* erro) {
  const QString t = texto.trimmed();
  const Indicio i = indicio(t);
  switch (c) {
    case Convencao::Indefinida:
      // The replace looks for the exact words that duasLeituras puts after the quoted text, so a
      // change of wording there must be repeated here.
      if (i == Indicio::Ambiguo)
        return falha(erro,
                     QStringLiteral("%1, e nenhum outro número diz qual")
                         .arg(duasLeituras(t).replace(QStringLiteral("” pode"),
                                                      QStringLiteral("” não foi lido: pode"))));
      break;
    case Convencao::Virgula:
      // NumeroBr::ler alone would take "2.5" as two and a half, against the column's convention,
      // so the cell is stopped before it.
      if (i == Indicio::Ponto)
        return falha(erro, QStringLiteral("“%1” não foi lido: aqui os decimais vão com vírgula e "
                                          "o ponto separa os milhares, como 1.234,5")
                               .arg(t));
      break;
    case Convencao::Ponto: {
      if (i == Indicio::Virgula)
        return falha(
            erro, QStringLiteral("“%1” não foi lido: aqui os decimais vão com ponto, como 1234.5")
                      .arg(t));
      QString porque;
      // After the swap "1.234" is "1,234" and reads as 1.234 with three decimals. An error from
      // this call would quote the swapped text, so the next call reads the original for its
      // reason.
      if (NumeroBr::ler(trocado(t), valor, decimals, &porque)) return true;
      // The reason as the text was written, when it has one of its own ("1e3", "5,").
      if (!NumeroBr::ler(t, valor, decimals, &porque)) return falha(erro, porque);
      return falha(
          erro,
          QStringLiteral("“%1” não foi lido: aqui os decimais vão com ponto, como 1234.5").arg(t));
    }
  }
  return NumeroBr::ler(t, valor, decimals, erro);
}

// Expects an ambiguous text that reads both ways, since neither result is checked. For "1.234" the
// first read gives 1234; the swapped one gives 1.234 with casas 3, shown as "1,234".
QString duasLeituras(const QString& exemplo) {
  double milhar = 0, decimal = 0;
  int casas = 0;
  NumeroBr::ler(exemplo, &milhar);
  NumeroBr::ler(trocado(exemplo), &decimal, &casas, nullptr);
  return QStringLiteral(
             "“%1” pode ser %2 (o ponto separa os milhares, como ao digitar) ou %3 (o ponto é a "
             "marca decimal)")
      .arg(exemplo, semMilhar(milhar), NumeroBr::texto(decimal, casas));
}

QString botaoMilhar() {
  return QStringLiteral("Ponto de milhar");
}

QString botaoDecimal() {
  return QStringLiteral("Ponto decimal");
}

Convencao perguntar(QWidget* parent, const QString& titulo, const QString& onde,
                    const QString& exemplo) {
  QMessageBox box(parent);
  box.setWindowTitle(titulo);
  box.setTextFormat(Qt::PlainText);
  box.setText(QStringLiteral("Como ler os pontos dos números de %1?").arg(onde));
  box.setInformativeText(
      QStringLiteral("Nenhum número de %1 decide: %2. Todos são lidos do mesmo modo.")
          .arg(onde, duasLeituras(exemplo)));
  // Both answers have the same role, so the choice is told by comparing clickedButton with these
  // pointers.
  QPushButton* milhar = box.addButton(botaoMilhar(), QMessageBox::AcceptRole);
  QPushButton* decimal = box.addButton(botaoDecimal(), QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(milhar);
  MrvdMsg::style(&box, QMessageBox::Question);
  MrvdMsg::exec(&box);
  if (box.clickedButton() == milhar) return Convencao::Virgula;
  if (box.clickedButton() == decimal) return Convencao::Ponto;
  // Cancelling ends here, and the caller has to handle a column that is still undecided.
  return Convencao::Indefinida;
}

}  // namespace NumerosColuna
