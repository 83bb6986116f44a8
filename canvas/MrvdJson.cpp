/*
 * Reads settings and coordinates from QJsonValue data with a fallback for each unusable value, and
 * writes points, colours and line types back. The number, integer and vertex rules come from the
 * templates in MrvdJson::View, so both reading paths accept the same input; the other readers
 * repeat their View counterparts and must change together with them.
 */
#include "canvas/MrvdJson.h"
#include "canvas/MrvdJsonView.h"

#include <algorithm>
#include <cmath>

namespace MrvdJson {

double number(const QJsonObject& o, const QString& key, double def) {
  return View::numberOf(o.value(key), def);
}

double measure(const QJsonObject& o, const QString& key, double def) {
  const double d = number(o, key, def);
  // Only the number read is tested: def is returned as given, even when it is itself implausible.
  return plausible(d) ? d : def;
}

int integer(const QJsonValue& v, int def) {
  return View::integerOf(v, def);
}

int integer(const QJsonObject& o, const QString& key, int def) {
  return integer(o.value(key), def);
}

bool boolean(const QJsonObject& o, const QString& key, bool def) {
  const QJsonValue v = o.value(key);
  return v.isBool() ? v.toBool() : def;
}

QString string(const QJsonObject& o, const QString& key, const QString& def) {
  const QJsonValue v = o.value(key);
  return v.isString() ? v.toString() : def;
}

QColor color(const QJsonObject& o, const QString& key, const QColor& def) {
  const QJsonValue v = o.value(key);
  if (!v.isString()) return def;
  return QColor::fromString(v.toString());
}

QJsonObject object(const QJsonValue& v) {
  return v.isObject() ? v.toObject() : QJsonObject();
}

QJsonArray array(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  return v.isArray() ? v.toArray() : QJsonArray();
}

QList<QPointF> points(const QJsonValue& v, DroppedVertices* dropped) {
  return View::points(v, dropped);
}

QList<QPointF> points(const QJsonValue& v) {
  return points(v, nullptr);
}

// Subtracts the dropped vertices that came before this one. With fileCount 6 and places 1 and 4,
// number 4 becomes 3, number 2 becomes 0 because it was dropped, and 7 stays 7.
int renumberVertex(const DroppedVertices& dropped, int number) {
  if (number < 1 || number > dropped.fileCount) return number;
  const auto& d = dropped.places;
  // The binary search relies on places being ascending, and its offset is the count of earlier
  // drops.
  const auto at = std::lower_bound(d.begin(), d.end(), number - 1);
  if (at != d.end() && *at == number - 1) return 0;
  return number - int(at - d.begin());
}

QJsonArray pointToJson(const QPointF& p) {
  return QJsonArray{p.x(), p.y()};
}

QJsonArray pointsToJson(const QList<QPointF>& pts) {
  QJsonArray a;
  for (const QPointF& p : pts) a.append(pointToJson(p));
  return a;
}

QString colorRgb(const QColor& c) {
  return c.name(QColor::HexRgb);
}
QString colorArgb(const QColor& c) {
  return c.name(QColor::HexArgb);
}
QString colorRgbOrArgb(const QColor& c) {
  return c.alpha() < 255 ? c.name(QColor::HexArgb) : c.name(QColor::HexRgb);
}

// These names are stored as text and compared exactly, case included, by lineStyleFromString(), so
// a change in one function needs the same change in the other. Types 2 to 6 survive a round trip;
// any other type comes back as 1.
QString lineTypeName(int type) {
  switch (type) {
    case 2:
      return QStringLiteral("tracejada");
    case 3:
      return QStringLiteral("pontilhada");
    case 4:
      return QStringLiteral("traco_ponto");
    case 5:
      return QStringLiteral("traco_ponto_ponto");
    case 6:
      return QStringLiteral("tracejada_espacada");
    default:
      return QStringLiteral("continua");
  }
}

int lineStyleFromString(const QString& name) {
  if (name == QLatin1String("tracejada")) return 2;
  if (name == QLatin1String("pontilhada")) return 3;
  if (name == QLatin1String("traco_ponto")) return 4;
  if (name == QLatin1String("traco_ponto_ponto")) return 5;
  if (name == QLatin1String("tracejada_espacada")) return 6;
  return 1;
}

}  // namespace MrvdJson
