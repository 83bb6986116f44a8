/*
 * Reads JSON values through templates that test the type before converting, so one body serves
 * each JSON class with the same interface. The readers that take an object look up the key and
 * then apply the same checks as the value readers. Unusable scalars give the caller's default,
 * unusable containers an empty one. points() can also record what it skipped, which
 * renumberVertex() needs later to correct vertex numbers.
 */
#pragma once
// The lenient readers of MrvdJson over any JSON view with the QJsonValue interface
// (isDouble/toDouble, isString/toString, isBool/toBool, isArray/toArray,
// isObject/toObject, and objects with value(key)): QJsonObject for the whole-document
// path, the simdjson view for the streaming one, one set of rules for both.
#include <QColor>
#include <QLatin1StringView>
#include <QList>
#include <QPointF>
#include <QString>

#include <cmath>

#include "canvas/MrvdJson.h"

namespace MrvdJson::View {

using Key = QLatin1StringView;

template <class V>
double numberOf(const V& v, double def) {
  if (!v.isDouble()) return def;
  const double d = v.toDouble();
  return std::isfinite(d) ? d : def;
}

template <class V>
int integerOf(const V& v, int def) {
  if (!v.isDouble()) return def;
  const double d = v.toDouble();
  // The range is tested before the cast, because converting a double outside int's range is
  // undefined. 3.0 gives 3, while 3.5 and 3e9 give def.
  if (!std::isfinite(d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) return def;
  return int(d);
}

template <class O>
double number(const O& o, Key key, double def) {
  return numberOf(o.value(key), def);
}

template <class O>
double measure(const O& o, Key key, double def) {
  const double d = number(o, key, def);
  return plausible(d) ? d : def;
}

template <class O>
int integer(const O& o, Key key, int def) {
  return integerOf(o.value(key), def);
}

template <class O>
bool boolean(const O& o, Key key, bool def) {
  const auto v = o.value(key);
  return v.isBool() ? v.toBool() : def;
}

template <class O>
QString string(const O& o, Key key, const QString& def = QString()) {
  const auto v = o.value(key);
  return v.isString() ? v.toString() : def;
}

template <class V>
QString stringOf(const V& v) {
  return v.isString() ? v.toString() : QString();
}

template <class O>
QColor color(const O& o, Key key, const QColor& def) {
  const auto v = o.value(key);
  if (!v.isString()) return def;
  return QColor::fromString(v.toString());
}

// The return type follows the view's own object class, so a value that is no object gives an empty
// object of that class.
template <class V>
auto objectOf(const V& v) -> decltype(v.toObject()) {
  using Object = decltype(v.toObject());
  return v.isObject() ? v.toObject() : Object();
}

template <class O>
auto array(const O& o, Key key) -> decltype(o.value(key).toArray()) {
  const auto v = o.value(key);
  using Array = decltype(v.toArray());
  return v.isArray() ? v.toArray() : Array();
}

// For [[1,2],"x",[3,4],[2e9,0]] two points are kept, fileCount is 4, places holds 1 and 3, and
// outOfRange is 1.
template <class V>
QList<QPointF> points(const V& v, DroppedVertices* dropped = nullptr) {
  QList<QPointF> out;
  // Reset first, so a reused record holds nothing from an earlier list, even when v is no array.
  if (dropped) *dropped = DroppedVertices();
  if (!v.isArray()) return out;
  const auto a = v.toArray();
  out.reserve(a.size());
  int place = 0;
  for (const auto& e : a) {
    // Counts skipped elements too, so that places refer to positions in the file's list, not in
    // out.
    const int here = place++;
    bool ok = false;
    double x = 0.0, y = 0.0;
    if (e.isArray()) {
      const auto p = e.toArray();
      if (p.size() >= 2) {
        const auto px = p.at(0), py = p.at(1);
        x = px.isDouble() ? px.toDouble() : 0.0;
        y = py.isDouble() ? py.toDouble() : 0.0;
        ok = plausible(x) && plausible(y);
        if (!ok && dropped) ++dropped->outOfRange;
      }
    }
    if (!ok) {
      if (dropped) dropped->places.push_back(here);
      continue;
    }
    out.append(QPointF(x, y));
  }
  if (dropped) dropped->fileCount = place;
  return out;
}

template <class V>
QList<QString> strings(const V& v) {
  QList<QString> out;
  if (!v.isArray()) return out;
  const auto a = v.toArray();
  out.reserve(a.size());
  // An entry that is no string becomes an empty one instead of being skipped, so the others keep
  // their index.
  for (const auto& e : a) out.append(e.isString() ? e.toString() : QString());
  return out;
}

}  // namespace MrvdJson::View
