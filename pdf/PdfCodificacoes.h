#pragma once
// The standard encodings of simple PDF fonts and the glyph names of /Differences
// arrays, as Unicode. Private to the PDF text reader.
#include <QByteArrayView>

namespace PdfText::interno {

struct NomeGlifo {
  const char* nome;
  char16_t unicode;
};

// Code to Unicode (0: no character), from tools/gen_pdf_encodings.py.
extern const char16_t kWinAnsi[256];
extern const char16_t kMacRoman[256];
extern const char16_t kStandard[256];
// Sorted by name.
extern const NomeGlifo kNomesGlifos[];
extern const int kQuantosNomesGlifos;

// The character of a glyph name: the table's, or that of "uniXXXX", "uXXXX" and
// "uXXXXXX" names (the first unit for those outside the BMP); 0 when unknown.
char32_t unicodeDoGlifo(QByteArrayView nome);

}  // namespace PdfText::interno
