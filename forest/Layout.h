#pragma once
// Plot geometry and the placement of new plot centres inside a stand ring.
#include <QPointF>
#include <QVector>

#include "forest/Inventario.h"

namespace Inventario {

QVector<QPointF> contornoDaParcela(const QPointF& centro, const Config& cfg);
int pilotoDoTalhao(double areaHa, const Config& cfg);
double areaDoAnel(const QVector<QPointF>& anel);
double distanciaAteBorda(const QVector<QPointF>& anel, const QPointF& p);
QVector<QPointF> distribuirParcelas(const QVector<QPointF>& anel, int quantidade, const Config& cfg,
                                    const QVector<QPointF>& existentes);

}  // namespace Inventario
