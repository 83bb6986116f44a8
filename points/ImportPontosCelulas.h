#pragma once
// Inside the point-file reader: the file's bytes kept once, the place of every cell in them,
// and a cell's bytes read as text, as a number or as white space, in the file's encoding
// (UTF-8, or Windows-1252 when the bytes are no valid UTF-8). Not for callers of ImportPontos.h.
#include <QByteArray>
#include <QString>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Cp1252.h"
#include "points/ImportPontos.h"

namespace ImportPontos {

// `tamanho` bytes from `inicio` in the file, or in the unquoted copies when the top bit of
// `tamanho` is set.
struct Celula {
  quint32 inicio = 0;
  quint32 tamanho = 0;
};
constexpr quint32 kNasAspas = 0x80000000u;

struct Vista {
  const char* p = nullptr;
  qsizetype n = 0;
};

struct Celulas {
  QByteArray bytes;             // the file as given (shared with the caller's copy)
  QByteArray aspas;             // the cells of lines with double quotes, unquoted
  bool latin1 = false;          // one byte, one character
  int colunas = 0;              // of the table
  size_t primeira = 0;          // rows read before the first data row (the header)
  size_t linhas = 0;            // data rows
  std::vector<quint32> inicio;  // first cell of each row read, and one past the last
  std::vector<Celula> celulas;

  // Cell `c` of data row `r`; empty past the row's own cells.
  Vista vista(size_t r, int c) const {
    const size_t l = primeira + r;
    const quint32 a = inicio[l];
    if (c < 0 || quint32(c) >= inicio[l + 1] - a) return {};
    return vista(celulas[a + quint32(c)]);
  }
  Vista vista(Celula k) const {
    if (k.tamanho & kNasAspas)
      return {aspas.constData() + k.inicio, qsizetype(k.tamanho & ~kNasAspas)};
    return {bytes.constData() + k.inicio, qsizetype(k.tamanho)};
  }
  QString texto(Vista v) const { return textoDe(v, latin1); }
  static QString textoDe(Vista v, bool latin1) {
    if (latin1) return Cp1252::decode(QByteArrayView(v.p, v.n));
    // The decoder drops a leading byte-order mark; inside the file it is a character.
    qsizetype marcas = 0;
    while (v.n - 3 * marcas >= 3 && std::memcmp(v.p + 3 * marcas, "\xEF\xBB\xBF", 3) == 0) ++marcas;
    if (!marcas) return QString::fromUtf8(v.p, v.n);
    return QString(marcas, QChar(0xFEFF)) + QString::fromUtf8(v.p + 3 * marcas, v.n - 3 * marcas);
  }
};

// The reader and the builder reach the cells behind a table's rows through this.
struct Leitor {
  static void definir(Linhas& l, std::shared_ptr<const Celulas> c) { l.c_ = std::move(c); }
  static const std::shared_ptr<const Celulas>& de(const Linhas& l) { return l.c_; }
};

// White space as QChar::isSpace counts it, at the start of `p` (up to `fim`): its length in
// bytes, or 0.
inline int espacoEm(const char* p, const char* fim, bool latin1) {
  const unsigned char b = static_cast<unsigned char>(*p);
  if (b == ' ' || (b >= 9 && b <= 13)) return 1;
  if (b < 0x80) return 0;
  // In Windows-1252, 0x85 is the ellipsis, not the next-line control.
  if (latin1) return b == 0xA0 ? 1 : 0;
  const auto at = [&](int i) { return p + i < fim ? static_cast<unsigned char>(p[i]) : 0; };
  if (b == 0xC2) return at(1) == 0x85 || at(1) == 0xA0 ? 2 : 0;
  if (b == 0xE1) return at(1) == 0x9A && at(2) == 0x80 ? 3 : 0;
  if (b == 0xE2) {
    const unsigned char c = at(1), d = at(2);
    if (c == 0x80) return (d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF ? 3 : 0;
    return c == 0x81 && d == 0x9F ? 3 : 0;
  }
  if (b == 0xE3) return at(1) == 0x80 && at(2) == 0x80 ? 3 : 0;
  return 0;
}

// The same for the white space that ends just before `fim` (not before `inicio`).
inline int espacoAntes(const char* inicio, const char* fim, bool latin1) {
  const unsigned char b = static_cast<unsigned char>(fim[-1]);
  if (b < 0x80 || latin1) return espacoEm(fim - 1, fim, latin1);
  if (fim - inicio >= 2 && espacoEm(fim - 2, fim, false) == 2) return 2;
  if (fim - inicio >= 3 && espacoEm(fim - 3, fim, false) == 3) return 3;
  return 0;
}

inline Vista aparar(Vista v, bool latin1) {
  const char* a = v.p;
  const char* z = v.p + v.n;
  while (a < z) {
    const int k = espacoEm(a, z, latin1);
    if (!k) break;
    a += k;
  }
  while (z > a) {
    const int k = espacoAntes(a, z, latin1);
    if (!k) break;
    z -= k;
  }
  return {a, z - a};
}

// ImportPontos::numero over a cell's bytes.
bool numero(Vista v, bool latin1, Convencao c, double* valor);
// The same reading, telling a value no double holds (nan, inf, infinity, 1e999) and a text the
// convention refuses from an empty cell.
enum class Leitura { Numero, NaoFinito, Recusada, Vazia };
Leitura lerNumero(Vista v, bool latin1, Convencao c, double* valor);
// A cell counts as a number for the detection of separator and header when it reads by either
// convention.
bool pareceNumero(Vista v, bool latin1);

}  // namespace ImportPontos
