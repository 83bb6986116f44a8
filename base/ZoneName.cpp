// Reading a UTM zone from the ways files name it.
#include "base/ZoneName.h"

#include <QRegularExpression>

namespace ZoneName {

namespace {

const QRegularExpression::PatternOption kCase = QRegularExpression::CaseInsensitiveOption;

// "N", "Norte", "North" (any case) is north; anything else given is south.
bool northWord(const QString& w) {
  const QString l = w.toLower();
  return l == QLatin1String("n") || l == QLatin1String("norte") || l == QLatin1String("north");
}

// A name without its hemisphere letter: the WKT's words or its false northing (0 in the north)
// tell it; else south, the convention of the program.
bool northFromWkt(const QString& text) {
  static const QRegularExpression falseNorthing(
      QStringLiteral("false[ _]?northing\"?\\s*,\\s*([0-9.]+)"), kCase);
  if (text.contains(QLatin1String("Northern Hemisphere"), Qt::CaseInsensitive)) return true;
  if (text.contains(QLatin1String("Southern Hemisphere"), Qt::CaseInsensitive)) return false;
  const QRegularExpressionMatch f = falseNorthing.match(text);
  if (!f.hasMatch()) return false;
  static const QRegularExpression zero(QStringLiteral("^0*(?:\\.0*)?$"));
  return zero.match(f.captured(1)).hasMatch();
}

Named fromMatch(const QRegularExpressionMatch& m, const QString& text) {
  Named n;
  const int z = m.captured(1).toInt();
  if (z < 1 || z > 60) return n;
  n.zone = z;
  n.north = m.captured(2).isEmpty() ? northFromWkt(text) : northWord(m.captured(2));
  return n;
}

}  // namespace

Named ofEpsg(int epsg) {
  Named n;
  if (epsg >= 31965 && epsg <= 31976) n = {epsg - 31954, true};   // SIRGAS 2000, 11N-22N
  if (epsg >= 31977 && epsg <= 31985) n = {epsg - 31960, false};  // SIRGAS 2000, 17S-25S
  if (epsg == 5396) n = {26, false};                              // SIRGAS 2000, 26S
  if (epsg >= 32601 && epsg <= 32660) n = {epsg - 32600, true};   // WGS 84
  if (epsg >= 32701 && epsg <= 32760) n = {epsg - 32700, false};
  if (epsg >= 29168 && epsg <= 29172) n = {epsg - 29150, true};   // SAD69, 18N-22N
  if (epsg >= 29187 && epsg <= 29195) n = {epsg - 29170, false};  // SAD69, 17S-25S
  return n;
}

Named read(const QString& text, Words words) {
  // The hemisphere word must end there: "fuso 22 SIRGAS" names no hemisphere.
  static const QString hemisphere =
      QStringLiteral("(?:\\s*(norte|north|sul|south|n|s)(?![A-Za-zÀ-ÿ]))?");
  static const QRegularExpression named(
      QStringLiteral("(?<![A-Za-z])(?:UTM|fuso|zona|zone)(?:[\\s_]*(?:zone|zona|fuso))?[\\s_:]*"
                     "(\\d{1,2})(?!\\d)") +
          hemisphere,
      kCase);
  static const QRegularExpression utm(
      QStringLiteral("(?<![A-Za-z])UTM(?:[\\s_]*(?:zone|zona|fuso))?[\\s_:]*(\\d{1,2})(?!\\d)") +
          hemisphere,
      kCase);
  static const QRegularExpression epsg(QStringLiteral("EPSG\\W{0,3}(\\d{4,5})(?!\\d)"), kCase);
  static const QRegularExpression bare(
      QStringLiteral("^\\s*(\\d{1,2})\\s*(norte|north|sul|south|n|s)\\s*$"), kCase);

  const QRegularExpression& byName = words == Words::UtmOnly ? utm : named;
  for (QRegularExpressionMatchIterator it = byName.globalMatch(text); it.hasNext();) {
    const Named n = fromMatch(it.next(), text);
    if (n.zone > 0) return n;
  }
  // A WKT names its own code last (the geographic system's comes first).
  Named byCode;
  for (QRegularExpressionMatchIterator it = epsg.globalMatch(text); it.hasNext();) {
    const Named n = ofEpsg(it.next().captured(1).toInt());
    if (n.zone > 0) byCode = n;
  }
  if (byCode.zone > 0 || words == Words::UtmOnly) return byCode;
  return fromMatch(bare.match(text), text);
}

}  // namespace ZoneName
