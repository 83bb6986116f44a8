#pragma once
// Internals of the inventory report shared by its writers and tests: table rows, the HTML
// table, the methodology paragraph and the chart descriptions.
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>

#include "forest/Grafico.h"
#include "forest/Relatorio.h"

class QTextDocument;

namespace Relatorio {

using Linhas = QList<QStringList>;

// `textoHtml`, when given, writes the HTML of each text cell (celulaDeTexto), which may break
// between words; other cells are figures and stay on one line. In `pontos` points (0: the
// table's own size, pontosDaTabela).
QString tabelaHtml(const QStringList& cabecalho, const Linhas& linhas,
                   const std::function<QString(const QString&)>& textoHtml = {}, int pontos = 0);
// The table's type size in points.
int pontosDaTabela(const QStringList& cabecalho);
// A cell of text, which may be broken into lines: any cell of a column of names (stands,
// plots, species, materials, crews, the property's data), whatever it holds (a registry code
// of digits is a name), and elsewhere a cell with a letter. Any other cell is a figure.
bool celulaDeTexto(const QString& cabecalho, const QString& celula);
// The HTML table of the PDF, laid out as `modelo` lays out (its page, font and paint device):
// when a column could not hold a word of its text cells, those words are broken into lines
// the column holds, so that the table keeps every column inside the page; a figure or a word
// without a letter is never broken, and a table they keep wider than the page is set in a
// smaller type until it fits.
QString tabelaQueCabe(const QStringList& cabecalho, const Linhas& linhas,
                      const QTextDocument& modelo);
// The DOCX table's column widths in twips for a page `util` twips wide: each column as wide as
// its widest figure or word without a letter (never broken) and its header's widest word, and
// toward its whole cells as far as the page allows. `meiosPontos`, the table's type size in
// half-points, comes down (to 10 at the least) while those widths would pass the page.
QList<int> largurasDocx(const QStringList& cabecalho, const Linhas& linhas, int util,
                        int* meiosPontos);
Linhas linhasTalhoes(const Pacote& p);
Linhas linhasEstat(const Pacote& p);
Linhas linhasParcelas(const Pacote& p);
// Replaces `cabecalho` with the assortment table's headers.
Linhas linhasSortimento(const Pacote& p, QStringList* cabecalho);
QString metodologia(const Pacote& p);

// The report's sections, in the order both writers give them.
enum class Secao {
  Area,
  Metodologia,
  Resultados,
  Estatistica,
  Sortimento,
  Incremento,
  Graficos,
  Parcelas
};
// A section's heading, numbered among those the report has (the assortment only when the
// package has one, the charts only when there are `graficos`): "5. Incremento (IMA × ICA)".
// Empty for a section the report leaves out.
QString tituloDaSecao(Secao secao, const Pacote& p, int graficos);

// The charts as (title, description), before painting.
QList<QPair<QString, Grafico::Figura>> listaDeGraficos(const Pacote& p);
// The increment text of the PDF: one item per fitted growth model, or the "not fitted" text.
QString incremento(const Pacote& p);
// Today as "dd/MM/yyyy", the date of the report header.
QString hoje();

}  // namespace Relatorio
