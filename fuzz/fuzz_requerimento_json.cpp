// Any bytes as a stored registry request: the reader takes what it can, every code lands in
// its word table, and the request it gives makes a well-formed Word document in memory.
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdlib>

#include "documents/DocxPackage.h"
#include "documents/RequerimentoInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  Requerimento::Data d = Requerimento::fromJson(doc.object());
  if (d.pedido != Requerimento::Retificacao && d.pedido != Requerimento::SoAverbacao) std::abort();
  for (const auto& h : d.detentores) {
    if (h.tipo < 0 || h.tipo > 1 || h.condicao < 0 || h.condicao > 2 || h.leiDivorcio < 0 ||
        h.leiDivorcio > 2)
      std::abort();
    if (!std::isfinite(h.percentual) || h.percentual < 0 || h.percentual > 100) std::abort();
  }
  // Every text field the JSON fills also stands in for the ones it does not carry.
  d.aviso = d.textoPedido;
  d.imovel = d.oficialDe;
  d.matricula = d.textoPedido;
  d.rtNome = d.oficialDe;
  Requerimento::faltando(d);
  const auto members =
      DocxPackage::build(Requerimento::documentBodyXml(d), {}, DocxPackage::Variant::Requerimento);
  QXmlStreamReader x(members.at(2).second);
  while (!x.atEnd()) x.readNext();
  if (x.hasError()) std::abort();
  return 0;
}
