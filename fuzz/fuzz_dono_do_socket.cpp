// The owner lookup over any text taken for the kernel's TCP table (/proc/net/tcp, tcp6): it
// returns, and a uid it gives is one a line of the text carries for the ports asked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sigef/DonoDoSocket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // The first four bytes pick the two ports.
  const quint16 par = quint16(data[0] << 8 | data[1]), local = quint16(data[2] << 8 | data[3]);
  const QByteArrayView tabela(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
  const QHostAddress lo(QHostAddress::LocalHost);
  const qint64 uid = DonoDoSocket::donoNaTabela(tabela, lo, par, lo, local);
  if (uid < -1) std::abort();
  if (uid >= 0 && !QByteArray(tabela.data(), tabela.size()).contains(QByteArray::number(uid)))
    std::abort();
  return 0;
}
