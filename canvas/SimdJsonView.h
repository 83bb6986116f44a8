#pragma once
// A read-only view of a simdjson document with the interface of QJsonValue, so that the
// drawing file's lenient readers (MrvdJsonView.h) run on it unchanged. Objects answer a
// key with its last occurrence, as QJsonDocument keeps duplicate keys.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <string_view>

#include <simdjson.h>

namespace SimdJsonView {

class Array;
class Object;

class Value {
 public:
  Value() = default;
  explicit Value(simdjson::dom::element e) : e_(e), has_(true) {}

  bool isUndefined() const { return !has_; }
  bool isDouble() const {
    if (!has_) return false;
    const auto t = e_.type();
    return t == simdjson::dom::element_type::INT64 || t == simdjson::dom::element_type::UINT64 ||
           t == simdjson::dom::element_type::DOUBLE;
  }
  double toDouble() const;
  bool isString() const { return has_ && e_.is_string(); }
  QString toString() const;
  // The UTF-8 text of a string, empty for anything else; valid while the document is.
  std::string_view utf8() const;
  bool isBool() const { return has_ && e_.is_bool(); }
  bool toBool() const { return has_ && e_.is_bool() && bool(e_.get_bool().value_unsafe()); }
  bool isArray() const { return has_ && e_.is_array(); }
  Array toArray() const;
  bool isObject() const { return has_ && e_.is_object(); }
  Object toObject() const;
  // The value as QJsonDocument would have read it.
  QJsonValue toQJson() const;

 private:
  simdjson::dom::element e_;
  bool has_ = false;
};

class Array {
 public:
  Array() = default;
  explicit Array(simdjson::dom::array a) : a_(a) {}

  class iterator {
   public:
    iterator() = default;
    explicit iterator(simdjson::dom::array::iterator it) : it_(it) {}
    Value operator*() const { return Value(**it_); }
    iterator& operator++() {
      ++*it_;
      return *this;
    }
    bool operator!=(const iterator& o) const { return it_ && o.it_ && *it_ != *o.it_; }

   private:
    std::optional<simdjson::dom::array::iterator> it_;
  };
  iterator begin() const { return a_ ? iterator(a_->begin()) : iterator(); }
  iterator end() const { return a_ ? iterator(a_->end()) : iterator(); }
  qsizetype size() const { return a_ ? qsizetype(a_->size()) : 0; }
  Value at(qsizetype i) const;
  QJsonArray toQJson() const;

 private:
  std::optional<simdjson::dom::array> a_;
};

class Object {
 public:
  Object() = default;
  explicit Object(simdjson::dom::object o) : o_(o) {}

  Value value(QLatin1StringView key) const;
  bool isEmpty() const { return !o_ || o_->size() == 0; }
  // Every member in file order, as (UTF-8 key, value).
  template <class F>
  void forEach(F f) const {
    if (!o_) return;
    for (const simdjson::dom::key_value_pair kv : *o_) f(kv.key, Value(kv.value));
  }
  QJsonObject toQJson() const;

 private:
  std::optional<simdjson::dom::object> o_;
};

// True when the document holds a number that reads as zero in floating point ("0.0",
// "1e-400"): QJsonDocument refuses the underflowing ones, and the tree no longer tells
// them apart, so such a file is read through QJsonDocument.
bool hasFloatingZero(simdjson::dom::element e);

}  // namespace SimdJsonView
