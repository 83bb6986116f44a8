#pragma once
// The kind of imagery an address gives and the small picture drawn for it on background
// buttons of both programs.
#include <QIcon>
#include <QString>

namespace ImagemFundo {

// Default host of the São Paulo state environmental data portal's image service (the host in
// use comes from the setting of `portalSPHost`).
inline constexpr const char* kHostPortalSP = "datageo.ambiente.sp.gov.br";

// 0 other, 1 imagery with labels, 2 relief, 3 world imagery, 4 quadkey imagery, 5 street map,
// 6 map sheet, 7 orthophoto: the first keyword group found in the lower-cased address.
int tipoImagemFundo(const QString& endereco);
// 52 x 52 px (a 26-unit design at twice the scale) for a source's title and address; the
// no-image picture for an empty address. Never null.
QIcon iconeImagemFundo(const QString& titulo, const QString& endereco);

}  // namespace ImagemFundo
