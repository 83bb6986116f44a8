#include "tests/common/SigefTableFixture.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/JanelaTitulo.h"
#include "mainwindow/sigef/SigefCode.h"
#include "mainwindow/sigef/SigefCodeDelegate.h"
#include "mainwindow/sigef/SigefDraft.h"
#include "mainwindow/sigef/SigefReportCorrection.h"
#include "mainwindow/sigef/SigefSpreadsheetImport.h"
#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "mainwindow/sigef/SigefRowMenu.h"
#include "mainwindow/sigef/SigefTableHandlers.h"
#include "sigef/SigefMunicipios.h"

namespace SigefTableFixture {

static QComboBox* choice(QWidget* parent, const QStringList& items, const QString& initial = QString()) {
  auto* c = new QComboBox(parent);
  c->addItems(items);
  if (!initial.isEmpty()) c->setCurrentText(initial);
  return c;
}

std::shared_ptr<SigefTableParts> make(int rows, bool dark, MainWindow* window) {
  auto p = std::make_shared<SigefTableParts>();
  p->setTheme(dark);
  auto* dlg = new QDialog;
  p->dialog = dlg;
  auto* root = new QVBoxLayout(dlg);

  auto* bar = new QHBoxLayout;
  p->summary = new QLabel(dlg);
  p->summary->setObjectName(QStringLiteral("sigefAutoFaixa"));
  p->summary->setWordWrap(true);
  p->undoButton = new QPushButton(QStringLiteral("Desfazer preenchimento automático"), dlg);
  p->undoButton->setObjectName(QStringLiteral("sigefAutoDesfazer"));
  p->undoButton->setEnabled(false);
  p->splitButton = new QToolButton(dlg);
  p->splitButton->setObjectName(QStringLiteral("sigefDividirTela"));
  p->splitButton->setCheckable(true);
  p->splitButton->setIcon(JanelaTitulo::iconeDividir(false, p->iconColor));
  p->splitButton->setToolTip(QStringLiteral("Dividir tela — tabela à direita, desenho à esquerda"));
  bar->addWidget(p->summary, 1);
  bar->addWidget(p->undoButton);
  bar->addWidget(p->splitButton);
  root->addLayout(bar);

  auto* tabs = new QTabWidget(dlg);
  root->addWidget(tabs);
  p->headers = {QStringLiteral("Vértice"), QStringLiteral("E/Long"), QStringLiteral("Sigma long"),
                QStringLiteral("N/Lat"), QStringLiteral("Sigma lat"), QStringLiteral("h"),
                QStringLiteral("Sigma h"), QStringLiteral("Método Posicionamento"), QStringLiteral("Tipo Limite"),
                QStringLiteral("CNS"), QStringLiteral("Matrícula"), QStringLiteral("Descritivo")};
  p->table = new QTableWidget(rows, p->headers.size());
  p->table->setHorizontalHeaderLabels(p->headers);
  for (int r = 0; r < rows; ++r) {
    auto* it = new QTableWidgetItem(QStringLiteral("V-%1").arg(r + 1, 2, 10, QLatin1Char('0')));
    it->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    p->table->setItem(r, 0, it);
  }
  p->table->setItemDelegateForColumn(p->column(QStringLiteral("Método Posicionamento")),
                                     new SigefCodeDelegate(kMetodoPosicionamentoCodes, p->table));
  p->table->setItemDelegateForColumn(p->column(QStringLiteral("Tipo Limite")),
                                     new SigefCodeDelegate(kTipoLimiteCodes, p->table));
  tabs->addTab(p->table, QStringLiteral("Perímetro"));

  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(2, 12, 2, 2);
  pageLayout->setSpacing(12);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(14);
  grid->setVerticalSpacing(14);
  pageLayout->addLayout(grid);
  pageLayout->addStretch();

  auto* servico = new QGroupBox(QStringLiteral("Identificação do Serviço de Georreferenciamento"), page);
  auto* fs = new QFormLayout(servico);
  p->naturezaServico = choice(servico, kNaturezaServicoOptions, QStringLiteral("Particular"));
  fs->addRow(QStringLiteral("Natureza do serviço:"), p->naturezaServico);

  auto* detentor = new QGroupBox(QStringLiteral("Identificação do Detentor"), page);
  auto* fd = new QFormLayout(detentor);
  p->tipoPessoa = choice(detentor, kTipoPessoaOptions);
  fd->addRow(QStringLiteral("Tipo pessoa:"), p->tipoPessoa);
  p->nomeLabel = new QLabel(QStringLiteral("Nome:"), detentor);
  p->nome = new QLineEdit(detentor);
  fd->addRow(p->nomeLabel, p->nome);
  p->cpfLabel = new QLabel(QStringLiteral("CPF:"), detentor);
  p->cpfCnpj = new QLineEdit(detentor);
  p->cpfCnpj->setInputMask(QStringLiteral("000.000.000-00;_"));
  fd->addRow(p->cpfLabel, p->cpfCnpj);

  auto* area = new QGroupBox(QStringLiteral("Identificação da Área"), page);
  auto* fa = new QFormLayout(area);
  p->denominacao = new QLineEdit(area);
  fa->addRow(QStringLiteral("Denominação:"), p->denominacao);
  p->situacao = choice(area, kSituacaoOptions);
  fa->addRow(QStringLiteral("Situação:"), p->situacao);
  p->naturezaArea = choice(area, kNaturezaAreaOptions, QStringLiteral("Particular"));
  fa->addRow(QStringLiteral("Natureza da área:"), p->naturezaArea);
  p->codigoImovel = new QLineEdit(area);
  fa->addRow(QStringLiteral("Código do Imóvel (SNCR/INCRA):"), p->codigoImovel);
  p->cns = new QLineEdit(area);
  fa->addRow(QStringLiteral("Código do cartório (CNS):"), p->cns);
  p->tipoIdentificacao = choice(area, kTipoIdentificacaoOptions);
  fa->addRow(QStringLiteral("Tipo de identificação:"), p->tipoIdentificacao);
  p->valorIdentificacaoLabel = new QLabel(QStringLiteral("Matrícula:"), area);
  p->valorIdentificacao = new QLineEdit(area);
  fa->addRow(p->valorIdentificacaoLabel, p->valorIdentificacao);
  auto* pickerRow = new QWidget(area);
  auto* ph = new QHBoxLayout(pickerRow);
  ph->setContentsMargins(0, 0, 0, 0);
  p->municipioPicker = new QComboBox(pickerRow);
  p->municipioPicker->setEditable(true);
  p->municipioPicker->addItems(Sigef::kMunicipios);
  p->municipioPicker->setCurrentIndex(-1);
  p->municipioPicker->lineEdit()->setPlaceholderText(QStringLiteral("Buscar município..."));
  p->adicionarMunicipio = new QPushButton(QStringLiteral("Adicionar"), pickerRow);
  ph->addWidget(p->municipioPicker, 1);
  ph->addWidget(p->adicionarMunicipio);
  fa->addRow(QStringLiteral("Município:"), pickerRow);
  p->municipios = new QLineEdit(area);
  p->municipios->setReadOnly(true);
  p->municipios->setPlaceholderText(QStringLiteral("Nenhum município adicionado"));
  fa->addRow(QStringLiteral("Município(s):"), p->municipios);

  auto* perimetro = new QGroupBox(QStringLiteral("Dados da Aba de Perímetro"), page);
  auto* fp = new QFormLayout(perimetro);
  p->parcelaNumero = new QLineEdit(QStringLiteral("001"), perimetro);
  fp->addRow(QStringLiteral("Parcela número:"), p->parcelaNumero);
  p->lado = choice(perimetro, kLadoOptions);
  fp->addRow(QStringLiteral("Lado:"), p->lado);

  grid->addWidget(servico, 0, 0);
  grid->addWidget(detentor, 0, 1);
  grid->addWidget(area, 1, 0, 1, 2);
  grid->addWidget(perimetro, 2, 0, 1, 2);
  tabs->addTab(page, QStringLiteral("Identificação"));

  auto* buttons = new QHBoxLayout;
  p->abrir = new QPushButton(QStringLiteral("Abrir"), dlg);
  p->salvar = new QPushButton(QStringLiteral("Salvar"), dlg);
  p->importarOds = new QPushButton(QStringLiteral("Importar ODS (SIGEF)"), dlg);
  p->importarOds->setObjectName(QStringLiteral("sigefImportarOds"));
  p->corrigirRelatorio = new QPushButton(QStringLiteral("Corrigir pelo relatório SIGEF (PDF)"), dlg);
  p->corrigirRelatorio->setObjectName(QStringLiteral("sigefCorrigirRelatorio"));
  for (QPushButton* b : {p->abrir, p->salvar, p->importarOds, p->corrigirRelatorio}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  root->addLayout(buttons);

  installAutofillHandlers(p);
  installCellHandlers(p);
  installFieldHandlers(p);
  installRowMenu(p);
  installDraftButtons(p, window);
  installSpreadsheetImport(p, window);
  installReportCorrection(p, window);
  if (window) installSplitScreen(p, window);
  return p;
}

}  // namespace SigefTableFixture
