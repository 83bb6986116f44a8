#include "canvas/MrvdJson.h"

#include <algorithm>
#include <cmath>

namespace MrvdJson {

double number(const QJsonObject& o, const QString& key, double def) {
  const QJsonValue v = o.value(key);
  if (!v.isDouble()) return def;
  const double d = v.toDouble();
  return std::isfinite(d) ? d : def;
}

double measure(const QJsonObject& o, const QString& key, double def) {
  const double d = number(o, key, def);
  return plausible(d) ? d : def;
}

int integer(const QJsonValue& v, int def) {
  if (!v.isDouble()) return def;
  const double d = v.toDouble();
  if (!std::isfinite(d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) return def;
  return int(d);
}

int integer(const QJsonObject& o, const QString& key, int def) { return integer(o.value(key), def); }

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

QJsonObject object(const QJsonValue& v) { return v.isObject() ? v.toObject() : QJsonObject(); }

QJsonArray array(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  return v.isArray() ? v.toArray() : QJsonArray();
}

QList<QPointF> points(const QJsonValue& v, DroppedVertices* dropped) {
  QList<QPointF> out;
  if (dropped) *dropped = DroppedVertices();
  if (!v.isArray()) return out;
  const QJsonArray a = v.toArray();
  out.reserve(a.size());
  int place = 0;
  for (const QJsonValue& e : a) {
    const int here = place++;
    const QJsonArray p = e.isArray() ? e.toArray() : QJsonArray();
    const double x = p.size() >= 2 && p.at(0).isDouble() ? p.at(0).toDouble() : 0.0;
    const double y = p.size() >= 2 && p.at(1).isDouble() ? p.at(1).toDouble() : 0.0;
    if (p.size() < 2 || !plausible(x) || !plausible(y)) {
      if (dropped) dropped->places.push_back(here);
      continue;
    }
    out.append(QPointF(x, y));
  }
  if (dropped) dropped->fileCount = place;
  return out;
}

QList<QPointF> points(const QJsonValue& v) { return points(v, nullptr); }

int renumberVertex(const DroppedVertices& dropped, int number) {
  if (number < 1 || number > dropped.fileCount) return number;
  const auto& d = dropped.places;
  const auto at = std::lower_bound(d.begin(), d.end(), number - 1);
  if (at != d.end() && *at == number - 1) return 0;
  return number - int(at - d.begin());
}

QJsonArray pointToJson(const QPointF& p) { return QJsonArray{p.x(), p.y()}; }

QJsonArray pointsToJson(const QList<QPointF>& pts) {
  QJsonArray a;
  for (const QPointF& p : pts) a.append(pointToJson(p));
  return a;
}

QString colorRgb(const QColor& c) { return c.name(QColor::HexRgb); }
QString colorArgb(const QColor& c) { return c.name(QColor::HexArgb); }
QString colorRgbOrArgb(const QColor& c) {
  return c.alpha() < 255 ? c.name(QColor::HexArgb) : c.name(QColor::HexRgb);
}

QString lineTypeName(int type) {
  switch (type) {
    case 2: return QStringLiteral("tracejada");
    case 3: return QStringLiteral("pontilhada");
    case 4: return QStringLiteral("traco_ponto");
    case 5: return QStringLiteral("traco_ponto_ponto");
    case 6: return QStringLiteral("tracejada_espacada");
    default: return QStringLiteral("continua");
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
