#include "canvas/JsonIndentedWriter.h"

#include <QJsonDocument>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {
constexpr qsizetype kChunk = 1 << 20;
const char kHex[] = "0123456789abcdef";
}  // namespace

JsonIndentedWriter::JsonIndentedWriter(QIODevice* out) : out_(out) { buf_.reserve(kChunk + 4096); }

void JsonIndentedWriter::flushIfFull() {
  if (buf_.size() < kChunk) return;
  if (!failed_ && out_->write(buf_) != buf_.size()) failed_ = true;
  buf_.resize(0);
}

void JsonIndentedWriter::indent(std::size_t depth) {
  const qsizetype n = qsizetype(depth) * 4;
  const qsizetype at = buf_.size();
  buf_.resize(at + n);
  std::memset(buf_.data() + at, ' ', std::size_t(n));
}

void JsonIndentedWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (empty_.empty()) return;
  if (!empty_.back()) buf_.append(",\n", 2);
  empty_.back() = false;
  indent(empty_.size());
}

void JsonIndentedWriter::beginObject() {
  beforeValue();
  buf_.append("{\n", 2);
  empty_.push_back(true);
}

void JsonIndentedWriter::endObject() {
  if (!empty_.back()) buf_.append('\n');
  empty_.pop_back();
  indent(empty_.size());
  buf_.append('}');
  flushIfFull();
}

void JsonIndentedWriter::beginArray() {
  beforeValue();
  buf_.append("[\n", 2);
  empty_.push_back(true);
}

void JsonIndentedWriter::endArray() {
  if (!empty_.back()) buf_.append('\n');
  empty_.pop_back();
  indent(empty_.size());
  buf_.append(']');
  flushIfFull();
}

void JsonIndentedWriter::key(QLatin1StringView name) {
  beforeValue();
  buf_.append('"');
  buf_.append(name.data(), name.size());
  buf_.append("\": ", 3);
  afterKey_ = true;
}

void JsonIndentedWriter::key(const QString& name) {
  beforeValue();
  buf_.append('"');
  appendEscaped(buf_, name);
  buf_.append("\": ", 3);
  afterKey_ = true;
}

void JsonIndentedWriter::appendNumber(QByteArray& out, double d) {
  char tmp[40];
  if (!std::isfinite(d)) {
    out.append("null", 4);  // as the library writes infinities and NaN
    return;
  }
  // Whole numbers the double holds exactly are kept as integers by QJsonValue.
  if (d == std::trunc(d) && std::fabs(d) <= 9007199254740992.0) {
    const auto r = std::to_chars(tmp, tmp + sizeof tmp, static_cast<long long>(d));
    out.append(tmp, r.ptr - tmp);
    return;
  }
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
  std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exp);
  while (n > 1 && digits[n - 1] == '0') --n;
  const int decpt = exp + 1;
  const int fixedLen = decpt <= 0 ? 2 - decpt + n : (decpt >= n ? decpt : n + 1);
  const int absExp = exp < 0 ? -exp : exp;
  const int sciLen = n + (n > 1 ? 1 : 0) + 2 + (absExp >= 100 ? 3 : 2);
  if (negative) out.append('-');
  if (sciLen < fixedLen) {
    out.append(digits[0]);
    if (n > 1) {
      out.append('.');
      out.append(digits + 1, n - 1);
    }
    out.append('e');
    out.append(exp < 0 ? '-' : '+');
    if (absExp < 10) out.append('0');
    const auto e = std::to_chars(tmp, tmp + sizeof tmp, absExp);
    out.append(tmp, e.ptr - tmp);
  } else if (decpt <= 0) {
    out.append("0.", 2);
    for (int i = 0; i < -decpt; ++i) out.append('0');
    out.append(digits, n);
  } else if (decpt >= n) {
    out.append(digits, n);
    for (int i = n; i < decpt; ++i) out.append('0');
  } else {
    out.append(digits, decpt);
    out.append('.');
    out.append(digits + decpt, n - decpt);
  }
}

void JsonIndentedWriter::appendEscaped(QByteArray& out, QStringView s) {
  const char16_t* p = s.utf16();
  const char16_t* const end = p + s.size();
  while (p != end) {
    const char16_t u = *p++;
    if (u < 0x80) {
      if (u >= 0x20 && u != '"' && u != '\\') {
        out.append(char(u));
        continue;
      }
      out.append('\\');
      switch (u) {
        case '"': out.append('"'); break;
        case '\\': out.append('\\'); break;
        case '\b': out.append('b'); break;
        case '\f': out.append('f'); break;
        case '\n': out.append('n'); break;
        case '\r': out.append('r'); break;
        case '\t': out.append('t'); break;
        default:
          out.append("u00", 3);
          out.append(kHex[u >> 4]);
          out.append(kHex[u & 0xf]);
      }
    } else if (u < 0x800) {
      out.append(char(0xc0 | (u >> 6)));
      out.append(char(0x80 | (u & 0x3f)));
    } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
      const char32_t c = QChar::surrogateToUcs4(u, *p++);
      out.append(char(0xf0 | (c >> 18)));
      out.append(char(0x80 | ((c >> 12) & 0x3f)));
      out.append(char(0x80 | ((c >> 6) & 0x3f)));
      out.append(char(0x80 | (c & 0x3f)));
    } else if (QChar::isSurrogate(u)) {
      // A lone surrogate has no UTF-8 form: the library writes its escape.
      out.append("\\u", 2);
      out.append(kHex[u >> 12]);
      out.append(kHex[(u >> 8) & 0xf]);
      out.append(kHex[(u >> 4) & 0xf]);
      out.append(kHex[u & 0xf]);
    } else {
      out.append(char(0xe0 | (u >> 12)));
      out.append(char(0x80 | ((u >> 6) & 0x3f)));
      out.append(char(0x80 | (u & 0x3f)));
    }
  }
}

void JsonIndentedWriter::value(double d) {
  beforeValue();
  appendNumber(buf_, d);
}

void JsonIndentedWriter::value(qint64 i) {
  beforeValue();
  char tmp[24];
  const auto r = std::to_chars(tmp, tmp + sizeof tmp, static_cast<long long>(i));
  buf_.append(tmp, r.ptr - tmp);
}

void JsonIndentedWriter::value(bool b) {
  beforeValue();
  buf_.append(b ? "true" : "false");
}

void JsonIndentedWriter::value(const QString& s) {
  beforeValue();
  buf_.append('"');
  appendEscaped(buf_, s);
  buf_.append('"');
  flushIfFull();
}

void JsonIndentedWriter::asciiValue(const QByteArray& text) {
  beforeValue();
  buf_.append('"');
  if (text.size() > kChunk) {
    // Large bitmaps go to the device as they are, without a copy into the buffer.
    if (!failed_ && out_->write(buf_) != buf_.size()) failed_ = true;
    buf_.resize(0);
    if (!failed_ && out_->write(text) != text.size()) failed_ = true;
  } else {
    buf_.append(text);
  }
  buf_.append('"');
  flushIfFull();
}

// The library's own text of a subtree, moved to the current depth: its lines after the
// first get the indentation of the place it is written at (strings hold no raw newlines).
void JsonIndentedWriter::subtree(const QByteArray& text) {
  beforeValue();
  const QByteArray pad(qsizetype(empty_.size()) * 4, ' ');
  qsizetype from = 0;
  const qsizetype last = text.endsWith('\n') ? text.size() - 1 : text.size();
  while (from < last) {
    qsizetype nl = text.indexOf('\n', from);
    if (nl < 0 || nl >= last) nl = last;
    buf_.append(text.constData() + from, nl - from);
    if (nl < last) {
      buf_.append('\n');
      buf_.append(pad);
    }
    from = nl + 1;
  }
  flushIfFull();
}

void JsonIndentedWriter::value(const QJsonObject& o) { subtree(QJsonDocument(o).toJson(QJsonDocument::Indented)); }

void JsonIndentedWriter::value(const QJsonArray& a) { subtree(QJsonDocument(a).toJson(QJsonDocument::Indented)); }

bool JsonIndentedWriter::finish() {
  buf_.append('\n');
  if (!failed_ && out_->write(buf_) != buf_.size()) failed_ = true;
  buf_.resize(0);
  return !failed_;
}
