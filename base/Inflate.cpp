/*
 * Turns a raw DEFLATE stream into bytes, held in one buffer or passed on in chunks. `decode` picks
 * the destination and starts a Decoder, whose `run` loop reads each block header and hands the
 * block to `stored` or `huffman`, with `dynamicTrees` first building the codes when the block
 * carries its own. Input passes through `refill`, `bits` and `decodeSym`; output gathers in `buf_`
 * up to `len_`, and `checkpoint` keeps room, limit and flushing in order. Past its end the input
 * reads as zeros, so decoded values count only once `overrun` has been ruled out.
 */
#include "base/Inflate.h"

#include <cstdint>
#include <cstring>
#include <utility>

// Table-driven decoding that reproduces the canonical bit-by-bit walk exactly: each table
// is filled by running that walk over every bit pattern of the table's width, and codes
// longer than the table fall back to the walk itself. Incomplete and over-subscribed code
// sets therefore decode (or fail) exactly as the walk would.

namespace Inflate {
namespace {

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtraBits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtraBits[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The header sends its 3-bit lengths in this order; positions it leaves out keep length 0.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

constexpr qint64 kWindow = 32768;
// A flush keeps kWindow bytes back, so passing this mark means at least 4,194,304 bytes go to the
// sink at once.
constexpr qint64 kFlushAbove = 4227071;  // 4 MiB + 32 KiB - 1
constexpr qint64 kSlack = 300;           // room for one match plus the 8-byte copy overrun

// Largest number of code lengths one dynamic header can produce: HLIT+HDIST (320) plus
// the surplus of a final repeat (at most 137).
constexpr int kMaxLengths = 320 + 138;

// Table entry: bits 0-4 code length (0: longer than the table, walk it), bits 5-6 kind,
// bits 8-11 extra bits, bits 16-31 value (literal byte, length base, distance base or
// plain symbol).
enum Kind : uint32_t { kLiteral = 0, kLength = 1, kEnd = 2, kInvalid = 3 };
enum TreeKind { kLitLenTree, kDistTree, kPlainTree };

// One code in two forms: `count` and `symbol` serve the walk, `table` answers codes of up to
// `tableBits` bits in one lookup. The table has 2048 entries, so `tableBits` must not exceed 11.
struct HuffmanTree {
  uint16_t count[16];
  uint16_t symbol[kMaxLengths];
  int symbols = 0;
  int tableBits = 0;
  TreeKind kind = kPlainTree;
  uint32_t table[1 << 11];

  // Packs all that the decoding loop needs into one word. In a literal/length tree symbol 266
  // gives base 13 with 1 extra bit, so lengths 13 and 14. `len` is at least 1, hence a valid entry
  // is never 0 and 0 can mean "not found".
  uint32_t entryFor(int sym, int len) const {
    uint32_t e = uint32_t(len);
    switch (kind) {
      case kLitLenTree:
        if (sym < 256) return e | (kLiteral << 5) | (uint32_t(sym) << 16);
        if (sym == 256) return e | (kEnd << 5);
        if (sym > 285) return e | (kInvalid << 5);
        return e | (kLength << 5) | (uint32_t(kLengthExtraBits[sym - 257]) << 8) |
               (uint32_t(kLengthBase[sym - 257]) << 16);
      case kDistTree:
        if (sym > 29) return e | (kInvalid << 5);
        return e | (uint32_t(kDistanceExtraBits[sym]) << 8) | (uint32_t(kDistanceBase[sym]) << 16);
      case kPlainTree:
        break;
    }
    return e | (uint32_t(sym) << 16);
  }

  // Extends the code by one bit per level. `code` grows with its first bit on top, as canonical
  // codes compare, while `pattern` puts the first bit lowest, as the bit buffer delivers it; the
  // table is indexed by the latter.
  void fill(int len, int code, int first, int index, uint32_t pattern) {
    const int n = count[len];
    for (int bit = 0; bit < 2; ++bit) {
      const int c = code | bit;
      const uint32_t p = pattern | (uint32_t(bit) << (len - 1));
      // `c - first` cannot be negative: a deeper level is reached only when the difference was at
      // least `n`, and both sides then double. Over-subscribed sets therefore stay within
      // `symbol`.
      if (c - first < n) {
        const uint32_t e = entryFor(symbol[index + c - first], len);
        // The bits above a short code belong to what follows, so each of their values gets the
        // same entry: a 5-bit code in a 9-bit table fills 16 slots.
        for (uint32_t i = p; i < (1u << tableBits); i += (1u << len)) table[i] = e;
      } else if (len < tableBits) {
        fill(len + 1, c << 1, (first + n) << 1, index + n, p);
      } else {
        table[p] = 0;
      }
    }
  }

  // `lengths` holds one code length per symbol, 0 for unused and at most 15. Everything from an
  // earlier block is replaced, so a tree can be built again for each dynamic block.
  void build(const uint8_t* lengths, int n, int bits, TreeKind k) {
    kind = k;
    tableBits = bits;
    symbols = n;
    std::memset(count, 0, sizeof count);
    for (int i = 0; i < n; ++i) ++count[lengths[i]];
    count[0] = 0;
    int offs[16];
    offs[1] = 0;
    // Symbols are sorted by code length, then by number. Lengths {2, 1, 3, 3} give offsets 0, 1
    // and 2 for lengths 1, 2 and 3, and `symbol` becomes {1, 0, 2, 3}.
    for (int len = 1; len < 15; ++len) offs[len + 1] = offs[len] + count[len];
    for (int i = 0; i < n; ++i)
      if (lengths[i]) symbol[offs[lengths[i]]++] = uint16_t(i);
    fill(1, 0, 0, 0, 0);
  }

  // The canonical walk over the next 15 bits (LSB first). Returns 0 when no code matches.
  uint32_t walk(uint64_t bits) const {
    // `first` is the first code of the current length and `index` its place in `symbol`. With
    // lengths {2, 1, 3, 3} and bits 1, 0: code 1 misses at length 1, then `first` is 2 and `index`
    // 1, code 2 matches, and symbol[1] is symbol 0.
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= 15; ++len) {
      code |= int(bits & 1);
      bits >>= 1;
      const int n = count[len];
      if (code - first < n) return entryFor(symbol[index + code - first], len);
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    return 0;
  }
};

struct FixedTrees {
  HuffmanTree lit, dist;
  FixedTrees() {
    // All 288 and 32 symbols take part although 286, 287, 30 and 31 are not usable: they hold
    // their places in the code, and `entryFor` marks them kInvalid.
    uint8_t l[288];
    for (int i = 0; i < 144; ++i) l[i] = 8;
    for (int i = 144; i < 256; ++i) l[i] = 9;
    for (int i = 256; i < 280; ++i) l[i] = 7;
    for (int i = 280; i < 288; ++i) l[i] = 8;
    lit.build(l, 288, 11, kLitLenTree);
    uint8_t d[32];
    for (int i = 0; i < 32; ++i) d[i] = 5;
    dist.build(d, 32, 9, kDistTree);
  }
};

const FixedTrees& fixedTrees() {
  static const FixedTrees trees;  // thread-safe one-time initialisation
  return trees;
}

class Decoder {
 public:
  Decoder(const uint8_t* in, qint64 size, const Options& opt, QByteArray* out, const Sink* sink)
      : in_(in), size_(size), opt_(opt), mem_(out), sink_(sink) {}

  Status run();
  void finishMemory() {
    if (!mem_) return;
    buf_.truncate(qsizetype(len_));
    if (buf_.capacity() - buf_.size() > buf_.size() / 4 + 65536) buf_.squeeze();
    *mem_ = std::move(buf_);
  }

 private:
  // --- bits: a 64-bit buffer, zero-padded past the end; overrun is checked explicitly
  void refill() {
    // Loads eight bytes at once but counts only the whole ones that fit. With `cnt_` 10, `pos_`
    // moves 6 bytes and `cnt_` becomes 58. Bits of the next byte may already lie above `cnt_`; the
    // next refill ORs the same values over them.
    if (pos_ + 8 <= size_) {
      uint64_t v;
      std::memcpy(&v, in_ + pos_, 8);
      bitbuf_ |= v << cnt_;
      pos_ += (63 - cnt_) >> 3;
      cnt_ |= 56;
    } else {
      while (cnt_ <= 56) {
        const uint64_t b = pos_ < size_ ? in_[pos_] : 0;
        bitbuf_ |= b << cnt_;
        ++pos_;
        cnt_ += 8;
      }
    }
  }
  uint32_t bits(int n) {
    const uint32_t v = uint32_t(bitbuf_ & ((uint64_t(1) << n) - 1));
    bitbuf_ >>= n;
    cnt_ -= n;
    return v;
  }
  // True when more bits were consumed than the input holds.
  bool overrun() const { return pos_ > size_ && (pos_ - size_) * 8 > cnt_; }
  // Consumes the code only on success. The walk sees the same unconsumed bits, so a failed lookup
  // costs nothing but time.
  bool decodeSym(const HuffmanTree& t, uint32_t& e) {
    e = t.table[bitbuf_ & ((1u << t.tableBits) - 1)];
    if (!(e & 31)) {
      e = t.walk(bitbuf_);
      if (!e) return false;
    }
    const int l = int(e & 31);
    bitbuf_ >>= l;
    cnt_ -= l;
    return true;
  }

  // --- output
  bool grow(qint64 need) {
    qint64 cap = qint64(buf_.size());
    qint64 want = qMax(need, cap * 2);
    // Memory output never needs more than the maximum plus one symbol; a sink's buffer never
    // more than the flush threshold plus one stored block.
    if (!sink_)
      want = qMin(want, qMax(need, opt_.maxOutput + kSlack));
    else
      want = qMin(want, qMax(need, kFlushAbove + 65535 + kSlack + 1));
    want = qMax(want, qint64(65536));
    if (want > qint64(0x7fffffffffffLL)) return false;
    // Exactly `want`: a plain resize rounds the block up to a power of two, twice the address
    // space of a large member.
    buf_.reserve(qsizetype(want));
    buf_.resize(qsizetype(want));
    // Resizing can move the block, so `base_` must be taken again; pointers into the old buffer
    // are dead after a successful `grow`.
    base_ = reinterpret_cast<uint8_t*>(buf_.data());
    return true;
  }
  // Flush, limit and room checks; recomputes the watermark of the hot loop.
  Status checkpoint() {
    // The last kWindow bytes move to the front, because later copies may reach back that far.
    // Flushing comes before the limit test, so a sink may already hold data when OutputLimit is
    // returned.
    if (sink_ && len_ > kFlushAbove) {
      const qint64 n = len_ - kWindow;
      handed_ += n;
      if (!(*sink_)(reinterpret_cast<const char*>(base_), n)) return Status::SinkStopped;
      std::memmove(base_, base_ + n, size_t(kWindow));
      len_ = kWindow;
    }
    if (handed_ + len_ > opt_.maxOutput) return Status::OutputLimit;
    if (qint64(buf_.size()) - len_ < kSlack && !grow(len_ + kSlack)) return Status::OutputLimit;
    // While `len_` is at or below this mark, one more symbol fits and neither limit nor flush is
    // due, so the hot loop needs a single comparison.
    watermark_ = qMin(qint64(buf_.size()) - kSlack, opt_.maxOutput - handed_);
    if (sink_) watermark_ = qMin(watermark_, kFlushAbove);
    return Status::Ok;
  }

  Status stored();
  Status dynamicTrees();
  Status huffman(const HuffmanTree& lit, const HuffmanTree& dist);

  const uint8_t* in_;
  qint64 size_;
  const Options& opt_;
  QByteArray* mem_;
  const Sink* sink_;

  // Next byte to load, not to decode: it runs ahead of the bits used and may pass `size_` once
  // padding is fed in.
  qint64 pos_ = 0;
  uint64_t bitbuf_ = 0;
  int cnt_ = 0;

  // Its size is the room available; only the first `len_` bytes are output, and `finishMemory`
  // cuts off the rest.
  QByteArray buf_;
  uint8_t* base_ = nullptr;
  qint64 len_ = 0;
  // Bytes already given to the sink; the total output is `handed_ + len_`.
  qint64 handed_ = 0;
  qint64 watermark_ = 0;

  HuffmanTree lit_, dist_, lens_;
};

Status Decoder::run() {
  if (mem_) {
    const qint64 hint = qBound(qint64(0), opt_.sizeHint, qMax(qint64(0), opt_.maxOutput));
    if (hint > 0) grow(hint + kSlack);
  }
  // Needed before any block: it allocates the first buffer and sets `base_` and the watermark.
  if (Status s = checkpoint(); s != Status::Ok) return s;
  for (;;) {
    refill();
    const uint32_t final = bits(1);
    const uint32_t type = bits(2);
    if (overrun()) return Status::InputEnded;
    Status s;
    if (type == 0) {
      s = stored();
    } else if (type == 1) {
      s = huffman(fixedTrees().lit, fixedTrees().dist);
    } else if (type == 2) {
      s = dynamicTrees();
      if (s == Status::Ok) s = huffman(lit_, dist_);
    } else {
      return Status::BadBlockType;
    }
    if (s != Status::Ok) return s;
    if (final) break;
  }
  // Reached only after the final block. On a fault the bytes still buffered are not handed to the
  // sink.
  if (sink_ && len_ > 0) {
    handed_ += len_;
    const bool ok = (*sink_)(reinterpret_cast<const char*>(base_), len_);
    len_ = 0;
    if (!ok) return Status::SinkStopped;
  }
  return Status::Ok;
}

Status Decoder::stored() {
  // Back to the byte boundary, giving back whole bytes still in the bit buffer.
  bits(cnt_ & 7);
  // For a stored block at the start of a long input, 7 bytes are loaded; the header and the
  // skipped bits use one, 48 bits remain, and `pos_` goes back 6 to byte 1, where the length
  // begins.
  pos_ -= cnt_ >> 3;
  bitbuf_ = 0;
  cnt_ = 0;
  if (pos_ > size_ || size_ - pos_ < 4) return Status::InputEnded;
  const qint64 n = qint64(in_[pos_]) | (qint64(in_[pos_ + 1]) << 8);  // NLEN is not checked
  pos_ += 4;
  if (size_ - pos_ < n) return Status::InputEnded;
  // Room is made for the whole block plus kSlack, since the copy below makes no checks of its own.
  if (qint64(buf_.size()) - len_ < n + kSlack && !grow(len_ + n + kSlack))
    return Status::OutputLimit;
  if (n) std::memcpy(base_ + len_, in_ + pos_, size_t(n));
  len_ += n;
  pos_ += n;
  return checkpoint();
}

Status Decoder::dynamicTrees() {
  refill();
  const int hlit = int(bits(5)) + 257;
  const int hdist = int(bits(5)) + 1;
  const int hclen = int(bits(4)) + 4;
  uint8_t cl[19] = {};
  for (int i = 0; i < hclen; ++i) {
    if (cnt_ < 3) refill();
    cl[kCodeLengthOrder[i]] = uint8_t(bits(3));
  }
  if (overrun()) return Status::InputEnded;
  // These lengths have 3 bits, so no code is longer than 7 and the 7-bit table covers them all.
  lens_.build(cl, 19, 7, kPlainTree);

  uint8_t lengths[kMaxLengths];
  const int total = hlit + hdist;
  int n = 0;
  // Literal and distance lengths form one sequence, so a repeat may run from the first set into
  // the second.
  while (n < total) {
    refill();
    uint32_t e;
    if (!decodeSym(lens_, e)) return overrun() ? Status::InputEnded : Status::BadCode;
    const int sym = int(e >> 16);
    if (sym < 16) {
      if (overrun()) return Status::InputEnded;
      lengths[n++] = uint8_t(sym);
      continue;
    }
    int rep;
    uint8_t val = 0;
    if (sym == 16) {
      // Padding zeros can decode to a plausible symbol, so running out of input is reported ahead
      // of the fault it seems to cause.
      if (n == 0) return overrun() ? Status::InputEnded : Status::BadRepeat;
      val = lengths[n - 1];
      rep = 3 + int(bits(2));
    } else if (sym == 17) {
      rep = 3 + int(bits(3));
    } else {
      rep = 11 + int(bits(7));
    }
    if (overrun()) return Status::InputEnded;
    if (n + rep > total && opt_.strictRepeats) return Status::RepeatOverrun;
    // The largest case without strictRepeats starts at 319 and adds 138, ending at 457, within
    // kMaxLengths.
    std::memset(lengths + n, val, size_t(rep));
    n += rep;
  }
  lit_.build(lengths, hlit, 11, kLitLenTree);
  dist_.build(lengths + hlit, n - hlit, 9, kDistTree);
  return Status::Ok;
}

Status Decoder::huffman(const HuffmanTree& lit, const HuffmanTree& dist) {
  for (;;) {
    // The end-of-block symbol passes this test too, so an overshoot by the last copy of a block is
    // still caught.
    if (len_ > watermark_) {
      if (Status s = checkpoint(); s != Status::Ok) return s;
    }
    // One refill serves a whole length and distance pair: at most 15 + 5 + 15 + 13 = 48 bits, and
    // at least 56 are present.
    refill();
    uint32_t e;
    if (!decodeSym(lit, e)) return overrun() ? Status::InputEnded : Status::BadCode;
    const uint32_t kind = (e >> 5) & 3;
    if (kind == kLiteral) {
      if (pos_ > size_ && overrun()) return Status::InputEnded;
      base_[len_++] = uint8_t(e >> 16);
      continue;
    }
    if (kind == kEnd) return overrun() ? Status::InputEnded : Status::Ok;
    if (kind == kInvalid) return overrun() ? Status::InputEnded : Status::BadSymbol;
    const int length = int(e >> 16) + int(bits(int((e >> 8) & 15)));
    uint32_t d;
    if (!decodeSym(dist, d)) return overrun() ? Status::InputEnded : Status::BadCode;
    if (((d >> 5) & 3) == kInvalid) return overrun() ? Status::InputEnded : Status::BadSymbol;
    const qint64 distance = qint64(d >> 16) + qint64(bits(int((d >> 8) & 15)));
    if (pos_ > size_ && overrun()) return Status::InputEnded;
    if (distance > len_) return Status::BadDistance;  // after a flush len_ >= the window
    uint8_t* o = base_ + len_;
    const uint8_t* src = o - distance;
    // Source and target of each 8-byte step cannot overlap at this distance. The last step may
    // write up to 7 bytes too many, which land in the slack and are overwritten or cut off later.
    if (distance >= 8) {
      uint8_t* end = o + length;
      do {
        std::memcpy(o, src, 8);
        o += 8;
        src += 8;
      } while (o < end);
    } else if (distance == 1) {
      std::memset(o, *src, size_t(length));
    } else {
      // Distances 2 to 7 overlap and must go byte by byte, so that new bytes are read again:
      // distance 3 and length 7 after "abc" give "abcabca".
      for (int i = 0; i < length; ++i) o[i] = src[i];
    }
    len_ += length;
  }
}

}  // namespace

Status decode(const char* data, qint64 size, const Options& options, QByteArray* out,
              const Sink* sink) {
  // An empty function counts as no sink, since calling it would throw.
  if (sink && !*sink) sink = nullptr;
  QByteArray scratch;
  if (!sink && !out) out = &scratch;
  if (sink) out = nullptr;
  if (size > qint64(0x7fffffff)) {
    if (out) out->clear();
    return Status::InputTooLarge;
  }
  // Null data or a negative size is treated as empty input and ends in InputEnded.
  if (size < 0 || !data) size = 0;
  Decoder d(reinterpret_cast<const uint8_t*>(data ? data : ""), size, options, out, sink);
  const Status s = d.run();
  // Runs whatever the status, which is how partial output reaches `out`.
  d.finishMemory();
  return s;
}

QByteArray rawDeflate(const QByteArray& compressed, int sizeHint, int maxOutput) {
  Options opt;
  opt.maxOutput = qMax(0, maxOutput);
  opt.sizeHint = qMax(0, qMin(sizeHint, maxOutput));
  QByteArray out;
  // Partial output is dropped here, unlike in `decode`.
  if (decode(compressed.constData(), compressed.size(), opt, &out, nullptr) != Status::Ok)
    return QByteArray();
  return out;
}

// After a false result the sink may already have received chunks; they are not taken back.
bool rawDeflateToSink(const QByteArray& compressed,
                      const std::function<bool(const char*, qint64)>& sink, qint64 maxTotalOutput) {
  if (!sink) return false;
  Options opt;
  opt.maxOutput = qMax(qint64(0), maxTotalOutput);
  return decode(compressed.constData(), compressed.size(), opt, nullptr, &sink) == Status::Ok;
}

}  // namespace Inflate
