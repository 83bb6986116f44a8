#pragma once
// One value of a document read by simdjson's On-Demand parser, captured whole into a small
// tape that is used again for the next value, with the interface of QJsonValue so that the
// drawing file's lenient readers (MrvdJsonView.h) run on it unchanged. Only one entity
// object, or one small member of the document, is held at a time. An object answers a key
// with its last occurrence, as QJsonDocument keeps it; numbers keep QJsonDocument's forms
// (a whole number that fits in 64 bits is an integer). Texts point into the parser's
// buffers and are valid until the parser reads its next piece.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <simdjson.h>

namespace CapturedJson {

// A node takes 24 bytes: a polyline of millions of vertices is three nodes a vertex, so the
// texts and names (few, and only on some nodes) live beside the nodes, and the number is kept
// in one of its two forms.
struct Node {
  enum Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };
  Kind kind = Null;
  bool boolean = false;
  bool whole = false;       // a number QJsonDocument keeps as a 64-bit integer
  std::uint32_t end = 0;    // one past the last node of this value
  std::uint32_t count = 0;  // elements of an array, members of an object
  std::uint32_t key = 0;    // the name of an object's member: 1 + its place among the texts
  union {
    double number = 0;   // a number that is not whole
    qint64 integer;      // a whole one
    std::uint64_t text;  // a string: its place among the texts
  };
  double toDouble() const { return whole ? double(integer) : number; }
};

class Tape {
 public:
  // Containers nested deeper than this in the document are not captured (DEPTH_ERROR):
  // the parser does not limit them, and QJsonDocument refuses a little beyond.
  static constexpr int kMaxDepth = 1000;

  // Captures `v`, which lies `depth` containers deep in the document, whole, replacing what
  // the tape held. Fails with the parser's error, with NUMBER_ERROR for a number that
  // QJsonDocument refuses (one that underflows to 0), or with DEPTH_ERROR.
  simdjson::error_code capture(simdjson::ondemand::value v, int depth);
  const Node& at(std::uint32_t i) const { return chunks_[i >> kBits][i & kMask]; }
  std::string_view text(const Node& n) const { return texts_[std::size_t(n.text)]; }
  std::string_view key(const Node& n) const {
    return n.key ? texts_[n.key - 1] : std::string_view();
  }

 private:
  // Nodes in chunks that never move: a large value grows the tape without copying it.
  static constexpr std::uint32_t kBits = 16;
  static constexpr std::uint32_t kMask = (1u << kBits) - 1;
  Node& node(std::uint32_t i) { return chunks_[i >> kBits][i & kMask]; }
  std::uint32_t append();
  simdjson::error_code add(simdjson::ondemand::value v, std::string_view key, int depth);
  std::vector<std::unique_ptr<Node[]>> chunks_;
  std::uint32_t size_ = 0;
  std::vector<std::string_view> texts_;
};

class Array;
class Object;

class Value {
 public:
  Value() = default;
  Value(const Tape* t, std::uint32_t i) : t_(t), i_(i) {}

  bool isUndefined() const { return !t_; }
  bool isDouble() const { return t_ && node().kind == Node::Number; }
  double toDouble() const { return isDouble() ? node().toDouble() : 0; }
  bool isString() const { return t_ && node().kind == Node::String; }
  QString toString() const;
  std::string_view utf8() const { return isString() ? t_->text(node()) : std::string_view(); }
  bool isBool() const { return t_ && node().kind == Node::Bool; }
  bool toBool() const { return isBool() && node().boolean; }
  bool isArray() const { return t_ && node().kind == Node::Array; }
  Array toArray() const;
  bool isObject() const { return t_ && node().kind == Node::Object; }
  Object toObject() const;
  // The value as QJsonDocument would have read it.
  QJsonValue toQJson() const;

 private:
  const Node& node() const { return t_->at(i_); }
  const Tape* t_ = nullptr;
  std::uint32_t i_ = 0;
};

class Array {
 public:
  Array() = default;
  Array(const Tape* t, std::uint32_t i) : t_(t), i_(i) {}

  class iterator {
   public:
    iterator(const Tape* t, std::uint32_t i) : t_(t), i_(i) {}
    Value operator*() const { return Value(t_, i_); }
    iterator& operator++() {
      i_ = t_->at(i_).end;
      return *this;
    }
    bool operator!=(const iterator& o) const { return i_ != o.i_; }

   private:
    const Tape* t_;
    std::uint32_t i_;
  };
  iterator begin() const { return t_ ? iterator(t_, i_ + 1) : iterator(nullptr, 0); }
  iterator end() const { return t_ ? iterator(t_, t_->at(i_).end) : iterator(nullptr, 0); }
  qsizetype size() const { return t_ ? qsizetype(t_->at(i_).count) : 0; }
  Value at(qsizetype n) const;
  QJsonArray toQJson() const;

 private:
  const Tape* t_ = nullptr;
  std::uint32_t i_ = 0;
};

class Object {
 public:
  Object() = default;
  Object(const Tape* t, std::uint32_t i) : t_(t), i_(i) {}

  Value value(QLatin1StringView key) const;
  bool isEmpty() const { return !t_ || t_->at(i_).count == 0; }
  // Every member in file order, as (UTF-8 key, value), repeated keys included.
  template <class F>
  void forEach(F f) const {
    if (!t_) return;
    for (std::uint32_t c = i_ + 1, end = t_->at(i_).end; c < end; c = t_->at(c).end)
      f(t_->key(t_->at(c)), Value(t_, c));
  }
  QJsonObject toQJson() const;

 private:
  const Tape* t_ = nullptr;
  std::uint32_t i_ = 0;
};

// The captured value at the root of the tape.
inline Value root(const Tape& t) {
  return Value(&t, 0);
}

}  // namespace CapturedJson
