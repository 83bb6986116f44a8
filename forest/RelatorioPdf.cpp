// The inventory report as PDF: one HTML text laid out by a text document and printed once,
// page by page, into a PDF writer over a save file.
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QUrl>

#include "base/AtomicFile.h"
#include "base/PaperPalette.h"
#include "forest/RelatorioInterno.h"

namespace Relatorio {

namespace {

// Paper: black ink on white, whatever the look of the program that writes the report.
QAbstractTextDocumentLayout::PaintContext contextoDePapel(const QRectF& recorte) {
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.palette = PaperPalette::palette();
  ctx.clip = recorte;
  return ctx;
}

QString e(const QString& s) {
  return s.toHtmlEscaped();
}

// Where what follows a block starts: the first line of the next block (in a table's first
// cell too), which a page break may have pushed below the block's own top.
double topoDoSeguinte(const QTextDocument& doc, const QTextBlock& bloco) {
  const QTextBlock seguinte = bloco.next();
  if (!seguinte.isValid()) return -1;
  const QRectF caixa = doc.documentLayout()->blockBoundingRect(seguinte);
  const QTextLayout* linhas = seguinte.layout();
  return caixa.top() + (linhas && linhas->lineCount() > 0 ? linhas->lineAt(0).y() : 0);
}

// The first section heading that ends a page while its section starts on the next (a
// heading is kept with what follows it), by its text; empty when there is none.
QString tituloNoPe(const QTextDocument& doc) {
  const double pagina = doc.pageSize().height();
  if (pagina <= 0) return QString();
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b.blockFormat().headingLevel() != 3) continue;
    const double topo = topoDoSeguinte(doc, b);
    if (topo >= 0 &&
        int(topo / pagina) > int(doc.documentLayout()->blockBoundingRect(b).top() / pagina))
      return b.text();
  }
  return QString();
}

// `novaPagina`: the section headings that start a page of their own.
QString html(const Pacote& p, int graficos, const QTextDocument& modelo,
             const QStringList& novaPagina) {
  const Inventario::Processamento& r = p.resultado;
  QString h = QStringLiteral("<html><body style='font-family:Arial;font-size:10pt'>");
  h += QStringLiteral("<h2 align='center'>INVENTÁRIO FLORESTAL</h2><p align='center'><b>%1</b></p>")
           .arg(e(p.info.inventario));
  h += tabelaQueCabe({QStringLiteral("Imóvel"), QStringLiteral("Município"),
                      QStringLiteral("Proprietário"), QStringLiteral("Data")},
                     {{p.info.fazenda, p.info.municipio, p.info.proprietario, hoje()}}, modelo);
  const auto secao = [&](Secao s) {
    const QString t = tituloDaSecao(s, p, graficos);
    return QStringLiteral("<h3%1>%2</h3>")
        .arg(novaPagina.contains(t) ? QStringLiteral(" style='page-break-before:always'")
                                    : QString(),
             e(t));
  };
  h +=
      secao(Secao::Area) + QStringLiteral("<p>%1 talhão(ões), área útil total de <b>%2 ha</b>.</p>")
                               .arg(QString::number(r.talhoes.size()), num(r.areaTotal, 4));
  h += secao(Secao::Metodologia) +
       QStringLiteral("<p align='justify'>%1</p>").arg(e(metodologia(p)));
  h += secao(Secao::Resultados) + tabelaQueCabe(kCabTalhoes, linhasTalhoes(p), modelo) +
       QStringLiteral("<p>Volume total com casca: <b>%1 m³</b>.</p>").arg(num(r.volumeTotal, 1));
  h += secao(Secao::Estatistica) + tabelaQueCabe(kCabEstat, linhasEstat(p), modelo);
  if (r.estratificada.ok)
    h += QStringLiteral(
             "<p>Amostragem estratificada (toda a área): média de <b>%1 m³/ha</b>, erro de "
             "amostragem de <b>%2%</b> "
             "(IC de %3 a %4 m³/ha a %5% de probabilidade).</p>")
             .arg(num(r.estratificada.media, 1), num(r.estratificada.erroPct, 2),
                  num(r.estratificada.icMin, 1), num(r.estratificada.icMax, 1),
                  num(p.entrada.cfg.prob, 0));
  if (r.sortimento) {
    QStringList cab;
    const Linhas linhas = linhasSortimento(p, &cab);
    h += secao(Secao::Sortimento) + tabelaQueCabe(cab, linhas, modelo);
  }
  h += secao(Secao::Incremento) + QStringLiteral("<p>%1</p>").arg(e(incremento(p)));
  if (graficos > 0) h += secao(Secao::Graficos);
  for (int k = 0; k < graficos; ++k)
    h += QStringLiteral("<p align='center'><img src='grafico%1.png' width='620'></p>").arg(k);
  h += secao(Secao::Parcelas) + tabelaQueCabe(kCabParcelas, linhasParcelas(p), modelo);
  if (!r.avisos.isEmpty())
    h += QStringLiteral("<p style='color:#9a5b00'>Observações: %1</p>")
             .arg(e(r.avisos.join(QStringLiteral("; "))));
  // One paragraph per line: a paragraph split by a page break has its last line before the
  // break drawn (clipped) again at the top of the next page, which text extraction then reads.
  const QString assinatura = QStringLiteral("<p align='center' style='margin:0'>%1</p>");
  h += QStringLiteral("<br><br>") +
       assinatura.arg(QStringLiteral("_______________________________________")) +
       assinatura.arg(QStringLiteral("<b>%1</b>").arg(e(p.info.responsavel))) +
       assinatura.arg(QStringLiteral("Responsável técnico — CREA %1").arg(e(p.info.crea))) +
       assinatura.arg(QStringLiteral("ART nº %1").arg(e(p.info.art)));
  return h + QStringLiteral("</body></html>");
}

}  // namespace

bool pdf(const QString& caminho, const Pacote& p, QString* erro) {
  QSaveFile arquivo(caminho);
  auto falhar = [&] {
    if (erro)
      *erro = QStringLiteral("Não foi possível criar o PDF:\n%1\nMotivo: %2.")
                  .arg(caminho, AtomicFile::errorText(arquivo));
    return false;
  };
  const QList<QPair<QString, QImage>> imagens = graficos(p, QSize(1400, 760));
  // The file is replaced only when the whole document was written: an old report stays
  // as it was when the folder is missing or the disk fills.
  if (!AtomicFile::open(arquivo, QIODevice::WriteOnly)) return falhar();
  bool comecou = false;
  {
    AtomicFile::Sink sink(arquivo);
    QPdfWriter w(&sink);
    w.setResolution(150);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageOrientation(QPageLayout::Portrait);
    w.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    w.setTitle(QStringLiteral("Inventário Florestal — ") + p.info.inventario);
    w.setCreator(p.criador);
    QTextDocument doc;
    // Laid out for the writer's resolution, so points and image widths print at their size.
    doc.documentLayout()->setPaintDevice(&w);
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    // Lines break between words only: a narrow table column never splits "Eucalipto".
    QTextOption opcao = doc.defaultTextOption();
    opcao.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(opcao);
    for (int k = 0; k < imagens.size(); ++k)
      doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("grafico%1.png").arg(k)),
                      QVariant(imagens[k].second));
    // The page size before the text: the import already lays out the document's first part,
    // which a page size given afterwards would throw away, laying everything out again.
    const QSizeF pagina(w.width(), w.height());
    doc.setPageSize(pagina);
    // A heading left at a page's foot goes to the next page with its section: laid out again
    // from the text each time (once per section at most).
    QStringList novaPagina;
    doc.setHtml(html(p, imagens.size(), doc, novaPagina));
    for (QString t = tituloNoPe(doc);
         !t.isEmpty() && !novaPagina.contains(t) && novaPagina.size() < 16; t = tituloNoPe(doc)) {
      novaPagina << t;
      doc.setHtml(html(p, imagens.size(), doc, novaPagina));
    }
    QPainter painter;
    comecou = painter.begin(&w);
    if (comecou) {
      const int paginas = doc.pageCount();
      for (int i = 0; i < paginas; ++i) {
        if (i > 0) w.newPage();
        painter.save();
        painter.translate(0, -i * pagina.height());
        const QRectF recorte(0, i * pagina.height(), pagina.width(), pagina.height());
        painter.setClipRect(recorte);
        doc.documentLayout()->draw(&painter, contextoDePapel(recorte));
        painter.restore();
      }
      comecou = painter.end();
    }
  }
  if (!comecou) {
    arquivo.cancelWriting();
    return falhar();
  }
  if (!AtomicFile::commit(arquivo)) return falhar();
  return true;
}

}  // namespace Relatorio
