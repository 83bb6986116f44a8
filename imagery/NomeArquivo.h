#pragma once
// File names made from layer titles and raster names: only ASCII letters, digits, "_" and "-".
#include <QString>

namespace NomeArquivo {
// Each run of other characters becomes "_", leading and trailing "_" go; "imagem" when
// nothing is left.
QString limpo(const QString& nome);
}  // namespace NomeArquivo
