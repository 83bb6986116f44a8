// PDF object syntax: reading and writing objects, text strings.
#include <QLocale>
#include <QStringDecoder>

#include "pdf/PdfSignInterno.h"

namespace PdfSign {
namespace interno {

namespace {
// Bounds the recursion of readObject, which goes one call deeper per level: input made of
// thousands of '[' would otherwise exhaust the stack. Depth 64 is still read, 65 is refused.
constexpr int kMaxDepth = 64;
constexpr qint64 kMaxItems = 1 << 20;

bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}
bool isDelim(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}
bool isRegular(char c) {
  return !isSpace(c) && !isDelim(c);
}
int hexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Null when the object is not a dictionary or lacks the key, so callers need no type test first.
// The pointer leads into `entries`: adding or removing a member can leave it dangling.
const Obj* Obj::get(const char* key) const {
  if (!isDict()) return nullptr;
  for (const auto& e : entries)
    if (e.first == key) return &e.second;
  return nullptr;
}

Obj* Obj::getMutable(const char* key) {
  for (auto& e : entries)
    if (e.first == key) return &e.second;
  return nullptr;
}

// A key already there keeps its place and only changes value; a new one goes to the end. The type
// is left alone, so on an object that is not Dict or Stream the entry is stored but get does not
// find it.
void Obj::set(const QByteArray& key, Obj value) {
  for (auto& e : entries) {
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  }
  entries.emplace_back(key, std::move(value));
}

void Obj::remove(const char* key) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->first == key) {
      entries.erase(it);
      return;
    }
  }
}

Obj Obj::makeInt(qint64 v) {
  Obj o;
  o.type = Int;
  o.integer = v;
  return o;
}
Obj Obj::makeReal(double v) {
  Obj o;
  o.type = Real;
  o.real = v;
  return o;
}
Obj Obj::makeName(const QByteArray& n) {
  Obj o;
  o.type = Name;
  o.bytes = n;
  return o;
}
Obj Obj::makeString(const QByteArray& s) {
  Obj o;
  o.type = String;
  o.bytes = s;
  return o;
}
Obj Obj::makeRef(qint64 num, int gen) {
  Obj o;
  o.type = Ref;
  o.integer = num;
  o.gen = gen;
  return o;
}
Obj Obj::makeArray() {
  Obj o;
  o.type = Array;
  return o;
}
Obj Obj::makeDict() {
  Obj o;
  o.type = Dict;
  return o;
}

void Parser::skipSpace() {
  const qint64 n = b_.size();
  while (pos_ < n) {
    const char c = b_[pos_];
    if (isSpace(c)) {
      ++pos_;
    } else if (c == '%') {
      while (pos_ < n && b_[pos_] != '\n' && b_[pos_] != '\r') ++pos_;
    } else {
      break;
    }
  }
}

// Matches whole tokens: "obj" is not found in "object", since a regular character follows. On
// failure the position may still have moved past white space, which is why readObject and
// readIndirect save theirs before trying.
bool Parser::atKeyword(const char* kw) {
  skipSpace();
  const qint64 len = qint64(qstrlen(kw));
  if (pos_ + len > b_.size()) return false;
  if (memcmp(b_.constData() + pos_, kw, size_t(len)) != 0) return false;
  if (pos_ + len < b_.size() && isRegular(b_[pos_ + len])) return false;
  pos_ += len;
  return true;
}

bool Parser::readInt(qint64* v) {
  skipSpace();
  qint64 p = pos_;
  const qint64 n = b_.size();
  if (p >= n || b_[p] < '0' || b_[p] > '9') return false;
  qint64 value = 0;
  while (p < n && b_[p] >= '0' && b_[p] <= '9') {
    // Tested before each multiplication, so the largest value that can result is 2^50 * 10 + 9,
    // about 1.1e16, and qint64 cannot overflow.
    if (value > (qint64(1) << 50)) return false;  // no offset or number is that large
    value = value * 10 + (b_[p] - '0');
    ++p;
  }
  // Refuses a token that only begins with digits, such as "12.5"; pos_ then stays at its first
  // digit.
  if (p < n && isRegular(b_[p])) return false;
  *v = value;
  pos_ = p;
  return true;
}

bool Parser::readName(QByteArray* out) {
  // at '/'
  ++pos_;
  const qint64 n = b_.size();
  out->clear();
  while (pos_ < n && isRegular(b_[pos_])) {
    const char c = b_[pos_];
    // "#20" becomes one space byte. A '#' without two hex digits after it is kept as a plain
    // character.
    if (c == '#' && pos_ + 2 < n && hexVal(b_[pos_ + 1]) >= 0 && hexVal(b_[pos_ + 2]) >= 0) {
      out->append(char(hexVal(b_[pos_ + 1]) * 16 + hexVal(b_[pos_ + 2])));
      pos_ += 3;
    } else {
      out->append(c);
      ++pos_;
    }
  }
  return true;
}

// Expects pos_ at '('. Balanced parentheses inside need no escape, because depth counts them:
// "(a(b)c)" gives a(b)c and ends at the last ')'. Input that ends before that gives false.
bool Parser::readString(Obj* out) {
  out->type = Obj::String;
  out->stringStart = pos_;
  ++pos_;
  const qint64 n = b_.size();
  int depth = 1;
  QByteArray s;
  while (pos_ < n) {
    char c = b_[pos_++];
    if (c == '\\') {
      if (pos_ >= n) return false;
      c = b_[pos_++];
      switch (c) {
        case 'n':
          s.append('\n');
          break;
        case 'r':
          s.append('\r');
          break;
        case 't':
          s.append('\t');
          break;
        case 'b':
          s.append('\b');
          break;
        case 'f':
          s.append('\f');
          break;
        case '\r':
          if (pos_ < n && b_[pos_] == '\n') ++pos_;
          break;
        case '\n':
          break;
        default:
          if (c >= '0' && c <= '7') {
            int v = c - '0';
            // At most three octal digits in all: "\101" is 65, 'A'. For "\777" the value 511 keeps
            // its low eight bits, 255.
            for (int k = 0; k < 2 && pos_ < n && b_[pos_] >= '0' && b_[pos_] <= '7'; ++k)
              v = v * 8 + (b_[pos_++] - '0');
            s.append(char(v & 0xff));
          } else {
            s.append(c);
          }
      }
    } else if (c == '(') {
      ++depth;
      s.append(c);
    } else if (c == ')') {
      if (--depth == 0) {
        out->bytes = s;
        out->stringEnd = pos_;
        return true;
      }
      s.append(c);
    } else {
      s.append(c);
    }
  }
  return false;
}

bool Parser::readHexString(Obj* out) {
  out->type = Obj::String;
  out->stringStart = pos_;
  ++pos_;
  const qint64 n = b_.size();
  QByteArray s;
  // Capped at 512 KiB, so that a short string early in a large file does not reserve half of what
  // remains of it.
  s.reserve(int(qMin<qint64>(n - pos_, 1 << 20) / 2));
  int hi = -1;
  while (pos_ < n) {
    const char c = b_[pos_++];
    if (c == '>') {
      // An odd last digit counts as if a 0 followed: "<414>" gives the bytes 0x41 and 0x40.
      if (hi >= 0) s.append(char(hi << 4));
      out->bytes = s;
      out->stringEnd = pos_;
      return true;
    }
    if (isSpace(c)) continue;
    const int v = hexVal(c);
    if (v < 0) return false;
    if (hi < 0) {
      hi = v;
    } else {
      s.append(char(hi * 16 + v));
      hi = -1;
    }
  }
  return false;
}

bool Parser::readObject(Obj* out, int depth) {
  *out = Obj();
  if (depth > kMaxDepth) return false;
  skipSpace();
  const qint64 n = b_.size();
  if (pos_ >= n) return false;
  const char c = b_[pos_];
  if (c == '/') {
    out->type = Obj::Name;
    return readName(&out->bytes);
  }
  if (c == '(') return readString(out);
  if (c == '<') {
    if (pos_ + 1 < n && b_[pos_ + 1] == '<') {
      pos_ += 2;
      out->type = Obj::Dict;
      for (;;) {
        skipSpace();
        if (pos_ + 1 < n && b_[pos_] == '>' && b_[pos_ + 1] == '>') {
          pos_ += 2;
          break;
        }
        if (pos_ >= n || b_[pos_] != '/') return false;
        QByteArray key;
        readName(&key);
        Obj value;
        if (!readObject(&value, depth + 1)) return false;
        if (qint64(out->entries.size()) >= kMaxItems) return false;
        // The first of repeated keys wins, as most readers do.
        bool seen = false;
        for (const auto& e : out->entries) seen = seen || e.first == key;
        // The value of a repeated key has still been parsed, which moves pos_ past it, and is
        // dropped here.
        if (!seen) out->entries.emplace_back(key, std::move(value));
      }
      return true;
    }
    return readHexString(out);
  }
  if (c == '[') {
    ++pos_;
    out->type = Obj::Array;
    for (;;) {
      skipSpace();
      if (pos_ < n && b_[pos_] == ']') {
        ++pos_;
        return true;
      }
      if (pos_ >= n) return false;
      Obj item;
      if (!readObject(&item, depth + 1)) return false;
      if (qint64(out->items.size()) >= kMaxItems) return false;
      out->items.push_back(std::move(item));
    }
  }
  // Numbers, references and keywords.
  const qint64 start = pos_;
  while (pos_ < n && isRegular(b_[pos_])) ++pos_;
  const QByteArray tok = b_.mid(start, pos_ - start);
  if (tok.isEmpty()) {
    ++pos_;  // a stray delimiter
    return false;
  }
  if (tok == "true" || tok == "false") {
    out->type = Obj::Bool;
    out->boolean = tok == "true";
    return true;
  }
  if (tok == "null") return true;
  bool isInt = true;
  for (int i = 0; i < tok.size(); ++i) {
    const char d = tok[i];
    if (!((d >= '0' && d <= '9') || (i == 0 && (d == '-' || d == '+')))) isInt = false;
  }
  if (isInt) {
    bool ok = false;
    const qint64 v = tok.toLongLong(&ok);
    // A lone sign or an integer beyond 64 bits ends here as a syntax fault; it does not fall
    // through to Real.
    if (!ok) return false;
    out->type = Obj::Int;
    out->integer = v;
    // "n g R"?
    if (v >= 0 && tok[0] != '-' && tok[0] != '+') {
      // Only the two tokens after the number can tell, so they are tried and given back on
      // failure. In "[1 2 3]" the 2 is first taken for a generation, no R follows, and pos_
      // returns to just after the 1, so the 2 becomes an item of its own.
      const qint64 save = pos_;
      qint64 g = 0;
      if (readInt(&g) && atKeyword("R")) {
        out->type = Obj::Ref;
        out->gen = int(qMin<qint64>(g, 65535));
        return true;
      }
      pos_ = save;
    }
    return true;
  }
  bool ok = false;
  const double d = tok.toDouble(&ok);
  if (ok) {
    out->type = Obj::Real;
    out->real = d;
    return true;
  }
  // Tolerated oddities such as "--5" or "4." are read as numbers where possible.
  QByteArray cleaned = tok;
  while (cleaned.startsWith("--")) cleaned.remove(0, 1);
  // "--5" loses one sign and becomes -5. The result is Real even for a whole number, so a test for
  // Int does not accept it.
  const double d2 = cleaned.toDouble(&ok);
  if (ok) {
    out->type = Obj::Real;
    out->real = d2;
    return true;
  }
  return false;
}

// The number and generation are written before the object is read, so they can be set even when
// the result is false. The position is not restored after a failure.
bool Parser::readIndirect(qint64* num, int* gen, Obj* out) {
  qint64 nr = 0, g = 0;
  if (!readInt(&nr) || !readInt(&g) || !atKeyword("obj")) return false;
  *num = nr;
  *gen = int(qMin<qint64>(g, 65535));
  if (!readObject(out)) return false;
  const qint64 save = pos_;
  if (out->type == Obj::Dict && atKeyword("stream")) {
    const qint64 n = b_.size();
    // The data starts after the line end that follows the keyword: CR LF, LF or a lone CR. A wrong
    // step here would shift streamStart and with it all the data read from there.
    if (pos_ < n && b_[pos_] == '\r') ++pos_;
    if (pos_ < n && b_[pos_] == '\n') ++pos_;
    out->type = Obj::Stream;
    out->streamStart = pos_;
    out->streamLength = -1;  // the document fills it from /Length
    return true;
  }
  pos_ = save;
  return true;
}

namespace {
QByteArray realText(double v) {
  // Whole values are written without a point; the 1e15 limit keeps the conversion to qint64 in
  // range. Others get four decimals in plain notation, as PDF numbers have no exponent: 12.5
  // passes through "12.5000" and ends as "12.5".
  if (std::abs(v - std::round(v)) < 1e-9 && std::abs(v) < 1e15)
    return QByteArray::number(qint64(std::round(v)));
  QByteArray s = QByteArray::number(v, 'f', 4);
  while (s.endsWith('0')) s.chop(1);
  if (s.endsWith('.')) s.chop(1);
  // -0.00001 is formatted as "-0.0000", which the trimming above leaves as "-0".
  if (s == "-0") s = "0";
  return s;
}

QByteArray nameText(const QByteArray& n) {
  QByteArray s = "/";
  for (char c : n) {
    const unsigned char u = static_cast<unsigned char>(c);
    // The reverse of the '#' rule in readName: "A B" is written /A#20B. '#' itself has to be
    // escaped too, or a name holding the characters "#20" would be read back with a space.
    if (u < 0x21 || u > 0x7e || c == '#' || isDelim(c)) {
      s += '#';
      s += QByteArray::number(u, 16).rightJustified(2, '0');
    } else {
      s += c;
    }
  }
  return s;
}

QByteArray literal(const QByteArray& b) {
  QByteArray s = "(";
  for (char c : b) {
    if (c == '(' || c == ')' || c == '\\') s += '\\';
    // PDF readers take a raw CR inside a literal string as a line feed, which would alter binary
    // strings; the escape keeps the byte.
    if (c == '\r') {
      s += "\\r";
      continue;
    }
    s += c;
  }
  s += ')';
  return s;
}

void write(const Obj& o, QByteArray* s) {
  switch (o.type) {
    case Obj::Null:
      *s += "null";
      break;
    case Obj::Bool:
      *s += o.boolean ? "true" : "false";
      break;
    case Obj::Int:
      *s += QByteArray::number(o.integer);
      break;
    case Obj::Real:
      *s += realText(o.real);
      break;
    case Obj::Name:
      *s += nameText(o.bytes);
      break;
    case Obj::String:
      *s += literal(o.bytes);
      break;
    case Obj::Ref:
      *s += QByteArray::number(o.integer) + ' ' + QByteArray::number(o.gen) + " R";
      break;
    case Obj::Array:
      *s += '[';
      for (size_t i = 0; i < o.items.size(); ++i) {
        if (i) *s += ' ';
        write(o.items[i], s);
      }
      *s += ']';
      break;
    case Obj::Dict:
    // For a Stream only the dictionary is written; its data and the keywords around it are not
    // part of the output.
    case Obj::Stream:
      *s += "<<";
      for (const auto& e : o.entries) {
        *s += nameText(e.first);
        *s += ' ';
        write(e.second, s);
      }
      *s += ">>";
      break;
  }
}
}  // namespace

QByteArray literalString(const QByteArray& bytes) {
  return literal(bytes);
}

QByteArray serialize(const Obj& o) {
  QByteArray s;
  write(o, &s);
  return s;
}

QByteArray textString(const QString& s) {
  bool ascii = true;
  for (QChar c : s) ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
  if (ascii) return literal(s.toLatin1());
  QByteArray hex = "<FEFF";
  // One group of four digits per UTF-16 unit: "é" gives <FEFF00E9>, and a character outside the
  // basic plane gives its two surrogates. A tab or line break also leads to this form, since it is
  // below 0x20.
  for (QChar c : s) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
  hex += '>';
  return hex;
}

QString decodeText(const QByteArray& s) {
  if (s.size() >= 2 && uchar(s[0]) == 0xfe && uchar(s[1]) == 0xff) {
    QString out;
    for (int i = 2; i + 1 < s.size(); i += 2)
      out += QChar(ushort((uchar(s[i]) << 8) | uchar(s[i + 1])));
    return out;
  }
  if (s.size() >= 3 && uchar(s[0]) == 0xef && uchar(s[1]) == 0xbb && uchar(s[2]) == 0xbf)
    return QString::fromUtf8(s.mid(3));
  return QString::fromLatin1(s);
}

}  // namespace interno
}  // namespace PdfSign
