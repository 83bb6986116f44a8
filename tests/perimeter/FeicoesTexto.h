#pragma once
// Whole feature records written as text, one field after another, so that a test compares
// every field at once and a failure shows what differs. Coordinates with six decimals.
#include <QStringList>

#include "perimeter/Feicoes.h"

namespace FeicoesTexto {

inline QString pontos(const QList<QPointF>& p) {
  QStringList s;
  for (const QPointF& q : p)
    s << QStringLiteral("%1 %2").arg(q.x(), 0, 'f', 6).arg(q.y(), 0, 'f', 6);
  return s.join(QStringLiteral(", "));
}

// "prefixos|feicao|camada|cor|offset|alongar"; an invalid colour reads "inválida".
inline QStringList codigos(const QList<Feicoes::Codigo>& c) {
  QStringList out;
  for (const Feicoes::Codigo& k : c)
    out << QStringLiteral("%1|%2|%3|%4|%5|%6")
               .arg(k.prefixos.join(QLatin1Char(',')), k.feicao, k.camada,
                    k.cor.isValid() ? k.cor.name(QColor::HexArgb) : QStringLiteral("inválida"),
                    QString::number(k.offset, 'g', 17),
                    k.alongar ? QStringLiteral("s") : QStringLiteral("n"));
  return out;
}

// "codigo:letra:indices = pontos"
inline QStringList linhas(const QList<Feicoes::Linha>& l) {
  QStringList out;
  for (const Feicoes::Linha& k : l) {
    QStringList idx;
    for (int i : k.indices) idx << QString::number(i);
    out << QStringLiteral("%1:%2:%3 = %4")
               .arg(k.codigo)
               .arg(k.linha, idx.join(QLatin1Char(',')), pontos(k.pontos));
  }
  return out;
}

// Objects, then "msg: ..." lines, then the adjustments.
inline QStringList resultado(const Feicoes::Resultado& r) {
  QStringList out;
  for (const Feicoes::Objeto& o : r.objetos)
    out << QStringLiteral("obj %1|%2|%3|%4|%5")
               .arg(o.nome, o.camada, o.cor.name(), o.eixo ? QStringLiteral("eixo") : QString(),
                    pontos(o.pontos));
  for (const QString& m : r.mensagens) out << QStringLiteral("msg %1").arg(m);
  for (const Feicoes::Ajuste& a : r.ajustes)
    out << QStringLiteral("aj %1|%2|%3|%4|%5|%6|%7")
               .arg(a.chave, a.texto, a.nome,
                    a.fim ? QStringLiteral("fim") : QStringLiteral("inicio"),
                    a.alongado ? QStringLiteral("alongado") : QStringLiteral("aparado"),
                    QString::number(a.distancia, 'f', 6), pontos(a.trecho));
  return out;
}

}  // namespace FeicoesTexto
