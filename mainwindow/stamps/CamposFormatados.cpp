/*
 * Turns typed text and measured numbers into display texts. Documents and codes are first reduced
 * to their digits and then rebuilt, so separators already in the text do not matter. The field
 * version wraps the plain text version and puts the cursor back afterwards; nothing is kept
 * between calls.
 */
#include "mainwindow/stamps/CamposFormatados.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "mainwindow/NumberTexts.h"
#include "mainwindow/perimeter/AreaText.h"
#include "mainwindow/stamps/Proprietarios.h"

namespace CamposFormatados {

namespace {
// Separator in front of digit position i, or a null character.
QChar separator(Tipo tipo, int count, int i) {
  if (tipo == Tipo::Ccir) {
    if (i == 3 || i == 6 || i == 9) return QLatin1Char('.');
    return i == 12 ? QLatin1Char('-') : QChar();
  }
  // The count picks the layout, so typing the twelfth digit moves separators already placed:
  // 123.456.789-01 becomes 12.345.678/9012.
  if (count < 12) {
    if (i == 3 || i == 6) return QLatin1Char('.');
    return i == 9 ? QLatin1Char('-') : QChar();
  }
  if (i == 2 || i == 5) return QLatin1Char('.');
  if (i == 8) return QLatin1Char('/');
  return i == 12 ? QLatin1Char('-') : QChar();
}
}  // namespace

QString formatar(const QString& text, Tipo tipo, int* cursor) {
  int before = 0;
  // The cursor is remembered as a number of digits because separators shift: "1234" with the
  // cursor at 4 becomes "123.4" with the cursor at 5.
  if (cursor) before = int(digitosDoDocumento(text.left(*cursor)).size());
  const QString digits = digitosDoDocumento(text).left(14);
  const int count = int(digits.size());
  QString out;
  int place = 0;
  for (int i = 0; i < count; ++i) {
    const QChar sep = separator(tipo, count, i);
    if (!sep.isNull()) out += sep;
    out += digits.at(i);
    if (i + 1 == before) place = int(out.size());
  }
  // A count past the fourteenth digit has no recorded place and goes to the end.
  if (cursor) *cursor = before > 0 ? (before >= count ? int(out.size()) : place) : 0;
  return out;
}

void formatarCampo(QLineEdit* field, Tipo tipo) {
  if (!field) return;
  int cursor = field->cursorPosition();
  const QString out = formatar(field->text(), tipo, &cursor);
  if (out == field->text()) return;
  const QSignalBlocker block(field);
  field->setText(out);
  // Has to follow setText, which leaves the cursor at the end of the text.
  field->setCursorPosition(cursor);
}

QString rotuloDocumento(const QString& text) {
  const qsizetype n = digitosDoDocumento(text).size();
  if (n == 0) return QStringLiteral("CPF/CNPJ:");
  return n < 12 ? QStringLiteral("CPF nº:") : QStringLiteral("CNPJ nº:");
}

QString formatarCns(const QString& text) {
  const QString d = digitosDoDocumento(text);
  if (d.size() != 6) return text;
  return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('-') + d.right(1);
}

QString areaTexto(double squareMetres) {
  return fmtAreaHaM2(squareMetres);
}

QString perimetroTexto(double metres) {
  return brGrouped(metres, 2) + QStringLiteral(" m");
}

QString planoDoCalculo(const std::vector<QPointF>& vertices) {
  // all_of is true for an empty list, hence the separate test.
  const bool utm =
      !vertices.empty() && std::all_of(vertices.begin(), vertices.end(),
                                       [](const QPointF& p) { return withinUtmSouthRange(p); });
  return utm ? QStringLiteral("plano UTM") : QString();
}

}  // namespace CamposFormatados
