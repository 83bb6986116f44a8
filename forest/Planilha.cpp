// Budget workbook: cost lines with the closing, the plot estimate and the helper comparison.
#include "forest/Planilha.h"

#include "forest/Calculo.h"
#include "forest/RelatorioNum.h"
#include "forest/XlsxSimples.h"

namespace Lumbrasi {

// Builds three sheets in memory, the cost lines with their closing, the stand estimate and the
// helper comparison, and writes them in one call at the end. Its result is the writer's, and erro
// is handed on to the writer without being set here.
bool planilha(const QString& caminho, const Projeto& p, const Orcamento& o, QString* erro) {
  // The estimate runs the whole processing once; the helper rows reuse it, as only the
  // helper count changes between them.
  const Estimativa est = estimar(p, o);
  const Calculo c = calcularDe(est, o);
  XlsxSimples::Aba orc;
  orc.nome = QStringLiteral("Orçamento");
  orc.cabecalho = {QStringLiteral("Grupo"), QStringLiteral("Item"), QStringLiteral("Cálculo"),
                   QStringLiteral("Valor (R$)")};
  for (const Linha& l : c.linhas) orc.linhas.append({l.grupo, l.item, l.calculo, l.valor});
  const QString fech = QStringLiteral("Fechamento");
  // Joins a percentage kept to one decimal with the words naming its base, so each closing row
  // tells whether it is taken on the direct cost or on the price.
  auto pct = [](double v, const QString& de) {
    return QStringLiteral("%1% ").arg(Relatorio::numComoGuardado(v, 1)) + de;
  };
  orc.linhas.append({fech, QStringLiteral("Custo direto"), QString(), c.custoDireto});
  orc.linhas.append({fech, QStringLiteral("Administração"),
                     pct(o.adm, QStringLiteral("do custo direto")), c.administracao});
  orc.linhas.append({fech, QStringLiteral("Imprevistos"),
                     pct(o.imprevistos, QStringLiteral("do custo direto")), c.imprevistos});
  orc.linhas.append({fech, QStringLiteral("Custo total"), QString(), c.custoTotal});
  orc.linhas.append(
      {fech, QStringLiteral("Impostos"), pct(o.impostos, QStringLiteral("do preço")), c.impostos});
  orc.linhas.append(
      {fech, QStringLiteral("Lucro"), pct(o.lucro, QStringLiteral("do preço")), c.lucro});
  // Taxes and profit are shares of the price, not of the cost, hence the division. With a total
  // cost of 8000 and 10% for each, the formula gives 8000 / 0.8 = 10000, of which 1000 is tax and
  // 1000 profit.
  orc.linhas.append({fech, QStringLiteral("PREÇO"),
                     QStringLiteral("custo total ÷ (1 − impostos − lucro)"), c.preco});
  orc.linhas.append({fech, QStringLiteral("Preço por hectare"), QString(), c.precoHa});

  XlsxSimples::Aba es;
  es.nome = QStringLiteral("Estimativa");
  es.cabecalho = {
      QStringLiteral("Talhão"), QStringLiteral("Área (ha)"), QStringLiteral("Piloto"),
      // Each figure says what it is made from: the precision planned for and, per stand, the
      // CV the count used (a stand measured uses its own, never the expected one named).
      QStringLiteral("Suficiência (%1)").arg(c.precisao), QStringLiteral("Já lançadas"),
      QStringLiteral("Parcelas"), QStringLiteral("CV usado (%)"), QStringLiteral("Origem do CV")};
  for (const EstimativaTalhao& t : c.talhoes)
    es.linhas.append({t.talhao, t.area, t.piloto, t.suficiencia, t.lancadas, t.parcelas, t.cv,
                      t.cvObservado ? QStringLiteral("observado nas parcelas medidas")
                                    : QStringLiteral("esperado (CV do orçamento, %1%)")
                                          .arg(Relatorio::numComoGuardado(o.cvEsperado, 0))});
  // Four empty cells after the label put the totals in the sixth column, under the plot counts. A
  // column added or moved in the header above needs the same change in these rows.
  const QVariant vazio;
  es.linhas.append({QStringLiteral("Árvores de cubagem"), vazio, vazio, vazio, vazio, c.arvores});
  es.linhas.append({QStringLiteral("Dias de campo"), vazio, vazio, vazio, vazio, c.diasCampo});
  es.linhas.append({QStringLiteral("Dias de viagem"), vazio, vazio, vazio, vazio, c.diasViagem});

  XlsxSimples::Aba aj;
  aj.nome = QStringLiteral("Ajudantes");
  aj.cabecalho = {QStringLiteral("Ajudantes por equipe"), QStringLiteral("Parcelas/dia"),
                  QStringLiteral("Dias de campo"), QStringLiteral("Preço (R$)"),
                  QStringLiteral("R$/ha")};
  // One row per helper count in the budget's table. Each row prices a copy of the budget with only
  // that count changed, so the caller's budget keeps its own; an empty table leaves just the
  // header.
  for (auto it = o.tabelaParcelasDia.constBegin(); it != o.tabelaParcelasDia.constEnd(); ++it) {
    Orcamento copia = o;
    copia.ajudantes = it.key();
    const Calculo ca = calcularDe(est, copia);
    aj.linhas.append({it.key(), it.value(), ca.diasCampo, ca.preco, ca.precoHa});
  }
  return XlsxSimples::escrever(caminho, {orc, es, aj}, erro);
}

}  // namespace Lumbrasi
