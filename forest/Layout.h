#pragma once
// Plot geometry and the placement of new plot centres inside a stand ring.
#include <QPointF>
#include <QVector>

#include "forest/Inventario.h"

namespace Inventario {

QVector<QPointF> contornoDaParcela(const QPointF& centro, const Config& cfg);
// The least distance between two plot centres for the plots not to overlap: one plot's whole
// extent (the diameter, or the rectangle's diagonal).
double espacamentoMinimo(const Config& cfg);
int pilotoDoTalhao(double areaHa, const Config& cfg);
double areaDoAnel(const QVector<QPointF>& anel);
// Every ring of a stand: its outer ring first, its further parts, then its holes.
QVector<QVector<QPointF>> aneisDoTalhao(const Estrato& talhao);
// The outer rings' areas less the holes', m².
double areaDoTalhao(const Estrato& talhao);
double distanciaAteBorda(const QVector<QPointF>& anel, const QPointF& p);
// New centres with the border typed plus the half extent from every edge, one plot's extent
// (`espacamentoMinimo`) or more from each other and from the existing ones; fewer than asked
// when no more fit.
QVector<QPointF> distribuirParcelas(const QVector<QPointF>& anel, int quantidade, const Config& cfg,
                                    const QVector<QPointF>& existentes);
// The same over every ring of the stand (inside by the even-odd rule, so never in a hole; the
// border kept from the holes' edges too).
QVector<QPointF> distribuirParcelas(const Estrato& talhao, int quantidade, const Config& cfg,
                                    const QVector<QPointF>& existentes);

}  // namespace Inventario
