#include "canvas/CapturedJson.h"

#include <cmath>
#include <cstring>

namespace CapturedJson {

namespace od = simdjson::ondemand;
using simdjson::error_code;
using simdjson::SUCCESS;

namespace {
// True when a number's text has a digit other than 0 before its exponent: read as 0, it
// underflowed, and QJsonDocument refuses it.
bool underflows(std::string_view token) {
  for (const char ch : token) {
    if (ch == 'e' || ch == 'E') break;
    if (ch >= '1' && ch <= '9') return true;
    if (ch != '0' && ch != '-' && ch != '.') break;
  }
  return false;
}
// A member name without escapes, where it lies; a null view for one with escapes. The
// piece holds its closing quote (the parser checked every string is closed).
std::string_view plainKey(od::field& f) {
  const char* k = f.key().raw();
  const char* q = k;
  while (*q != '"' && *q != '\\') ++q;
  return *q == '"' ? std::string_view(k, std::size_t(q - k)) : std::string_view();
}
}  // namespace

error_code Tape::capture(od::value v, int depth) {
  size_ = 0;
  texts_.clear();
  // A tape grown for one large value gives its chunks back, all but the first.
  if (chunks_.size() > 1) chunks_.resize(1);
  return add(v, std::string_view(), depth);
}

std::uint32_t Tape::append() {
  if ((size_ >> kBits) >= chunks_.size()) chunks_.emplace_back(new Node[std::size_t(1) << kBits]);
  node(size_) = Node();
  return size_++;
}

error_code Tape::add(od::value v, std::string_view key, int depth) {
  if (depth > kMaxDepth) return simdjson::DEPTH_ERROR;
  od::json_type type;
  if (const error_code e = v.type().get(type)) return e;
  const std::uint32_t at = append();
  if (key.data()) {
    texts_.push_back(key);
    node(at).key = std::uint32_t(texts_.size());
  }
  std::uint32_t count = 0;
  switch (type) {
    case od::json_type::array: {
      node(at).kind = Node::Array;
      od::array a;
      if (const error_code e = v.get_array().get(a)) return e;
      for (auto element : a) {
        od::value child;
        if (const error_code e = std::move(element).get(child)) return e;
        if (const error_code e = add(child, std::string_view(), depth + 1)) return e;
        ++count;
      }
      break;
    }
    case od::json_type::object: {
      node(at).kind = Node::Object;
      od::object o;
      if (const error_code e = v.get_object().get(o)) return e;
      for (auto member : o) {
        od::field f;
        if (const error_code e = std::move(member).get(f)) return e;
        std::string_view name = plainKey(f);
        if (!name.data())
          if (const error_code e = f.unescaped_key().get(name)) return e;
        if (const error_code e = add(f.value(), name, depth + 1)) return e;
        ++count;
      }
      break;
    }
    case od::json_type::number: {
      const std::string_view token = v.raw_json_token();
      od::number n;
      Node& number = node(at);
      number.kind = Node::Number;
      if (const error_code e = v.get_number().get(n)) {
        // An integer beyond 64 bits: QJsonDocument reads it as a double, and so may we.
        double d = 0;
        if (e != simdjson::NUMBER_ERROR || v.get_double().get(d) != SUCCESS) return e;
        number.number = d;
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
          number.whole = true;
          number.integer = qint64(d);
        }
        break;
      }
      switch (n.get_number_type()) {
        case od::number_type::signed_integer:
          number.integer = n.get_int64();
          number.whole = true;
          break;
        // Beyond the 64-bit integers QJsonDocument reads a number as a double too.
        case od::number_type::unsigned_integer:
          number.number = double(n.get_uint64());
          break;
        default: {
          const double d = n.get_double();
          if (d == 0 && underflows(token)) return simdjson::NUMBER_ERROR;
          number.number = d;
          // QJsonDocument keeps a whole number that fits in 64 bits as an integer, also
          // when written with a fraction or an exponent ("5.0", "1e17").
          if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            number.whole = true;
            number.integer = qint64(d);
          }
          break;
        }
      }
      break;
    }
    case od::json_type::string: {
      node(at).kind = Node::String;
      // A text without escapes is taken where it lies (the piece holds it, checked as
      // UTF-8 already), sparing a copy of large ones such as images.
      const std::string_view token = v.raw_json_token();
      const std::size_t close = token.find_last_of('"');
      if (close != std::string_view::npos && close > 0) {
        const std::string_view inside = token.substr(1, close - 1);
        if (inside.find('\\') == std::string_view::npos) {
          // Still taken from the parser, which moves on only from a value it has read: an
          // array whose string element is left unread ends its loop without a word when
          // what follows is no separator.
          od::raw_json_string raw;
          if (const error_code e = v.get_raw_json_string().get(raw)) return e;
          node(at).text = texts_.size();
          texts_.push_back(inside);
          break;
        }
      }
      std::string_view s;
      if (const error_code e = v.get_string().get(s)) return e;
      node(at).text = texts_.size();
      texts_.push_back(s);
      break;
    }
    case od::json_type::boolean: {
      bool b = false;
      if (const error_code e = v.get_bool().get(b)) return e;
      node(at).kind = Node::Bool;
      node(at).boolean = b;
      break;
    }
    case od::json_type::null: {
      bool isNull = false;
      if (const error_code e = v.is_null().get(isNull)) return e;
      if (!isNull) return simdjson::N_ATOM_ERROR;
      node(at).kind = Node::Null;
      break;
    }
  }
  node(at).count = count;
  node(at).end = size_;
  return SUCCESS;
}

QString Value::toString() const {
  const std::string_view s = utf8();
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

Array Value::toArray() const {
  return isArray() ? Array(t_, i_) : Array();
}

Object Value::toObject() const {
  return isObject() ? Object(t_, i_) : Object();
}

QJsonValue Value::toQJson() const {
  if (!t_) return QJsonValue(QJsonValue::Undefined);
  const Node& n = node();
  switch (n.kind) {
    case Node::Null:
      return QJsonValue(QJsonValue::Null);
    case Node::Bool:
      return QJsonValue(n.boolean);
    case Node::Number:
      return n.whole ? QJsonValue(n.integer) : QJsonValue(n.number);
    case Node::String:
      return QJsonValue(toString());
    case Node::Array:
      return toArray().toQJson();
    case Node::Object:
      return toObject().toQJson();
  }
  return QJsonValue();
}

Value Array::at(qsizetype n) const {
  if (!t_ || n < 0) return Value();
  for (const Value v : *this)
    if (n-- == 0) return v;
  return Value();
}

QJsonArray Array::toQJson() const {
  QJsonArray out;
  for (const Value v : *this) out.append(v.toQJson());
  return out;
}

Value Object::value(QLatin1StringView key) const {
  Value found;
  forEach([&](std::string_view k, const Value& v) {
    if (k.size() == std::size_t(key.size()) && std::memcmp(k.data(), key.data(), k.size()) == 0)
      found = v;
  });
  return found;
}

QJsonObject Object::toQJson() const {
  QJsonObject out;
  forEach([&](std::string_view k, const Value& v) {
    out.insert(QString::fromUtf8(k.data(), qsizetype(k.size())), v.toQJson());
  });
  return out;
}

}  // namespace CapturedJson
