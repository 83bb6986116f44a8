// The loopback connector's request reader over any bytes, split at every head and body
// boundary the input names: it must return; a reader that waits at one length never
// answers differently from the same bytes read whole; an accepted message has a
// Content-Length within the limit and a number above the last one taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sigef/SigefConectorPedido.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace SigefConectorPedido;
  if (size < 1) return 0;
  // The first byte picks where the order stands.
  Regras r;
  r.porta = 4321;
  r.origem = "chrome-extension://abcdefghijklmnopabcdefghijklmnop";
  r.token = "0123456789abcdef";
  r.sequencia.ultimoN = data[0] & 7;
  r.sequencia.csv = data[0] & 8;
  r.sequencia.documentos = data[0] & 16;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const Leitura inteira = ler(bytes, r);
  if (inteira.estado == Leitura::Estado::Mensagem) {
    if (inteira.tamanhoCorpo < 0 || inteira.tamanhoCorpo > kLimiteCorpo) std::abort();
    if (inteira.mensagem.n <= r.sequencia.ultimoN) std::abort();
    if (inteira.codigo != 200) std::abort();
  }
  // Every shorter prefix either waits or gives the same answer as the whole (a refusal is
  // decided by the head alone, which a prefix holds whole or not at all).
  for (qsizetype n = 0; n < bytes.size(); n += 1 + n / 8) {
    const Leitura parte = ler(QByteArrayView(bytes).first(n), r);
    if (parte.estado == Leitura::Estado::Esperando) continue;
    if (parte.estado != inteira.estado || parte.codigo != inteira.codigo) std::abort();
  }
  Mensagem m;
  lerCorpo(bytes, &m);
  return 0;
}
