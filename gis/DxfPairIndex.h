#pragma once
// The group pairs of a DXF file as a compact index over its bytes: one code number and one
// value slice per pair, so a large file does not become millions of small strings. Strings
// are made only for the values a reader keeps.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace DxfImport {

class PairIndex {
 public:
  // A code line that is not a plain decimal number ("010", "+10", "x") matches no code.
  static constexpr int kNoCode = INT32_MIN;

  // Splits the bytes as the file reader does: UTF-8 (byte-order mark dropped) or, when that
  // does not decode, Latin-1; lines at LF, one CR removed, an odd last line ignored.
  // False for more than 4 GiB (the slices are 32-bit).
  bool build(const QByteArray& bytes);
  // Whether the bytes decode as strict UTF-8, as the reader decides its encoding.
  static bool isUtf8(const QByteArray& bytes);

  std::size_t size() const { return pairs_.size(); }
  int code(std::size_t i) const { return pairs_[i].code; }
  // Whether value i is exactly `text` (ASCII, case-sensitive, untrimmed).
  bool valueIs(std::size_t i, const char* text) const;
  bool is(std::size_t i, int code, const char* text) const {
    return pairs_[i].code == code && valueIs(i, text);
  }
  // The value untrimmed, escapes decoded.
  QString text(std::size_t i) const;
  // The value trimmed (names). Repeated names share one string.
  QString name(std::size_t i) const;
  // C-locale real; unparsable, not finite or out of range gives 0.
  double real(std::size_t i) const;
  // Trimmed base-10 integer; unparsable or beyond 32 bits gives 0.
  int integer(std::size_t i) const;
  // The code line as text, trimmed (for readPairs).
  QString codeText(std::size_t i) const;

 private:
  // 12 bytes a pair; the code line is found again just before its value line.
  struct Entry {
    std::int32_t code;
    std::uint32_t off, len;
  };
  const char* data(std::size_t i) const { return bytes_.constData() + pairs_[i].off; }
  QString decode(const char* p, std::uint32_t n) const;

  QByteArray bytes_;
  bool latin1_ = false;
  std::uint32_t start_ = 0;  // after a byte-order mark
  std::vector<Entry> pairs_;
  mutable QHash<QByteArray, QString> names_;
};

}  // namespace DxfImport
