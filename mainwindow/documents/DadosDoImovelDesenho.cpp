/*
 * Carries property data between an identification block, the JSON member kept in the drawing's
 * extraData and the callers' typed values. Reading tolerates a missing drawing; remembering drops
 * what the block already holds, merges the rest and writes back.
 */
#include "mainwindow/documents/DadosDoImovelDesenho.h"

#include "canvas/CadCanvas.h"

namespace {
const QString kMember = QStringLiteral("dadosDoImovel");
}

DadosDoImovel dadosDoBloco(const DrawingRecords::PropertyInfoBlock& b) {
  DadosDoImovel d;
  d.imovel = b.imovel;
  d.matricula = b.matricula;
  d.municipioComarca = b.municipioComarca;
  // The block's localizacao is this record's bairro, and aplicarAoBloco maps it back the same way.
  // Owners are not copied, so callers fill proprietario themselves.
  d.bairro = b.localizacao;
  d.cep = b.cep;
  d.ccir = b.ccir;
  d.estado = b.estado;
  return d;
}

void aplicarAoBloco(DrawingRecords::PropertyInfoBlock* b, const DadosDoImovel& d) {
  b->imovel = d.imovel;
  b->matricula = d.matricula;
  b->municipioComarca = d.municipioComarca;
  b->localizacao = d.bairro;
  b->cep = d.cep;
  b->ccir = d.ccir;
  b->estado = d.estado;
}

DadosDoImovel dadosDoImovelLembrados(const CadCanvas* c) {
  return c ? dadosDoImovelDeJson(c->extraData.value(kMember).toObject()) : DadosDoImovel();
}

void lembrarDadosDoImovel(CadCanvas* c, const DadosDoImovel& typed,
                          const DadosDoImovel& fromBlock) {
  if (!c) return;
  // Blank where the block holds the field: juntar keeps the kept value there.
  QJsonObject own = dadosDoImovelJson(typed);
  const QJsonObject block = dadosDoImovelJson(fromBlock);
  for (auto it = block.constBegin(); it != block.constEnd(); ++it)
    if (!it.value().toString().trimmed().isEmpty()) own.remove(it.key());
  const QJsonObject kept = c->extraData.value(kMember).toObject();
  const QJsonObject now =
      dadosDoImovelJson(juntarDadosDoImovel(dadosDoImovelDeJson(kept), dadosDoImovelDeJson(own)));
  // An unchanged merge compares equal, so the member is not written again.
  if (now != kept) c->setExtraOutsideHistory(kMember, now);
}
