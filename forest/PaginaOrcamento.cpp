// The budget page's groups, laid out in two scrolling columns.
#include "forest/PaginaOrcamento.h"

#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdSpinBox.h"
#include "base/TextContrast.h"
#include "forest/FonteRelativa.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>

#include "forest/BarrasOrcamento.h"
#include "forest/JanelaComum.h"

using namespace JanelaComum;
using Lumbrasi::Orcamento;

namespace {

// Builds the budget page: a heading with the template buttons, then two scrolling columns, seven
// numbered groups on the left and the price, cost bars, helper comparison and proposal terms on
// the right. The constructor creates and places widgets but loads no budget, computes nothing and
// connects no signal; that is left to whoever holds the record of controls it fills. decimal()
// makes the boxes of the double fields and lists each with its Orcamento member, so values can be
// moved by walking that list. grade() lays out label and box pairs, and rolagem() wraps each
// column.
struct Par {
  QString rotulo;
  QWidget* controle;
};

// Pairs side by side on a row: two, so that every label shows whole beside the fixed-width
// panel on a 1366 px screen.
constexpr int kParesPorLinha = 2;
// Two pairs take columns 0 to 3, which leaves column 4 empty: 2 × 2 + 1 = 5.
constexpr int kColunas = 2 * kParesPorLinha + 1;  // the last one stretches

// Pair i goes to row i / 2, label in column 2 (i mod 2), control beside it.
QGridLayout* grade(const QList<Par>& pares) {
  // The grid, its labels and the controls have no parent yet: they get the group box as theirs
  // when the caller installs the grid with setLayout() or addLayout().
  auto* g = new QGridLayout;
  for (int i = 0; i < pares.size(); ++i) {
    // A long label takes two lines rather than push the boxes, each as wide as its values,
    // out of the column at 1366 px.
    auto* rotulo = new QLabel(pares.at(i).rotulo);
    rotulo->setWordWrap(true);
    // Integer division picks the row and the remainder the side: pair 5 goes to row 2, label in
    // column 2 and control in column 3.
    g->addWidget(rotulo, i / kParesPorLinha, 2 * (i % kParesPorLinha));
    g->addWidget(pares.at(i).controle, i / kParesPorLinha, 2 * (i % kParesPorLinha) + 1);
  }
  // The empty last column alone has a stretch factor, so spare width gathers at the right instead
  // of pulling the boxes apart.
  g->setColumnStretch(kColunas - 1, 1);
  return g;
}

// Wraps a column in a frameless area that scrolls up and down. Call it once the column has its
// layout, which Qt wants set before setWidget(); the area then owns the widget.
QScrollArea* rolagem(QWidget* conteudo) {
  auto* r = new QScrollArea;
  // Lets the column follow the area's width; without it the content would keep its own size when
  // the window is resized.
  r->setWidgetResizable(true);
  r->setFrameShape(QFrame::NoFrame);
  // With no horizontal bar, anything wider than the column is cut off, which is why long labels
  // and notes on this page have to wrap.
  r->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  r->setWidget(conteudo);
  return r;
}

}  // namespace

PaginaOrcamento::PaginaOrcamento(ControlesOrcamento& controles) : controles_(controles) {
  // The widgets the window keeps go straight into its record.
  ControlesOrcamento& ctl = controles;
  // Given this as parent, the layout installs itself on the page, and what is added below ends up
  // owned by the page.
  auto* v = new QVBoxLayout(this);
  principal_ = v;
  v->setContentsMargins(16, 12, 16, 12);

  auto* topo = new QHBoxLayout;
  topo->addWidget(titulo(QStringLiteral("Orçamento")));
  topo->addStretch();
  // The buttons are members of the page, while the widgets that carry budget values or results go
  // into the record.
  usarModelo = new QPushButton(QStringLiteral("Usar modelo do escritório"));
  usarModelo->setObjectName(QStringLiteral("orcUsarModelo"));
  salvarModelo = new QPushButton(QStringLiteral("Salvar como modelo"));
  salvarModelo->setObjectName(QStringLiteral("orcSalvarModelo"));
  salvarModelo->setToolTip(
      QStringLiteral("Diárias, despesas, veículo, equipamentos, produtividade e porcentagens ficam "
                     "guardados para os próximos orçamentos."));
  topo->addWidget(usarModelo);
  topo->addWidget(salvarModelo);
  v->addLayout(topo);
  v->addWidget(nota(
      QStringLiteral("Feito logo depois de importar as áreas: as parcelas e as árvores de cubagem "
                     "estimadas definem os dias de campo e de viagem — e o valor do serviço.")));

  auto* corpo = new QHBoxLayout;
  auto* esquerda = new QWidget;
  auto* ev = new QVBoxLayout(esquerda);
  // The 8 pixels on the right keep the group boxes clear of the vertical scroll bar.
  ev->setContentsMargins(0, 0, 8, 0);
  auto* direita = new QWidget;
  auto* dv = new QVBoxLayout(direita);
  dv->setContentsMargins(0, 0, 8, 0);

  // 1. Estimate.
  auto* g1 = new QGroupBox(QStringLiteral("1. Estimativa do serviço (do projeto)"));
  auto* g1v = new QVBoxLayout(g1);
  auto* l1 = new QHBoxLayout;
  l1->addWidget(new QLabel(QStringLiteral("CV esperado:")));
  // The two figures are the maximum and the decimals, in that order: whole percentages up to 200.
  l1->addWidget(
      decimal(QStringLiteral("orcCv"), 200, 0, QStringLiteral(" %"), &Orcamento::cvEsperado));
  l1->addSpacing(12);
  // Not a double field, so it is missing from the list decimal() fills; this box, the whole-number
  // boxes, the tables and the text have to be loaded and read back one by one.
  ctl.orcComCubagem = new QCheckBox(QStringLiteral("Cubagem rigorosa:"));
  ctl.orcComCubagem->setObjectName(QStringLiteral("orcComCubagem"));
  l1->addWidget(ctl.orcComCubagem);
  ctl.orcArvoresMaterial = new MrvdSpinBox;
  ctl.orcArvoresMaterial->setObjectName(QStringLiteral("orcArvoresMaterial"));
  // The lower end matches deJson(), which turns a negative count into 0. A stored count above 500
  // does not fit in the box.
  ctl.orcArvoresMaterial->setRange(0, 500);
  ctl.orcArvoresMaterial->setSuffix(QStringLiteral(" árvores por material"));
  l1->addWidget(ctl.orcArvoresMaterial);
  l1->addStretch();
  g1v->addLayout(l1);
  g1v->addWidget(
      nota(QStringLiteral("Parcelas por talhão = o maior entre o piloto, as já lançadas e o n da "
                          "suficiência com o CV esperado "
                          "(eucalipto/pinus 15–25 %, nativa 40–60 %). Talhão já medido usa o CV "
                          "real. Erro admissível, probabilidade e "
                          "tamanho da parcela: passo 2.")));
  // By the rule in the note above, a stand with a pilot of 5, a sufficiency of 8 and 3 plots
  // launched needs 8 plots, the largest of the three.
  ctl.orcEstimativa = novaTabela(
      QStringLiteral("orcEstimativa"),
      {QStringLiteral("Talhão"), QStringLiteral("Área (ha)"), QStringLiteral("Piloto"),
       QStringLiteral("Suficiência"), QStringLiteral("Já lançadas"), QStringLiteral("Parcelas")});
  // Figures to look at, not to type: the table takes no edits from the user.
  ctl.orcEstimativa->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The names take what the figures leave: every column inside the table's width.
  ctl.orcEstimativa->horizontalHeader()->setStretchLastSection(false);
  ctl.orcEstimativa->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  // Between 120 and 170 pixels high: a project with many stands scrolls inside the table rather
  // than pushing the other groups down.
  ctl.orcEstimativa->setMinimumHeight(120);
  ctl.orcEstimativa->setMaximumHeight(170);
  g1v->addWidget(ctl.orcEstimativa);
  ev->addWidget(g1);

  // 2. Team, productivity and schedule.
  auto* g2 = new QGroupBox(QStringLiteral("2. Equipe, produtividade e prazo"));
  auto* g2v = new QVBoxLayout(g2);
  ctl.orcEquipes = new MrvdSpinBox;
  ctl.orcEquipes->setObjectName(QStringLiteral("orcEquipes"));
  // Starts at 1, as deJson() does for teams, and the helpers below start at 0. deJson() sets no
  // upper limit, so a file may hold more than these boxes can show.
  ctl.orcEquipes->setRange(1, kMaxEquipes);
  ctl.orcAjudantes = new MrvdSpinBox;
  ctl.orcAjudantes->setObjectName(QStringLiteral("orcAjudantes"));
  ctl.orcAjudantes->setRange(0, kMaxAjudantes);
  // The green frame marks out the number that the table "Quantos ajudantes compensa?" on the right
  // compares.
  ctl.orcAjudantes->setStyleSheet(QStringLiteral("QSpinBox{border:2px solid #2e7d32;}"));
  // Made by hand instead of by decimal() because no single Orcamento member stands behind it:
  // plots per day live in tabelaParcelasDia, one figure per number of helpers. The range starts at
  // 0.5, which keeps a rate of zero out.
  ctl.orcParcelasDia = new MrvdDoubleSpinBox;
  ctl.orcParcelasDia->setObjectName(QStringLiteral("orcParcelasDia"));
  ctl.orcParcelasDia->setRange(0.5, 100);
  ctl.orcParcelasDia->setDecimals(1);
  QDoubleSpinBox* arvoresDia =
      decimal(QStringLiteral("orcArvoresDia"), 200, 0, QString(), &Orcamento::arvoresDia);
  ctl.orcHospedagem = new QComboBox;
  ctl.orcHospedagem->setObjectName(QStringLiteral("orcHospedagem"));
  // Item 0 is staying in town and item 1 driving back every day; swapping them would reverse the
  // choice for code that goes by the index.
  ctl.orcHospedagem->addItems({QStringLiteral("fica na cidade"), QStringLiteral("volta todo dia")});
  QDoubleSpinBox* distancia = decimal(QStringLiteral("orcDistancia"), 5000, 0,
                                      QStringLiteral(" km"), &Orcamento::distanciaKm);
  QDoubleSpinBox* velocidade = decimal(QStringLiteral("orcVelocidade"), 150, 0,
                                       QStringLiteral(" km/h"), &Orcamento::velocidade);
  QDoubleSpinBox* horasViagem = decimal(QStringLiteral("orcHorasViagem"), 24, 1,
                                        QStringLiteral(" h"), &Orcamento::horasMaxViagem);
  // The order of the pairs is their place on screen: these eight fill rows 0 to 3, left to right.
  QGridLayout* grade2 = grade({{QStringLiteral("Equipes:"), ctl.orcEquipes},
                               {QStringLiteral("Ajudantes por equipe:"), ctl.orcAjudantes},
                               {QStringLiteral("Parcelas/dia/equipe:"), ctl.orcParcelasDia},
                               {QStringLiteral("Árvores cubadas/dia:"), arvoresDia},
                               {QStringLiteral("Hospedagem:"), ctl.orcHospedagem},
                               {QStringLiteral("Distância (ida):"), distancia},
                               {QStringLiteral("Velocidade média:"), velocidade},
                               {QStringLiteral("Viagem vira dia próprio acima de:"), horasViagem}});
  ctl.orcPrazo = new QLabel;
  ctl.orcPrazo->setObjectName(QStringLiteral("orcPrazo"));
  ctl.orcPrazo->setWordWrap(true);
  // rowCount() is the first free row, here 4, so the text stays below the pairs if more are added.
  // It spans all five columns because it is a sentence that wraps.
  grade2->addWidget(ctl.orcPrazo, grade2->rowCount(), 0, 1, kColunas);
  g2v->addLayout(grade2);
  ev->addWidget(g2);

  // 3. Staff.
  auto* g3 = new QGroupBox(QStringLiteral("3. Equipe (diárias)"));
  auto* g3v = new QVBoxLayout(g3);
  ctl.orcFuncoes = novaTabela(QStringLiteral("orcFuncoes"),
                              {QStringLiteral("Função"), QStringLiteral("Qtd"),
                               QStringLiteral("Por equipe"), QStringLiteral("Diária (R$)"),
                               QStringLiteral("Encargos (%)"), QStringLiteral("Total (R$)")});
  ctl.orcFuncoes->setMinimumHeight(130);
  ctl.orcFuncoes->setMaximumHeight(190);
  // A click selects one cell and not its row. Code that needs the row must go by the current cell,
  // since selectedRows() lists a row just when all its cells are selected.
  ctl.orcFuncoes->setSelectionBehavior(QAbstractItemView::SelectItems);
  // As in the estimate table, the first column takes the spare width; the last would stretch as
  // well if this stayed on.
  ctl.orcFuncoes->horizontalHeader()->setStretchLastSection(false);
  ctl.orcFuncoes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  g3v->addWidget(ctl.orcFuncoes);
  auto* l3 = new QHBoxLayout;
  addFuncao = new QPushButton(QStringLiteral("Adicionar função"));
  addFuncao->setObjectName(QStringLiteral("orcAddFuncao"));
  remFuncao = new QPushButton(QStringLiteral("Remover função"));
  remFuncao->setObjectName(QStringLiteral("orcRemFuncao"));
  l3->addWidget(addFuncao);
  l3->addWidget(remFuncao);
  l3->addWidget(nota(QStringLiteral("Encargos: 0 = diarista; CLT ≈ 70–100 %.")));
  l3->addStretch();
  ctl.subtotalEquipe = new QLabel;
  l3->addWidget(ctl.subtotalEquipe);
  g3v->addLayout(l3);
  ev->addWidget(g3);

  // 4. Team expenses.
  auto* g4 = new QGroupBox(QStringLiteral("4. Despesas da equipe"));
  // The nightly rate is named orcHospedagemValor here because orcHospedagem is already the combo
  // box of group 2; lookups by object name depend on the two staying different.
  QGridLayout* grade4 = grade(
      {{QStringLiteral("Alimentação (pessoa/dia):"),
        decimal(QStringLiteral("orcAlimentacao"), 10000, 2, QString(), &Orcamento::alimentacao)},
       {QStringLiteral("Hospedagem (pessoa/noite):"),
        decimal(QStringLiteral("orcHospedagemValor"), 10000, 2, QString(), &Orcamento::hospedagem)},
       {QStringLiteral("EPI / uniforme (pessoa):"),
        decimal(QStringLiteral("orcEpi"), 10000, 2, QString(), &Orcamento::epi)},
       {QStringLiteral("Materiais (por parcela):"),
        decimal(QStringLiteral("orcMatParcela"), 10000, 2, QString(),
                &Orcamento::materiaisParcela)},
       {QStringLiteral("Materiais (por árvore cubada):"),
        decimal(QStringLiteral("orcMatArvore"), 10000, 2, QString(),
                &Orcamento::materiaisArvore)}});
  ctl.subtotalDespesas = new QLabel;
  // Spans the four columns of the pairs and leaves out the stretching fifth, so the subtotal lines
  // up with the right edge of the boxes instead of the far edge of the group.
  grade4->addWidget(ctl.subtotalDespesas, grade4->rowCount(), 0, 1, kColunas - 1, Qt::AlignRight);
  g4->setLayout(grade4);
  ev->addWidget(g4);

  // 5. Vehicle.
  auto* g5 = new QGroupBox(QStringLiteral("5. Veículo e deslocamento (um veículo por equipe)"));
  // Ten pairs fill rows 0 to 4, and the subtotal added after them lands in row 5.
  QGridLayout* grade5 = grade(
      {{QStringLiteral("Rodado na fazenda (km/dia):"),
        decimal(QStringLiteral("orcKmDia"), 1000, 0, QString(), &Orcamento::kmDia)},
       {QStringLiteral("Consumo (km/l):"),
        decimal(QStringLiteral("orcConsumo"), 100, 1, QString(), &Orcamento::consumo)},
       {QStringLiteral("Combustível (R$/l):"),
        decimal(QStringLiteral("orcLitro"), 100, 2, QString(), &Orcamento::precoLitro)},
       {QStringLiteral("Valor do veículo (R$):"),
        decimal(QStringLiteral("orcVeiculo"), 5000000, 2, QString(), &Orcamento::veiculoValor)},
       {QStringLiteral("Valor de revenda (R$):"),
        decimal(QStringLiteral("orcResidual"), 5000000, 2, QString(), &Orcamento::veiculoResidual)},
       {QStringLiteral("Vida útil (km):"),
        decimal(QStringLiteral("orcVidaKm"), 5000000, 0, QString(), &Orcamento::vidaKm)},
       {QStringLiteral("Manutenção e pneus (R$/km):"),
        decimal(QStringLiteral("orcManutencao"), 100, 2, QString(), &Orcamento::manutencaoKm)},
       {QStringLiteral("Seguro + IPVA + licenc. (R$/ano):"),
        decimal(QStringLiteral("orcSeguro"), 1000000, 2, QString(), &Orcamento::seguroAno)},
       {QStringLiteral("Dias de uso no ano:"),
        decimal(QStringLiteral("orcDiasAno"), 366, 0, QString(), &Orcamento::diasUteisAno)},
       {QStringLiteral("Pedágios (ida e volta, R$):"),
        decimal(QStringLiteral("orcPedagio"), 10000, 2, QString(), &Orcamento::pedagio)}});
  ctl.orcSubVeiculo = new QLabel;
  ctl.orcSubVeiculo->setObjectName(QStringLiteral("orcSubVeiculo"));
  grade5->addWidget(ctl.orcSubVeiculo, grade5->rowCount(), 0, 1, kColunas - 1, Qt::AlignRight);
  g5->setLayout(grade5);
  ev->addWidget(g5);

  // 6. Equipment.
  auto* g6 =
      new QGroupBox(QStringLiteral("6. Equipamentos (depreciação por dia de uso, por equipe)"));
  auto* g6v = new QVBoxLayout(g6);
  ctl.orcEquipamentos = novaTabela(QStringLiteral("orcEquipamentos"),
                                   {QStringLiteral("Equipamento"), QStringLiteral("Valor (R$)"),
                                    QStringLiteral("Vida (anos)"), QStringLiteral("R$/dia")});
  ctl.orcEquipamentos->setMinimumHeight(120);
  ctl.orcEquipamentos->setMaximumHeight(170);
  ctl.orcEquipamentos->setSelectionBehavior(QAbstractItemView::SelectItems);
  ctl.orcEquipamentos->horizontalHeader()->setStretchLastSection(false);
  ctl.orcEquipamentos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  g6v->addWidget(ctl.orcEquipamentos);
  auto* l6 = new QHBoxLayout;
  addEquip = new QPushButton(QStringLiteral("Adicionar equipamento"));
  addEquip->setObjectName(QStringLiteral("orcAddEquip"));
  remEquip = new QPushButton(QStringLiteral("Remover equipamento"));
  remEquip->setObjectName(QStringLiteral("orcRemEquip"));
  l6->addWidget(addEquip);
  l6->addWidget(remEquip);
  l6->addStretch();
  g6v->addLayout(l6);
  // The days and the subtotal on a row of their own: beside the buttons they would not fit.
  auto* l6b = new QHBoxLayout;
  l6b->addWidget(new QLabel(QStringLiteral("Dias de uso no ano:")));
  // Not the vehicle's days, though the label is the same: this box is bound to diasUsoAno (200 by
  // default) and the one in group 5 to diasUteisAno (220).
  l6b->addWidget(decimal(QStringLiteral("orcDiasUso"), 366, 0, QString(), &Orcamento::diasUsoAno));
  l6b->addStretch();
  ctl.subtotalEquipamentos = new QLabel;
  l6b->addWidget(ctl.subtotalEquipamentos);
  g6v->addLayout(l6b);
  ev->addWidget(g6);

  // 7. Office.
  auto* g7 = new QGroupBox(QStringLiteral("7. Escritório e responsabilidade técnica"));
  QGridLayout* grade7 =
      grade({{QStringLiteral("Horas (0 = automático):"),
              decimal(QStringLiteral("orcHoras"), 10000, 1, QStringLiteral(" h"),
                      &Orcamento::horasEscritorio)},
             {QStringLiteral("Valor da hora (R$):"),
              decimal(QStringLiteral("orcValorHora"), 10000, 2, QString(), &Orcamento::valorHora)},
             {QStringLiteral("Taxa da ART (R$):"),
              decimal(QStringLiteral("orcArt"), 10000, 2, QString(), &Orcamento::art)}});
  ctl.subtotalEscritorio = new QLabel;
  grade7->addWidget(ctl.subtotalEscritorio, grade7->rowCount(), 0, 1, kColunas - 1, Qt::AlignRight);
  // Added after the subtotal, so rowCount() has grown by one and the note goes beneath it. The
  // rule it states gives 8 + 10 + 3 = 21 hours for 20 plots and 30 felled trees; keep the text in
  // step with the calculation.
  grade7->addWidget(
      nota(QStringLiteral(
          "Automático: 8 h + 0,5 h por parcela + 0,1 h por árvore cubada. Conferir a taxa "
          "da ART na tabela do CREA do estado.")),
      grade7->rowCount(), 0, 1, kColunas - 1);
  g7->setLayout(grade7);
  ev->addWidget(g7);
  // Takes up the height left over when the column is shorter than the page, so the groups stay
  // together at the top.
  ev->addStretch();

  // Price.
  auto* gp = new QGroupBox(QStringLiteral("Preço do serviço"));
  auto* gpv = new QVBoxLayout(gp);
  ctl.orcResumo = new QLabel;
  ctl.orcResumo->setObjectName(QStringLiteral("orcResumo"));
  // Set outright so that the text is always read as markup instead of being guessed at; a name or
  // other free text put into it has to be escaped.
  ctl.orcResumo->setTextFormat(Qt::RichText);
  gpv->addWidget(ctl.orcResumo);
  auto* gpg = new QGridLayout;
  gpg->addWidget(new QLabel(QStringLiteral("Administração:")), 0, 0);
  gpg->addWidget(decimal(QStringLiteral("orcAdm"), 100, 1, QStringLiteral(" %"), &Orcamento::adm),
                 0, 1);
  gpg->addWidget(new QLabel(QStringLiteral("Imprevistos:")), 0, 2);
  gpg->addWidget(decimal(QStringLiteral("orcImprevistos"), 100, 1, QStringLiteral(" %"),
                         &Orcamento::imprevistos),
                 0, 3);
  gpg->addWidget(new QLabel(QStringLiteral("Impostos (do preço):")), 1, 0);
  // Taxes and profit are shares of the price and stop at 90, so neither alone can bring the
  // divisor in the note below to zero. With the defaults of 6 and 20, a cost of 1000 is divided by
  // 0.74 and gives about 1351.35.
  gpg->addWidget(
      decimal(QStringLiteral("orcImpostos"), 90, 2, QStringLiteral(" %"), &Orcamento::impostos), 1,
      1);
  gpg->addWidget(new QLabel(QStringLiteral("Lucro (do preço):")), 1, 2);
  gpg->addWidget(
      decimal(QStringLiteral("orcLucro"), 90, 1, QStringLiteral(" %"), &Orcamento::lucro), 1, 3);
  gpv->addLayout(gpg);
  gpv->addWidget(nota(QStringLiteral("PREÇO SUGERIDO")));
  ctl.orcPreco = new QLabel;
  ctl.orcPreco->setObjectName(QStringLiteral("orcPreco"));
  QFont fp = ctl.orcPreco->font();
  fp.setBold(true);
  fp = Lumbrasi::fonteRelativa(fp, 11);
  // font() returned a copy, so the bold and the size take effect with this call.
  ctl.orcPreco->setFont(fp);
  gpv->addWidget(ctl.orcPreco);
  ctl.orcPorHa = new QLabel;
  ctl.orcPorHa->setObjectName(QStringLiteral("orcPorHa"));
  gpv->addWidget(ctl.orcPorHa);
  gpv->addWidget(nota(QStringLiteral(
      "Preço = custo total ÷ (1 − impostos − lucro): os impostos e o lucro saem do PREÇO, "
      "não do custo.")));
  auto* lc = new QHBoxLayout;
  lc->addWidget(new QLabel(QStringLiteral("Preço combinado (R$):")));
  lc->addWidget(
      decimal(QStringLiteral("orcCombinado"), 100000000, 2, QString(), &Orcamento::precoCombinado));
  ctl.orcLucroCombinado = new QLabel;
  ctl.orcLucroCombinado->setObjectName(QStringLiteral("orcLucroCombinado"));
  // The stretch factor gives this label the rest of the row, while the caption and the box keep
  // their own width.
  lc->addWidget(ctl.orcLucroCombinado, 1);
  gpv->addLayout(lc);
  ctl.avisosOrcamento = new QLabel;
  // Has to wrap: the column is fixed at 490 pixels without a horizontal bar, and a long warning
  // would be cut off.
  ctl.avisosOrcamento->setWordWrap(true);
  ctl.avisosOrcamento->setStyleSheet(TextContrast::hintStyle("#e0a030"));
  gpv->addWidget(ctl.avisosOrcamento);
  dv->addWidget(gp);

  auto* gb = new QGroupBox(QStringLiteral("Para onde vai o dinheiro"));
  auto* gbv = new QVBoxLayout(gb);
  ctl.orcBarras = new BarrasOrcamento;
  ctl.orcBarras->setObjectName(QStringLiteral("orcBarras"));
  gbv->addWidget(ctl.orcBarras);
  dv->addWidget(gb);

  auto* ga = new QGroupBox(QStringLiteral("Quantos ajudantes compensa?"));
  auto* gav = new QVBoxLayout(ga);
  ctl.orcAjudantesTabela =
      novaTabela(QStringLiteral("orcAjudantesTabela"),
                 {QStringLiteral("Ajudantes"), QStringLiteral("Parcelas/dia"),
                  QStringLiteral("Dias"), QStringLiteral("Preço (R$)"), QStringLiteral("R$/ha")});
  // A minimum with no maximum, unlike the tables on the left.
  ctl.orcAjudantesTabela->setMinimumHeight(215);
  ctl.orcAjudantesTabela->setSelectionBehavior(QAbstractItemView::SelectItems);
  gav->addWidget(ctl.orcAjudantesTabela);
  gav->addWidget(nota(QStringLiteral(
      "Parcelas/dia de cada tamanho de equipe é sua (editável; fica no modelo). Duplo "
      "clique na linha usa esse número de ajudantes.")));
  dv->addWidget(ga);

  auto* gc = new QGroupBox(QStringLiteral("Condições da proposta"));
  auto* gcv = new QVBoxLayout(gc);
  // Plain text, so the line breaks in the default terms from padrao() show as separate lines and
  // pasted formatting is dropped.
  ctl.orcCondicoes = new QPlainTextEdit;
  ctl.orcCondicoes->setObjectName(QStringLiteral("orcCondicoes"));
  ctl.orcCondicoes->setMinimumHeight(110);
  gcv->addWidget(ctl.orcCondicoes);
  dv->addWidget(gc);

  auto* la = new QHBoxLayout;
  la->addStretch();
  planilha = new QPushButton(QStringLiteral("Planilha (.xlsx)..."));
  planilha->setObjectName(QStringLiteral("orcPlanilha"));
  proposta = botao(QStringLiteral("Gerar proposta (PDF)..."), QStringLiteral("orcProposta"), true);
  la->addWidget(planilha);
  la->addWidget(proposta);
  dv->addLayout(la);
  // Same purpose as the stretch that ends the left column: the groups keep to the top.
  dv->addStretch();

  // The left column takes all the width the right one leaves: on a page 1200 pixels wide, 1200 −
  // 32 of margins − 490 is 678, less the gap between them.
  corpo->addWidget(rolagem(esquerda), 1);
  QScrollArea* rd = rolagem(direita);
  rd->setFixedWidth(490);
  corpo->addWidget(rd);
  // The columns get the spare height, and the heading and its note keep theirs.
  v->addLayout(corpo, 1);
}

// Makes a box for one double member of Orcamento and registers it. The box has no parent until the
// layout it is put in is installed, so the caller must place what it gets back.
QDoubleSpinBox* PaginaOrcamento::decimal(const QString& nome, double maximo, int decimais,
                                         const QString& sufixo, Campo campo) {
  auto* c = new MrvdDoubleSpinBox;
  c->setObjectName(nome);
  // Nothing below zero can be typed, which agrees with positivo() on loading. A stored value above
  // maximo does not fit: QDoubleSpinBox holds it at the limit.
  c->setRange(0, maximo);
  // QDoubleSpinBox rounds its value to this many places, not just the display: 12.34 in a box of
  // one decimal becomes 12.3, and that is what is read back.
  c->setDecimals(decimais);
  c->setSuffix(sufixo);
  c->setGroupSeparatorShown(true);
  // Ties the box to its field. A box made without this entry would be on screen but passed over by
  // code that walks the list, and each call adds one more, so the page should be built once for a
  // record.
  controles_.camposOrcamento.append({c, campo});
  return c;
}
