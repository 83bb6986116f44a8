#pragma once
// The tests' own reading of 8-bit text: bytes 0x80-0x9F as Python's cp1252 codec decodes
// them (its five undefined bytes kept as Latin-1), every other byte as Latin-1.
#include <QByteArray>
#include <QString>

namespace Windows1252 {

inline QString decode(const QByteArray& bytes) {
  static const char16_t c1[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  QString out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    out.append(b >= 0x80 && b < 0xA0 ? QChar(c1[b - 0x80]) : QChar(char16_t(b)));
  }
  return out;
}

}  // namespace Windows1252
