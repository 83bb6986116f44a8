// The built-in base, read once from the compact form generated from its card files, and put
// into the index cache with its index.
#include "help/Acervo.h"
#include "help/AcervoCompacto.h"
#include "help/AcervoInterno.h"

namespace Acervo {

bool lerEmbutida(Base& base, Indice& indice) {
  return descompactar(Compactado::texto, Compactado::tamanhoTexto, Compactado::numeros,
                      Compactado::tamanhoNumeros, Compactado::reais, Compactado::tamanhoReais, base,
                      indice);
}

const Base& embutida() {
  struct Embutida {
    Base base;
    Embutida() {
      auto indice = std::make_unique<Indice>();
      if (lerEmbutida(base, *indice))
        guardarIndice(base, std::move(indice));
      else
        base = baseDosArquivos();  // arrays of another layout: the files, indexed on demand
    }
  };
  static const Embutida e;
  return e.base;
}

}  // namespace Acervo
