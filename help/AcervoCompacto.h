#pragma once
// The built-in help base and its index in a compact form, made when the program is built by
// the very code that reads the card files and indexes them: every string laid end to end,
// and the tables as plain numbers. Reading it back gives a base and an index equal to those
// the card files give, without parsing, normalising or indexing at first use.
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

#include "help/Acervo.h"
#include "help/AcervoInterno.h"

namespace Acervo {

struct Compacto {
  std::vector<char16_t> texto;  // every distinct string, each followed by a 0
  std::vector<qint32> numeros;  // the string table, then the base and the index
  std::vector<double> reais;    // weights and inverse frequencies, in reading order
};

// The compact form of a base and its index. Hash tables are written by key, so the same
// base always gives the same arrays.
Compacto compactar(const Base& base, const Indice& indice);

// Reads a compact form into `base` (its cards and synonyms replaced, a new revision) and
// `indice`. The strings point into `texto`, which must outlive them and every copy (the
// generated arrays live as long as the program). False, with both left empty, when a count
// or a reference falls outside the arrays or they hold more than the form.
bool descompactar(const char16_t* texto, size_t nTexto, const qint32* numeros, size_t nNumeros,
                  const double* reais, size_t nReais, Base& base, Indice& indice);

// The arrays generated from the built-in card files (AcervoCompactoDados.cpp of the build
// tree, written by tools/gen_acervo.cpp).
namespace Compactado {
extern const char16_t texto[];
extern const size_t tamanhoTexto;
extern const qint32 numeros[];
extern const size_t tamanhoNumeros;
extern const double reais[];
extern const size_t tamanhoReais;
}  // namespace Compactado

// The built-in base and its index read from the generated arrays, outside every cache (what
// `embutida` does once); false when they cannot be read.
bool lerEmbutida(Base& base, Indice& indice);

}  // namespace Acervo
