// Step 3's refresh: the budget in the controls and the engine's figures in the tables,
// labels, price lines, cost bar and the crew-size comparison.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

#include "base/TextContrast.h"
#include "forest/BarrasOrcamento.h"
#include "forest/Calculo.h"
#include "forest/FilaProcessamento.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/PaginaOrcamento.h"
#include "forest/RelatorioNum.h"

using namespace JanelaComum;
using Relatorio::num;

namespace {

// A figure in the budget's green, in the shade the theme can read.
QString verde(const QString& texto) {
  // texto goes in as markup, unescaped: the callers pass counts with fixed words, and a name typed
  // by the user would need toHtmlEscaped first.
  return QStringLiteral("<b style='color:%1'>%2</b>").arg(TextContrast::hintName("#7cc576"), texto);
}

// A new QTableWidgetItem is editable by default, so no flags are set here; the cells that hold
// calculated figures are made with fixo instead.
QTableWidgetItem* editavel(const QString& texto, bool direita) {
  auto* it = new QTableWidgetItem(texto);
  if (direita) it->setTextAlignment(int(Qt::AlignRight | Qt::AlignVCenter));
  return it;
}

template <typename Caixa, typename Valor>
void escreverSemFoco(Caixa* caixa, Valor valor) {
  // Written as a template because it serves whole-number and decimal boxes alike, both having
  // hasFocus and setValue.
  if (!caixa->hasFocus()) caixa->setValue(valor);
}

void negrito(QTableWidgetItem* it) {
  // font() returns a copy, so the bold font has to be set back on the item to show.
  QFont f = it->font();
  f.setBold(true);
  it->setFont(f);
}

}  // namespace

// Works in two halves: the controls are written at once from orcamento, then the calculation is
// queued and preencherOrcamento fills the tables and labels when it is done. Between the two the
// old figures stay on screen.
void JanelaDuduridez::atualizarOrcamento() {
  // The plots page calls this too, so it may run while the budget page's widgets are not there
  // yet.
  if (!orcResumo) return;
  // The setters below emit the same signals as the user's typing; the handlers in ligarOrcamento
  // return while this is true, so the budget is not written back from its own controls.
  carregando = true;
  const Lumbrasi::Orcamento& o = orcamento;
  // The box being typed in keeps its text: it is where the value came from, and written back
  // under the cursor it would turn "2" into "2,0" and the next keys into another number.
  for (const auto& par : camposOrcamento) escreverSemFoco(par.first, o.*(par.second));
  escreverSemFoco(orcEquipes, o.equipes);
  // A project's count above what is typed here is shown as it is priced, never as the box's
  // top; the box holds typed counts to the usual range again once it is gone.
  orcAjudantes->setMaximum(std::max(PaginaOrcamento::kMaxAjudantes, o.ajudantes));
  orcEquipes->setMaximum(std::max(PaginaOrcamento::kMaxEquipes, o.equipes));
  // A spin box cuts a value to its maximum, so the limit has to be raised before a large stored
  // count is written.
  escreverSemFoco(orcAjudantes, o.ajudantes);
  escreverSemFoco(orcParcelasDia, o.parcelasDia());
  orcComCubagem->setChecked(o.comCubagem);
  escreverSemFoco(orcArvoresMaterial, o.arvoresPorMaterial);
  // The trees per material count toward the budget's scaling trees, so the box is open to typing
  // only while that work is included.
  orcArvoresMaterial->setEnabled(o.comCubagem);
  orcHospedagem->setCurrentIndex(o.hospedado ? 0 : 1);
  // setPlainText moves the cursor to the start and drops the undo history even for an equal text,
  // so it is called only when the two differ. While the user types here they are already equal.
  if (orcCondicoes->toPlainText() != o.condicoes) orcCondicoes->setPlainText(o.condicoes);
  // Lowered before the job is queued: edits made while the worker runs have to reach their
  // handlers.
  carregando = false;

  // The budget and one more for each crew size of the comparison table: on the worker.
  const Lumbrasi::Projeto copia = projeto;
  // Copied so that the worker reads a budget that stays still while the window's own one is being
  // edited.
  const Lumbrasi::Orcamento pedido = orcamento;
  const QPointer<JanelaDuduridez> janela(this);
  fila->pedir(FilaProcessamento::Tipo::Orcamento,
              [copia, pedido, janela]() -> std::function<void()> {
                // The first figure is for the budget as it stands; the loop then takes the same
                // two copies and asks for the result with the helper count changed to each key of
                // the table. An empty table leaves porAjudantes empty.
                const Lumbrasi::Calculo c = Lumbrasi::calcular(copia, pedido);
                QMap<int, Lumbrasi::Calculo> porAjudantes;
                for (auto it = pedido.tabelaParcelasDia.cbegin();
                     it != pedido.tabelaParcelasDia.cend(); ++it)
                  porAjudantes.insert(it.key(), Lumbrasi::comAjudantes(copia, pedido, it.key()));
                // The results travel by value inside this second function, which is the part that
                // touches the window, and it does nothing if the window has been destroyed.
                return [janela, c, porAjudantes] {
                  if (janela) janela->preencherOrcamento(c, porAjudantes);
                };
              });
}

void JanelaDuduridez::preencherOrcamento(const Lumbrasi::Calculo& c,
                                         const QMap<int, Lumbrasi::Calculo>& porAjudantes) {
  // When this returns true, nothing is filled from these results. The member handed over is
  // atualizarOrcamento, not this one, so a later run calculates anew from the budget as it is by
  // then.
  if (adiarSeEditando({orcFuncoes, orcEquipamentos, orcAjudantesTabela},
                      &JanelaDuduridez::atualizarOrcamento))
    return;
  carregando = true;
  const Lumbrasi::Orcamento& o = orcamento;
  // The tables are rebuilt: the cell the user was on stays current.
  const QList<QTableWidget*> tabelas = {orcEstimativa, orcFuncoes, orcEquipamentos,
                                        orcAjudantesTabela};
  QList<QPair<int, int>> celulas;
  // A table with no current cell gives -1 and -1, which the restoring loop near the end passes
  // over.
  for (QTableWidget* t : tabelas) celulas << qMakePair(t->currentRow(), t->currentColumn());

  // Named so that it lives to the end of the function; a nameless temporary would be gone before
  // the first row was added.
  const JanelaComum::Preenchimento preencheOrcEstimativa(orcEstimativa);
  orcEstimativa->setRowCount(0);
  for (const Lumbrasi::EstimativaTalhao& e : c.talhoes) {
    const int r = orcEstimativa->rowCount();
    orcEstimativa->insertRow(r);
    orcEstimativa->setItem(r, 0, fixo(e.talhao));
    orcEstimativa->setItem(r, 1, fixo(num(e.area, 2), true));
    orcEstimativa->setItem(r, 2, fixo(QString::number(e.piloto), true));
    orcEstimativa->setItem(r, 3, fixo(QString::number(e.suficiencia), true));
    orcEstimativa->setItem(r, 4, fixo(QString::number(e.lancadas), true));
    QTableWidgetItem* n = fixo(QString::number(e.parcelas), true);
    negrito(n);
    orcEstimativa->setItem(r, 5, n);
  }
  // The total row exists only when there are stands. textos has one entry per column, with the
  // three counts in the middle left blank, and columns 1 and 5 are aligned right like the figures
  // above them.
  if (!c.talhoes.isEmpty()) {
    const int r = orcEstimativa->rowCount();
    orcEstimativa->insertRow(r);
    const QStringList textos = {QStringLiteral("Total · %1 árvore(s) de cubagem (%2 material(is))")
                                    .arg(c.arvores)
                                    .arg(c.materiais),
                                num(c.area, 2),
                                QString(),
                                QString(),
                                QString(),
                                QString::number(c.parcelas)};
    for (int k = 0; k < textos.size(); ++k) {
      QTableWidgetItem* it = fixo(textos.at(k), k == 1 || k == 5);
      negrito(it);
      orcEstimativa->setItem(r, k, it);
    }
  }

  if (!c.talhoes.isEmpty()) {
    // The travel part is built apart because it vanishes when there are no travel days. The road
    // hours are distance over speed: 300 km at 60 km/h gives 5. A speed under 1, zero included,
    // counts as 1, so the division cannot fail.
    const QString viagem =
        c.diasViagem > 0
            ? QStringLiteral(" + <b style='color:%3'>%1 de viagem</b> (%2 h de estrada)")
                  .arg(c.diasViagem)
                  .arg(num(o.distanciaKm / std::max(o.velocidade, 1.0), 1),
                       TextContrast::hintName("#7cc576"))
            : QString();
    // Each call to arg fills the lowest marker still open, so the calls have to follow the order
    // %1 to %11. The divisors are for all crews together: 2 crews at 4.5 plots a day show 9 a day.
    orcPrazo->setText(
        QStringLiteral("Parcelas: %1 ÷ %2/dia = %3 · Cubagem: %4 ÷ %5/dia = %6 · "
                       "Campo: %7%8 · %9 · %10 · %11 km rodados")
            .arg(c.parcelas)
            .arg(num(o.equipes * o.parcelasDia(), 1))
            .arg(verde(QStringLiteral("%1 dia(s)").arg(c.diasParcelas)))
            .arg(c.arvores)
            .arg(Relatorio::numComoGuardado(o.equipes * o.arvoresDia, 0))
            .arg(verde(QStringLiteral("%1 dia(s)").arg(c.diasCubagem)))
            .arg(verde(QStringLiteral("%1 dia(s)").arg(c.diasCampo)))
            .arg(viagem)
            .arg(verde(QStringLiteral("%1 noite(s)").arg(c.noites)))
            .arg(
                verde(QStringLiteral("%1 pessoa(s)").arg(Relatorio::numComoGuardado(c.pessoas, 0))))
            .arg(num(c.km, 0)));
  } else {
    // The notice's amber moved as little as the theme needs for it to be read.
    orcPrazo->setText(QStringLiteral("<span style='%1'>Importe as áreas (passo 1) para estimar as "
                                     "parcelas e o prazo.</span>")
                          .arg(TextContrast::hintStyle("#e0a030")));
  }

  const JanelaComum::Preenchimento preencheOrcFuncoes(orcFuncoes);
  orcFuncoes->setRowCount(0);
  for (const Lumbrasi::Funcao& f : o.funcoes) {
    const int r = orcFuncoes->rowCount();
    orcFuncoes->insertRow(r);
    // The helper row shows the budget's shared count, not its own qtd, which is why the box and
    // the cell agree after an edit in either.
    const double q = f.ajudante ? o.ajudantes : f.qtd;
    // A role counted per crew is multiplied by the crews, at least one; the others are paid once
    // however many crews there are.
    const double t = f.porEquipe ? std::max(o.equipes, 1) : 1;
    orcFuncoes->setItem(r, 0, editavel(f.nome, false));
    QTableWidgetItem* qtd = editavel(Relatorio::numComoGuardado(q, 0), true);
    if (f.ajudante) {
      qtd->setToolTip(QStringLiteral("= ajudantes por equipe"));
      qtd->setForeground(TextContrast::hintColour("#7cc576"));
    }
    orcFuncoes->setItem(r, 1, qtd);
    auto* marca = new QTableWidgetItem;
    // Checkable but not editable: the user can tick the cell, and funcaoMudou reads its check
    // state, but no text can be typed in it.
    marca->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    marca->setCheckState(f.porEquipe ? Qt::Checked : Qt::Unchecked);
    orcFuncoes->setItem(r, 2, marca);
    orcFuncoes->setItem(r, 3, editavel(Relatorio::numComoGuardado(f.diaria, 2), true));
    orcFuncoes->setItem(r, 4, editavel(Relatorio::numComoGuardado(f.encargos, 0), true));
    // Charges are a percentage on top of the daily rate. With 50% charges, 2 people, 2 crews, 150
    // a day and 10 paid days: 1.5 × 2 × 2 × 150 × 10 = 9000.
    orcFuncoes->setItem(
        r, 5, fixo(num((1 + f.encargos / 100) * q * t * f.diaria * c.diasTotais, 2), true));
  }
  // The subtotal is the engine's figure, not a sum of the rows above, so rounding in the cells
  // does not build up in it.
  subtotalEquipe->setText(QStringLiteral("Subtotal: <b>R$ %1</b> (%2 dia(s) pagos)")
                              .arg(num(c.custoEquipe, 2))
                              .arg(c.diasTotais));
  subtotalDespesas->setText(QStringLiteral("Subtotal: <b>R$ %1</b>").arg(num(c.custoDespesas, 2)));
  orcSubVeiculo->setText(QStringLiteral("%1 km · R$ %2/km · Subtotal: <b>R$ %3</b>")
                             .arg(num(c.km, 0), num(c.custoKm, 2), num(c.custoVeiculo, 2)));

  const JanelaComum::Preenchimento preencheOrcEquipamentos(orcEquipamentos);
  orcEquipamentos->setRowCount(0);
  for (const Lumbrasi::Equipamento& e : o.equipamentos) {
    const int r = orcEquipamentos->rowCount();
    orcEquipamentos->insertRow(r);
    orcEquipamentos->setItem(r, 0, editavel(e.nome, false));
    orcEquipamentos->setItem(r, 1, editavel(Relatorio::numComoGuardado(e.valor, 2), true));
    orcEquipamentos->setItem(r, 2, editavel(Relatorio::numComoGuardado(e.vida, 1), true));
    // The price is spread over the days of use in the item's life: 3000 ÷ (100 days × 3) = 10. The
    // two lower limits keep a zero in either field from dividing by zero.
    orcEquipamentos->setItem(
        r, 3, fixo(num(e.valor / (std::max(o.diasUsoAno, 1.0) * std::max(e.vida, 0.1)), 2), true));
  }
  subtotalEquipamentos->setText(
      QStringLiteral("Subtotal: <b>R$ %1</b>").arg(num(c.custoEquipamentos, 2)));
  subtotalEscritorio->setText(QStringLiteral("%1 h · Subtotal: <b>R$ %2</b>")
                                  .arg(num(c.horasEscritorio, 1), num(c.custoEscritorio, 2)));

  // forte makes the amount bold; the label of such a line brings its own bold tags in texto.
  struct LinhaResumo {
    QString texto;
    double valor;
    bool forte;
  };
  const QList<LinhaResumo> linhas = {
      {QStringLiteral("Equipe"), c.custoEquipe, false},
      {QStringLiteral("Despesas da equipe"), c.custoDespesas, false},
      {QStringLiteral("Veículo"), c.custoVeiculo, false},
      {QStringLiteral("Equipamentos"), c.custoEquipamentos, false},
      {QStringLiteral("Escritório + ART"), c.custoEscritorio, false},
      {QStringLiteral("<b>Custo direto</b>"), c.custoDireto, true},
      {QStringLiteral("Administração (%1%)").arg(Relatorio::numComoGuardado(o.adm, 1)),
       c.administracao, false},
      {QStringLiteral("Imprevistos (%1%)").arg(Relatorio::numComoGuardado(o.imprevistos, 1)),
       c.imprevistos, false},
      {QStringLiteral("<b>Custo total</b>"), c.custoTotal, true},
      {QStringLiteral("Impostos (%1% do preço)").arg(Relatorio::numComoGuardado(o.impostos, 2)),
       c.impostos, false},
      {QStringLiteral("Lucro (%1% do preço)").arg(Relatorio::numComoGuardado(o.lucro, 1)), c.lucro,
       false}};
  QString tabela = QStringLiteral("<table width='100%' cellspacing='0' cellpadding='2'>");
  // The four values go into one arg call, which fills the markers together, so a percent sign
  // inside a label is not taken for a marker of the row.
  for (const LinhaResumo& l : linhas)
    tabela += QStringLiteral("<tr><td>%1</td><td align='right'>%2%3%4</td></tr>")
                  .arg(l.texto, l.forte ? QStringLiteral("<b>") : QString(), num(l.valor, 2),
                       l.forte ? QStringLiteral("</b>") : QString());
  tabela += QStringLiteral("</table>");
  orcResumo->setText(tabela);

  orcPreco->setText(QStringLiteral("R$ %1").arg(num(c.preco, 2)));
  orcPorHa->setText(
      QStringLiteral("R$ <b>%1</b>/ha · R$ <b>%2</b>/parcela · %3 dia(s) de campo%4")
          .arg(num(c.precoHa, 2), num(c.precoParcela, 2))
          .arg(c.diasCampo)
          .arg(c.diasViagem > 0 ? QStringLiteral(" + %1 de viagem").arg(c.diasViagem) : QString()));
  // Without an agreed price there is no profit to compare. Otherwise the colour is green from the
  // wanted profit up, less 0.05 because one decimal is shown: for a target of 15, 14.96 reads as
  // 15.0 and is green, 14.9 is amber, and 0 or a loss is red.
  if (o.precoCombinado > 0) {
    const QString cor = TextContrast::hintName(c.lucroCombinado >= o.lucro - 0.05 ? "#7cc576"
                                               : c.lucroCombinado > 0             ? "#e0a030"
                                                                                  : "#ef5350");
    orcLucroCombinado->setText(
        QStringLiteral("→ lucro <b style='color:%1'>%2%</b>").arg(cor, num(c.lucroCombinado, 1)));
  } else {
    orcLucroCombinado->clear();
  }
  avisosOrcamento->setText(c.aviso);

  // The direct and total costs get no segment, as they are totals of other lines and would be
  // counted twice. Administration, contingencies and taxes share one.
  orcBarras->setSegmentos(
      {{QStringLiteral("Equipe"), c.custoEquipe, QColor(QStringLiteral("#3b82f6"))},
       {QStringLiteral("Despesas da equipe"), c.custoDespesas, QColor(QStringLiteral("#22c55e"))},
       {QStringLiteral("Lucro"), c.lucro, QColor(QStringLiteral("#a855f7"))},
       {QStringLiteral("Escritório + ART"), c.custoEscritorio, QColor(QStringLiteral("#f59e0b"))},
       {QStringLiteral("Veículo"), c.custoVeiculo, QColor(QStringLiteral("#ef4444"))},
       {QStringLiteral("Adm. + imprevistos + impostos"),
        c.administracao + c.imprevistos + c.impostos, QColor(QStringLiteral("#94a3b8"))},
       {QStringLiteral("Equipamentos"), c.custoEquipamentos, QColor(QStringLiteral("#14b8a6"))}});

  const JanelaComum::Preenchimento preencheOrcAjudantesTabela(orcAjudantesTabela);
  orcAjudantesTabela->setRowCount(0);
  int maisBarata = -1;
  double menor = 0;
  for (auto it = o.tabelaParcelasDia.cbegin(); it != o.tabelaParcelasDia.cend(); ++it) {
    const int k = it.key();
    // value gives a default Calculo for a key that is missing, as when a crew size was added after
    // this calculation was queued; the refresh from that edit brings its figures.
    const Lumbrasi::Calculo ck = porAjudantes.value(k);
    const int r = orcAjudantesTabela->rowCount();
    orcAjudantesTabela->insertRow(r);
    QTableWidgetItem* chave =
        fixo(k == o.ajudantes ? QStringLiteral("%1 (atual)").arg(k) : QString::number(k), true);
    // The key is kept as a number because the text may be “2 (atual)”. produtividadeMudou and the
    // double click read the crew size from here.
    chave->setData(Qt::UserRole, k);
    orcAjudantesTabela->setItem(r, 0, chave);
    orcAjudantesTabela->setItem(r, 1, editavel(Relatorio::numComoGuardado(it.value(), 1), true));
    orcAjudantesTabela->setItem(r, 2, fixo(QString::number(ck.diasCampo), true));
    orcAjudantesTabela->setItem(r, 3, fixo(num(ck.preco, 2), true));
    orcAjudantesTabela->setItem(r, 4, fixo(num(ck.precoHa, 2), true));
    if (k == o.ajudantes)
      for (int col = 0; col < 5; ++col) negrito(orcAjudantesTabela->item(r, col));
    // A later row has to be cheaper by more than half a cent to take over, so prices equal to the
    // cent stay with the first, which is the smallest crew as the map runs in key order. Rows
    // without a price do not compete.
    if (ck.preco > 0 && (maisBarata < 0 || ck.preco < menor - 0.005)) {
      maisBarata = r;
      menor = ck.preco;
    }
  }
  if (maisBarata >= 0)
    for (int col = 0; col < 5; ++col)
      orcAjudantesTabela->item(maisBarata, col)->setBackground(QColor(46, 125, 50, 90));
  // Done while carregando is still true, and with the row checked again, since a table may have
  // come back shorter than it was.
  for (int i = 0; i < tabelas.size(); ++i) {
    const auto [r, col] = celulas.at(i);
    if (r >= 0 && r < tabelas.at(i)->rowCount() && col >= 0) tabelas.at(i)->setCurrentCell(r, col);
  }
  carregando = false;

  // This label belongs to the plots page, which may not be built yet.
  if (estimativaParcelas) {
    // The CV each stand's count came from: its own once measured, else the expected one.
    QStringList observados;
    bool esperado = false;
    for (const Lumbrasi::EstimativaTalhao& t : c.talhoes) {
      // The stand's name is escaped because the label reads markup. With A measured at 25% and B
      // not measured, the text gives A's observed CV and then the expected one for the other
      // stands.
      if (t.cvObservado)
        observados << QStringLiteral("%1 %2%").arg(t.talhao.toHtmlEscaped(), num(t.cv, 1));
      else
        esperado = true;
    }
    QString cv =
        QStringLiteral("CV esperado de %1%").arg(Relatorio::numComoGuardado(o.cvEsperado, 0));
    if (!observados.isEmpty())
      cv = QStringLiteral("CV observado (%1)%2")
               .arg(observados.join(QStringLiteral(", ")),
                    esperado ? QStringLiteral(" e esperado de %1% nos demais talhões")
                                   .arg(Relatorio::numComoGuardado(o.cvEsperado, 0))
                             : QString());
    // Without stands the label is emptied, so an estimate from areas since removed does not
    // linger.
    estimativaParcelas->setText(
        c.talhoes.isEmpty() ? QString()
                            : QStringLiteral("Estimativa do serviço (passo 3 · Orçamento): <b>%1 "
                                             "parcelas</b> com %2 e %3 árvores de cubagem, para "
                                             "%4.")
                                  .arg(c.parcelas)
                                  .arg(cv)
                                  .arg(c.arvores)
                                  .arg(c.precisao.toHtmlEscaped()));
  }
}
