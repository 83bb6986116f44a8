#pragma once
// Stand phase of the processing run (called by Inventario::processar only).
#include <QHash>

#include "forest/Processamento.h"

namespace Inventario {
void fecharTalhoes(const Entrada& e, const QDate& referencia,
                   const QHash<QString, AjusteHipso>& hipso, Processamento& r);
}  // namespace Inventario
