/*
 * Reads the table of vertices and the summary values out of the text of a document, and offers the
 * rows as table cells. parsePdf extracts the text and hands it to parseText, which matches one
 * pattern per table row and separate patterns for denomination, area and perimeter. Numbers are
 * rewritten with a decimal comma, while coordinates stay as text until dmsToDegrees turns them
 * into degrees.
 */
#include "sigef/SigefReturn.h"

#include <QRegularExpression>

#include <limits>

#include "pdf/PdfText.h"

namespace SigefReturn {
namespace {

using RE = QRegularExpression;

// A comma decides how points are read: "1.234,56" gives 1234.56, but "1.234" without a comma gives
// 1.234. Text that is no number gives 0, which callers cannot tell from a real zero.
double parseNumber(const QString& texto) {
  QString t = texto.trimmed();
  if (t.contains(QLatin1Char(','))) {
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
  }
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? v : 0.0;
}

QString brFixed(const QString& texto, int decimais) {
  return QString::number(parseNumber(texto), 'f', decimais)
      .replace(QLatin1Char('.'), QLatin1Char(','));
}

// Decimals to keep, at least two: "812,456" gives 3, "812,4" and "812" give 2.
int casasDoTexto(const QString& t) {
  const qsizetype ultimo = qMax(t.lastIndexOf(QLatin1Char(',')), t.lastIndexOf(QLatin1Char('.')));
  if (ultimo < 0) return 2;
  return int(qMax<qsizetype>(2, t.size() - ultimo - 1));
}

}  // namespace

Result parsePdf(const QString& path) {
  Result r = parseText(PdfText::extractText(path));
  // The plain reader finds nothing in files with subset fonts (a memorial saved again by
  // LibreOffice, say): their text is only readable through the fonts' character maps.
  if (r.rows.isEmpty()) {
    Result porFontes = parseText(PdfText::extractTextToUnicode(path));
    // The second reading replaces the first only when it has rows; otherwise a denomination or
    // area found by the first is kept.
    if (!porFontes.rows.isEmpty()) r = std::move(porFontes);
  }
  return r;
}

Result parseText(const QString& text) {
  static const QString code = QStringLiteral("[A-Z][A-Z0-9]{1,5}-[A-Z]-[A-Z0-9]+");
  static const QString dms = QStringLiteral("-?\\d+\\s*°\\s*\\d+\\s*'\\s*\\d+(?:[.,]\\d+)?\\s*\"");
  // The blanks before a confrontation are taken whole (possessive): a next row's line that
  // begins with blanks would otherwise be read as this row's confrontation, and that row lost.
  static const RE reLinha(
      QStringLiteral(
          "(%1)\\s+(%2)\\s+(%2)\\s+(-?\\d+(?:[.,]\\d+)?)\\s+(%1)\\s+"
          "(\\d+\\s*°\\s*\\d+\\s*'(?:\\s*\\d+(?:[.,]\\d+)?\\s*\")?)\\s+(\\d+(?:[.,]\\d+)?)"
          "(?:\\s*+(?!%1)([^\\n]+))?")
          .arg(code, dms));
  static const RE reDenominacao(QStringLiteral("Denomina[cç][aã]o[^:\\n]{0,40}:\\s*([^\\n]+)"),
                                RE::CaseInsensitiveOption);
  static const RE reAreaLocal(
      QStringLiteral(
          "\\n\\s*[ÁA]rea\\s*\\(Sistema Geod[ée]sico Local\\)\\*?\\s*:\\s*([\\d.,]+)\\s*ha"),
      RE::CaseInsensitiveOption);
  static const RE reArea(QStringLiteral("\\n\\s*[ÁA]rea[^:\\n]{0,40}:\\s*([\\d.,]+)\\s*ha"),
                         RE::CaseInsensitiveOption);
  static const RE rePerimetro(QStringLiteral("Per[ií]metro\\s*(?:\\(m\\))?\\s*:\\s*([\\d.,]+)"),
                              RE::CaseInsensitiveOption);
  static const RE reBrancos(QStringLiteral("\\s+"));

  Result r;
  const QString t = semRodapes(text);
  for (auto it = reLinha.globalMatch(t); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    Row row;
    row.code = m.captured(1).trimmed();
    row.longitude = m.captured(2).trimmed();
    row.latitude = m.captured(3).trimmed();
    // The altitude keeps the precision it was written with, so "812.456" becomes "812,456",
    // whereas the distance below is fixed at two decimals.
    row.altitude = brFixed(m.captured(4), casasDoTexto(m.captured(4)));
    row.nextCode = m.captured(5).trimmed();
    row.azimuth = m.captured(6);
    // Blanks inside the angle vary with the extraction; without them "123° 45'" and "123°45'" give
    // the same text.
    row.azimuth.remove(reBrancos);
    row.distance = brFixed(m.captured(7), 2);
    // The confrontation group is optional in the pattern; when it took no part, the captured text
    // is empty.
    row.confrontation = m.captured(8).trimmed();
    r.rows.push_back(row);
  }
  const QRegularExpressionMatch d = reDenominacao.match(t);
  if (d.hasMatch()) r.denominacao = d.captured(1).trimmed();
  // The area in the local geodetic system has precedence; the general pattern would accept
  // whichever area line comes first.
  QRegularExpressionMatch a = reAreaLocal.match(t);
  if (!a.hasMatch()) a = reArea.match(t);
  if (a.hasMatch()) {
    r.areaText = a.captured(1);
    r.areaHa = parseNumber(r.areaText);
  }
  const QRegularExpressionMatch p = rePerimetro.match(t);
  if (p.hasMatch()) {
    r.perimeterText = p.captured(1);
    r.perimeterM = parseNumber(r.perimeterText);
  }
  return r;
}

// The whole text must be one angle with degrees, minutes and seconds, else the result is NaN, so
// test with std::isnan before use. 47°30'00" W gives 47 + 30/60 = 47.5, then -47.5.
double dmsToDegrees(const QString& text) {
  static const RE re(QStringLiteral("^\\s*(-?)\\s*(\\d+)\\s*°\\s*(\\d+)\\s*'\\s*(\\d+(?:[.,]\\d+)?)"
                                    "\\s*\"?\\s*([NSEWLO])?\\s*$"),
                     RE::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return std::numeric_limits<double>::quiet_NaN();
  QString seg = m.captured(4);
  seg.replace(QLatin1Char(','), QLatin1Char('.'));
  double v = m.captured(2).toDouble() + m.captured(3).toDouble() / 60.0 + seg.toDouble() / 3600.0;
  const QString letra = m.captured(5).toUpper();
  // A minus sign and a western or southern letter together negate once, not twice. "O" (oeste)
  // counts as west; "L" (leste) leaves the value positive.
  if (!m.captured(1).isEmpty() || letra == QLatin1String("S") || letra == QLatin1String("W") ||
      letra == QLatin1String("O"))
    v = -v;
  return v;
}

QStringList headers() {
  return {QStringLiteral("De"),           QStringLiteral("Longitude"), QStringLiteral("Latitude"),
          QStringLiteral("Altitude"),     QStringLiteral("Para"),      QStringLiteral("Azimute"),
          QStringLiteral("Distância (m)")};
}

// Same order and count as headers(); change both together. The confrontation is not among the
// cells.
QStringList rowCells(const Row& row) {
  return {row.code,     row.longitude, row.latitude, row.altitude,
          row.nextCode, row.azimuth,   row.distance};
}

}  // namespace SigefReturn
