// What the records compute themselves: a table's world rectangle and the neighbour
// entry's object in the drawing file.
#include <QJsonArray>

#include "canvas/CadCanvas.h"
#include "canvas/ConfrontanteKinds.h"
#include "canvas/DrawingEntityReaders.h"
#include "canvas/MrvdJson.h"

#include <algorithm>

// The width is the larger of the column sum and the footer's two parts: columns of 20, 30 and 25
// against a footer of 40 + 50 give 90. The height counts one row beyond the data rows, 1.25 rows
// for a title and one for groups. An empty footer entry still takes a full row.
QRectF CadCanvas::tableWorldBounds(const TableEntity& t) const {
  double sumCols = 0;
  for (double w : t.columnWidths) sumCols += w;
  const double width = std::max(t.footerLabelWidth + t.footerValueWidth, sumCols);
  double height = (1.0 + double(t.rows.size())) * t.rowHeight;
  if (!t.title.isEmpty()) height += 1.25 * t.rowHeight;
  if (!t.groups.isEmpty()) height += t.rowHeight;
  for (const auto& f : t.footer)
    height += double(std::max<qsizetype>(f.second.size(), 1)) * t.rowHeight;
  // The origin is the edge with the highest y and the table extends towards lower y: originY 100
  // and height 40 cover y from 60 to 100.
  return QRectF(t.originX, t.originY - height, width, height).normalized();
}

QString CadCanvas::lineTypeName(int type) {
  return MrvdJson::lineTypeName(type);
}

// Some keys are written only under a condition, so a reader must cope with their absence. The
// order of the inserts has no effect on the output, since QJsonObject keeps its keys sorted.
QJsonObject CadCanvas::ConfrontanteEntry::toJson() const {
  QJsonObject o;
  o.insert(QStringLiteral("perimeterObjectIndex"), perimeterObjectIndex);
  o.insert(QStringLiteral("vertexStart"), vertexStart);
  o.insert(QStringLiteral("vertexEnd"), vertexEnd);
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
  // Without the flag both coordinates are left out, which keeps an unplaced label apart from one
  // placed at (0, 0).
  if (labelDefinido) {
    o.insert(QStringLiteral("labelX"), labelX);
    o.insert(QStringLiteral("labelY"), labelY);
  }
  o.insert(QStringLiteral("mostrarProprietarioNoMapa"), mostrarProprietarioNoMapa);
  o.insert(QStringLiteral("imovelTipo"), imovelTipo);
  o.insert(QStringLiteral("imovelNumero"), imovelNumero);
  if (!cns.isEmpty()) o.insert(QStringLiteral("cns"), cns);
  // For the kind Comum the kind itself and the curso and via fields are all left out, even if they
  // hold text.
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

// Reading is done by the shared file reader, so a key renamed in toJson has to be matched there.
CadCanvas::ConfrontanteEntry CadCanvas::ConfrontanteEntry::fromJson(const QJsonObject& o) {
  return MrvdFileEntities::Read::confrontante(o);
}
