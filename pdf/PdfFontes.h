#pragma once
// What the page extractor takes from a font: bytes per character code, the ToUnicode
// map and the glyph widths. Private to the PDF text reader.
#include <QHash>
#include <QString>

#include "pdf/PdfObjetos.h"

namespace PdfText::interno {

// Codes are one or two bytes, so only codes up to 0xFFFF are kept: no other code can
// ever be looked up.
struct FontePdf {
  QHash<quint32, QString> toUnicode;
  int bytesPorCodigo = 1;
  QHash<quint32, double> larguras;  // thousandths of the font size
  // A one-byte font's encoding (its base encoding and /Differences) as Unicode, used for
  // codes without a ToUnicode entry; 0 where it names no known character.
  bool temCodificacao = false;
  char32_t codificacao[256] = {};
  // Width of codes without an entry in `larguras` (a CID font's /DW); -1 when unknown.
  double larguraPadrao = -1;
  // Width of the blank (code 32, or of the code the encoding maps to a blank); 0 unknown.
  double larguraEspaco = 0;
};

FontePdf lerFonte(const IndicePdf& indice, qint32 numero, Orcamento& orc);

// A run of hexadecimal digits as an unsigned 32-bit number; 0 when it does not fit.
quint32 hex32(QByteArrayView digitos);

}  // namespace PdfText::interno
