#pragma once
// Every field of an identification block and of its owner rows as texts, so that tests
// compare whole blocks.
#include <QStringList>

#include "canvas/CadCanvas.h"

namespace InfoBlockDescribe {

inline QString owner(const CadCanvas::PropertyInfoOwner& o) {
  return QStringLiteral("%1|%2|%3|%4|%5|%6")
      .arg(o.nome, o.cpfCnpj)
      .arg(o.condicao)
      .arg(o.pj ? "pj" : "pf", o.representante, o.representanteCpf);
}

inline QStringList owners(const QList<CadCanvas::PropertyInfoOwner>& list) {
  QStringList out;
  for (const auto& o : list) out << owner(o);
  return out;
}

// Position and layer, the fifteen texts, the "E OUTROS" flag, then one entry per owner.
inline QStringList block(const CadCanvas::PropertyInfoBlock& b) {
  QStringList out{QStringLiteral("pos=%1,%2 layer=%3").arg(b.x).arg(b.y).arg(b.layer),
                  b.tipoMapa,
                  b.imovel,
                  b.municipioComarca,
                  b.estado,
                  b.cep,
                  b.localizacao,
                  b.matricula,
                  b.finalidade,
                  b.areaTotal,
                  b.perimetro,
                  b.escala,
                  b.data,
                  b.ccir,
                  b.cns,
                  b.bioma,
                  b.proprietario1EOutros ? "eOutros" : "-"};
  return out + owners(b.proprietarios);
}

}  // namespace InfoBlockDescribe
