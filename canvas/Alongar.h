#pragma once
// The length of an open polyline and the change of it at one end, for the lengthen
// tool and its preview. Vertex lists are in metres.
#include <QList>
#include <QPointF>
#include <QString>

namespace Alongar {

// 0 adds the value (metres, negative shortens); 1 the value is the final length;
// 2 a percentage of the current length; 3 the final length comes from the cursor or
// a typed number.
using Modo = int;

double comprimento(const QList<QPointF>& v);
// Whether the final end is the end nearer to `p` along the line (the middle counts
// as the final end).
bool pontaFinalMaisProxima(const QList<QPointF>& v, const QPointF& p);
double novoComprimento(Modo modo, double atual, double valor);
// Moves one end so the line gets `novo` metres; on false the list is unchanged and
// `erro` says why.
bool definirComprimento(QList<QPointF>& v, bool naPontaFinal, double novo, QString* erro);

}  // namespace Alongar
