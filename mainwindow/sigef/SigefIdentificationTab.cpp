/*
 * Builds the identification page as four group boxes on a two-column grid and stores each input in
 * the shared parts, through which other code reads and fills them. Choices start at a default
 * option and most text lines start blank. The reactions between widgets are installed last,
 * because they work on widgets that must already exist.
 */
#include "mainwindow/sigef/SigefIdentificationTab.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "mainwindow/sigef/SigefCode.h"
#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "mainwindow/sigef/SigefTableHandlers.h"
#include "sigef/SigefMunicipios.h"

namespace SigefIdentificationTab {

// An initial text that is not among the items gives -1 from indexOf, which max turns into 0, so
// the first option is chosen instead of none.
static QComboBox* choice(QWidget* parent, const QStringList& items, const QString& initial) {
  auto* c = new QComboBox(parent);
  c->addItems(items);
  c->setCurrentIndex(std::max(0, int(items.indexOf(initial))));
  return c;
}

static QLineEdit* line(QWidget* parent, const QString& text = QString()) {
  auto* e = new QLineEdit(text, parent);
  return e;
}

// The page belongs to the given parent and the widgets to the page, so the pointers put into parts
// do not own them and are valid only while the page lives.
QWidget* build(const std::shared_ptr<SigefTableParts>& parts, QWidget* parent) {
  SigefTableParts& p = *parts;
  auto* page = new QWidget(parent);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(2, 12, 2, 2);
  pageLayout->setSpacing(12);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(14);
  grid->setVerticalSpacing(14);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  pageLayout->addLayout(grid);
  // The stretch takes the spare height, keeping the groups together at the top.
  pageLayout->addStretch();

  auto* servico =
      new QGroupBox(QStringLiteral("Identificação do Serviço de Georreferenciamento"), page);
  auto* fs = new QFormLayout(servico);
  p.naturezaServico = choice(servico, kNaturezaServicoOptions, QStringLiteral("Particular"));
  fs->addRow(QStringLiteral("Natureza do serviço:"), p.naturezaServico);

  auto* detentor = new QGroupBox(QStringLiteral("Identificação do Detentor"), page);
  auto* fd = new QFormLayout(detentor);
  p.tipoPessoa = choice(detentor, kTipoPessoaOptions, QStringLiteral("Física"));
  fd->addRow(QStringLiteral("Tipo pessoa:"), p.tipoPessoa);
  // This label and the document's are kept in parts, unlike the fixed captions, so their text can
  // change later.
  p.nomeLabel = new QLabel(QStringLiteral("Nome:"), detentor);
  p.nome = line(detentor);
  fd->addRow(p.nomeLabel, p.nome);
  p.cpfLabel = new QLabel(QStringLiteral("CPF:"), detentor);
  p.cpfCnpj = line(detentor);
  // Matches the initial choice "Física". The 0 places accept a digit without requiring one, so a
  // blank or partial number is possible and readers must check the digits.
  p.cpfCnpj->setInputMask(QStringLiteral("000.000.000-00;_"));
  fd->addRow(p.cpfLabel, p.cpfCnpj);

  auto* area = new QGroupBox(QStringLiteral("Identificação da Área"), page);
  auto* fa = new QFormLayout(area);
  p.denominacao = line(area);
  fa->addRow(QStringLiteral("Denominação:"), p.denominacao);
  p.situacao = choice(area, kSituacaoOptions, QStringLiteral("Imóvel Registrado"));
  fa->addRow(QStringLiteral("Situação:"), p.situacao);
  p.naturezaArea = choice(area, kNaturezaAreaOptions, QStringLiteral("Particular"));
  fa->addRow(QStringLiteral("Natureza da área:"), p.naturezaArea);
  p.codigoImovel = line(area);
  fa->addRow(QStringLiteral("Código do Imóvel (SNCR/INCRA):"), p.codigoImovel);
  p.cns = line(area);
  fa->addRow(QStringLiteral("Código do cartório (CNS):"), p.cns);
  p.tipoIdentificacao = choice(area, kTipoIdentificacaoOptions, QStringLiteral("Matrícula:"));
  fa->addRow(QStringLiteral("Tipo de identificação:"), p.tipoIdentificacao);
  // Takes its caption from the combo's current option, so the two agree from the start; the option
  // text brings its own colon.
  p.valorIdentificacaoLabel = new QLabel(p.tipoIdentificacao->currentText(), area);
  p.valorIdentificacao = line(area);
  fa->addRow(p.valorIdentificacaoLabel, p.valorIdentificacao);

  auto* pickerRow = new QWidget(area);
  auto* ph = new QHBoxLayout(pickerRow);
  ph->setContentsMargins(0, 0, 0, 0);
  ph->setSpacing(6);
  p.municipioPicker = new QComboBox(pickerRow);
  p.municipioPicker->setEditable(true);
  // Text typed to search must not become a new entry of the list.
  p.municipioPicker->setInsertPolicy(QComboBox::NoInsert);
  p.municipioPicker->addItems(Sigef::kMunicipios);
  // Has to follow addItems: filling an empty combo selects its first item, which would show a
  // municipality nobody chose and hide the placeholder.
  p.municipioPicker->setCurrentIndex(-1);
  p.municipioPicker->setMaxVisibleItems(12);
  p.municipioPicker->lineEdit()->setPlaceholderText(QStringLiteral("Buscar município..."));
  p.adicionarMunicipio = new QPushButton(QStringLiteral("Adicionar"), pickerRow);
  // Otherwise Enter pressed in another field of a dialog could click this button.
  p.adicionarMunicipio->setAutoDefault(false);
  ph->addWidget(p.municipioPicker, 1);
  ph->addWidget(p.adicionarMunicipio);
  fa->addRow(QStringLiteral("Selecionar município:"), pickerRow);
  p.municipios = line(area);
  // Closed to typing, but code can still set it, as the prefill does with the official name.
  p.municipios->setReadOnly(true);
  p.municipios->setPlaceholderText(QStringLiteral("Nenhum município adicionado"));
  fa->addRow(QStringLiteral("Município(s):"), p.municipios);

  auto* perimetro = new QGroupBox(QStringLiteral("Dados da Aba de Perímetro"), page);
  auto* fp = new QFormLayout(perimetro);
  p.parcelaNumero = line(perimetro, QStringLiteral("001"));
  fp->addRow(QStringLiteral("Parcela número:"), p.parcelaNumero);
  p.lado = choice(perimetro, kLadoOptions, QStringLiteral("Externo"));
  fp->addRow(QStringLiteral("Lado:"), p.lado);

  grid->addWidget(servico, 0, 0);
  grid->addWidget(detentor, 0, 1);
  // The area group holds the longest rows, so it spans both columns, as does the perimeter group
  // below.
  grid->addWidget(area, 1, 0, 1, 2);
  grid->addWidget(perimetro, 2, 0, 1, 2);

  // What reacts from the start; the lookups in the learned memory wait for the prefill.
  installIdentificationSwitches(parts);
  // Passes the shared pointer itself, not the local reference p, which ends with this function.
  installMunicipioAdder(parts);
  return page;
}

}  // namespace SigefIdentificationTab
