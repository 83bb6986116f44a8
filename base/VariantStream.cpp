#include "base/VariantStream.h"

namespace VariantStream {
namespace {

constexpr int kMaxDepth = 64;
constexpr quint32 kNullLength = 0xffffffffu;  // a null text or byte array

class Reader {
 public:
  explicit Reader(QByteArrayView b) : b_(b) {}
  bool skip(qsizetype n) {
    if (n > left()) return false;
    at_ += n;
    return true;
  }
  bool number(quint32& v) {
    if (left() < 4) return false;
    const auto* p = reinterpret_cast<const uchar*>(b_.data() + at_);
    v = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
    at_ += 4;
    return true;
  }
  // A text or byte array: its length in bytes, then the bytes.
  bool sized() {
    QByteArrayView ignored;
    return sized(ignored);
  }
  bool sized(QByteArrayView& bytes) {
    quint32 n = 0;
    if (!number(n)) return false;
    if (n == kNullLength) return true;
    if (qsizetype(n) > left()) return false;
    bytes = b_.sliced(at_, qsizetype(n));
    at_ += n;
    return true;
  }
  bool atEnd() const { return left() == 0; }
  // A count of items that take at least `least` bytes each.
  bool count(quint32& n, qsizetype least) { return number(n) && qsizetype(n) <= left() / least; }

 private:
  qsizetype left() const { return b_.size() - at_; }
  QByteArrayView b_;
  qsizetype at_ = 0;
};

bool value(Reader& r, int depth);

// A list (values) or a map (texts and values).
bool items(Reader& r, int depth, bool keyed) {
  quint32 n = 0;
  if (!r.count(n, keyed ? 8 : 4)) return false;
  for (quint32 i = 0; i < n; ++i)
    if ((keyed && !r.sized()) || !value(r, depth + 1)) return false;
  return true;
}

// The type numbers are those of the Qt 4.0 stream (Qt 5 and 6 write them so at that
// version: their own numbers from 31 up are 97 higher there).
bool value(Reader& r, int depth) {
  quint32 type = 0;
  if (depth > kMaxDepth || !r.number(type)) return false;
  switch (type) {
    case 0:   // none: an empty text stands for it
    case 10:  // text
    case 12:  // byte array
    case 17:  // url: its encoded bytes
      return r.sized();
    case 1:    // bool
    case 131:  // char
    case 134:  // unsigned char
      return r.skip(1);
    case 7:    // QChar
    case 130:  // short
    case 133:  // unsigned short
      return r.skip(2);
    case 2:    // int
    case 3:    // unsigned int
    case 14:   // date (its day number)
    case 15:   // time (milliseconds)
    case 135:  // float (single precision before Qt 4.6)
      return r.skip(4);
    case 4:   // long long
    case 5:   // unsigned long long
    case 6:   // double
    case 21:  // size
    case 25:  // point
      return r.skip(8);
    case 16:  // date and time: date, time, whether local or UTC
      return r.skip(9);
    case 67:  // colour: its model, alpha, red, green, blue, padding
      return r.skip(11);
    case 19:  // rect
    case 22:  // sizeF
    case 23:  // line
    case 26:  // pointF
      return r.skip(16);
    case 20:  // rectF
    case 24:  // lineF
      return r.skip(32);
    case 11: {  // text list
      quint32 n = 0;
      if (!r.count(n, 4)) return false;
      for (quint32 i = 0; i < n; ++i)
        if (!r.sized()) return false;
      return true;
    }
    case 127: {  // a type of a later version, by its name: only the uuid
      QByteArrayView name;
      return r.sized(name) && name == QByteArrayView("QUuid", 6) && r.skip(16);
    }
    case 9:  // list
      return items(r, depth, false);
    case 8:   // map
    case 28:  // hash
      return items(r, depth, true);
    default:
      return false;
  }
}

}  // namespace

bool isDateTime(QByteArrayView bytes) {
  Reader r(bytes);
  quint32 type = 0;
  return r.number(type) && type == 16;
}

bool bounded(QByteArrayView bytes) {
  Reader r(bytes);
  return value(r, 0) && r.atEnd();
}

}  // namespace VariantStream
