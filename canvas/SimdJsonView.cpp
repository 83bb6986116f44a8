/*
 * Answers QJsonValue-style reads straight from a parsed simdjson tree and converts parts of it to
 * Qt's JSON types. An absent value, a wrong type or a failed lookup gives an empty view or a
 * default, so reads chain without checks between them. Conversion recurses from Value::toQJson
 * through the array and object versions and back for each child.
 */
#include "canvas/SimdJsonView.h"

#include <cmath>
#include <cstring>

namespace SimdJsonView {

using simdjson::dom::element_type;

double Value::toDouble() const {
  if (!has_) return 0;
  switch (e_.type()) {
    case element_type::INT64:
      return double(e_.get_int64().value_unsafe());
    case element_type::UINT64:
      return double(e_.get_uint64().value_unsafe());
    case element_type::DOUBLE:
      return e_.get_double().value_unsafe();
    default:
      return 0;
  }
}

std::string_view Value::utf8() const {
  if (!has_ || !e_.is_string()) return {};
  return e_.get_string().value_unsafe();
}

QString Value::toString() const {
  const std::string_view s = utf8();
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

Array Value::toArray() const {
  simdjson::dom::array a;
  if (!has_ || e_.get_array().get(a) != simdjson::SUCCESS) return Array();
  return Array(a);
}

Object Value::toObject() const {
  simdjson::dom::object o;
  if (!has_ || e_.get_object().get(o) != simdjson::SUCCESS) return Object();
  return Object(o);
}

QJsonValue Value::toQJson() const {
  if (!has_) return QJsonValue(QJsonValue::Undefined);
  switch (e_.type()) {
    case element_type::ARRAY:
      return toArray().toQJson();
    case element_type::OBJECT:
      return toObject().toQJson();
    case element_type::INT64:
      return QJsonValue(qint64(e_.get_int64().value_unsafe()));
    // Beyond the 64-bit integers QJsonDocument reads a number as a double too.
    case element_type::UINT64:
      return QJsonValue(double(e_.get_uint64().value_unsafe()));
    case element_type::DOUBLE: {
      // QJsonDocument keeps a whole number that fits in 64 bits as an integer, also when
      // written with a fraction or an exponent ("5.0", "1e17").
      const double d = e_.get_double().value_unsafe();
      // The upper bound is strict because 9223372036854775808.0 is 2^63, one past the largest
      // qint64, and converting it would be undefined; -2^63 itself fits. So 1e18 becomes an
      // integer and 1e19 stays a double.
      if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return QJsonValue(qint64(d));
      return QJsonValue(d);
    }
    case element_type::STRING:
      return QJsonValue(toString());
    case element_type::BOOL:
      return QJsonValue(toBool());
    case element_type::NULL_VALUE:
      return QJsonValue(QJsonValue::Null);
  }
  return QJsonValue();
}

Value Array::at(qsizetype i) const {
  if (!a_ || i < 0) return Value();
  simdjson::dom::element e;
  // simdjson walks from the array's start to reach an index, so a loop over at() takes quadratic
  // time; the iterators do not. An index past the end gives an absent value.
  if (a_->at(std::size_t(i)).get(e) != simdjson::SUCCESS) return Value();
  return Value(e);
}

QJsonArray Array::toQJson() const {
  QJsonArray out;
  for (const Value v : *this) out.append(v.toQJson());
  return out;
}

Value Object::value(QLatin1StringView key) const {
  Value found;
  if (!o_) return found;
  // No early exit at a match: for {"a":1,"a":2} the later member overwrites found and the result
  // is 2.
  for (const simdjson::dom::key_value_pair kv : *o_) {
    if (kv.key.size() == std::size_t(key.size()) &&
        std::memcmp(kv.key.data(), key.data(), kv.key.size()) == 0)
      found = Value(kv.value);
  }
  return found;
}

QJsonObject Object::toQJson() const {
  QJsonObject out;
  forEach([&](std::string_view k, const Value& v) {
    // insert replaces an existing key, so duplicates resolve to the last one, as in value().
    out.insert(QString::fromUtf8(k.data(), qsizetype(k.size())), v.toQJson());
  });
  return out;
}

bool hasFloatingZero(simdjson::dom::element e) {
  switch (e.type()) {
    case element_type::ARRAY: {
      simdjson::dom::array a;
      if (e.get_array().get(a) != simdjson::SUCCESS) return false;
      for (const simdjson::dom::element c : a)
        if (hasFloatingZero(c)) return true;
      return false;
    }
    case element_type::OBJECT: {
      simdjson::dom::object o;
      if (e.get_object().get(o) != simdjson::SUCCESS) return false;
      for (const simdjson::dom::key_value_pair kv : o)
        if (hasFloatingZero(kv.value)) return true;
      return false;
    }
    case element_type::DOUBLE:
      // A plain 0 parses as INT64 and does not count; 0.0 does, and so does -0.0, which compares
      // equal to 0.
      return e.get_double().value_unsafe() == 0;
    default:
      return false;
  }
}

}  // namespace SimdJsonView
