/*
 * Takes measured pairs or trees measured by sections and returns fitted models by value; a fit
 * that cannot be made is marked in the result, through ok or fatorDeForma.
 */
#pragma once
// Least-squares fits of the dendrometric models on transformed variables.
#include <QPair>
#include <QVector>

#include "forest/Inventario.h"
#include "forest/Modelos.h"

namespace Inventario {

using Pares = QVector<QPair<double, double>>;

QVector<AjusteHipso> ajustarHipsometricos(const Pares& pares);
AjusteHipso melhorHipsometrico(const Pares& pares);
EquacaoVolume ajustarSchumacherHall(const QVector<ArvoreCubada>& arvores, bool semCasca);
Afilamento ajustarAfilamento(const QVector<ArvoreCubada>& arvores);
Crescimento ajustarCrescimento(const Pares& pares);
Sitio ajustarSitio(const Pares& pares);

}  // namespace Inventario
