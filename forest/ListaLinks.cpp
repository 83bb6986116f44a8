/*
 * Reads imported link files into links, and converts links to and from the tab-separated entries
 * of the shared server list. An entry's fields are kind, name, address and maximum zoom, and kind
 * 2 marks a tile link. For an import, juntar writes the new links through entrada and puts them
 * ahead of the old entries it keeps.
 */
#include "forest/ListaLinks.h"

#include <QSet>
#include <QUrl>

#include "imagery/LinkList.h"
#include "raster/Gdal.h"

namespace ListaLinks {

namespace {

QString semControles(const QString& s) {
  return LinkList::controlsToSpaces(s);
}

// A missing or non-numeric kind gives 0, which the callers treat like any other kind that is not
// 2.
int tipoDe(const QString& entradaServidor) {
  bool ok = false;
  const int t = entradaServidor.section(QLatin1Char('\t'), 0, 0).toInt(&ok);
  return ok ? t : 0;
}

}  // namespace

QList<Link> lerArquivo(const QString& texto, QStringList* recusadas) {
  QList<Link> links;
  const auto usavel = [](const QString& url) { return !Gdal::normalizeXyzUrl(url).url.isEmpty(); };
  // Line by line through the one reader, so a line it leaves out can be named.
  const QStringList linhas = texto.split(QLatin1Char('\n'));
  for (qsizetype k = 0; k < linhas.size(); ++k) {
    const QList<LinkList::Entry> lidos = LinkList::read(linhas[k], usavel);
    for (const LinkList::Entry& e : lidos) links << Link{e.name, e.url, e.maxZoom};
    // Trimming also drops the carriage return of a CRLF file, so its blank lines are not listed as
    // refused.
    const QString linha = linhas[k].trimmed();
    if (lidos.isEmpty() && recusadas && !linha.isEmpty() && !linha.startsWith(QLatin1Char('#')))
      *recusadas << QStringLiteral("linha %1: “%2”")
                        .arg(k + 1)
                        .arg(LinkList::controlsToSpaces(linha).left(80));
  }
  return links;
}

QList<Link> deServidores(const QStringList& entradas) {
  QList<Link> links;
  for (const QString& e : entradas) {
    const QStringList partes = e.split(QLatin1Char('\t'));
    if (tipoDe(e) != 2 || partes.size() < 3 || partes.at(2).isEmpty()) continue;
    Link l;
    l.nome = partes.at(1);
    l.url = partes.at(2);
    if (partes.size() >= 4) {
      bool ok = false;
      const int z = partes.at(3).toInt(&ok);
      // A zoom that is not a positive number leaves the default of 19.
      if (ok && z > 0) l.zoomMaximo = z;
    }
    links << l;
  }
  return links;
}

QString entrada(const Link& l) {
  return QStringLiteral("2\t%1\t%2\t%3")
      .arg(semControles(l.nome), semControles(l.url))
      .arg(l.zoomMaximo);
}

QStringList juntar(const QList<Link>& novos, const QStringList& entradas) {
  QStringList lista;
  QSet<QString> nomes;
  for (const Link& l : novos) {
    lista << entrada(l);
    // The set holds names as entrada writes them, so a re-imported name matches the name field of
    // its earlier entry.
    nomes.insert(semControles(l.nome));
  }
  for (const QString& e : entradas)
    if (tipoDe(e) != 2 || !nomes.contains(e.section(QLatin1Char('\t'), 1, 1))) lista << e;
  return lista;
}

}  // namespace ListaLinks
