#pragma once
// The budget workbook and the service proposal PDF.
#include <QString>

#include "forest/Orcamento.h"
#include "forest/Projeto.h"

namespace Lumbrasi {
bool planilha(const QString& caminho, const Projeto& p, const Orcamento& o,
              QString* erro = nullptr);
bool propostaPdf(const QString& caminho, const Projeto& p, const Orcamento& o,
                 QString* erro = nullptr);
}  // namespace Lumbrasi
