// An image-link list from arbitrary bytes: read, written into a shared server list and read
// back; every entry written keeps its four fields.
#include <cstdlib>

#include "forest/ListaLinks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString texto =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QList<ListaLinks::Link> links = ListaLinks::lerArquivo(texto);
  const QStringList lista = ListaLinks::juntar(links, {QStringLiteral("0\tWMS\thttp://a/wms\t19")});
  for (const QString& e : lista)
    if (e.split(QLatin1Char('\t')).size() != 4) std::abort();
  if (ListaLinks::deServidores(lista).size() < links.size()) std::abort();
  return 0;
}
