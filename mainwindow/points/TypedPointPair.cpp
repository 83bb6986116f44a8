#include "mainwindow/points/TypedPointPair.h"

#include <QRegularExpression>

#include <cmath>

#include "base/CoordConvert.h"
#include "base/NumeroBr.h"

namespace {

// Farther than this from any zone's origin a typed pair is a typing error, not a place.
constexpr double kMaxTypedCoordinate = 1e9;

bool readNumber(QString text, double* out) {
  static const QRegularExpression edges(QStringLiteral("^[\\s,;]+|[\\s,;]+$"));
  text.remove(edges);
  // The program's one rule for typed numbers.
  return NumeroBr::ler(text, out);
}

}  // namespace

bool TypedPointPair::read(const QString& typed, double* east, double* north) {
  const QString text = typed.trimmed().toUpper();
  // "COORD(Y)" first, as the pair reader does, so that its letter is not read again.
  // "E 650.123,450  N 7.412.345,670", as the history writes a point, labels too.
  static const QRegularExpression label(
      QStringLiteral("COORD\\s*\\(\\s*([XYEN])\\s*\\)\\s*[=:]?|\\b([XYEN])\\s*[=:]|\\b([EN])\\s+(?="
                     "[-+\\x{2212}]?\\d)"));
  struct Found {
    bool isEast;
    qsizetype start, end;
  };
  QList<Found> labels;
  for (auto it = label.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString axis = m.captured(1) + m.captured(2) + m.captured(3);
    labels.append({axis == QLatin1String("X") || axis == QLatin1String("E"), m.capturedStart(),
                   m.capturedEnd()});
  }
  double e = 0, n = 0;
  if (labels.size() == 2) {
    if (labels[0].isEast == labels[1].isEast) return false;
    if (!text.left(labels[0].start).trimmed().isEmpty()) return false;
    double first = 0, second = 0;
    if (!readNumber(text.mid(labels[0].end, labels[1].start - labels[0].end), &first) ||
        !readNumber(text.mid(labels[1].end), &second))
      return false;
    e = labels[0].isEast ? first : second;
    n = labels[0].isEast ? second : first;
  } else if (labels.size() > 2) {
    return false;
  } else if (!CoordConvert::parseCoordinatePair(text, &e, &n)) {
    return false;
  }
  if (std::fabs(e) > kMaxTypedCoordinate || std::fabs(n) > kMaxTypedCoordinate) return false;
  *east = e;
  *north = n;
  return true;
}
