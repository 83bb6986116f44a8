// Step 3: the budget form, its change handlers, the office template and the budget files.
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

#include "forest/BarrasOrcamento.h"
#include "forest/FilaProcessamento.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/Planilha.h"
#include "forest/Relatorio.h"

using namespace JanelaComum;
using Lumbrasi::Orcamento;

namespace {

using Campo = double Orcamento::*;

struct Par {
  QString rotulo;
  QWidget* controle;
};

// Pair i goes to row i / 3, label in column 2 (i mod 3), control beside it; column 6 stretches.
QGridLayout* grade(const QList<Par>& pares) {
  auto* g = new QGridLayout;
  for (int i = 0; i < pares.size(); ++i) {
    g->addWidget(new QLabel(pares.at(i).rotulo), i / 3, 2 * (i % 3));
    g->addWidget(pares.at(i).controle, i / 3, 2 * (i % 3) + 1);
  }
  g->setColumnStretch(6, 1);
  return g;
}

QScrollArea* rolagem(QWidget* conteudo) {
  auto* r = new QScrollArea;
  r->setWidgetResizable(true);
  r->setFrameShape(QFrame::NoFrame);
  r->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  r->setWidget(conteudo);
  return r;
}

// Table numbers as the engine reads budgets: never below zero.
double naoNegativo(const QString& texto) {
  return std::max(0.0, lerNumero(texto));
}

}  // namespace

QWidget* JanelaDuduridez::passoOrcamento() {
  auto* pagina = new QWidget;
  auto* v = new QVBoxLayout(pagina);
  v->setContentsMargins(16, 12, 16, 12);

  auto decimal = [this](const QString& nome, double maximo, int decimais, const QString& sufixo,
                        Campo campo) {
    auto* c = new QDoubleSpinBox;
    c->setObjectName(nome);
    c->setRange(0, maximo);
    c->setDecimals(decimais);
    c->setSuffix(sufixo);
    c->setGroupSeparatorShown(true);
    c->setMinimumWidth(80);
    camposOrcamento.append({c, campo});
    connect(c, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, campo](double valor) {
      if (carregando) return;
      orcamento.*campo = valor;
      orcamentoMudou();
    });
    return c;
  };

  auto* topo = new QHBoxLayout;
  topo->addWidget(titulo(QStringLiteral("Orçamento")));
  topo->addStretch();
  auto* usarModelo = new QPushButton(QStringLiteral("Usar modelo do escritório"));
  usarModelo->setObjectName(QStringLiteral("orcUsarModelo"));
  auto* salvarModelo = new QPushButton(QStringLiteral("Salvar como modelo"));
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
  ev->setContentsMargins(0, 0, 8, 0);
  auto* direita = new QWidget;
  auto* dv = new QVBoxLayout(direita);
  dv->setContentsMargins(0, 0, 8, 0);

  // 1. Estimate.
  auto* g1 = new QGroupBox(QStringLiteral("1. Estimativa do serviço (do projeto)"));
  auto* g1v = new QVBoxLayout(g1);
  auto* l1 = new QHBoxLayout;
  l1->addWidget(new QLabel(QStringLiteral("CV esperado:")));
  l1->addWidget(
      decimal(QStringLiteral("orcCv"), 200, 0, QStringLiteral(" %"), &Orcamento::cvEsperado));
  l1->addSpacing(12);
  orcComCubagem = new QCheckBox(QStringLiteral("Cubagem rigorosa:"));
  orcComCubagem->setObjectName(QStringLiteral("orcComCubagem"));
  l1->addWidget(orcComCubagem);
  orcArvoresMaterial = new QSpinBox;
  orcArvoresMaterial->setObjectName(QStringLiteral("orcArvoresMaterial"));
  orcArvoresMaterial->setRange(0, 500);
  orcArvoresMaterial->setSuffix(QStringLiteral(" árvores por material"));
  l1->addWidget(orcArvoresMaterial);
  l1->addStretch();
  g1v->addLayout(l1);
  g1v->addWidget(
      nota(QStringLiteral("Parcelas por talhão = o maior entre o piloto, as já lançadas e o n da "
                          "suficiência com o CV esperado "
                          "(eucalipto/pinus 15–25 %, nativa 40–60 %). Talhão já medido usa o CV "
                          "real. Erro admissível, probabilidade e "
                          "tamanho da parcela: passo 2.")));
  orcEstimativa = novaTabela(
      QStringLiteral("orcEstimativa"),
      {QStringLiteral("Talhão"), QStringLiteral("Área (ha)"), QStringLiteral("Piloto"),
       QStringLiteral("Suficiência"), QStringLiteral("Já lançadas"), QStringLiteral("Parcelas")});
  orcEstimativa->setEditTriggers(QAbstractItemView::NoEditTriggers);
  orcEstimativa->setMinimumHeight(120);
  orcEstimativa->setMaximumHeight(170);
  g1v->addWidget(orcEstimativa);
  ev->addWidget(g1);

  // 2. Team, productivity and schedule.
  auto* g2 = new QGroupBox(QStringLiteral("2. Equipe, produtividade e prazo"));
  auto* g2v = new QVBoxLayout(g2);
  orcEquipes = new QSpinBox;
  orcEquipes->setObjectName(QStringLiteral("orcEquipes"));
  orcEquipes->setRange(1, 20);
  orcAjudantes = new QSpinBox;
  orcAjudantes->setObjectName(QStringLiteral("orcAjudantes"));
  orcAjudantes->setRange(0, 20);
  orcAjudantes->setStyleSheet(QStringLiteral("QSpinBox{border:2px solid #2e7d32;}"));
  orcParcelasDia = new QDoubleSpinBox;
  orcParcelasDia->setObjectName(QStringLiteral("orcParcelasDia"));
  orcParcelasDia->setRange(0.5, 100);
  orcParcelasDia->setDecimals(1);
  QDoubleSpinBox* arvoresDia =
      decimal(QStringLiteral("orcArvoresDia"), 200, 0, QString(), &Orcamento::arvoresDia);
  orcHospedagem = new QComboBox;
  orcHospedagem->setObjectName(QStringLiteral("orcHospedagem"));
  orcHospedagem->addItems({QStringLiteral("fica na cidade"), QStringLiteral("volta todo dia")});
  QDoubleSpinBox* distancia = decimal(QStringLiteral("orcDistancia"), 5000, 0,
                                      QStringLiteral(" km"), &Orcamento::distanciaKm);
  QDoubleSpinBox* velocidade = decimal(QStringLiteral("orcVelocidade"), 150, 0,
                                       QStringLiteral(" km/h"), &Orcamento::velocidade);
  QDoubleSpinBox* horasViagem = decimal(QStringLiteral("orcHorasViagem"), 24, 1,
                                        QStringLiteral(" h"), &Orcamento::horasMaxViagem);
  QGridLayout* grade2 = grade({{QStringLiteral("Equipes:"), orcEquipes},
                               {QStringLiteral("Ajudantes por equipe:"), orcAjudantes},
                               {QStringLiteral("Parcelas/dia/equipe:"), orcParcelasDia},
                               {QStringLiteral("Árvores cubadas/dia:"), arvoresDia},
                               {QStringLiteral("Hospedagem:"), orcHospedagem},
                               {QStringLiteral("Distância (ida):"), distancia},
                               {QStringLiteral("Velocidade média:"), velocidade},
                               {QStringLiteral("Viagem vira dia próprio acima de:"), horasViagem}});
  orcPrazo = new QLabel;
  orcPrazo->setObjectName(QStringLiteral("orcPrazo"));
  orcPrazo->setWordWrap(true);
  grade2->addWidget(orcPrazo, 3, 0, 1, 7);
  g2v->addLayout(grade2);
  ev->addWidget(g2);

  // 3. Staff.
  auto* g3 = new QGroupBox(QStringLiteral("3. Equipe (diárias)"));
  auto* g3v = new QVBoxLayout(g3);
  orcFuncoes = novaTabela(QStringLiteral("orcFuncoes"),
                          {QStringLiteral("Função"), QStringLiteral("Qtd"),
                           QStringLiteral("Por equipe"), QStringLiteral("Diária (R$)"),
                           QStringLiteral("Encargos (%)"), QStringLiteral("Total (R$)")});
  orcFuncoes->setMinimumHeight(130);
  orcFuncoes->setMaximumHeight(190);
  orcFuncoes->setSelectionBehavior(QAbstractItemView::SelectItems);
  orcFuncoes->horizontalHeader()->setStretchLastSection(false);
  orcFuncoes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  g3v->addWidget(orcFuncoes);
  auto* l3 = new QHBoxLayout;
  auto* addFuncao = new QPushButton(QStringLiteral("Adicionar função"));
  addFuncao->setObjectName(QStringLiteral("orcAddFuncao"));
  auto* remFuncao = new QPushButton(QStringLiteral("Remover função"));
  remFuncao->setObjectName(QStringLiteral("orcRemFuncao"));
  l3->addWidget(addFuncao);
  l3->addWidget(remFuncao);
  l3->addWidget(nota(QStringLiteral("Encargos: 0 = diarista; CLT ≈ 70–100 %.")));
  l3->addStretch();
  subtotalEquipe = new QLabel;
  l3->addWidget(subtotalEquipe);
  g3v->addLayout(l3);
  ev->addWidget(g3);

  // 4. Team expenses.
  auto* g4 = new QGroupBox(QStringLiteral("4. Despesas da equipe"));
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
  subtotalDespesas = new QLabel;
  grade4->addWidget(subtotalDespesas, 2, 0, 1, 6, Qt::AlignRight);
  g4->setLayout(grade4);
  ev->addWidget(g4);

  // 5. Vehicle.
  auto* g5 = new QGroupBox(QStringLiteral("5. Veículo e deslocamento (um veículo por equipe)"));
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
  orcSubVeiculo = new QLabel;
  orcSubVeiculo->setObjectName(QStringLiteral("orcSubVeiculo"));
  grade5->addWidget(orcSubVeiculo, 4, 0, 1, 6, Qt::AlignRight);
  g5->setLayout(grade5);
  ev->addWidget(g5);

  // 6. Equipment.
  auto* g6 =
      new QGroupBox(QStringLiteral("6. Equipamentos (depreciação por dia de uso, por equipe)"));
  auto* g6v = new QVBoxLayout(g6);
  orcEquipamentos = novaTabela(QStringLiteral("orcEquipamentos"),
                               {QStringLiteral("Equipamento"), QStringLiteral("Valor (R$)"),
                                QStringLiteral("Vida (anos)"), QStringLiteral("R$/dia")});
  orcEquipamentos->setMinimumHeight(120);
  orcEquipamentos->setMaximumHeight(170);
  orcEquipamentos->setSelectionBehavior(QAbstractItemView::SelectItems);
  orcEquipamentos->horizontalHeader()->setStretchLastSection(false);
  orcEquipamentos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  g6v->addWidget(orcEquipamentos);
  auto* l6 = new QHBoxLayout;
  auto* addEquip = new QPushButton(QStringLiteral("Adicionar equipamento"));
  addEquip->setObjectName(QStringLiteral("orcAddEquip"));
  auto* remEquip = new QPushButton(QStringLiteral("Remover equipamento"));
  remEquip->setObjectName(QStringLiteral("orcRemEquip"));
  l6->addWidget(addEquip);
  l6->addWidget(remEquip);
  l6->addWidget(new QLabel(QStringLiteral("Dias de uso no ano:")));
  l6->addWidget(decimal(QStringLiteral("orcDiasUso"), 366, 0, QString(), &Orcamento::diasUsoAno));
  l6->addStretch();
  subtotalEquipamentos = new QLabel;
  l6->addWidget(subtotalEquipamentos);
  g6v->addLayout(l6);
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
  subtotalEscritorio = new QLabel;
  grade7->addWidget(subtotalEscritorio, 1, 0, 1, 6, Qt::AlignRight);
  grade7->addWidget(
      nota(QStringLiteral(
          "Automático: 8 h + 0,5 h por parcela + 0,1 h por árvore cubada. Conferir a taxa "
          "da ART na tabela do CREA do estado.")),
      2, 0, 1, 6);
  g7->setLayout(grade7);
  ev->addWidget(g7);
  ev->addStretch();

  // Price.
  auto* gp = new QGroupBox(QStringLiteral("Preço do serviço"));
  auto* gpv = new QVBoxLayout(gp);
  orcResumo = new QLabel;
  orcResumo->setObjectName(QStringLiteral("orcResumo"));
  orcResumo->setTextFormat(Qt::RichText);
  gpv->addWidget(orcResumo);
  auto* gpg = new QGridLayout;
  gpg->addWidget(new QLabel(QStringLiteral("Administração:")), 0, 0);
  gpg->addWidget(decimal(QStringLiteral("orcAdm"), 100, 1, QStringLiteral(" %"), &Orcamento::adm),
                 0, 1);
  gpg->addWidget(new QLabel(QStringLiteral("Imprevistos:")), 0, 2);
  gpg->addWidget(decimal(QStringLiteral("orcImprevistos"), 100, 1, QStringLiteral(" %"),
                         &Orcamento::imprevistos),
                 0, 3);
  gpg->addWidget(new QLabel(QStringLiteral("Impostos (do preço):")), 1, 0);
  gpg->addWidget(
      decimal(QStringLiteral("orcImpostos"), 90, 2, QStringLiteral(" %"), &Orcamento::impostos), 1,
      1);
  gpg->addWidget(new QLabel(QStringLiteral("Lucro (do preço):")), 1, 2);
  gpg->addWidget(
      decimal(QStringLiteral("orcLucro"), 90, 1, QStringLiteral(" %"), &Orcamento::lucro), 1, 3);
  gpv->addLayout(gpg);
  gpv->addWidget(nota(QStringLiteral("PREÇO SUGERIDO")));
  orcPreco = new QLabel;
  orcPreco->setObjectName(QStringLiteral("orcPreco"));
  QFont fp = orcPreco->font();
  fp.setBold(true);
  fp.setPointSizeF(fp.pointSizeF() + 11);
  orcPreco->setFont(fp);
  gpv->addWidget(orcPreco);
  orcPorHa = new QLabel;
  orcPorHa->setObjectName(QStringLiteral("orcPorHa"));
  gpv->addWidget(orcPorHa);
  gpv->addWidget(nota(QStringLiteral(
      "Preço = custo total ÷ (1 − impostos − lucro): os impostos e o lucro saem do PREÇO, "
      "não do custo.")));
  auto* lc = new QHBoxLayout;
  lc->addWidget(new QLabel(QStringLiteral("Preço combinado (R$):")));
  lc->addWidget(
      decimal(QStringLiteral("orcCombinado"), 100000000, 2, QString(), &Orcamento::precoCombinado));
  orcLucroCombinado = new QLabel;
  orcLucroCombinado->setObjectName(QStringLiteral("orcLucroCombinado"));
  lc->addWidget(orcLucroCombinado, 1);
  gpv->addLayout(lc);
  avisosOrcamento = new QLabel;
  avisosOrcamento->setWordWrap(true);
  avisosOrcamento->setStyleSheet(QStringLiteral("color:#e0a030;"));
  gpv->addWidget(avisosOrcamento);
  dv->addWidget(gp);

  auto* gb = new QGroupBox(QStringLiteral("Para onde vai o dinheiro"));
  auto* gbv = new QVBoxLayout(gb);
  orcBarras = new BarrasOrcamento;
  orcBarras->setObjectName(QStringLiteral("orcBarras"));
  gbv->addWidget(orcBarras);
  dv->addWidget(gb);

  auto* ga = new QGroupBox(QStringLiteral("Quantos ajudantes compensa?"));
  auto* gav = new QVBoxLayout(ga);
  orcAjudantesTabela =
      novaTabela(QStringLiteral("orcAjudantesTabela"),
                 {QStringLiteral("Ajudantes"), QStringLiteral("Parcelas/dia"),
                  QStringLiteral("Dias"), QStringLiteral("Preço (R$)"), QStringLiteral("R$/ha")});
  orcAjudantesTabela->setMinimumHeight(215);
  orcAjudantesTabela->setSelectionBehavior(QAbstractItemView::SelectItems);
  gav->addWidget(orcAjudantesTabela);
  gav->addWidget(nota(QStringLiteral(
      "Parcelas/dia de cada tamanho de equipe é sua (editável; fica no modelo). Duplo "
      "clique na linha usa esse número de ajudantes.")));
  dv->addWidget(ga);

  auto* gc = new QGroupBox(QStringLiteral("Condições da proposta"));
  auto* gcv = new QVBoxLayout(gc);
  orcCondicoes = new QPlainTextEdit;
  orcCondicoes->setObjectName(QStringLiteral("orcCondicoes"));
  orcCondicoes->setMinimumHeight(110);
  gcv->addWidget(orcCondicoes);
  dv->addWidget(gc);

  auto* la = new QHBoxLayout;
  la->addStretch();
  auto* planilha = new QPushButton(QStringLiteral("Planilha (.xlsx)..."));
  planilha->setObjectName(QStringLiteral("orcPlanilha"));
  QPushButton* proposta =
      botao(QStringLiteral("Gerar proposta (PDF)..."), QStringLiteral("orcProposta"), true);
  botoesArquivo << planilha << proposta;
  la->addWidget(planilha);
  la->addWidget(proposta);
  dv->addLayout(la);
  dv->addStretch();

  corpo->addWidget(rolagem(esquerda), 1);
  QScrollArea* rd = rolagem(direita);
  rd->setFixedWidth(490);
  corpo->addWidget(rd);
  v->addLayout(corpo, 1);

  navegacao(v, 1, 3);

  connect(orcEquipes, qOverload<int>(&QSpinBox::valueChanged), this, [this](int valor) {
    if (carregando) return;
    orcamento.equipes = valor;
    orcamentoMudou();
  });
  connect(orcArvoresMaterial, qOverload<int>(&QSpinBox::valueChanged), this, [this](int valor) {
    if (carregando) return;
    orcamento.arvoresPorMaterial = valor;
    orcamentoMudou();
  });
  connect(orcComCubagem, &QCheckBox::toggled, this, [this](bool marcado) {
    if (carregando) return;
    orcamento.comCubagem = marcado;
    orcamentoMudou();
  });
  connect(orcHospedagem, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    if (carregando) return;
    orcamento.hospedado = i == 0;
    orcamentoMudou();
  });
  connect(orcAjudantes, qOverload<int>(&QSpinBox::valueChanged), this, [this](int valor) {
    if (carregando) return;
    Orcamento copia = orcamento;
    copia.ajudantes = valor;
    const double novo = copia.parcelasDia();
    orcamento.ajudantes = valor;
    if (!orcamento.tabelaParcelasDia.contains(valor))
      orcamento.tabelaParcelasDia.insert(valor, novo);
    orcamentoMudou();
  });
  connect(orcParcelasDia, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          [this](double valor) {
            if (carregando) return;
            orcamento.tabelaParcelasDia.insert(orcamento.ajudantes, valor);
            orcamentoMudou();
          });
  connect(orcFuncoes, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* it) { funcaoMudou(it->row(), it->column()); });
  connect(orcEquipamentos, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* it) { equipamentoMudou(it->row(), it->column()); });
  connect(orcAjudantesTabela, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* it) { produtividadeMudou(it->row(), it->column()); });
  connect(orcAjudantesTabela, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
    if (c == 1 || !orcAjudantesTabela->item(r, 0)) return;
    orcamento.ajudantes = orcAjudantesTabela->item(r, 0)->data(Qt::UserRole).toInt();
    orcamentoMudouDepois(orcAjudantesTabela, r, c);
  });
  connect(addFuncao, &QPushButton::clicked, this, [this] {
    Lumbrasi::Funcao f;
    f.nome = QStringLiteral("Nova função");
    f.qtd = 1;
    f.diaria = 150;
    f.encargos = 0;
    f.porEquipe = true;
    f.ajudante = false;
    orcamento.funcoes.append(f);
    orcamentoMudou();
  });
  connect(remFuncao, &QPushButton::clicked, this, [this] {
    const int r = orcFuncoes->currentRow();
    if (r < 0 || r >= orcamento.funcoes.size() || orcamento.funcoes.at(r).ajudante) return;
    orcamento.funcoes.removeAt(r);
    orcamentoMudou();
  });
  connect(addEquip, &QPushButton::clicked, this, [this] {
    orcamento.equipamentos.append({QStringLiteral("Equipamento"), 1000, 3});
    orcamentoMudou();
  });
  connect(remEquip, &QPushButton::clicked, this, [this] {
    const int r = orcEquipamentos->currentRow();
    if (r < 0 || r >= orcamento.equipamentos.size()) return;
    orcamento.equipamentos.removeAt(r);
    orcamentoMudou();
  });
  connect(orcCondicoes, &QPlainTextEdit::textChanged, this, [this] {
    if (carregando) return;
    orcamento.condicoes = orcCondicoes->toPlainText();
    projeto.orcamento = orcamento.json();
    alterado = true;
    atualizarTitulo();
  });
  connect(salvarModelo, &QPushButton::clicked, this, [this] {
    Lumbrasi::salvarModelo(orcamento);
    statusBar()->showMessage(
        QStringLiteral("Modelo do escritório salvo (vale para os próximos orçamentos)."), 6000);
  });
  connect(usarModelo, &QPushButton::clicked, this, [this] {
    orcamento = Lumbrasi::carregarModelo();
    orcamentoMudou();
    statusBar()->showMessage(QStringLiteral("Orçamento: valores do modelo do escritório."), 6000);
  });
  connect(planilha, &QPushButton::clicked, this, [this] { exportarOrcamento(false); });
  connect(proposta, &QPushButton::clicked, this, [this] { exportarOrcamento(true); });
  return pagina;
}

void JanelaDuduridez::orcamentoMudou() {
  projeto.orcamento = orcamento.json();
  alterado = true;
  atualizarTitulo();
  atualizarOrcamento();
}

void JanelaDuduridez::orcamentoMudouDepois(QTableWidget* tabela, int linha, int coluna) {
  projeto.orcamento = orcamento.json();
  alterado = true;
  atualizarTitulo();
  // The tables are rebuilt by the refresh: not while the edited item's signal is running.
  QTimer::singleShot(0, this, [this, tabela, linha, coluna] {
    atualizarOrcamento();
    if (linha < tabela->rowCount()) tabela->setCurrentCell(linha, coluna);
  });
}

void JanelaDuduridez::funcaoMudou(int linha, int coluna) {
  if (carregando || linha < 0 || linha >= orcamento.funcoes.size() || coluna == 5) return;
  QTableWidgetItem* it = orcFuncoes->item(linha, coluna);
  if (!it) return;
  Lumbrasi::Funcao& f = orcamento.funcoes[linha];
  if (coluna == 0) {
    f.nome = it->text().trimmed();
  } else if (coluna == 1) {
    const double q = naoNegativo(it->text());
    if (f.ajudante)
      // The helper count is the one the spin box can show.
      orcamento.ajudantes = std::clamp(int(q), orcAjudantes->minimum(), orcAjudantes->maximum());
    else
      f.qtd = q;
  } else if (coluna == 2) {
    f.porEquipe = it->checkState() == Qt::Checked;
  } else if (coluna == 3) {
    f.diaria = naoNegativo(it->text());
  } else if (coluna == 4) {
    f.encargos = naoNegativo(it->text());
  }
  orcamentoMudouDepois(orcFuncoes, linha, coluna);
}

void JanelaDuduridez::equipamentoMudou(int linha, int coluna) {
  if (carregando || linha < 0 || linha >= orcamento.equipamentos.size() || coluna == 3) return;
  QTableWidgetItem* it = orcEquipamentos->item(linha, coluna);
  if (!it) return;
  Lumbrasi::Equipamento& e = orcamento.equipamentos[linha];
  if (coluna == 0)
    e.nome = it->text().trimmed();
  else if (coluna == 1)
    e.valor = naoNegativo(it->text());
  else if (coluna == 2)
    e.vida = naoNegativo(it->text());
  orcamentoMudouDepois(orcEquipamentos, linha, coluna);
}

void JanelaDuduridez::produtividadeMudou(int linha, int coluna) {
  if (carregando || coluna != 1) return;
  QTableWidgetItem* it = orcAjudantesTabela->item(linha, coluna);
  QTableWidgetItem* chave = orcAjudantesTabela->item(linha, 0);
  if (!it || !chave) return;
  const double v = lerNumero(it->text());
  if (v > 0) orcamento.tabelaParcelasDia.insert(chave->data(Qt::UserRole).toInt(), v);
  orcamentoMudouDepois(orcAjudantesTabela, linha, coluna);
}

void JanelaDuduridez::exportarOrcamento(bool pdf) {
  const Relatorio::Info info = Relatorio::infoDeJson(projeto.dados.relatorio);
  const QString base = info.fazenda.isEmpty() ? projeto.dados.nome : info.fazenda;
  const QString ext = pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx");
  const QString proposto = nomeDeArquivo(
      QStringLiteral("%1 - %2.%3")
          .arg(base, pdf ? QStringLiteral("Proposta") : QStringLiteral("Orçamento"), ext));
  QString destino = escolherArquivo(
      pdf ? QStringLiteral("Salvar proposta") : QStringLiteral("Salvar planilha do orçamento"),
      pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("Planilha Excel (*.xlsx)"), true,
      proposto);
  if (destino.isEmpty()) return;
  if (!destino.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive))
    destino += QLatin1Char('.') + ext;
  const Lumbrasi::Projeto copia = projeto;
  const Lumbrasi::Orcamento o = orcamento;
  const QPointer<JanelaDuduridez> janela(this);
  fila->pedir(FilaProcessamento::Tipo::Arquivo,
              [janela, copia, o, pdf, destino]() -> std::function<void()> {
                QString erro;
                const bool ok = pdf ? Lumbrasi::propostaPdf(destino, copia, o, &erro)
                                    : Lumbrasi::planilha(destino, copia, o, &erro);
                return [janela, ok, erro, destino] {
                  if (!janela) return;
                  if (ok)
                    janela->statusBar()->showMessage(
                        QStringLiteral("Gravado: %1").arg(QFileInfo(destino).fileName()), 8000);
                  else
                    janela->mensagem(
                        erro.isEmpty() ? QStringLiteral("Não foi possível gravar.") : erro, true);
                };
              });
}
