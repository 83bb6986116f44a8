// Topcon raw files from anywhere, read with 0, 3 and 4 decimals and computed in a local
// system: no crash, no hang, every reading's derived values in place.
#include <cstdint>
#include <cstdlib>

#include "points/EstacaoTotal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray in = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
  for (int casas : {0, 3, 4}) {
    const EstacaoTotal::Levantamento l = EstacaoTotal::lerTopcon(in, casas);
    EstacaoTotal::Config cfg;
    cfg.sistemaLocal = true;
    const EstacaoTotal::Resultado r = EstacaoTotal::calcular(l, cfg);
    if (r.derivados.size() != l.estacionamentos.size()) abort();
    for (size_t i = 0; i < l.estacionamentos.size(); ++i)
      if (r.derivados[i].size() != l.estacionamentos[i].leituras.size()) abort();
  }
  return 0;
}
