#pragma once
// The official SIGEF list of municipalities, "Nome-UF", in the list's own order.
#include <QStringList>

namespace Sigef {
// 5,571 entries; names with an apostrophe carry it as the five characters "&apos;".
extern const QStringList kMunicipios;
}  // namespace Sigef
