#include "base/EscalaTexto.h"

#include "base/NumeroBr.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

QString escalaDoCarimboTexto(double denominator) {
  if (!(denominator > 0)) return QStringLiteral("1:1000");
  const double rounded = std::floor(denominator + 0.5);
  if (rounded < 9.0e15) return QStringLiteral("1:") + QString::number(qint64(rounded));
  return QStringLiteral("1:") + QString::number(rounded, 'f', 0);
}

namespace {

QString ilegivel(const QString& text) {
  return QStringLiteral("a escala “%1” não foi lida: escreva 1: e o número, como 1:2.000 ou 1:2,5")
      .arg(text.trimmed());
}

}  // namespace

double denominadorDaEscalaTexto(const QString& text, QString* error) {
  const auto falha = [&](const QString& sentence) {
    if (error) *error = sentence;
    return 0.0;
  };
  if (text.trimmed().isEmpty())
    return falha(QStringLiteral("a escala está em branco: escreva 1: e o número, como 1:2.000"));
  const int cut =
      int(std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char(':'))));
  int i = cut + 1;
  while (i < text.size() && text.at(i).isSpace()) ++i;
  // The number: digits, points, commas and the blanks between groups of digits ("2 000").
  const int from = i;
  for (; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',')) continue;
    if (c.isSpace() && i > from && text.at(i - 1).isDigit() && i + 1 < text.size() &&
        text.at(i + 1).isDigit())
      continue;
    break;
  }
  const QString run = text.mid(from, i - from);
  // Words may follow after a blank ("1:2.500 (A1)"), and a closing bracket right after it;
  // anything else glued to the digits is no number ("1:25OO", "1:2000x", "1:1e3").
  const bool ends = i >= text.size() || text.at(i).isSpace() || text.at(i) == QLatin1Char(')') ||
                    text.at(i) == QLatin1Char(']');
  double d = 0;
  if (run.isEmpty() || !ends || !NumeroBr::ler(run, &d)) return falha(ilegivel(text));
  if (!(d > 0))
    return falha(
        QStringLiteral("a escala “%1” não vale: o número depois de “1:” deve ser maior que zero")
            .arg(text.trimmed()));
  return d;
}

QString normalizarEscalaTexto(const QString& text) {
  const double d = denominadorDaEscalaTexto(text);
  if (!(d > 0)) return text;
  // Beyond 2^53 a double no longer holds every whole number: the typed digits stay.
  if (d >= 9007199254740992.0) return text;
  return escalaLidaTexto(d);
}

QString escalaLidaTexto(double denominator) {
  return QStringLiteral("1:") + QLocale(QLocale::Portuguese, QLocale::Brazil)
                                    .toString(denominator, 'f', QLocale::FloatingPointShortest);
}
