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

// `textoHtml`, when given, writes the HTML of each text cell (one with a letter), which may
// break between words; other cells are figures and stay on one line.
QString tabelaHtml(const QStringList& cabecalho, const Linhas& linhas,
                   const std::function<QString(const QString&)>& textoHtml = {});
// The table's type size in points.
int pontosDaTabela(const QStringList& cabecalho);
bool celulaDeTexto(const QString& celula);
// The HTML table of the PDF, laid out as `modelo` lays out (its page, font and paint device):
// when a column could not hold a word of its text cells, those words are broken into lines
// the column holds, so that the table keeps every column inside the page.
QString tabelaQueCabe(const QStringList& cabecalho, const Linhas& linhas,
                      const QTextDocument& modelo);
Linhas linhasTalhoes(const Pacote& p);
Linhas linhasEstat(const Pacote& p);
Linhas linhasParcelas(const Pacote& p);
// Replaces `cabecalho` with the assortment table's headers.
Linhas linhasSortimento(const Pacote& p, QStringList* cabecalho);
QString metodologia(const Pacote& p);

// The charts as (title, description), before painting.
QList<QPair<QString, Grafico::Figura>> listaDeGraficos(const Pacote& p);
// The increment text of the PDF: one item per fitted growth model, or the "not fitted" text.
QString incremento(const Pacote& p);
// Today as "dd/MM/yyyy", the date of the report header.
QString hoje();

}  // namespace Relatorio
