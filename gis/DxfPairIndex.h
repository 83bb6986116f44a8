#pragma once
// The group pairs of a DXF file as a compact index over its bytes: one code number and one
// value slice per pair, so a large file does not become millions of small strings. Strings
// are made only for the values a reader keeps. The index is made in chunks as the readers
// reach them, and only a few chunks are kept: a reader walking on through a large file holds
// the part it is at, not the whole index (nor, for a mapped file, all of its pages).
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include "base/MappedFile.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DxfImport {

class PairIndex {
 public:
  // A code line that is not a plain decimal number ("010", "+10", "x") matches no code.
  static constexpr int kNoCode = INT16_MIN;

  // Splits the bytes as the file reader does: UTF-8 (byte-order mark dropped) or, when that
  // does not decode, Latin-1; lines at LF, one CR removed, an odd last line ignored.
  // False for more than 4 GiB (the slices are 32-bit).
  bool build(const QByteArray& bytes);
  // The same over the file mapped into memory (read whole where it cannot be mapped); false
  // with `error` filled when it cannot be opened.
  bool buildFromFile(const QString& path, QString* error);
  // Whether the bytes decode as strict UTF-8, as the reader decides its encoding.
  static bool isUtf8(const QByteArray& bytes);

  std::size_t size() const { return size_; }
  int code(std::size_t i) const { return at(i).code; }
  // Whether value i is exactly `text` (ASCII, case-sensitive, untrimmed).
  bool valueIs(std::size_t i, const char* text) const;
  bool is(std::size_t i, int code, const char* text) const {
    return at(i).code == code && valueIs(i, text);
  }
  // Frees the index of the pairs before i (made again should they be read after all): a
  // reader that walks on only forward keeps the index of what is still ahead, while its
  // records grow.
  void releaseBefore(std::size_t i);
  // Frees the whole index and gives a mapped file's pages back (made again as read): after a
  // pass over a section, before the walk that keeps its records.
  void releaseAll();
  // The value untrimmed, escapes decoded.
  QString text(std::size_t i) const;
  // The value trimmed (names). Repeated names share one string.
  QString name(std::size_t i) const;
  // C-locale real; unparsable gives 0. A value that is not finite ("nan", "inf") or beyond
  // the range of a double ("1e999") gives NaN and is marked (nonFinite): it is never read as
  // a number, and the reader refuses what it belongs to.
  double real(std::size_t i) const;
  // Whether a real read since the last clearNonFinite was not finite.
  bool nonFinite() const { return nonFinite_; }
  void clearNonFinite() const { nonFinite_ = false; }
  // Trimmed base-10 integer; unparsable or beyond 32 bits gives 0.
  int integer(std::size_t i) const;
  // Whether the mapped file was shortened while it was read: what was read after is zeros.
  bool changed() const { return map_.changed(); }
  // The code line as text, trimmed (for readPairs).
  QString codeText(std::size_t i) const;

 private:
  // 8 bytes a pair; the code line is found again just before its value line, and a value
  // longer than 65534 bytes is measured again when it is read.
  struct Entry {
    std::int16_t code;
    std::uint16_t len;
    std::uint32_t off;
  };
  static constexpr std::uint16_t kLongValue = 0xffff;
  std::uint32_t length(std::size_t i) const;
  static constexpr int kChunkBits = 16;
  static constexpr std::size_t kChunk = std::size_t(1) << kChunkBits;
  // Chunks of the index kept at once (8 bytes a pair, kChunk pairs each).
  static constexpr std::size_t kLiveChunks = 32;
  const Entry& at(std::size_t i) const {
    const std::size_t c = i >> kChunkBits;
    if (!chunks_[c]) make(c);
    return chunks_[c][i & (kChunk - 1)];
  }
  bool index();
  void make(std::size_t c) const;
  void drop(std::size_t c) const;
  // Gives the pages of bytes [b, e) of a mapped file back; they are read again if needed.
  void releaseBytes(std::size_t b, std::size_t e) const;
  const char* data(std::size_t i) const { return d_ + at(i).off; }
  QString decode(const char* p, std::uint32_t n) const;
  void numberText(std::size_t i, QByteArray* keep, const char** b, const char** e) const;

  QByteArray bytes_;
  QFile file_;
  MappedFile map_;
  const char* d_ = nullptr;  // the bytes (bytes_ or map_)
  std::size_t n_ = 0;
  bool mapped_ = false;
  bool latin1_ = false;
  std::uint32_t start_ = 0;  // after a byte-order mark
  // Where the code line of each chunk's first pair starts.
  std::vector<std::uint32_t> starts_;
  mutable std::vector<std::unique_ptr<Entry[]>> chunks_;
  mutable std::vector<std::size_t> live_;  // the chunks made, oldest first
  std::size_t size_ = 0;
  mutable QHash<QByteArray, QString> names_;
  mutable bool nonFinite_ = false;
};

}  // namespace DxfImport
