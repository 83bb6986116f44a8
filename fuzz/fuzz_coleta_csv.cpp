// A field-data file from arbitrary bytes: decoded, read into trees and checked plot by plot.
#include "forest/Coleta.h"
#include "forest/Conferencia.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString texto = Inventario::decodificarColeta(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  for (bool cap : {true, false}) {
    const Inventario::Coleta c = Inventario::lerColetaCsv(texto, cap);
    Inventario::Config cfg;
    cfg.cap = cap;
    for (auto it = c.parcelas.constBegin(); it != c.parcelas.constEnd(); ++it) {
      Inventario::Parcela p;
      p.nome = it.key();
      p.arvores = it.value();
      (void)Inventario::conferirParcela(p, cfg);
    }
  }
  return 0;
}
