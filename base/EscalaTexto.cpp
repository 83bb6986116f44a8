#include "base/EscalaTexto.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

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

// The number of a run of digits, points and commas in Brazilian form; NaN when the run is
// none ("2,5,3", "1.2.3", "2.00,5").
double numeroBrasileiro(const QString& run) {
  static const QRegularExpression kAgrupado(
      QStringLiteral("\\A(\\d{1,3}(?:\\.\\d{3})+)(?:,(\\d+))?\\z"));
  static const QRegularExpression kSimples(QStringLiteral("\\A(\\d+)(?:,(\\d+))?\\z"));
  static const QRegularExpression kPonto(QStringLiteral("\\A(\\d+)\\.(\\d+)\\z"));
  QRegularExpressionMatch m = kAgrupado.match(run);
  if (!m.hasMatch()) m = kSimples.match(run);
  if (!m.hasMatch()) m = kPonto.match(run);
  if (!m.hasMatch()) return std::numeric_limits<double>::quiet_NaN();
  QString plain = m.captured(1).remove(QLatin1Char('.'));
  if (m.hasCaptured(2)) plain += QLatin1Char('.') + m.captured(2);
  bool ok = false;
  const double v = plain.toDouble(&ok);
  return ok ? v : std::numeric_limits<double>::quiet_NaN();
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
  // Digits of any script as ASCII, points and commas, up to the first other character.
  QString run;
  for (; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
      run += c;
      continue;
    }
    const int v = c.digitValue();
    if (!c.isDigit() || v < 0) break;
    run += QLatin1Char(char('0' + v));
  }
  const double d = run.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : numeroBrasileiro(run);
  if (!std::isfinite(d)) return falha(ilegivel(text));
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
