// The assortment tab of step 5: the products the standing volume is cut into, the stacking
// factor and stump height, and each stand's product volumes and values.
#include <QBoxLayout>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "base/MrvdDoubleSpinBox.h"
#include "base/TextContrast.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/RelatorioNum.h"

using namespace JanelaComum;
using Relatorio::num;

// Builds the assortment tab and keeps its product table and the project in step. An edit goes from
// the widget into projeto, is announced with alterou and leads to a new processing, after which
// preencherSortimento rebuilds both tables. A row of tabProdutos is the index of its product in
// projeto.dados.produtos, and handlers depend on that match. The flag carregando tells a refill
// apart from a user's edit, so each handler that reads a widget's value tests it first.
QWidget* JanelaDuduridez::abaSortimento() {
  auto* aba = new QWidget;
  auto* v = new QVBoxLayout(aba);
  v->setContentsMargins(8, 8, 8, 8);
  auto* topo = new QHBoxLayout;
  topo->addWidget(new QLabel(QStringLiteral("Fator de empilhamento (m³ → st):")));
  empilhamento = new MrvdDoubleSpinBox;
  empilhamento->setObjectName(QStringLiteral("empilhamento"));
  empilhamento->setRange(1, 3);
  empilhamento->setDecimals(2);
  empilhamento->setSingleStep(0.05);
  topo->addWidget(empilhamento);
  topo->addSpacing(12);
  topo->addWidget(new QLabel(QStringLiteral("Altura do toco:")));
  toco = new MrvdDoubleSpinBox;
  toco->setObjectName(QStringLiteral("toco"));
  toco->setRange(0, 1);
  toco->setDecimals(2);
  toco->setSingleStep(0.05);
  toco->setSuffix(QStringLiteral(" m"));
  topo->addWidget(toco);
  topo->addStretch();
  auto* mais = new QPushButton(QStringLiteral("Adicionar produto"));
  mais->setObjectName(QStringLiteral("maisProduto"));
  auto* menos = new QPushButton(QStringLiteral("Remover produto"));
  menos->setObjectName(QStringLiteral("removerProduto"));
  topo->addWidget(mais);
  topo->addWidget(menos);
  v->addLayout(topo);
  // lerProdutos and preencherSortimento address these columns by number: 0 name, 1 minimum
  // diameter, 2 length, 3 unit, 4 price. Column 3 holds a combo box, not a text item.
  tabProdutos = novaTabela(
      QStringLiteral("tabProdutos"),
      {QStringLiteral("Produto"), QStringLiteral("Diâm. mín. ponta (cm)"),
       QStringLiteral("Comprimento (m)"), QStringLiteral("Unidade"), QStringLiteral("Preço (R$)")});
  tabProdutos->setMaximumHeight(180);
  tabProdutos->setSelectionBehavior(QAbstractItemView::SelectItems);
  tabProdutos->setSelectionMode(QAbstractItemView::SingleSelection);
  v->addWidget(tabProdutos);
  // Only the stand column exists at first. The rest depend on the products and are set at each
  // refill.
  tabSortimento = novaTabela(QStringLiteral("tabSortimento"), {QStringLiteral("Talhão")});
  tabSortimento->setEditTriggers(QAbstractItemView::NoEditTriggers);
  JanelaComum::colunasDeNomes(tabSortimento, {0});
  v->addWidget(tabSortimento, 1);
  resumoSortimento = new QLabel;
  resumoSortimento->setObjectName(QStringLiteral("resumoSortimento"));
  resumoSortimento->setWordWrap(true);
  v->addWidget(resumoSortimento);
  v->addWidget(nota(QStringLiteral(
      "Toras cortadas do toco para cima, do produto mais nobre (maior diâmetro mínimo) para o mais "
      "simples, pela equação de afilamento da cubagem. Produto em st = m³ × fator de "
      "empilhamento.")));

  // One handler serves both boxes and stores both values, whichever of them was edited.
  auto guardar = [this] {
    if (carregando) return;
    projeto.dados.cfg.empilhamento = empilhamento->value();
    projeto.dados.cfg.toco = toco->value();
    alterou();
    atualizarResultados();
  };
  connect(empilhamento, &QDoubleSpinBox::editingFinished, this, guardar);
  connect(toco, &QDoubleSpinBox::editingFinished, this, guardar);
  // cellChanged also fires when code sets an item. Without the guard, a refill would be read as
  // typing and would start another processing, which refills again.
  connect(tabProdutos, &QTableWidget::cellChanged, this, [this](int r, int c) {
    if (carregando) return;
    lerProdutos(r, c);
    // Runs even when lerProdutos refused the text, because the refill is what puts the stored
    // value back into the cell.
    reprocessarDepois(r, c);
  });
  connect(mais, &QPushButton::clicked, this, [this] {
    Inventario::Produto p;
    // The number is only the current count plus one, so names can repeat: with three products,
    // removing the first and adding one gives a second "Produto 3". Products are told apart by
    // row, not by name.
    p.nome = QStringLiteral("Produto %1").arg(projeto.dados.produtos.size() + 1);
    p.dmin = 10;
    p.comp = 2.4;
    p.st = false;
    p.preco = 0;
    projeto.dados.produtos.append(p);
    alterou();
    atualizarResultados();
  });
  connect(menos, &QPushButton::clicked, this, [this] {
    const int r = tabProdutos->currentRow();
    // The current row is -1 when no cell is current, and then nothing is removed.
    if (r < 0 || r >= projeto.dados.produtos.size()) return;
    projeto.dados.produtos.removeAt(r);
    alterou();
    atualizarResultados();
  });
  return aba;
}

void JanelaDuduridez::reprocessarDepois(int linha, int coluna) {
  // The zero timer waits until control is back in the event loop. The cell editor or combo box
  // whose signal led here has then returned from its handler and may be deleted by the refill.
  QTimer::singleShot(0, this, [this, linha, coluna] {
    atualizarResultados();
    // Puts the user back on the edited cell, unless the table now has fewer rows. A refill that
    // comes later saves and restores the current cell itself.
    if (linha < tabProdutos->rowCount()) tabProdutos->setCurrentCell(linha, coluna);
  });
}

// Copies one edited cell into its product. A refused number leaves the project untouched and is
// not reported as a change.
void JanelaDuduridez::lerProdutos(int linha, int coluna) {
  auto& produtos = projeto.dados.produtos;
  const QTableWidgetItem* it = tabProdutos->item(linha, coluna);
  if (!it || linha < 0 || linha >= produtos.size()) return;
  Inventario::Produto& p = produtos[linha];
  // Only the cell typed in is read: the others show their values rounded.
  if (coluna == 0) {
    p.nome = it->text().trimmed();
  } else if (coluna == 1 || coluna == 2 || coluna == 4) {
    const QString digitado = it->text().trimmed();
    // A reference to the chosen field, so a single path serves the three numeric columns and can
    // quote the old value if the new one is refused.
    double& campo = coluna == 1 ? p.dmin : coluna == 2 ? p.comp : p.preco;
    double v = 0;
    // The number is parsed into v, and the field is assigned only after an empty reason comes
    // back.
    const QString motivo = recusaDigitado(digitado, false, &v);
    if (!motivo.isEmpty()) {
      valorRecusado(ondeNaTabela(tabProdutos, p.nome, coluna), motivo,
                    num(campo, coluna == 1 ? 1 : 2));
      return;
    }
    campo = v;
  } else {
    return;
  }
  // The product table is rebuilt by the reprocessing the caller schedules.
  alterou();
}

void JanelaDuduridez::preencherSortimento() {
  // Set before the first setValue and cleared on the last line. A return added in between would
  // leave the tab ignoring every later edit.
  carregando = true;
  const Inventario::Config& cfg = projeto.dados.cfg;
  empilhamento->setValue(cfg.empilhamento);
  toco->setValue(cfg.toco);
  const auto& produtos = projeto.dados.produtos;
  // Refilled when the newest processing arrives: the cell the user was on stays current.
  const int linhaAtual = tabProdutos->currentRow(), colunaAtual = tabProdutos->currentColumn();
  const JanelaComum::Preenchimento preencheTabProdutos(tabProdutos);
  // Dropping the rows deletes the unit boxes and loses the current cell, which is why its position
  // was read beforehand.
  tabProdutos->setRowCount(0);
  for (int i = 0; i < produtos.size(); ++i) {
    const Inventario::Produto& p = produtos[i];
    tabProdutos->insertRow(i);
    tabProdutos->setItem(i, 0, new QTableWidgetItem(p.nome));
    tabProdutos->setItem(i, 1, new QTableWidgetItem(num(p.dmin, 1)));
    tabProdutos->setItem(i, 2, new QTableWidgetItem(num(p.comp, 2)));
    auto* unidade = new QComboBox;
    unidade->addItems({QStringLiteral("m³"), QStringLiteral("st")});
    unidade->setCurrentIndex(p.st ? 1 : 0);
    // The captured row stays right because every refill makes new boxes. The size test covers a
    // box that still exists after a product was removed.
    connect(unidade, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, i](int k) {
      if (carregando || i >= projeto.dados.produtos.size()) return;
      projeto.dados.produtos[i].st = k == 1;
      alterou();
      // The box that emits is deleted by the refill.
      reprocessarDepois(i, 3);
    });
    tabProdutos->setCellWidget(i, 3, unidade);
    tabProdutos->setItem(i, 4, new QTableWidgetItem(p.preco > 0 ? num(p.preco, 2) : QString()));
  }
  if (linhaAtual >= 0 && linhaAtual < tabProdutos->rowCount() && colunaAtual >= 0)
    tabProdutos->setCurrentCell(linhaAtual, colunaAtual);
  // The table has three columns more than there are products. With two products, 0 is the stand, 1
  // and 2 the products, 3 the value per hectare and 4 the total.
  QStringList titulos = {QStringLiteral("Talhão")};
  for (const Inventario::Produto& p : produtos)
    titulos << p.nome + (p.st ? QStringLiteral(" (st/ha)") : QStringLiteral(" (m³/ha)"));
  titulos << QStringLiteral("Valor (R$/ha)") << QStringLiteral("Valor total (R$)");
  tabSortimento->clear();
  const JanelaComum::Preenchimento preencheTabSortimento(tabSortimento);
  tabSortimento->setRowCount(0);
  tabSortimento->setColumnCount(int(titulos.size()));
  tabSortimento->setHorizontalHeaderLabels(titulos);
  // Without the assortment the table keeps its headers but has no rows, and the text below says
  // what is lacking.
  if (processamento.sortimento) {
    for (const Inventario::ResumoTalhao& t : processamento.talhoes) {
      const int r = tabSortimento->rowCount();
      tabSortimento->insertRow(r);
      tabSortimento->setItem(r, 0, fixo(t.talhao));
      // value(k) gives zero past the end, so a stand processed with fewer products than the
      // project now has is still filled.
      for (int k = 0; k < produtos.size(); ++k)
        tabSortimento->setItem(r, 1 + k, fixo(num(t.produtos.value(k), 1), true));
      tabSortimento->setItem(r, int(produtos.size()) + 1, fixo(num(t.valorHa, 2), true));
      tabSortimento->setItem(r, int(produtos.size()) + 2, fixo(num(t.valorTotal, 2), true));
    }
    resumoSortimento->setText(
        QStringLiteral("Valor total da área: <b>R$ %1</b>%2")
            .arg(num(processamento.valorTotal, 2), processamento.valorTotal > 0
                                                       ? QString()
                                                       : QStringLiteral(" (preencha os preços)")));
  } else {
    resumoSortimento->setText(
        QStringLiteral(
            "<span style='color:%1'>O sortimento precisa da equação de afilamento: cubagem "
            "rigorosa com seções de pelo "
            "menos 3 árvores do material, na aba \"Cubagem rigorosa\" do passo 4. Medições.</span>")
            .arg(TextContrast::hintName("#e0a030")));
  }
  carregando = false;
}
