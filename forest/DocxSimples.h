#pragma once
// A minimal WordprocessingML writer: paragraphs of plain runs, bordered tables and page breaks
// as text, packaged with one fixed style part into a .docx file.
#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace DocxSimples {

// One paragraph; `alinhamento` is a w:jc value ("left", "center", "both"), `tamanho` in
// half-points, `espacoDepois` in twentieths of a point. Line feeds become line breaks.
QString par(const QString& texto, const QString& alinhamento = QStringLiteral("left"),
            bool negrito = false, int tamanho = 22, int espacoDepois = 120);
// A full-width table (header row repeated on every page, rows never split) and a spacer
// paragraph; `larguras` in twentieths of a point, may be empty.
QString tabela(const QStringList& cabecalho, const QList<QStringList>& linhas,
               const QList<int>& larguras = {}, int tamanho = 18);
QString quebraPagina();
// A heading paragraph in the style "heading 1" or "heading 2" (Word shows them as Título 1
// and Título 2), with its outline level, so that Word's navigation pane and LibreOffice's
// navigator list it.
QString titulo(const QString& texto, int nivel,
               const QString& alinhamento = QStringLiteral("left"));
// A centred picture: the PNG `indice` of the list given to `escrever`, `larguraCm` wide, its
// height kept in proportion to `pixels`.
QString imagem(int indice, const QSize& pixels, double larguraCm);
bool escrever(const QString& caminho, const QString& corpo, bool paisagem, QString* erro = nullptr,
              const QList<QByteArray>& pngs = {});

}  // namespace DocxSimples
