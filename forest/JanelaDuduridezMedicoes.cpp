// Step 4: the field tally of one plot at a time, with the engine's DAP and volume per tree,
// the plot's warnings and summary; and the import of a tally spreadsheet.
#include <QBoxLayout>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "base/BoundedRead.h"
#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdMsg.h"
#include "base/NumeroBrInteiro.h"
#include "base/TextContrast.h"
#include "forest/Coleta.h"
#include "forest/Conferencia.h"
#include "forest/Cubagem.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/Motor.h"
#include "forest/RelatorioNum.h"

using namespace JanelaComum;
using Relatorio::num;

namespace {

// Tally spreadsheets are a few megabytes; anything larger is not one.
constexpr qint64 kMaiorColeta = 256ll * 1024 * 1024;

// The item has no owner until setItem hands it to a table, which then deletes it. The cells of
// tree number, line and measures all come from here, so they share the right alignment.
QTableWidgetItem* numero(const QString& texto) {
  auto* it = new QTableWidgetItem(texto);
  it->setTextAlignment(int(Qt::AlignRight | Qt::AlignVCenter));
  return it;
}

// A measure's cell: one decimal shown, the value itself kept.
QTableWidgetItem* medida(double valor) {
  // Zero or less stands for "not measured": the cell stays blank and keeps no value. A measure of
  // 31.47 is shown with one decimal while 31.47 itself stays in the item, so loading and saving a
  // plot does not round its trees.
  QTableWidgetItem* it = numero(valor > 0 ? num(valor, 1) : QString());
  if (valor > 0) guardarValor(it, valor);
  return it;
}

}  // namespace

// Builds the page once and leaves its widgets in members, empty of project data. atualizarMedicoes
// fills the combos and carregarArvores the fields and the table; the connections at the end tie
// edits back to projeto.
QWidget* JanelaDuduridez::passoMedicoes() {
  auto* pagina = new QWidget;
  auto* v = new QVBoxLayout(pagina);
  v->setContentsMargins(16, 12, 16, 12);
  abasMedicoes = new QTabWidget;
  abasMedicoes->setObjectName(QStringLiteral("abasMedicoes"));
  v->addWidget(abasMedicoes, 1);

  auto* aba = new QWidget;
  auto* av = new QVBoxLayout(aba);
  av->setContentsMargins(8, 8, 8, 8);
  auto* topo = new QHBoxLayout;
  topo->addWidget(titulo(QStringLiteral("Medições — Parcela")));
  parcela = new QComboBox;
  parcela->setObjectName(QStringLiteral("parcela"));
  parcela->setMinimumWidth(110);
  topo->addWidget(parcela);
  topo->addSpacing(12);
  topo->addWidget(new QLabel(QStringLiteral("Data:")));
  data = new QLineEdit;
  data->setObjectName(QStringLiteral("data"));
  data->setFixedWidth(95);
  data->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
  topo->addWidget(data);
  topo->addWidget(new QLabel(QStringLiteral("Equipe:")));
  equipe = new QLineEdit;
  equipe->setObjectName(QStringLiteral("equipe"));
  equipe->setFixedWidth(140);
  topo->addWidget(equipe);
  topo->addWidget(new QLabel(QStringLiteral("Declividade:")));
  declividade = new MrvdDoubleSpinBox;
  declividade->setObjectName(QStringLiteral("declividade"));
  declividade->setRange(0, 200);
  declividade->setDecimals(0);
  declividade->setSuffix(QStringLiteral(" %"));
  topo->addWidget(declividade);
  topo->addStretch();
  topo->addWidget(new QLabel(QStringLiteral("Campo mede:")));
  mede = new QComboBox;
  mede->setObjectName(QStringLiteral("mede"));
  // The order counts: index 0 is CAP and 1 is DAP, both for the handler that calls trocarMedida(i
  // == 0) and for atualizarMedicoes, which sets the index from cfg.cap.
  mede->addItems({QStringLiteral("CAP (fita)"), QStringLiteral("DAP (suta)")});
  topo->addWidget(mede);
  av->addLayout(topo);

  auto* meio = new QVBoxLayout;
  auto* esquerda = new QVBoxLayout;
  // The other methods address these columns by number: 0 to 5 are read back by guardarArvores, 2
  // and 3 keep a full value behind their text, and 6 and 7 are filled by calcularColunasArvores.
  // Moving a column means changing all of them.
  tabArvores = novaTabela(
      QStringLiteral("tabArvores"),
      {QStringLiteral("Árvore"), QStringLiteral("Linha"), QStringLiteral("CAP (cm)"),
       QStringLiteral("Altura (m)"), QStringLiteral("Situação"), QStringLiteral("Observação"),
       QStringLiteral("DAP (cm)"), QStringLiteral("Volume (m³)")});
  tabArvores->setSelectionBehavior(QAbstractItemView::SelectItems);
  tabArvores->horizontalHeader()->setStretchLastSection(false);
  tabArvores->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
  // The stretched column keeps at least its heading's width when the page is narrow.
  {
    QHeaderView* h = tabArvores->horizontalHeader();
    const int observacao = h->fontMetrics().horizontalAdvance(QStringLiteral("Observação")) + 18;
    // length() sums the present widths of the sections, so the width column 5 happens to have is
    // taken out and its heading's put in. The row header is added apart because it is not part of
    // that length.
    tabArvores->setMinimumWidth(std::max(tabArvores->minimumWidth(),
                                         h->length() - h->sectionSize(5) + observacao +
                                             tabArvores->verticalHeader()->sizeHint().width() + 4));
  }
  esquerda->addWidget(tabArvores, 1);
  auto* botoes = new QHBoxLayout;
  auto* adicionar = new QPushButton(QStringLiteral("Adicionar árvore"));
  adicionar->setObjectName(QStringLiteral("adicionarArvore"));
  auto* remover = new QPushButton(QStringLiteral("Remover árvore"));
  remover->setObjectName(QStringLiteral("removerArvore"));
  auto* importar = new QPushButton(QStringLiteral("Importar planilha (.csv)..."));
  importar->setObjectName(QStringLiteral("importarColeta"));
  botoes->addWidget(adicionar);
  botoes->addWidget(remover);
  botoes->addStretch();
  botoes->addWidget(importar);
  esquerda->addLayout(botoes);
  esquerda->addWidget(
      nota(QStringLiteral("Digite CAP ou DAP (conforme \"Campo mede\"). Altura em branco = "
                          "estimada pela relação altura × DAP das árvores "
                          "medidas. Situação: Normal, Dominante, Bifurcada (um fuste por linha, "
                          "mesmo nº de árvore), Quebrada, Morta, "
                          "Falha.")));
  conferencia = new QLabel;
  conferencia->setObjectName(QStringLiteral("conferencia"));
  conferencia->setWordWrap(true);
  conferencia->setStyleSheet(TextContrast::hintStyle("#e0a030"));
  esquerda->addWidget(conferencia);
  meio->addLayout(esquerda, 2);
  // Under the trees, the whole width: beside them the two do not fit a screen of 1366 px, and
  // the coefficients' columns need more than a narrow panel gives.
  auto* grupo = new QGroupBox(QStringLiteral("Equação de volume"));
  painelEquacoes = new QVBoxLayout(grupo);
  montarPainelEquacoes();
  meio->addWidget(grupo, 1);
  av->addLayout(meio, 1);
  resumoMedicoes = new QLabel;
  av->addWidget(resumoMedicoes);
  // The plots must stay the first tab: guardarArvores saves only while the index is 0, and the
  // handler of currentChanged takes 1 for the cubagem. Both tabs are added before that handler is
  // connected, so building the page loads nothing.
  abasMedicoes->addTab(aba, QStringLiteral("Parcelas"));
  abasMedicoes->addTab(abaCubagem(), QStringLiteral("Cubagem rigorosa"));

  navegacao(v, 2, 4);

  // The trees are saved before parcelaAtual changes, because guardarArvores writes to the plot of
  // that name. In the other order the rows on screen would be written over the trees of the plot
  // just chosen. While carregando is set the combo is being refilled by code, and nothing may be
  // saved.
  connect(parcela, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
    if (carregando) return;
    guardarArvores();
    parcelaAtual = parcela->currentText();
    carregarArvores();
  });
  connect(data, &QLineEdit::editingFinished, this, [this] { camposParcelaMudaram(); });
  connect(equipe, &QLineEdit::editingFinished, this, [this] { camposParcelaMudaram(); });
  // Taken when left or stepped by the arrows, not at each keystroke.
  declividade->setKeyboardTracking(false);
  connect(declividade, &QDoubleSpinBox::valueChanged, this, [this] { camposParcelaMudaram(); });
  // Connected after addItems, whose first entry sets the current index and would otherwise run
  // trocarMedida while the page is still being built.
  connect(mede, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int i) { trocarMedida(i == 0); });
  // Works on the project and not on the table: the rows are saved, a tree is appended to the plot
  // and the table is rebuilt from it.
  connect(adicionar, &QPushButton::clicked, this, [this] {
    guardarArvores();
    bool algum = false;
    for (Inventario::Parcela& pc : projeto.dados.parcelas) {
      if (pc.nome != parcelaAtual) continue;
      Inventario::Arvore a;
      a.num = pc.arvores.isEmpty() ? 1 : pc.arvores.last().num + 1;
      a.linha = pc.arvores.isEmpty() ? 1 : pc.arvores.last().linha;
      pc.arvores.append(a);
      algum = true;
    }
    // With no plot of the current name nothing was added, so the project is not marked as changed.
    if (!algum) return;
    carregarArvores();
    const int r = tabArvores->rowCount() - 1;
    if (r >= 0) {
      // The rebuilt table has the new tree in its last row; its measure is opened for typing at
      // once.
      tabArvores->setCurrentCell(r, 2);
      tabArvores->editItem(tabArvores->item(r, 2));
    }
    // A new tree is an edit: closing must not drop it unasked.
    alterou();
  });
  // A row's index is also the tree's index in the plot, since carregarArvores makes one row per
  // tree in order and guardarArvores writes them back in that order. That is why the row can be
  // removed from arvores directly.
  connect(remover, &QPushButton::clicked, this, [this] {
    const int r = tabArvores->currentRow();
    if (r < 0) return;
    guardarArvores();
    for (Inventario::Parcela& pc : projeto.dados.parcelas)
      if (pc.nome == parcelaAtual && pc.arvores.size() > r) pc.arvores.removeAt(r);
    alterado = true;
    atualizarTitulo();
    carregarArvores();
  });
  connect(importar, &QPushButton::clicked, this, [this] { importarColeta(); });
  // itemChanged also fires when code fills or changes a cell. Code that does so blocks the table's
  // signals, or sets carregando, so that arvoreMudou answers only to edits.
  connect(tabArvores, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* it) { arvoreMudou(it->row(), it->column()); });
  // The index has already changed when this runs, so guardarArvores would do nothing on the way to
  // the cubagem. Nothing is lost by it: arvoreMudou has stored each edit of a cell by then.
  connect(abasMedicoes, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == 1) {
      preencherCubagem();
    } else {
      carregarArvores();
    }
  });
  return pagina;
}

// Searches from the end, so of plots with equal names the last one is taken. The pointer leads
// into the project's own list and holds only until that list is changed; null means that no plot
// has the current name.
Inventario::Parcela* JanelaDuduridez::parcelaEscolhida() {
  auto& lista = projeto.dados.parcelas;
  for (qsizetype i = lista.size() - 1; i >= 0; --i)
    if (lista[i].nome == parcelaAtual) return &lista[i];
  return nullptr;
}

void JanelaDuduridez::camposParcelaMudaram() {
  // carregarArvores sets the slope by code, which emits valueChanged. Without this check, loading
  // a plot would mark the project as changed.
  if (carregando) return;
  for (Inventario::Parcela& pc : projeto.dados.parcelas) {
    if (pc.nome != parcelaAtual) continue;
    pc.data = data->text().trimmed();
    pc.equipe = equipe->text().trimmed();
    pc.decl = declividade->value();
  }
  alterado = true;
  atualizarTitulo();
}

void JanelaDuduridez::valorRecusado(const QString& onde, const QString& motivo,
                                    const QString& fica) {
  // The three texts go into one arg call, which fills the markers in a single pass: a "%2" inside
  // a text typed by the user is not taken for a marker.
  const QString texto = QStringLiteral("Valor recusado — %1: %2. Fica o valor anterior: %3.")
                            .arg(onde, motivo, fica.isEmpty() ? QStringLiteral("vazio") : fica);
  // Not from inside the edit that is still committing its text.
  QTimer::singleShot(0, this, [this, texto] { mensagem(texto, true); });
}

// Takes one edited cell through three steps: check the text, put the cell in its final state, then
// save the whole table and rebuild it. A refused text ends the first step with the old value shown
// again and the project untouched. Situation and note have no check here and go straight to
// saving.
void JanelaDuduridez::arvoreMudou(int linha, int coluna) {
  if (carregando || coluna == 6 || coluna == 7) return;
  if (coluna == 0 || coluna == 1) {
    // The tree's number and line are whole numbers read by the rule; a text refused leaves
    // the one the tree had.
    QTableWidgetItem* it = tabArvores->item(linha, coluna);
    const Inventario::Parcela* pc = parcelaEscolhida();
    if (!it || !pc || linha >= pc->arvores.size()) return;
    // The old number is taken from the stored tree, since the cell already holds the new text.
    // This works only before guardarArvores runs, which replaces the plot's list and with it the
    // tree this refers to.
    const Inventario::Arvore& tinha = pc->arvores.at(linha);
    const QString digitado = it->text().trimmed();
    int n = 0;
    // An empty reason means accepted. The line may be left blank, which keeps n at 0; the tree's
    // number may not skip the check in this way.
    const QString motivo = coluna == 1 && digitado.isEmpty()
                               ? QString()
                               : recusaInteiro(digitado, coluna == 0 ? 1 : 0, &n);
    const QString antes = coluna == 0       ? QString::number(tinha.num)
                          : tinha.linha > 0 ? QString::number(tinha.linha)
                                            : QString();
    // Putting text into the cell would emit itemChanged and enter this method again from within
    // itself.
    const QSignalBlocker bloqueio(tabArvores);
    if (!motivo.isEmpty()) {
      valorRecusado(ondeNaTabela(tabArvores, QStringLiteral("árvore %1").arg(tinha.num), coluna),
                    motivo, antes);
      it->setText(antes);
      return;
    }
    // A line of 0 is shown as blank, and guardarArvores reads blank as 0 again, so "no line" has
    // one form in the table.
    it->setText(n > 0 ? QString::number(n) : QString());
  }
  if (coluna == 2 || coluna == 3) {
    // The measure and the height typed are read once, here; the cell keeps the value read.
    QTableWidgetItem* it = tabArvores->item(linha, coluna);
    if (!it) return;
    const QString digitado = it->text().trimmed();
    double v = 0;
    const QString motivo = recusaDigitado(digitado, coluna == 2, &v);
    if (!motivo.isEmpty()) {
      const QTableWidgetItem* numeroArvore = tabArvores->item(linha, 0);
      double antes = 0;
      // A kept value of zero counts as none, so the message says "vazio" and the cell goes back to
      // blank.
      const bool tinha = valorAnterior(it, &antes) && antes > 0;
      valorRecusado(
          ondeNaTabela(tabArvores,
                       QStringLiteral("árvore %1")
                           .arg(numeroArvore ? numeroArvore->text() : QString::number(linha + 1)),
                       coluna),
          motivo, tinha ? num(antes, 1) : QString());
      // The cell shows the value kept again; the tree is as it was.
      const QSignalBlocker bloqueio(tabArvores);
      it->setText(tinha ? num(antes, 1) : QString());
      // Text and value are both restored, because guardarArvores reads the value: with the text
      // alone the tree would not get its measure back.
      if (tinha) guardarValor(it, antes);
      return;
    }
    const QSignalBlocker bloqueio(tabArvores);
    // Emptying a cell must also drop the number kept behind it, or guardarArvores would save the
    // old measure from a cell that looks blank. A blank height is what lets calcularColunasArvores
    // estimate it.
    if (digitado.isEmpty())
      apagarValor(it);
    else
      guardarValor(it, v);
  }
  // Comes after the cell has its final value, since it reads the whole table, this cell included.
  guardarArvores();
  alterado = true;
  atualizarTitulo();
  // The table is rebuilt once the edited item's signal has returned.
  QTimer::singleShot(0, this, [this, linha, coluna] {
    carregarArvores();
    // The rebuild makes new items and loses the current cell, so it is set again by position. The
    // check covers a table that has become shorter by the time the timer runs.
    if (linha < tabArvores->rowCount()) tabArvores->setCurrentCell(linha, coluna);
  });
}

void JanelaDuduridez::atualizarMedicoes() {
  if (!parcela) return;
  // Clearing and refilling the combo changes its index several times. With carregando set, its
  // handler neither saves the rows on screen into another plot nor loads one for each step.
  carregando = true;
  parcela->clear();
  for (const Inventario::Parcela& pc : projeto.dados.parcelas) parcela->addItem(pc.nome);
  // A current plot that was renamed or removed is no longer found, and the first one takes its
  // place. Without plots the name is empty and the index below becomes -1.
  if (parcelaAtual.isEmpty() ||
      parcela->findText(parcelaAtual, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
    parcelaAtual = parcela->count() > 0 ? parcela->itemText(0) : QString();
  parcela->setCurrentIndex(
      parcela->findText(parcelaAtual, Qt::MatchExactly | Qt::MatchCaseSensitive));
  // Still under carregando: this shows the project's setting and must not reach trocarMedida,
  // which could ask about converting the measures.
  mede->setCurrentIndex(projeto.dados.cfg.cap ? 0 : 1);
  carregando = false;
  atualizarEquacoes();
  carregarArvores();
}

// Rebuilds the table from the project and saves nothing first: what is only in the cells is lost.
// A caller with rows still to keep calls guardarArvores before this.
void JanelaDuduridez::carregarArvores() {
  if (!tabArvores) return;
  carregando = true;
  const Inventario::Parcela* pc = parcelaEscolhida();
  const Inventario::Config& cfg = projeto.dados.cfg;
  const QSignalBlocker bloqueio(tabArvores);
  const Preenchimento preenchimento(tabArvores);
  tabArvores->setHorizontalHeaderItem(
      2, new QTableWidgetItem(cfg.cap ? QStringLiteral("CAP (cm)") : QStringLiteral("DAP (cm)")));
  tabArvores->setRowCount(0);
  for (QWidget* w : std::initializer_list<QWidget*>{data, equipe, declividade, tabArvores})
    w->setEnabled(pc != nullptr);
  if (!pc) {
    data->clear();
    equipe->clear();
    declividade->setValue(0);
    conferencia->setText(projeto.dados.parcelas.isEmpty()
                             ? QStringLiteral("Lance as parcelas no passo 2.")
                             : QString());
    resumoMedicoes->clear();
    // This early way out has to clear the flag as well, or every later edit on the page would be
    // ignored.
    carregando = false;
    return;
  }
  data->setText(pc->data);
  equipe->setText(pc->equipe);
  declividade->setValue(pc->decl);

  const QStringList nomes = Inventario::nomesSituacao();
  // One row per tree, in the plot's order. Removing, saving and calculating all rely on row r
  // being tree r.
  for (const Inventario::Arvore& a : pc->arvores) {
    const int r = tabArvores->rowCount();
    tabArvores->insertRow(r);
    tabArvores->setItem(r, 0, numero(QString::number(a.num)));
    tabArvores->setItem(r, 1, numero(a.linha > 0 ? QString::number(a.linha) : QString()));
    tabArvores->setItem(r, 2, medida(a.medida));
    tabArvores->setItem(r, 3, medida(a.altura));
    // A situation outside the list of names gives a blank cell, which guardarArvores reads back as
    // Normal.
    tabArvores->setItem(
        r, 4,
        new QTableWidgetItem(a.sit >= 0 && a.sit < nomes.size() ? nomes.at(a.sit) : QString()));
    tabArvores->setItem(r, 5, new QTableWidgetItem(a.obs));
  }

  const QStringList avisos = Inventario::conferirParcela(*pc, cfg);
  conferencia->setText(
      avisos.isEmpty() ? QString() : QStringLiteral("⚠ ") + avisos.join(QStringLiteral("\n⚠ ")));
  carregando = false;
  // The estimated heights need the stand's height model: the worker's processing.
  calcularColunasArvores();
  processarProjeto();
}

void JanelaDuduridez::calcularColunasArvores() {
  const Inventario::Parcela* pc = parcelaEscolhida();
  // The results are written by row number, so a table that does not match the plot's trees row for
  // row is left as it is.
  if (!tabArvores || !pc || tabArvores->rowCount() != pc->arvores.size()) return;
  // carregando may already be set by a caller, so its earlier value is put back at the end instead
  // of a plain false.
  const bool antes = carregando;
  carregando = true;
  const QSignalBlocker bloqueio(tabArvores);
  const Preenchimento preenchimento(tabArvores);
  const Inventario::Config& cfg = projeto.dados.cfg;
  const Inventario::Estrato* estrato = nullptr;
  for (const Inventario::Estrato& e : projeto.dados.estratos)
    if (e.nome == pc->talhao) estrato = &e;
  const QString chave = estrato ? Lumbrasi::chaveMaterial(*estrato) : QString();
  // Starts as the form factor of the configuration, so there is an equation even before any
  // processing. A fitted one replaces it whole when entradaProcessada has an entry for the key of
  // the plot's stratum.
  Inventario::EquacaoVolume eq;
  eq.nome = QStringLiteral("Fator de forma");
  eq.fatorDeForma = true;
  eq.fator = cfg.fatorForma;
  eq.meyer = 1;
  // The equations fitted with the newest processing.
  if (entradaProcessada.equacoes.contains(chave)) eq = entradaProcessada.equacoes.value(chave);
  // Stays null unless the plot's talhao has a height model that came out ok; trees without a
  // height then get no estimate and a volume of 0.
  const Inventario::AjusteHipso* hipso = nullptr;
  for (const Inventario::ResumoTalhao& r : processamento.talhoes)
    if (r.talhao == pc->talhao && r.hipso.ok) hipso = &r.hipso;

  for (int r = 0; r < pc->arvores.size(); ++r) {
    const Inventario::Arvore& a = pc->arvores.at(r);
    const double dap = Inventario::dapDe(a.medida, cfg);
    const bool viva = Inventario::viva(a.sit);
    tabArvores->setItem(r, 6, fixo(dap > 0 && viva ? num(dap, 1) : QStringLiteral("—"), true));
    // A measured height is used as it is. Without one, the model gives a height from the DAP: a
    // live tree of DAP 20 cm gets volume(20, h), a star after the volume and the height in its
    // tooltip. With no DAP there is nothing to estimate from, so the mark is dropped and the
    // volume stays 0. A tree that is not viva keeps the tooltip but gets no volume.
    bool estimada = a.altura <= 0 && hipso;
    double h = a.altura, alturaModelo = 0, volume = 0;
    if (estimada) {
      if (dap <= 0) {
        estimada = false;
      } else {
        alturaModelo = hipso->altura(dap);
        h = alturaModelo;
        if (viva && h > 0) volume = eq.volume(dap, h);
      }
    } else if (viva && dap > 0 && h > 0) {
      volume = eq.volume(dap, h);
    }
    QTableWidgetItem* vol =
        fixo(volume > 0 ? num(volume, 4) + (estimada ? QStringLiteral(" *") : QString())
                        : QStringLiteral("0"),
             true);
    if (estimada)
      vol->setToolTip(QStringLiteral("altura estimada: %1 m").arg(num(alturaModelo, 1)));
    tabArvores->setItem(r, 7, vol);
  }

  int falhas = 0, mortas = 0, fustes = 0;
  // A set, because a forked tree has one row per stem under the same number: rows 7, 7 and 8, all
  // measured, count as 2 trees and 3 stems. Failures and dead trees are counted apart and enter
  // neither figure.
  QSet<int> numeros;
  for (const Inventario::Arvore& a : pc->arvores) {
    if (a.sit == Inventario::Falha) {
      ++falhas;
    } else if (a.sit == Inventario::Morta) {
      ++mortas;
    } else {
      numeros.insert(a.num);
      if (a.medida > 0) ++fustes;
    }
  }
  // A plot counts as measured as soon as it has one tree row, whatever that row holds.
  int medidas = 0;
  for (const Inventario::Parcela& p : projeto.dados.parcelas)
    if (!p.arvores.isEmpty()) ++medidas;
  resumoMedicoes->setText(
      QStringLiteral(
          "%1 (%2): %3 árvore(s) · %4 falha(s) · %5 morta(s) · %6 fuste(s) medido(s) · %7 · "
          "%8 de %9 parcelas medidas")
          .arg(pc->nome, pc->talhao)
          .arg(numeros.size())
          .arg(falhas)
          .arg(mortas)
          .arg(fustes)
          .arg(eq.nome)
          .arg(medidas)
          .arg(projeto.dados.parcelas.size()));
  carregando = antes;
}

// Writes the table back over the whole tree list of the current plot, so the rows on screen decide
// which trees remain. It does nothing on the cubagem tab or without a plot, which lets the other
// methods call it freely before they touch the project.
void JanelaDuduridez::guardarArvores() {
  if (!abasMedicoes || abasMedicoes->currentIndex() != 0) return;
  Inventario::Parcela* pc = parcelaEscolhida();
  if (!pc) return;
  QVector<Inventario::Arvore> lista;
  lista.reserve(tabArvores->rowCount());
  auto texto = [this](int r, int c) {
    const QTableWidgetItem* it = tabArvores->item(r, c);
    return it ? it->text().trimmed() : QString();
  };
  for (int r = 0; r < tabArvores->rowCount(); ++r) {
    Inventario::Arvore a;
    // Each cell was read as it was typed (arvoreMudou): a number it shows is one taken.
    int n = 0, l = 0;
    // A number that cannot be read, or is not above zero, becomes the row's position counted from
    // 1; a line in the same state becomes 0, meaning none.
    a.num = NumeroBr::lerInteiro(texto(r, 0), &n) && n > 0 ? n : r + 1;
    a.linha = NumeroBr::lerInteiro(texto(r, 1), &l) && l > 0 ? l : 0;
    // The values the cells keep, never their one-decimal text read back.
    a.medida = valorGuardado(tabArvores->item(r, 2));
    a.altura = valorGuardado(tabArvores->item(r, 3));
    a.sit = texto(r, 4).isEmpty() ? Inventario::Normal : Inventario::situacaoDoTexto(texto(r, 4));
    a.obs = texto(r, 5);
    lista.append(a);
  }
  pc->arvores = lista;
}

namespace {

// The cells refused, counted by kind, and the first ten of them; empty when none was.
QString textoDasRecusas(const QVector<Inventario::Recusa>& recusas) {
  if (recusas.isEmpty()) return QString();
  int n[3] = {0, 0, 0};
  // The kind itself is the index, so its values must be 0, 1 and 2 in the order the phrases below
  // expect. A further kind needs a larger array and a phrase of its own.
  for (const Inventario::Recusa& r : recusas) ++n[r.motivo];
  // The switch has no default, so a compiler can warn when a new kind is not handled; the last
  // kind breaks out to the return below it.
  const auto motivo = [](Inventario::Recusa::Motivo m) {
    switch (m) {
      case Inventario::Recusa::NaoNumero:
        return QStringLiteral("não é número");
      case Inventario::Recusa::Negativo:
        return QStringLiteral("negativo");
      case Inventario::Recusa::AcimaDoLimite:
        break;
    }
    return QStringLiteral("acima do limite");
  };
  // Only the kinds that occurred are named, with singular and plural apart: counts of 1, 0 and 3
  // give "1 não é número" and then "3 acima do limite", joined by a comma.
  QStringList tipos;
  if (n[0])
    tipos << (n[0] == 1 ? QStringLiteral("1 não é número")
                        : QStringLiteral("%1 não são números").arg(n[0]));
  if (n[1])
    tipos << (n[1] == 1 ? QStringLiteral("1 negativo") : QStringLiteral("%1 negativos").arg(n[1]));
  if (n[2])
    tipos << QStringLiteral("%1 acima do limite de %2 cm")
                 .arg(n[2])
                 .arg(Relatorio::num(Inventario::kMedidaMaxima, 0));
  QString t = QStringLiteral("\nValores recusados (lidos como vazios): %1.")
                  .arg(tipos.join(QStringLiteral(", ")));
  // Ten cells at most are listed: of 13 refused, ten get a line and the rest become "… e mais 3.".
  for (qsizetype k = 0; k < recusas.size() && k < 10; ++k) {
    const Inventario::Recusa& r = recusas[k];
    // Column, text and reason are filled in together, after the line number, so a refused text
    // that contains "%4" is shown as it was typed.
    t += QStringLiteral("\nLinha %1, coluna %2: \"%3\" — %4")
             .arg(r.linha)
             .arg(r.coluna, r.texto, motivo(r.motivo));
  }
  if (recusas.size() > 10) t += QStringLiteral("\n… e mais %1.").arg(recusas.size() - 10);
  return t;
}

}  // namespace

// Reads the file whole, parses it, then gives each plot of the sheet to the project's plots of
// that name and reports what was taken, kept, missing or doubtful. Up to the loop over the plots,
// a failure ends it with no tree imported.
void JanelaDuduridez::importarColeta() {
  if (projeto.dados.parcelas.isEmpty()) {
    mensagem(QStringLiteral("Lance as parcelas (passo 2) antes de importar as medições."), false);
    return;
  }
  const QString caminhoArquivo =
      escolherArquivo(QStringLiteral("Importar medições"), QStringLiteral("Planilha (*.csv *.txt)"),
                      false, QString());
  if (caminhoArquivo.isEmpty()) return;
  QFile f;
  if (!BoundedRead::open(f, caminhoArquivo)) {
    mensagem(QStringLiteral("Não foi possível abrir o arquivo."), true);
    return;
  }
  // Counted as read: a device or a FIFO tells no size.
  QByteArray lidos;
  bool passou = false;
  if (!BoundedRead::readAll(f, kMaiorColeta, &lidos, &passou)) {
    mensagem(QStringLiteral("Não foi possível abrir o arquivo."), true);
    return;
  }
  // Passing the limit is not a read error: readAll succeeds and reports it in the flag, so it gets
  // a message of its own.
  if (passou) {
    mensagem(QStringLiteral("O arquivo tem mais de 256 MB e não parece uma planilha de campo."),
             true);
    return;
  }
  // Brings the rows on screen into the project first, so the question about replacing trees counts
  // them too.
  guardarArvores();
  const Inventario::Coleta coleta =
      Inventario::lerColetaCsv(Inventario::decodificarColeta(lidos), projeto.dados.cfg.cap);
  if (!coleta.erroLeitura.isEmpty()) {
    mensagem(coleta.erroLeitura, true);
    return;
  }
  int importadas = 0;
  QStringList faltam, mantidas;
  QSet<QString> deFora;  // keys whose rows went into no plot: missing, or every match kept
  int linhasMantidas = 0;
  // Names are compared without regard to case, so one key can match more than one plot, each with
  // its own question. achou tells that a plot of the name exists, tomou that at least one of them
  // took the rows.
  for (auto it = coleta.parcelas.cbegin(); it != coleta.parcelas.cend(); ++it) {
    bool achou = false, tomou = false;
    for (Inventario::Parcela& pc : projeto.dados.parcelas)
      if (pc.nome.compare(it.key(), Qt::CaseInsensitive) == 0) {
        achou = true;
        // Trees typed or imported before are replaced only when the user says so.
        if (!pc.arvores.isEmpty() &&
            MrvdMsg::question(this, QStringLiteral("Importar medições"),
                              QStringLiteral("A parcela %1 já tem %2 árvores. Substituir?")
                                  .arg(pc.nome)
                                  .arg(pc.arvores.size()),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes) {
          mantidas << pc.nome;
          continue;
        }
        pc.arvores = it.value();
        tomou = true;
        ++importadas;
      }
    if (!achou) faltam << it.key();
    if (tomou) continue;
    deFora.insert(it.key());
    // Counted once per key, and only when no matching plot took the rows, even if several plots
    // were kept.
    if (achou) linhasMantidas += int(it.value().size());
  }
  if (importadas > 0) {
    alterado = true;
    atualizarTitulo();
  }
  // Reloads the table from the project without saving it first. A guardarArvores here would write
  // the old rows still on screen over the trees just imported.
  atualizarMedicoes();
  atualizarParcelas();
  atualizarMapa();
  // Rows of plots the project lacks or the user kept were not taken in: they are counted apart.
  int ignoradas = 0;
  for (const QString& k : faltam) ignoradas += int(coleta.parcelas.value(k).size());
  // Of 120 rows, with 20 for plots the project lacks and 30 for plots kept, 70 are reported as
  // imported.
  QString texto = QStringLiteral("%1 parcela(s) importada(s) (%2 linha(s)).")
                      .arg(importadas)
                      .arg(coleta.linhas - ignoradas - linhasMantidas);
  if (!faltam.isEmpty())
    texto += QStringLiteral("\nParcelas que não existem no projeto (ignoradas, %1 linha(s)): %2")
                 .arg(ignoradas)
                 .arg(faltam.join(QStringLiteral(", ")));
  if (!mantidas.isEmpty())
    texto += QStringLiteral("\nParcelas mantidas como estavam (%1 linha(s) não importada(s)): %2")
                 .arg(linhasMantidas)
                 .arg(mantidas.join(QStringLiteral(", ")));
  if (!coleta.ignoradas.isEmpty())
    texto += QStringLiteral("\nLinhas do arquivo não lidas: %1")
                 .arg(coleta.ignoradas.join(QStringLiteral("; ")));
  texto += textoDasRecusas(coleta.recusas);
  QStringList suspeitas;
  // Doubts about rows that went into no plot are left out, since there is nothing in the project
  // to check for them.
  for (const Inventario::Suspeita& s : coleta.suspeitas)
    if (!deFora.contains(s.parcela)) suspeitas << s.texto;
  if (!suspeitas.isEmpty()) {
    texto += QStringLiteral("\nConfira (valores mantidos como estão): %1 aviso(s).")
                 .arg(suspeitas.size());
    for (qsizetype k = 0; k < suspeitas.size() && k < 10; ++k)
      texto += QLatin1Char('\n') + suspeitas[k];
    if (suspeitas.size() > 10) texto += QStringLiteral("\n… e mais %1.").arg(suspeitas.size() - 10);
  }
  // Plots kept by the user's own answer do not turn the message into a warning; missing plots,
  // refused cells, doubts and unread rows do.
  mensagem(texto, !faltam.isEmpty() || !coleta.recusas.isEmpty() || !suspeitas.isEmpty() ||
                      !coleta.ignoradas.isEmpty());
}

void JanelaDuduridez::trocarMedida(bool cap) {
  if (carregando) return;
  // Saved before counting, so the measures on screen are counted, and converted if the user wants
  // it, with those of the other plots.
  guardarArvores();
  Inventario::Config& cfg = projeto.dados.cfg;
  if (cfg.cap == cap) return;
  const QString de = cfg.cap ? QStringLiteral("CAP") : QStringLiteral("DAP");
  const QString para = cap ? QStringLiteral("CAP") : QStringLiteral("DAP");
  int guardadas = 0;
  for (const Inventario::Parcela& pc : projeto.dados.parcelas)
    for (const Inventario::Arvore& a : pc.arvores)
      if (a.medida > 0) ++guardadas;
  // The numbers stored mean the old measure: the user says whether they are converted or
  // were typed as the new one all along.
  bool converter = false;
  // The question covers all plots, since cfg.cap is one setting for the project. With no measure
  // stored there is nothing to decide, and the setting simply changes.
  if (guardadas > 0) {
    const QMessageBox::StandardButton b = MrvdMsg::question(
        this, QStringLiteral("Campo mede %1").arg(para),
        QStringLiteral("Há %1 medida(s) guardada(s) como %2.\nSim: converter os números para %3 "
                       "(%4 π). Não: manter os números como estão, lidos agora como %3. "
                       "Cancelar: o campo segue medindo %2.")
            .arg(guardadas)
            .arg(de, para, cap ? QStringLiteral("×") : QStringLiteral("÷")),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    // Any answer but Yes or No leaves things as they were, and cfg has not been touched yet. Only
    // the combo has moved; it is set back under carregando so that this method is not run again by
    // it.
    if (b != QMessageBox::Yes && b != QMessageBox::No) {
      carregando = true;
      mede->setCurrentIndex(cfg.cap ? 0 : 1);
      carregando = false;
      statusBar()->showMessage(QStringLiteral("Nada mudou: o campo segue medindo %1.").arg(de),
                               10000);
      return;
    }
    converter = b == QMessageBox::Yes;
  }
  const double kPi = 3.141592653589793;
  // The circumference is the diameter times π: a DAP of 20 becomes a CAP of 62.83, and dividing
  // leads back to 20. Trees with no measure stay at zero.
  if (converter)
    for (Inventario::Parcela& pc : projeto.dados.parcelas)
      for (Inventario::Arvore& a : pc.arvores)
        if (a.medida > 0) a.medida = cap ? a.medida * kPi : a.medida / kPi;
  // Changed only after the conversion and before the reload, since the column heading and dapDe
  // read the setting: numbers and setting must always speak of the same measure.
  cfg.cap = cap;
  alterado = true;
  atualizarTitulo();
  carregarArvores();
  if (guardadas > 0)
    statusBar()->showMessage(
        converter ? QStringLiteral("%1 medida(s) convertida(s) de %2 para %3.")
                        .arg(guardadas)
                        .arg(de, para)
                  : QStringLiteral("%1 medida(s) mantida(s) como estão, lidas agora como %2.")
                        .arg(guardadas)
                        .arg(para),
        10000);
}
