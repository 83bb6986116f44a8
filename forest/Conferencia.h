#pragma once
// Warnings on the trees of one plot while they are typed or imported.
#include <QStringList>

#include "forest/Inventario.h"

namespace Inventario {
QStringList conferirParcela(const Parcela& p, const Config& cfg);
}  // namespace Inventario
