/*
 * Decodes a raw DEFLATE stream from memory into a growing byte array. The caller fills in
 * Decoder's input, size, output limit and strict flag, then calls run() once. run() reads block
 * after block: stored bytes are copied straight over, while the other two kinds build a literal
 * and a distance Tree and pass them to block(). All reading goes through bit(), which moves the
 * shared position, so the order of the reads is the format itself. A false result leaves in out
 * whatever was decoded up to then.
 */
#pragma once
// A plain bit-at-a-time DEFLATE decoder without lookup tables, kept only as the fuzzer's
// reference for the table-driven one: same outputs, same faults, same partial output.
#include <QByteArray>
#include <cstdint>
#include <vector>

namespace BitByBit {

struct Tree {
  int count[16] = {};
  std::vector<int> symbol;
  // Sorts the symbols by code length, then by value, as canonical codes are numbered. Lengths
  // {2,1,0,2} give count[1]=1, count[2]=2 and symbols 1, 0, 3. Lengths must be at most 15, and the
  // counts add up, so build a Tree once.
  void build(const uint8_t* len, int n) {
    for (int i = 0; i < n; ++i) ++count[len[i]];
    // Length 0 means the symbol has no code.
    count[0] = 0;
    int offs[16] = {};
    for (int l = 1; l < 15; ++l) offs[l + 1] = offs[l] + count[l];
    symbol.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i)
      if (len[i]) symbol[size_t(offs[len[i]]++)] = i;
  }
};

struct Decoder {
  const uint8_t* in;
  int64_t size, pos = 0;
  int bitpos = 0;
  int64_t max;
  bool strict;
  QByteArray out;

  bool bit(int& b) {
    if (pos >= size) return false;
    b = (in[pos] >> bitpos) & 1;
    if (++bitpos == 8) bitpos = 0, ++pos;
    return true;
  }
  // Plain numbers come lowest bit first: bits 1, 1, 0 make 3. With n = 0 nothing is read and v is
  // 0, which suits codes without extra bits.
  bool bits(int n, int& v) {
    v = 0;
    for (int i = 0; i < n; ++i) {
      int b;
      if (!bit(b)) return false;
      v |= b << i;
    }
    return true;
  }
  // Huffman codes come highest bit first. first is the lowest code of the current length, index
  // the place of its symbol. With the lengths above, bits 1, 1: at length 1, code 1 is past the
  // single code, so first becomes 2 and index 1; at length 2, code 3 - 2 = 1 picks symbol[2],
  // which is 3.
  bool sym(const Tree& t, int& s) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= 15; ++len) {
      int b;
      if (!bit(b)) return false;
      code |= b;
      const int n = t.count[len];
      if (code - first < n) return s = t.symbol[size_t(index + code - first)], true;
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    return false;
  }
  bool block(const Tree& lit, const Tree& dist) {
    static const int lb[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int le[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int db[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int de[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
      // Tested once per symbol, so one match can carry out past max by up to 258 bytes before this
      // stops it.
      if (out.size() > max) return false;
      int s;
      if (!sym(lit, s)) return false;
      if (s < 256) {
        out.append(char(s));
        continue;
      }
      if (s == 256) return true;
      if (s > 285) return false;
      int e, d, de2;
      if (!bits(le[s - 257], e)) return false;
      // Symbol 266 has base 13 and one extra bit: length 13 or 14.
      const int length = lb[s - 257] + e;
      if (!sym(dist, d) || d > 29 || !bits(de[d], de2)) return false;
      const int distance = db[d] + de2;
      if (distance > out.size()) return false;
      // Byte by byte, since a match may overlap its own output: distance 1 repeats the last byte.
      for (int i = 0; i < length; ++i) out.append(out[out.size() - distance]);
    }
  }
  bool run() {
    for (;;) {
      int final, type;
      if (!bits(1, final) || !bits(2, type)) return false;
      if (type == 0) {
        // A stored block starts on a byte boundary; the rest of a begun byte is dropped.
        if (bitpos) bitpos = 0, ++pos;
        if (size - pos < 4) return false;
        const int n = in[pos] | (in[pos + 1] << 8);
        pos += 4;
        if (size - pos < n) return false;
        out.append(reinterpret_cast<const char*>(in + pos), n);
        pos += n;
        if (out.size() > max) return false;
      } else if (type == 1) {
        uint8_t l[320];
        for (int i = 0; i < 288; ++i) l[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        for (int i = 288; i < 320; ++i) l[i] = 5;
        Tree lit, dist;
        lit.build(l, 288);
        dist.build(l + 288, 32);
        if (!block(lit, dist)) return false;
      } else if (type == 2) {
        static const int order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                      11, 4,  12, 3, 13, 2, 14, 1, 15};
        int hlit, hdist, hclen;
        if (!bits(5, hlit) || !bits(5, hdist) || !bits(4, hclen)) return false;
        hlit += 257, hdist += 1, hclen += 4;
        uint8_t cl[19] = {};
        for (int i = 0; i < hclen; ++i) {
          int v;
          if (!bits(3, v)) return false;
          // Lengths not sent stay 0.
          cl[order[i]] = uint8_t(v);
        }
        Tree clt;
        clt.build(cl, 19);
        std::vector<uint8_t> len;
        // Literal and distance lengths form one list, so a repeat may run across from the first
        // into the second.
        while (int(len.size()) < hlit + hdist) {
          int s, r;
          if (!sym(clt, s)) return false;
          if (s < 16) {
            len.push_back(uint8_t(s));
            continue;
          }
          uint8_t v = 0;
          if (s == 16) {
            if (len.empty()) return false;
            v = len.back();
            if (!bits(2, r)) return false;
            r += 3;
          } else if (s == 17) {
            if (!bits(3, r)) return false;
            r += 3;
          } else {
            if (!bits(7, r)) return false;
            r += 11;
          }
          // Without strict, lengths past the declared total are kept and go to the distance tree.
          if (strict && int(len.size()) + r > hlit + hdist) return false;
          len.insert(len.end(), size_t(r), v);
        }
        Tree lit, dist;
        lit.build(len.data(), hlit);
        dist.build(len.data() + hlit, int(len.size()) - hlit);
        if (!block(lit, dist)) return false;
      } else {
        return false;
      }
      if (final) return true;
    }
  }
};

}  // namespace BitByBit
