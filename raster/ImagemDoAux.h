#pragma once
// The image that an auxiliary sidecar file (.aux, .aux.xml) belongs to.
#include <QString>

// A path that is not a sidecar comes back unchanged. For a sidecar, the image of
// the same name beside it, or an empty path with the explanation in `erro`.
QString imagemDoAux(const QString& caminho, QString* erro = nullptr);
