#pragma once
// The bridge from the forest project to the inventory engine and the report package.
#include <QVector>

#include "forest/Processamento.h"
#include "forest/Projeto.h"
#include "forest/Relatorio.h"

namespace Lumbrasi {

Inventario::Entrada entrada(const Projeto& p);
Inventario::Processamento processar(const Projeto& p);
Relatorio::Pacote pacote(const Projeto& p);
// Felled trees of one material key (their material compared trimmed).
QVector<Inventario::ArvoreCubada> cubadas(const Projeto& p, const QString& chave);

}  // namespace Lumbrasi
