#pragma once
// Image links of the map background: the text files users import ("Nome | endereço | zoom
// máximo" per line) and the tile entries of the server list shared with the CAD program.
#include <QList>
#include <QString>
#include <QStringList>

namespace ListaLinks {

struct Link {
  QString nome;
  QString url;
  int zoomMaximo = 19;
};

// The valid links of a list file's text, in file order, read by the list reader both programs
// share (imagery/LinkList.h); only tile templates are kept here.
// `recusadas` gets each other line that is neither blank nor a "#" note, as "linha N: texto".
QList<Link> lerArquivo(const QString& texto, QStringList* recusadas = nullptr);
// The tile (kind 2) entries of "CamadasOnline/servidores".
QList<Link> deServidores(const QStringList& entradas);
// The server list after an import: the imported links first, in their order, then every old
// entry whose tile link was not re-imported under the same name (other kinds included).
QStringList juntar(const QList<Link>& novos, const QStringList& entradas);
// One shared-list entry of a tile link.
QString entrada(const Link& l);

}  // namespace ListaLinks
