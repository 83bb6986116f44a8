// The inventory report as an editable Word document on landscape A4 pages.
#include <QBuffer>
#include <QImage>

#include "forest/DocxSimples.h"
#include "forest/RelatorioInterno.h"

namespace Relatorio {

namespace {
// The sections as level-2 headings under the report's title: Word and LibreOffice list them.
QString titulo(const QString& t) {
  return DocxSimples::titulo(t, 2);
}
QString texto(const QString& t, int tamanho = 22) {
  return DocxSimples::par(t, QStringLiteral("left"), false, tamanho, 160);
}
QString centro(const QString& t, bool negrito) {
  return DocxSimples::par(t, QStringLiteral("center"), negrito, 22, 160);
}
// The landscape A4 page between its 1134-twip margins.
constexpr int kUtil = 16838 - 2 * 1134;
// A table whose columns follow what they hold, in `tamanho` half-points or less.
QString tabela(const QStringList& cabecalho, const Linhas& linhas, int tamanho) {
  const QList<int> larguras = largurasDocx(cabecalho, linhas, kUtil, &tamanho);
  return DocxSimples::tabela(cabecalho, linhas, larguras, tamanho);
}
}  // namespace

bool docx(const QString& caminho, const Pacote& p, QString* erro) {
  const Inventario::Processamento& r = p.resultado;
  QString c;
  c += DocxSimples::titulo(QStringLiteral("INVENTÁRIO FLORESTAL"), 1, QStringLiteral("center"));
  c += DocxSimples::par(p.info.inventario, QStringLiteral("center"), true, 24, 160);
  c += tabela({QStringLiteral("Imóvel"), QStringLiteral("Município"),
               QStringLiteral("Proprietário"), QStringLiteral("Data")},
              {{p.info.fazenda, p.info.municipio, p.info.proprietario, hoje()}}, 18);
  // The charts first: their section's number depends on whether there are any.
  const QList<QPair<QString, QImage>> imagens = graficos(p, QSize(1400, 760));
  const auto secao = [&](Secao s) { return titulo(tituloDaSecao(s, p, int(imagens.size()))); };
  c += secao(Secao::Area);
  c += texto(QStringLiteral("%1 talhão(ões), área útil total de %2 ha.")
                 .arg(QString::number(r.talhoes.size()), num(r.areaTotal, 4)));
  c += secao(Secao::Metodologia);
  c += DocxSimples::par(metodologia(p), QStringLiteral("both"), false, 22, 160);
  c += secao(Secao::Resultados) + tabela(kCabTalhoes, linhasTalhoes(p), 14);
  c += texto(QStringLiteral("Volume total com casca: %1 m³.").arg(num(r.volumeTotal, 1)));
  c += secao(Secao::Estatistica) + tabela(kCabEstat, linhasEstat(p), 16);
  if (r.estratificada.ok)
    c += texto(
        QStringLiteral(
            "Amostragem estratificada (toda a área): média de %1 m³/ha, erro de amostragem de %2% "
            "(IC de %3 a %4 m³/ha a %5% de probabilidade).")
            .arg(num(r.estratificada.media, 1), num(r.estratificada.erroPct, 2),
                 num(r.estratificada.icMin, 1), num(r.estratificada.icMax, 1),
                 num(p.entrada.cfg.prob, 0)));
  if (r.sortimento) {
    QStringList cab;
    const Linhas linhas = linhasSortimento(p, &cab);
    c += secao(Secao::Sortimento) + tabela(cab, linhas, 16);
  }
  // The sections of the PDF in its order, so both are numbered alike.
  c += secao(Secao::Incremento) + texto(incremento(p));
  // The PDF's charts, as the same images.
  QList<QByteArray> pngs;
  if (!imagens.isEmpty()) {
    c += secao(Secao::Graficos);
    for (const auto& g : imagens) {
      QByteArray png;
      QBuffer b(&png);
      b.open(QIODevice::WriteOnly);
      g.second.save(&b, "PNG");
      c += DocxSimples::imagem(int(pngs.size()), g.second.size(), 22);
      pngs << png;
    }
  }
  c += secao(Secao::Parcelas) + tabela(kCabParcelas, linhasParcelas(p), 14);
  c += texto(QString());
  c += centro(QStringLiteral("_______________________________________"), false);
  c += centro(p.info.responsavel, true);
  c += centro(
      QStringLiteral("Responsável técnico — CREA %1 — ART nº %2").arg(p.info.crea, p.info.art),
      false);
  return DocxSimples::escrever(caminho, c, true, erro, pngs);
}

}  // namespace Relatorio
