// What the records compute themselves: the neighbour entry's object in the drawing file.
#include "canvas/DrawingRecords.h"

#include <QJsonArray>

#include "canvas/ConfrontanteKinds.h"
#include "canvas/DrawingEntityReaders.h"

namespace DrawingRecords {

// The order of the inserts is free, since QJsonObject keeps its keys sorted; writeConfrontante has
// to follow that order by hand.
QJsonObject ConfrontanteEntry::toJson() const {
  QJsonObject o;
  o.insert(QStringLiteral("perimeterObjectIndex"), perimeterObjectIndex);
  o.insert(QStringLiteral("vertexStart"), vertexStart);
  o.insert(QStringLiteral("vertexEnd"), vertexEnd);
  // An entry without positions still gets the member, as an empty array.
  QJsonArray trecho;
  for (const QPointF& p : trechoVertexPositions)
    trecho.append(QJsonObject{{QStringLiteral("x"), p.x()}, {QStringLiteral("y"), p.y()}});
  o.insert(QStringLiteral("trechoVertexPositions"), trecho);
  o.insert(QStringLiteral("cpfCnpj"), cpfCnpj);
  o.insert(QStringLiteral("nome"), nome);
  o.insert(QStringLiteral("tipoPessoa"), tipoPessoa);
  o.insert(QStringLiteral("nacionalidade"), nacionalidade);
  o.insert(QStringLiteral("profissao"), profissao);
  o.insert(QStringLiteral("estadoCivil"), estadoCivil);
  o.insert(QStringLiteral("endereco"), endereco);
  o.insert(QStringLiteral("rg"), rg);
  o.insert(QStringLiteral("regimeBens"), regimeBens);
  // Without a chosen position no coordinates are written, so a label at 0, 0 stays distinct from
  // none.
  if (labelDefinido) {
    o.insert(QStringLiteral("labelX"), labelX);
    o.insert(QStringLiteral("labelY"), labelY);
  }
  o.insert(QStringLiteral("mostrarProprietarioNoMapa"), mostrarProprietarioNoMapa);
  o.insert(QStringLiteral("imovelTipo"), imovelTipo);
  o.insert(QStringLiteral("imovelNumero"), imovelNumero);
  if (!cns.isEmpty()) o.insert(QStringLiteral("cns"), cns);
  // For a Comum boundary the course and road values are not written, even if the entry still holds
  // some, so they do not survive a save.
  if (divisaTipo != ConfrontanteKinds::Comum) {
    o.insert(QStringLiteral("divisaTipo"), divisaTipo);
    o.insert(QStringLiteral("cursoTipo"), cursoTipo);
    o.insert(QStringLiteral("cursoNome"), cursoNome);
    o.insert(QStringLiteral("cursoSentido"), cursoSentido);
    o.insert(QStringLiteral("viaTipo"), viaTipo);
    o.insert(QStringLiteral("viaNome"), viaNome);
  }
  return o;
}

// Hands over to the reader in MrvdFileEntities, so the rules for absent or odd members are kept
// there and not here.
ConfrontanteEntry ConfrontanteEntry::fromJson(const QJsonObject& o) {
  return MrvdFileEntities::Read::confrontante(o);
}

}  // namespace DrawingRecords
