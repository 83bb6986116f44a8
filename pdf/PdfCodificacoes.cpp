/*
 * Turns a glyph name into its character, by binary search in the sorted name table and, failing
 * that, by reading the hexadecimal digits of the name.
 */
#include "pdf/PdfCodificacoes.h"

#include <QByteArray>
#include <cstring>

namespace PdfText::interno {

char32_t unicodeDoGlifo(QByteArrayView nome) {
  const QByteArray n = nome.toByteArray();
  int lo = 0, hi = kQuantosNomesGlifos - 1;
  while (lo <= hi) {
    const int m = (lo + hi) / 2;
    const int c = std::strcmp(kNomesGlifos[m].nome, n.constData());
    if (c == 0) return kNomesGlifos[m].unicode;
    if (c < 0)
      lo = m + 1;
    else
      hi = m - 1;
  }
  // "uni0041", "u0041", "u1D400": hexadecimal code points (a suffix such as ".sc" ends it).
  QByteArray hex;
  // "uni" takes four digits only, so "uni00410042" gives U+0041, while "u1D400" may take six.
  if (n.startsWith("uni"))
    hex = n.mid(3, 4);
  else if (n.startsWith('u'))
    hex = n.mid(1, 6);
  const qsizetype ponto = hex.indexOf('.');
  if (ponto >= 0) hex.truncate(ponto);
  if (hex.size() < 4) return 0;
  bool ok = false;
  const uint v = hex.toUInt(&ok, 16);
  // Zero and surrogate values are no characters.
  if (!ok || v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  return char32_t(v);
}

}  // namespace PdfText::interno
