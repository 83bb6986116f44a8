// Service proposal: HTML composed from the budget and printed to PDF through a rich-text
// document, into a safe-save file so that only a complete PDF replaces the target.
#include <QDate>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <cmath>

#include "base/AtomicFile.h"
#include "forest/Calculo.h"
#include "forest/Interno.h"
#include "forest/Planilha.h"
#include "forest/Relatorio.h"

namespace Lumbrasi {

namespace {

// Writes the client's offer in five numbered sections: object, quantities, deadline, price and
// conditions. propostaPdf calculates the budget once and hands it to html, which returns the whole
// document as one string; a text document then lays it out in pages and prints it through a sink
// into the save file. Free text from the project or budget goes through esc before it enters the
// markup. The target is replaced only at the final commit, so a failure before that leaves an
// earlier proposal in place.
QString esc(const QString& s) {
  return s.toHtmlEscaped();
}

// Holds only the opening tag, so each use must bring its own closing one.
const char kTabela[] =
    "<table width='100%' cellspacing='0' cellpadding='4' border='1' "
    "style='border-collapse:collapse'>";

QString html(const Projeto& p, const Orcamento& o, const Calculo& c, const Relatorio::Info& info) {
  // An agreed price above zero replaces the calculated one, and the price per hectare follows it:
  // 12000 agreed over 80 ha shows 150 per hectare.
  const double preco = o.precoCombinado > 0 ? o.precoCombinado : c.preco;
  const double porHa = c.area > 0 ? preco / c.area : 0.0;
  const Inventario::Config& cfg = p.dados.cfg;
  QString h = QStringLiteral("<html><body style='font-family:Arial'>");
  h += QStringLiteral("<h2 align='center'>PROPOSTA DE SERVIÇO<br>INVENTÁRIO FLORESTAL</h2>");
  // All values go in one arg call, which substitutes in a single pass: a "%2" typed in a client's
  // name stays as text.
  h += QLatin1String(kTabela) +
       QStringLiteral(
           "<tr><td><b>Cliente</b><br>%1</td><td><b>Imóvel</b><br>%2</td><td><b>Município</"
           "b><br>%3</td><td><b>Data</b><br>%4</td></tr></table>")
           .arg(esc(info.proprietario), esc(info.fazenda), esc(info.municipio),
                QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  // Empty when no trees are to be scaled, so the %6 marker in the paragraph below disappears
  // without a trace.
  const QString cub =
      c.arvores != 0
          ? QStringLiteral(
                ", cubagem rigorosa de cerca de %1 árvores para a equação de volume e o sortimento")
                .arg(c.arvores)
          : QString();
  // The percent signs after %4 and %5 are literal text: 10 and 95 print as "10% a 95%".
  h += QStringLiteral(
           "<h3>1. Objeto</h3><p align='justify'>Inventário florestal de %1 talhão(ões), com área "
           "total de <b>%2 ha</b>, com lançamento e medição de parcelas de %3 m² (erro de "
           "amostragem admissível de %4% a %5% de probabilidade)%6, processamento dos dados, "
           "relatório técnico e Anotação de Responsabilidade Técnica (ART).</p>")
           .arg(QString::number(c.talhoes.size()), Relatorio::num(c.area, 2),
                Relatorio::numComoGuardado(cfg.area, 0), Relatorio::numComoGuardado(cfg.erro, 0),
                Relatorio::numComoGuardado(cfg.prob, 0), cub);
  h += QStringLiteral("<h3>2. Quantidades estimadas</h3>") + QLatin1String(kTabela) +
       QStringLiteral(
           "<tr><th align='left'>Talhão</th><th align='right'>Área (ha)</th><th "
           "align='right'>Parcelas</th></tr>");
  for (const EstimativaTalhao& t : c.talhoes)
    h += QStringLiteral("<tr><td>%1</td><td align='right'>%2</td><td align='right'>%3</td></tr>")
             .arg(esc(t.talhao), Relatorio::num(t.area, 2), QString::number(t.parcelas));
  // The totals come from the calculation and are not summed from the rows above.
  h += QStringLiteral(
           "<tr><td><b>Total</b></td><td align='right'><b>%1</b></td><td "
           "align='right'><b>%2</b></td></tr></table>")
           .arg(Relatorio::num(c.area, 2), QString::number(c.parcelas));
  h += QStringLiteral(
      "<p>O número final de parcelas é definido pela suficiência amostral depois do inventário "
      "piloto.</p>");
  const QString viagem =
      c.diasViagem != 0 ? QStringLiteral(" + %1 dia(s) de viagem").arg(c.diasViagem) : QString();
  // Despite its name this holds working days of eight hours, rounded up: 20 hours give 3.
  const double horas = std::ceil(c.horasEscritorio * 0.125);
  // Three days are added and five is the least offered: 20 office hours give 3 + 3 = 6 days, 10
  // hours give 2 + 3 = 5. The bound is tested before the cast because converting a double too
  // large for int is undefined; NaN fails the test as well and takes the cap.
  const int diasRel = std::max(5, (horas < 1e9 ? static_cast<int>(horas) : 1000000000) + 3);
  h += QStringLiteral(
           "<h3>3. Prazo</h3><p>Campo: <b>%1 dia(s)</b>%2. Relatório: até <b>%3 dia(s) úteis</b> "
           "após o campo.</p>")
           .arg(QString::number(c.diasCampo), viagem, QString::number(diasRel));
  h += QStringLiteral("<h3>4. Valor</h3><p style='font-size:14pt'><b>%1</b> (%2 por hectare).</p>")
           .arg(rs(preco), rs(porHa));
  // Line breaks are replaced after escaping; in the other order the br tags would be escaped too
  // and show up as text.
  h += QStringLiteral("<h3>5. Condições</h3><p>%1</p>")
           .arg(esc(o.condicoes).replace(QLatin1Char('\n'), QLatin1String("<br>")));
  h += QStringLiteral(
           "<br><br><p "
           "align='center'>_______________________________________<br><b>%1</b><br>Engenheiro(a) "
           "florestal — CREA %2</p>")
           .arg(esc(info.responsavel), esc(info.crea));
  h += QStringLiteral("</body></html>");
  return h;
}

}  // namespace

bool propostaPdf(const QString& caminho, const Projeto& p, const Orcamento& o, QString* erro) {
  const Calculo c = calcular(p, o);
  const Relatorio::Info info = Relatorio::infoDeJson(p.dados.relatorio);
  QSaveFile arquivo(caminho);
  // The reason is read from arquivo when the lambda runs, not here, so it reflects the failure
  // that led to the call.
  auto falha = [&]() {
    if (erro)
      *erro = QStringLiteral("Não foi possível criar o PDF:\n%1\nMotivo: %2.")
                  .arg(caminho, AtomicFile::errorText(arquivo));
    return false;
  };
  if (!AtomicFile::open(arquivo, QIODevice::WriteOnly)) return falha();
  QTextDocument doc;
  doc.setHtml(html(p, o, c, info));
  {
    // The block fixes the order of destruction: the writer goes before the sink it writes to, and
    // both are gone before the file is checked and committed.
    AtomicFile::Sink sink(arquivo);
    QPdfWriter w(&sink);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    w.setResolution(150);
    w.setTitle(QStringLiteral("Proposta — Inventário Florestal — ") + info.fazenda);
    w.setCreator(QStringLiteral("LUMBRASI — Cordavin Tecnologias"));
    // Size and margins must be set first, as the rectangle depends on them: A4 less 20 mm a side
    // is 170 × 257 mm, about 1004 × 1518 pixels at 150 dpi.
    const QRect r = w.pageLayout().paintRectPixels(w.resolution());
    // With a page height set, print keeps the document's own pagination; without one it would add
    // margins and page numbers of its own.
    doc.setPageSize(QSizeF(r.width(), r.height()));
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSizeF(10);
    doc.setDefaultFont(fonte);
    doc.print(&w);
  }
  // Only a complete PDF takes the place of the target; an old file never counts as success,
  // nor one cut short by the system (its size on disk below what was written).
  if (arquivo.pos() == 0 || !AtomicFile::commit(arquivo)) {
    arquivo.cancelWriting();
    return falha();
  }
  return true;
}

}  // namespace Lumbrasi
