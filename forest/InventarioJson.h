#pragma once
// JSON form of an inventory data set; the reader never fails and takes defaults for whatever
// is missing or of another type.
#include <QJsonObject>

#include "forest/Inventario.h"

namespace Inventario {
QJsonObject paraJson(const Dados& d);
Dados deJson(const QJsonObject& o);
}  // namespace Inventario
