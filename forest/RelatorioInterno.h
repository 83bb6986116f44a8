#pragma once
// Internals of the inventory report shared by its writers and tests: table rows, the HTML
// table, the methodology paragraph and the chart descriptions.
#include <QList>
#include <QPair>
#include <QStringList>

#include "forest/Grafico.h"
#include "forest/Relatorio.h"

namespace Relatorio {

using Linhas = QList<QStringList>;

QString tabelaHtml(const QStringList& cabecalho, const Linhas& linhas);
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
