#include "gis/DxfPairIndex.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "gis/DxfImport.h"

namespace DxfImport {

namespace {

// Strict UTF-8 as Qt's decoder sees it: no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool validUtf8(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    // Fast path over ASCII runs.
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra;
    unsigned cp;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + std::size_t(extra) >= n) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned cc = p[i + std::size_t(k)];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
    if (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
    i += std::size_t(extra) + 1;
  }
  return true;
}

// Whether a number text out of a double's range is too small rather than too large (its
// exponent negative): "1e-999" is 0, "1e999" is not finite.
bool tiny(const char* b, const char* e) {
  bool whole = false;  // a digit other than 0 before the point
  bool point = false;
  for (const char* p = b; p < e; ++p) {
    if (*p == 'e' || *p == 'E') return p + 1 < e && p[1] == '-';
    if (*p == '.') point = true;
    if (!point && *p >= '1' && *p <= '9') whole = true;
  }
  return !whole;
}

bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

void trim(const char*& b, const char*& e) {
  while (b < e && isSpace(*b)) ++b;
  while (e > b && isSpace(e[-1])) --e;
}

// "0", "10", "-1": the texts the readers compare codes with; anything else is no code.
std::int16_t parseCode(const char* b, const char* e) {
  trim(b, e);
  if (b == e) return PairIndex::kNoCode;
  bool neg = false;
  if (*b == '-') {
    neg = true;
    ++b;
  }
  if (b == e || e - b > 5) return PairIndex::kNoCode;
  if (*b == '0' && (e - b > 1 || neg)) return PairIndex::kNoCode;
  std::int32_t v = 0;
  for (const char* p = b; p < e; ++p) {
    if (*p < '0' || *p > '9') return PairIndex::kNoCode;
    v = v * 10 + (*p - '0');
  }
  if (v > INT16_MAX) return PairIndex::kNoCode;
  return std::int16_t(neg ? -v : v);
}

}  // namespace

bool PairIndex::isUtf8(const QByteArray& bytes) {
  return validUtf8(reinterpret_cast<const unsigned char*>(bytes.constData()),
                   std::size_t(bytes.size()));
}

bool PairIndex::build(const QByteArray& bytes) {
  map_.unmap();
  file_.close();
  mapped_ = false;
  bytes_ = bytes;
  d_ = bytes_.constData();
  n_ = std::size_t(bytes_.size());
  return index();
}

bool PairIndex::buildFromFile(const QString& path, QString* error) {
  bytes_.clear();
  map_.unmap();
  file_.close();
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Não foi possível abrir o arquivo: ") + path;
    return false;
  }
  if (map_.map(file_)) {
    mapped_ = true;
    d_ = map_.data();
    n_ = std::size_t(map_.size());
    return index();
  }
  mapped_ = false;
  bytes_ = file_.readAll();
  file_.close();
  d_ = bytes_.constData();
  n_ = std::size_t(bytes_.size());
  return index();
}

bool PairIndex::index() {
  chunks_.clear();
  live_.clear();
  starts_.clear();
  size_ = 0;
  names_.clear();
  if (quint64(n_) >= 0xFFFFFFFFull) return false;
  const auto* u = reinterpret_cast<const unsigned char*>(d_);
  const std::size_t n = n_;

  // One pass in pieces that end at a line feed (never inside a UTF-8 sequence): each piece
  // is checked for UTF-8 and its lines counted, every two lines a pair (an odd last line, or
  // the empty piece after a final LF, is dropped); the pieces of a mapped file are given back
  // behind the pass.
  constexpr std::size_t kPiece = std::size_t(8) << 20;
  bool utf8 = true;
  std::size_t lines = 0;
  std::vector<std::uint32_t> lineStarts;  // of every line that starts a chunk
  std::size_t at = 0;
  while (at < n) {
    std::size_t end = std::min(n, at + kPiece);
    if (end < n) {
      const void* lf = std::memchr(d_ + end, '\n', n - end);
      end = lf ? std::size_t(static_cast<const char*>(lf) - d_) + 1 : n;
    }
    if (utf8) utf8 = validUtf8(u + at, end - at);
    std::size_t p = at;
    while (p < end) {
      if ((lines & (2 * kChunk - 1)) == 0) lineStarts.push_back(std::uint32_t(p));
      const void* lf = std::memchr(d_ + p, '\n', end - p);
      if (!lf) {
        ++lines;  // the last line, without a line end
        p = end;
        break;
      }
      ++lines;
      p = std::size_t(static_cast<const char*>(lf) - d_) + 1;
    }
    releaseBytes(at, end);
    at = end;
  }
  latin1_ = !utf8;
  std::size_t start = 0;
  if (!latin1_ && n >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) start = 3;
  start_ = std::uint32_t(start);
  if (start > 0) {
    // The first line starts after the mark; a file of the mark alone has no line.
    if (n == start)
      lines = 0;
    else
      lineStarts[0] = std::uint32_t(start);
  }
  size_ = lines / 2;
  const std::size_t chunks = (size_ + kChunk - 1) / kChunk;
  lineStarts.resize(chunks);
  starts_ = std::move(lineStarts);
  chunks_.resize(chunks);
  return true;
}

void PairIndex::make(std::size_t c) const {
  if (live_.size() >= kLiveChunks) {
    drop(live_.front());
    live_.erase(live_.begin());
  }
  std::unique_ptr<Entry[]> entries(new Entry[kChunk]);
  const std::size_t count = std::min(kChunk, size_ - c * kChunk);
  std::size_t p = starts_[c];
  for (std::size_t k = 0; k < count; ++k) {
    // Both lines are there, as the pair count leaves out an odd last line, unless a mapped
    // file changed since it was counted: then what is missing reads as empty at the end.
    if (p > n_) p = n_;
    const void* lf = std::memchr(d_ + p, '\n', n_ - p);
    std::size_t codeE = lf ? std::size_t(static_cast<const char*>(lf) - d_) : n_;
    const std::size_t codeB = p;
    p = codeE + 1;
    if (codeE > codeB && d_[codeE - 1] == '\r') --codeE;
    const std::size_t b = std::min(p, n_);
    lf = b < n_ ? std::memchr(d_ + b, '\n', n_ - b) : nullptr;
    std::size_t e = lf ? std::size_t(static_cast<const char*>(lf) - d_) : n_;
    p = e + 1;
    if (e > b && d_[e - 1] == '\r') --e;
    const std::size_t len = e - b;
    entries[k] = Entry{parseCode(d_ + codeB, d_ + codeE),
                       len < kLongValue ? std::uint16_t(len) : kLongValue, std::uint32_t(b)};
  }
  chunks_[c] = std::move(entries);
  live_.push_back(c);
}

void PairIndex::drop(std::size_t c) const {
  chunks_[c].reset();
  releaseBytes(starts_[c], c + 1 < starts_.size() ? starts_[c + 1] : n_);
}

void PairIndex::releaseBytes(std::size_t b, std::size_t e) const {
#ifdef Q_OS_UNIX
  if (!mapped_ || e <= b) return;
  // Whole pages only of what lies inside [b, e): a page shared with the next part stays.
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  const auto base = reinterpret_cast<std::uintptr_t>(d_);
  const std::uintptr_t from = (base + b + page - 1) / page * page;
  const std::uintptr_t to = (base + e) / page * page;
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
  Q_UNUSED(b);
  Q_UNUSED(e);
#endif
}

std::uint32_t PairIndex::length(std::size_t i) const {
  const Entry& e = at(i);
  if (e.len != kLongValue) return e.len;
  const char* p = d_ + e.off;
  const char* end = d_ + n_;
  const void* lf = std::memchr(p, '\n', std::size_t(end - p));
  const char* stop = lf ? static_cast<const char*>(lf) : end;
  if (stop > p && stop[-1] == '\r') --stop;
  return std::uint32_t(stop - p);
}

void PairIndex::releaseBefore(std::size_t i) {
  const std::size_t whole = std::min(i, size_) >> kChunkBits;
  for (auto it = live_.begin(); it != live_.end();) {
    if (*it < whole) {
      drop(*it);
      it = live_.erase(it);
    } else {
      ++it;
    }
  }
}

void PairIndex::releaseAll() {
  for (const std::size_t c : live_) drop(c);
  live_.clear();
}

bool PairIndex::valueIs(std::size_t i, const char* text) const {
  const std::size_t n = length(i);
  const std::size_t len = std::strlen(text);
  if (n == len && std::memcmp(data(i), text, len) == 0) return true;
  // A value spelled with escapes can still decode to the text.
  if (std::memchr(data(i), '\\', n) == nullptr) return false;
  return this->text(i) == QLatin1String(text);
}

QString PairIndex::decode(const char* p, std::uint32_t n) const {
  const QString s =
      latin1_ ? QString::fromLatin1(p, qsizetype(n)) : QString::fromUtf8(p, qsizetype(n));
  if (std::memchr(p, '\\', n) == nullptr) return s;
  return decodeDxfUnicodeEscapes(s);
}

QString PairIndex::text(std::size_t i) const {
  return decode(data(i), length(i));
}

QString PairIndex::name(std::size_t i) const {
  const char* b = data(i);
  const char* e = b + length(i);
  trim(b, e);
  const QByteArray key = QByteArray::fromRawData(b, qsizetype(e - b));
  auto it = names_.constFind(key);
  if (it != names_.constEnd()) return it.value();
  QString s = text(i).trimmed();
  if (names_.size() < 100000) names_.insert(QByteArray(b, qsizetype(e - b)), s);
  return s;
}

// The number text of value i: escapes decoded (into `keep`), white space and a plus sign
// removed.
void PairIndex::numberText(std::size_t i, QByteArray* keep, const char** b, const char** e) const {
  *b = data(i);
  *e = *b + length(i);
  if (std::memchr(*b, '\\', std::size_t(*e - *b))) {
    *keep = text(i).toUtf8();
    *b = keep->constData();
    *e = *b + keep->size();
  }
  trim(*b, *e);
  if (*b < *e && **b == '+') ++*b;
}

double PairIndex::real(std::size_t i) const {
  QByteArray keep;
  const char *b, *e;
  numberText(i, &keep, &b, &e);
  if (b == e) return 0;
  double v = 0;
  const auto r = std::from_chars(b, e, v, std::chars_format::general);
  // "nan", "inf", "infinity" (any case, signed) and numbers beyond a double: not finite,
  // never a 0 that would be drawn.
  if ((r.ec == std::errc() && r.ptr == e && !std::isfinite(v)) ||
      (r.ec == std::errc::result_out_of_range && r.ptr == e && !tiny(b, e))) {
    nonFinite_ = true;
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (r.ec != std::errc() || r.ptr != e) return 0;
  return v;
}

int PairIndex::integer(std::size_t i) const {
  QByteArray keep;
  const char *b, *e;
  numberText(i, &keep, &b, &e);
  if (b == e || *b == '+') return 0;
  long long v = 0;
  const auto r = std::from_chars(b, e, v, 10);
  if (r.ec != std::errc() || r.ptr != e || v < INT32_MIN || v > INT32_MAX) return 0;
  return int(v);
}

QString PairIndex::codeText(std::size_t i) const {
  // The code line ends at the line feed just before the value line.
  const char* d = d_;
  std::size_t e = at(i).off;  // one past the LF
  std::size_t b = e > 0 ? e - 1 : 0;
  std::size_t lineEnd = b;  // at the LF
  while (b > start_ && d[b - 1] != '\n') --b;
  if (lineEnd > b && d[lineEnd - 1] == '\r') --lineEnd;
  const char* p = d + b;
  const qsizetype len = qsizetype(lineEnd - b);
  return (latin1_ ? QString::fromLatin1(p, len) : QString::fromUtf8(p, len)).trimmed();
}

}  // namespace DxfImport
