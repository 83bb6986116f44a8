/*
 * Turns typed text into a double and a double back into Brazilian text. The four-argument ler does
 * all the reading: it rewrites the text as an ASCII body of digits, marks and spaces, decides from
 * the marks present which one is the decimal and which groups thousands, checks the groups, and
 * converts a plain C-form string. The three-argument ler forwards to it, and podeCompletar probes
 * it with zeros appended. Formatting goes the other way, through a fixed Brazilian locale. No
 * result is carried from one call to the next.
 */
#include "base/NumeroBr.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace NumeroBr {

namespace {

const QString kExemplo = QStringLiteral("como 1.234,5");

QString naoNumero(const QString& t) {
  return QStringLiteral(
             "“%1” não é um número: use só algarismos, a vírgula dos decimais e pontos de "
             "milhar, %2")
      .arg(t, kExemplo);
}

QString grupoErrado(const QString& t) {
  return QStringLiteral(
             "“%1” não foi lido: o ponto (ou o espaço) de milhar separa grupos de três "
             "algarismos, como 1.234.567,5")
      .arg(t);
}

// Groups of three after a first group of one to three digits, `sep` between them.
bool agrupado(const QString& s, QChar sep) {
  // split keeps empty parts, so a doubled or trailing mark gives a part of size 0 and fails:
  // "1.234." splits into "1", "234" and "". Only sizes are checked here; ler tests the characters
  // once the separators are out.
  const QStringList parts = s.split(sep);
  if (parts.size() < 2 || parts.first().isEmpty() || parts.first().size() > 3) return false;
  for (qsizetype i = 1; i < parts.size(); ++i)
    if (parts.at(i).size() != 3) return false;
  return true;
}

// True for an empty string, which ler needs for ",5", where nothing stands before the comma.
bool soAlgarismos(const QString& s) {
  for (const QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

bool ler(const QString& text, double* value, QString* error) {
  return ler(text, value, nullptr, error);
}

// On a refusal neither value nor decimals is written, and on success error is left alone. value
// must point to a double; decimals and error may be null.
bool ler(const QString& text, double* value, int* decimals, QString* error) {
  const auto falha = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString t = text.trimmed();
  if (t.isEmpty()) return falha(QStringLiteral("o número está em branco"));
  qsizetype i = 0;
  bool negative = false;
  const QChar first = t.at(0);
  // Only one sign is skipped, so a second one is refused in the loop below. A blank after the sign
  // stays in the body: "- 5" leaves " 5", whose first group is empty, and is refused.
  if (first == QLatin1Char('-') || first == QChar(0x2212) || first == QLatin1Char('+')) {
    negative = first != QLatin1Char('+');
    i = 1;
  }
  // Digits as ASCII, every blank as a space; anything else is no part of a number.
  QString body;
  body.reserve(t.size());
  bool digit = false;
  for (; i < t.size(); ++i) {
    const QChar c = t.at(i);
    if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
      body += c;
    } else if (c.isSpace()) {
      body += QLatin1Char(' ');
    } else if (c.isDigit() && c.digitValue() >= 0) {
      body += QLatin1Char(char('0' + c.digitValue()));
      digit = true;
    } else {
      return falha(naoNumero(t));
    }
  }
  // Without this check a lone "-" would leave an empty body, which the code below would read as 0.
  if (!digit) return falha(QStringLiteral("“%1” não é um número: faltam os algarismos").arg(t));

  const qsizetype commas = body.count(QLatin1Char(','));
  const qsizetype points = body.count(QLatin1Char('.'));
  const bool blanks = body.contains(QLatin1Char(' '));
  QChar decimal, group;
  if (commas > 0 && points > 0) {
    // With both marks the later one is the decimal: in "1,234.5" the comma is at 1 and the point
    // at 5, so the point wins and the comma groups.
    decimal = body.lastIndexOf(QLatin1Char(',')) > body.lastIndexOf(QLatin1Char('.'))
                  ? QLatin1Char(',')
                  : QLatin1Char('.');
    group = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    if (blanks) return falha(grupoErrado(t));
  } else if (commas > 0) {
    // Several commas come here too, so "1,234,567" is refused by the count check below, not read
    // as thousands.
    decimal = QLatin1Char(',');
    if (blanks) group = QLatin1Char(' ');
  } else if (points > 1 && !blanks) {
    group = QLatin1Char('.');
  } else if (points == 1 && !blanks) {
    // "2.500" is two thousand five hundred; "2.5", "0.500" and "1234.567" are decimals.
    static const QRegularExpression milhar(QStringLiteral("\\A[1-9]\\d{0,2}\\.\\d{3}\\z"));
    // "2.500" matches and becomes 2500. "0.500" fails on its leading zero and "1234.567" on its
    // four leading digits, so both keep the point as decimal.
    if (milhar.match(body).hasMatch())
      group = QLatin1Char('.');
    else
      decimal = QLatin1Char('.');
  } else if (points > 0) {
    decimal = QLatin1Char('.');
    group = QLatin1Char(' ');
  } else if (blanks) {
    group = QLatin1Char(' ');
  }
  // A null QChar means that the text has no mark in that role.
  if (!decimal.isNull() && body.count(decimal) > 1)
    return falha(QStringLiteral("“%1” não foi lido: tem mais de uma %2; a vírgula separa os "
                                "decimais e o ponto, os milhares, %3")
                     .arg(t,
                          decimal == QLatin1Char(',') ? QStringLiteral("vírgula")
                                                      : QStringLiteral("marca decimal"),
                          kExemplo));

  QString whole = body, fraction;
  if (!decimal.isNull()) {
    const qsizetype at = body.indexOf(decimal);
    whole = body.left(at);
    fraction = body.mid(at + 1);
    if (fraction.isEmpty())
      return falha(QStringLiteral("“%1” não foi lido: faltam os algarismos depois da %2")
                       .arg(t, decimal == QLatin1Char(',') ? QStringLiteral("vírgula")
                                                           : QStringLiteral("marca decimal")));
    // A grouping mark is accepted only before the decimal: "1,5 0" has the fraction "5 0" and is
    // refused.
    if (!soAlgarismos(fraction)) return falha(grupoErrado(t));
  }
  if (!group.isNull() && whole.contains(group)) {
    if (!agrupado(whole, group)) return falha(grupoErrado(t));
    whole.remove(group);
  }
  if (!soAlgarismos(whole)) return falha(grupoErrado(t));

  QString plain = whole.isEmpty() ? QStringLiteral("0") : whole;
  if (!fraction.isEmpty()) plain += QLatin1Char('.') + fraction;
  bool ok = false;
  double v = plain.toDouble(&ok);  // C form by now
  if (!ok || !std::isfinite(v))
    return falha(QStringLiteral("“%1” não foi lido: é grande demais").arg(t));
  if (negative) v = -v;
  *value = v;
  if (decimals) *decimals = int(fraction.size());
  return true;
}

bool podeCompletar(const QString& text) {
  double v = 0;
  // Up to three zeros are enough to fill a started group or a missing fraction: "1," reads with
  // "0", while "1.234." needs "000" to become "1.234.000". The empty suffix covers a text that
  // already reads.
  for (const char* more : {"", "0", "00", "000"})
    if (ler(text + QLatin1String(more), &v)) return true;
  return false;
}

QString texto(double value, int decimals) {
  static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  return br.toString(value, 'f', decimals);
}

}  // namespace NumeroBr
