/*
 * Builds indented JSON text in a heap buffer and hands it to the device about a megabyte at a
 * time. Keys, values and opening brackets first pass through beforeValue(), which reads the stack
 * empty_ and the flag afterKey_ to choose comma, line break and indentation, and then append at
 * at_ through room() or put(). The caller must follow a key with its value and close what it
 * opened, in order. A failed write sets failed_ for good, so the caller may keep writing and ask
 * once at the end. finish() or flushPiece() must come last, as the tail of the text still sits in
 * the buffer.
 */
#include "canvas/JsonIndentedWriter.h"

#include <QJsonDocument>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {
constexpr qsizetype kChunk = 1 << 20;
constexpr qsizetype kSlack = 64 * 1024;  // the most any single step needs beyond a chunk
const char kHex[] = "0123456789abcdef";
}  // namespace

JsonIndentedWriter::JsonIndentedWriter(QIODevice* out)
    : out_(out), buf_(new char[kChunk + kSlack]) {
  at_ = buf_.get();
  end_ = at_ + kChunk + kSlack;
}

JsonIndentedWriter::JsonIndentedWriter(QIODevice* out, std::size_t depth, bool containerEmpty)
    : JsonIndentedWriter(out) {
  // The outer levels count as non-empty because they already hold the container being continued.
  // Only the innermost flag matters for the first element: with containerEmpty false the piece
  // starts with a comma and a line break.
  empty_.assign(depth, false);
  if (depth > 0) empty_.back() = containerEmpty;
}

void JsonIndentedWriter::raw(const QByteArray& bytes, bool elements) {
  put(bytes.constData(), bytes.size());
  // The pasted bytes bring their own separators and indentation, so beforeValue() is not called.
  // Clearing the flag makes the next element start with a comma and the closing bracket go on a
  // new line.
  if (elements && !empty_.empty()) empty_.back() = false;
}

bool JsonIndentedWriter::flushPiece() {
  flush();
  return !failed_;
}

void JsonIndentedWriter::flush() {
  const qsizetype n = at_ - buf_.get();
  // A short write counts as a failure too, and after one nothing more reaches the device.
  if (n > 0 && !failed_ && out_->write(buf_.get(), n) != n) failed_ = true;
  // Reset even after a failure, so that later calls still find room and their bytes are simply
  // dropped.
  at_ = buf_.get();
}

char* JsonIndentedWriter::room(qsizetype n) {
  // Below kChunk used bytes more than kSlack are free, so a request of up to kSlack bytes always
  // fits after this line. Larger requests must not come here. A flush moves at_, so callers must
  // use the pointer returned, not one taken before.
  if (end_ - at_ < n || at_ - buf_.get() >= kChunk) flush();
  return at_;
}

void JsonIndentedWriter::put(const char* data, qsizetype n) {
  if (n > kSlack) {
    // The buffered text has to go out first, or this block, written past the buffer, would
    // overtake it.
    flush();
    if (!failed_ && out_->write(data, n) != n) failed_ = true;
    return;
  }
  char* p = room(n);
  std::memcpy(p, data, std::size_t(n));
  at_ = p + n;
}

void JsonIndentedWriter::indent(std::size_t depth) {
  const qsizetype n = qsizetype(depth) * 4;
  if (n > kSlack) {
    put(QByteArray(n, ' ').constData(), n);
    return;
  }
  char* p = room(n);
  std::memset(p, ' ', std::size_t(n));
  at_ = p + n;
}

// Settles what stands before a key, an element or a top-level value. After a key nothing is added,
// since the value stays on the key's line. Otherwise a first entry gets only its indentation (the
// opening bracket already ended its line) and later ones a comma and a line break before it.
void JsonIndentedWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (empty_.empty()) return;
  if (!empty_.back()) put(",\n", 2);
  empty_.back() = false;
  indent(empty_.size());
}

void JsonIndentedWriter::beginObject() {
  beforeValue();
  put("{\n", 2);
  empty_.push_back(true);
}

void JsonIndentedWriter::endObject() {
  // An entry leaves its line open, so the break is added here. An empty object has had its break
  // from the opening bracket and comes out as a brace, a line break and a brace.
  if (!empty_.back()) put("\n", 1);
  // Popped before indenting, so that the brace lines up with the line that opened the object.
  empty_.pop_back();
  indent(empty_.size());
  put("}", 1);
}

void JsonIndentedWriter::beginArray() {
  beforeValue();
  put("[\n", 2);
  empty_.push_back(true);
}

void JsonIndentedWriter::endArray() {
  if (!empty_.back()) put("\n", 1);
  empty_.pop_back();
  indent(empty_.size());
  put("]", 1);
}

void JsonIndentedWriter::key(QLatin1StringView name) {
  beforeValue();
  put("\"", 1);
  put(name.data(), name.size());
  put("\": ", 3);
  afterKey_ = true;
}

void JsonIndentedWriter::key(const QString& name) {
  beforeValue();
  putString(name);
  put(": ", 2);
  afterKey_ = true;
}

char* JsonIndentedWriter::putNumber(char* out, double d) {
  char tmp[40];
  if (!std::isfinite(d)) {
    std::memcpy(out, "null", 4);  // as the library writes infinities and NaN
    return out + 4;
  }
  // Whole numbers the double holds exactly are kept as integers by QJsonValue.
  if (d == std::trunc(d) && std::fabs(d) <= 9007199254740992.0)
    return std::to_chars(out, out + 32, static_cast<long long>(d)).ptr;
  // The shortest digits that read back the same, in the shorter of the fixed and the
  // exponent forms (fixed on a tie), exponent with a sign and at least two digits.
  const auto r = std::to_chars(tmp, tmp + sizeof tmp, d, std::chars_format::scientific);
  const char* p = tmp;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[24];
  int n = 0;
  while (p < r.ptr && *p != 'e') {
    if (*p != '.') digits[n++] = *p;
    ++p;
  }
  int exp = 0;
  // from_chars accepts a minus but no plus, so a plus sign after the e is stepped over.
  std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exp);
  while (n > 1 && digits[n - 1] == '0') --n;
  // How many digits stand before the decimal point; zero or less means zeros follow the point.
  // 1234.5 gives digits 12345 and exp 3, so decpt is 4.
  const int decpt = exp + 1;
  // Both lengths leave out the sign, which costs the same in either form. For 0.00001 the fixed
  // form takes 7 characters and 1e-05 takes 5, so the exponent form wins; for 0.001 both take 5
  // and the fixed form stays.
  const int fixedLen = decpt <= 0 ? 2 - decpt + n : (decpt >= n ? decpt : n + 1);
  const int absExp = exp < 0 ? -exp : exp;
  const int sciLen = n + (n > 1 ? 1 : 0) + 2 + (absExp >= 100 ? 3 : 2);
  if (negative) *out++ = '-';
  if (sciLen < fixedLen) {
    *out++ = digits[0];
    if (n > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, std::size_t(n - 1));
      out += n - 1;
    }
    *out++ = 'e';
    *out++ = exp < 0 ? '-' : '+';
    if (absExp < 10) *out++ = '0';
    return std::to_chars(out, out + 4, absExp).ptr;
  }
  if (decpt <= 0) {
    *out++ = '0';
    *out++ = '.';
    for (int i = 0; i < -decpt; ++i) *out++ = '0';
    std::memcpy(out, digits, std::size_t(n));
    return out + n;
  }
  // Only whole numbers beyond the integer branch above get here; zeros fill the places after the
  // last significant digit.
  if (decpt >= n) {
    std::memcpy(out, digits, std::size_t(n));
    out += n;
    for (int i = n; i < decpt; ++i) *out++ = '0';
    return out;
  }
  std::memcpy(out, digits, std::size_t(decpt));
  out += decpt;
  *out++ = '.';
  std::memcpy(out, digits + decpt, std::size_t(n - decpt));
  return out + (n - decpt);
}

char* JsonIndentedWriter::putEscaped(char* out, const char16_t* p, const char16_t* const end) {
  while (p != end) {
    const char16_t u = *p++;
    if (u < 0x80) {
      if (u >= 0x20 && u != '"' && u != '\\') {
        *out++ = char(u);
        continue;
      }
      *out++ = '\\';
      switch (u) {
        case '"':
          *out++ = '"';
          break;
        case '\\':
          *out++ = '\\';
          break;
        case '\b':
          *out++ = 'b';
          break;
        case '\f':
          *out++ = 'f';
          break;
        case '\n':
          *out++ = 'n';
          break;
        case '\r':
          *out++ = 'r';
          break;
        case '\t':
          *out++ = 't';
          break;
        default:
          *out++ = 'u';
          *out++ = '0';
          *out++ = '0';
          *out++ = kHex[u >> 4];
          *out++ = kHex[u & 0xf];
      }
    } else if (u < 0x800) {
      *out++ = char(0xc0 | (u >> 6));
      *out++ = char(0x80 | (u & 0x3f));
    } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
      // The low half is consumed here as well, so two units give one four-byte sequence.
      const char32_t c = QChar::surrogateToUcs4(u, *p++);
      *out++ = char(0xf0 | (c >> 18));
      *out++ = char(0x80 | ((c >> 12) & 0x3f));
      *out++ = char(0x80 | ((c >> 6) & 0x3f));
      *out++ = char(0x80 | (c & 0x3f));
    } else if (QChar::isSurrogate(u)) {
      // A lone surrogate has no UTF-8 form: the library writes its escape.
      *out++ = '\\';
      *out++ = 'u';
      *out++ = kHex[u >> 12];
      *out++ = kHex[(u >> 8) & 0xf];
      *out++ = kHex[(u >> 4) & 0xf];
      *out++ = kHex[u & 0xf];
    } else {
      *out++ = char(0xe0 | (u >> 12));
      *out++ = char(0x80 | ((u >> 6) & 0x3f));
      *out++ = char(0x80 | (u & 0x3f));
    }
  }
  return out;
}

void JsonIndentedWriter::value(double d) {
  beforeValue();
  // room() is asked only after beforeValue(), which itself moves at_.
  at_ = putNumber(room(32), d);
}

void JsonIndentedWriter::pointArray(const QPointF* points, qsizetype count) {
  beginArray();
  const qsizetype outer = qsizetype(empty_.size()) * 4, inner = outer + 4;
  // One point at most: two separators, four indentations, brackets and two numbers.
  const qsizetype most = 2 + 2 * outer + 2 * inner + 2 * 32 + 8;
  // An empty list needs the empty flag left set for endArray(), and at extreme depth one point
  // would not fit the slack; both take the ordinary calls. Directly inside a top-level array,
  // outer is 4 and inner 8, and most comes to 98 bytes.
  if (count == 0 || most > kSlack) {
    for (qsizetype i = 0; i < count; ++i) {
      beginArray();
      value(points[i].x());
      value(points[i].y());
      endArray();
    }
    endArray();
    return;
  }
  for (qsizetype i = 0; i < count; ++i) {
    // One check covers the whole point; the writes below go unchecked up to that bound.
    char* o = room(most);
    if (i > 0) *o++ = ',', *o++ = '\n';
    std::memset(o, ' ', std::size_t(outer));
    o += outer;
    *o++ = '[', *o++ = '\n';
    std::memset(o, ' ', std::size_t(inner));
    o = putNumber(o + inner, points[i].x());
    *o++ = ',', *o++ = '\n';
    std::memset(o, ' ', std::size_t(inner));
    o = putNumber(o + inner, points[i].y());
    *o++ = '\n';
    std::memset(o, ' ', std::size_t(outer));
    o += outer;
    *o++ = ']';
    at_ = o;
  }
  // The loop bypassed beforeValue(), so the flag is cleared by hand; otherwise endArray() would
  // leave out the line break after the last point.
  empty_.back() = false;
  endArray();
}

void JsonIndentedWriter::value(qint64 i) {
  beforeValue();
  char* p = room(24);
  at_ = std::to_chars(p, p + 24, static_cast<long long>(i)).ptr;
}

void JsonIndentedWriter::value(bool b) {
  beforeValue();
  if (b)
    put("true", 4);
  else
    put("false", 5);
}

void JsonIndentedWriter::value(const QString& s) {
  beforeValue();
  putString(s);
}

void JsonIndentedWriter::putString(const QString& s) {
  put("\"", 1);
  // In pieces that fit the buffer's slack; a pair of surrogates is never split.
  // constData, not utf16(): that one may re-allocate a literal's text, and pieces of
  // one file are written on several threads from the same strings.
  const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
  const char16_t* const end = p + s.size();
  // One unit less than the slack holds, because a piece may grow by one to keep a pair whole:
  // 10921 units, or 10922 with the extra one, need at most 65532 of the 65536 bytes.
  constexpr qsizetype kPiece = kSlack / 6 - 1;
  while (p != end) {
    const char16_t* stop = end - p > kPiece ? p + kPiece : end;
    if (stop != end && QChar::isHighSurrogate(stop[-1])) ++stop;
    at_ = putEscaped(room((stop - p) * 6), p, stop);
    p = stop;
  }
  put("\"", 1);
}

void JsonIndentedWriter::asciiValue(const QByteArray& text) {
  beforeValue();
  put("\"", 1);
  put(text.constData(), text.size());
  put("\"", 1);
}

// The library's own text of a subtree, moved to the current depth: its lines after the
// first get the indentation of the place it is written at (strings hold no raw newlines).
void JsonIndentedWriter::subtree(const QByteArray& text) {
  beforeValue();
  const std::size_t depth = empty_.size();
  qsizetype from = 0;
  // The final line break is left out, since the next separator or closing bracket brings its own.
  const qsizetype last = text.endsWith('\n') ? text.size() - 1 : text.size();
  while (from < last) {
    qsizetype nl = text.indexOf('\n', from);
    if (nl < 0 || nl >= last) nl = last;
    put(text.constData() + from, nl - from);
    if (nl < last) {
      put("\n", 1);
      indent(depth);
    }
    from = nl + 1;
  }
}

void JsonIndentedWriter::value(const QJsonObject& o) {
  subtree(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

void JsonIndentedWriter::value(const QJsonArray& a) {
  subtree(QJsonDocument(a).toJson(QJsonDocument::Indented));
}

bool JsonIndentedWriter::finish() {
  put("\n", 1);
  flush();
  return !failed_;
}
