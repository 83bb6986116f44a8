// The working area of the registry-request window: the holders table and their badges, the
// qualification of the selected holder with its spouse or representative, the spouse picker,
// the equal division, the CPF/CNPJ mask, the status lines, the notified-parties tables and
// the record collected from every widget.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "base/MrvdDoubleSpinBox.h"
#include "base/TextContrast.h"
#include "mainwindow/documents/RequerimentoDialog.h"

namespace {

// Keeps the holder list in `dados` and the form's widgets in step. A user's change is stored by
// guardarDetentor, sometimes reloaded by carregarDetentor so dependent fields follow, and then
// atualizar recomputes the sum, the missing items and the button. Operations on the list store the
// shown holder first, change `dados`, then rebuild the table and reload the form. The flag
// `ocupado` marks widget writes made by the code itself, so their signals are not taken as user
// input. Parties, property and technician live in their widgets until data() reads them.
const QColor kVermelho(0xe5, 0x48, 0x4d);

// A usufructuary (2) gets the name of the condition instead of a number, as that holder has no
// share; a bare owner (1) gets the share with "nu · " in front.
QString textoDetencao(const Requerimento::Detentor& d) {
  if (d.condicao == 2) return Requerimento::condicaoTexto(2, d.titular.feminino, false);
  return (d.condicao == 1 ? QStringLiteral("nu · ") : QString()) +
         Requerimento::formatarPercentual(d.percentual);
}

// A share of zero counts as missing unless the holder is a usufructuary, whose share is kept at
// zero on purpose.
bool semDetencao(const Requerimento::Detentor& d) {
  return d.percentual <= 0 && d.condicao != 2;
}

// First word in lower case: feminine when it ends in "a" or "ê", or is one of a few names.
bool pareceFeminino(const QString& name) {
  // Trimming comes first because a leading space would make the first section empty. Only the
  // first word counts: "Maria José" gives "maria" and is feminine, "José Maria" gives "josé" and
  // is not.
  const QString first = name.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
  return first.endsWith(QLatin1Char('a')) || first.endsWith(QChar(0x00EA)) ||
         first == QLatin1String("beatriz") || first == QLatin1String("raquel") ||
         first == QLatin1String("isabel") || first == QLatin1String("ester");
}

}  // namespace

// Creates and lays out the widgets but connects nothing, so conectarFormulario has to run after
// it. `pessoasCarimbo` must already be filled, since the spouse picker is populated here once. The
// group is returned without a parent for the caller to place.
QGroupBox* RequerimentoDialog::construirQualificacao() {
  auto* g = new QGroupBox(QStringLiteral("Qualificação do detentor selecionado"));
  auto* grid = new QGridLayout(g);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(5);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  // The object name is more than a label: definirCampo finds a field by it, so renaming one breaks
  // callers that set the field by name.
  auto edit = [g](const QString& name, const QString& placeholder = QString()) {
    auto* e = new QLineEdit(g);
    e->setObjectName(name);
    if (!placeholder.isEmpty()) e->setPlaceholderText(placeholder);
    return e;
  };
  auto combo = [g](const QString& name, const QStringList& items, bool editable = false) {
    auto* c = new QComboBox(g);
    c->setObjectName(name);
    c->setEditable(editable);
    c->addItems(items);
    return c;
  };
  auto label = [g](const QString& t) { return new QLabel(t, g); };
  // The item order is the stored value: index 1 is a company, which is what the tests `tipo == 1`
  // rely on.
  reqTipo = combo(QStringLiteral("reqTipo"),
                  {QStringLiteral("Pessoa física"), QStringLiteral("Pessoa jurídica")});
  // The index is stored as `condicao`, so the order must stay: 0 owner, 1 bare owner, 2
  // usufructuary. The tests for 2 decide who has no share.
  reqCondicao = combo(QStringLiteral("reqCondicao"),
                      {QStringLiteral("Proprietário"), QStringLiteral("Nu-proprietário"),
                       QStringLiteral("Usufrutuário")});
  reqCondicao->setToolTip(
      QStringLiteral("Usufrutuário não tem detenção (%): a soma de 100,00% é dos proprietários / "
                     "nu-proprietários"));
  reqPercentual = new MrvdDoubleSpinBox(g);
  reqPercentual->setObjectName(QStringLiteral("reqPercentual"));
  reqPercentual->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  // The range and the two decimals also shape the stored data, because guardarDetentor reads the
  // share back from this box: a holder loaded with 33.333 is stored as 33.33 at the next save.
  reqPercentual->setRange(0, 100);
  reqPercentual->setDecimals(2);
  reqPercentual->setSuffix(QStringLiteral(" %"));
  reqNome = edit(QStringLiteral("reqNome"));
  reqNomeMaiusculo = new QPushButton(QStringLiteral("Maiúsculo"), g);
  reqNomeMaiusculo->setObjectName(QStringLiteral("reqNomeMaiusculo"));
  // Inside a dialog Qt makes push buttons auto-default, so without this Enter in a text field
  // could press the button and change the name to capitals.
  reqNomeMaiusculo->setAutoDefault(false);
  reqNomeMaiusculo->setDefault(false);
  reqNomeMaiusculo->setToolTip(QStringLiteral("Passa o nome para MAIÚSCULAS"));
  reqCpf = edit(QStringLiteral("reqCpf"));
  reqRg = edit(QStringLiteral("reqRg"), QStringLiteral("ex.: 12.345.678-9 SSP/SP"));
  reqNacionalidade = edit(QStringLiteral("reqNacionalidade"), QStringLiteral("brasileiro"));
  reqProfissao = edit(QStringLiteral("reqProfissao"), QStringLiteral("ex.: agricultor"));
  reqEmail = edit(QStringLiteral("reqEmail"));
  reqGenero =
      combo(QStringLiteral("reqGenero"), {QStringLiteral("masculino"), QStringLiteral("feminino")});
  reqFiliacao = edit(QStringLiteral("reqFiliacao"),
                     QStringLiteral("pai e mãe — ex.: José da Silva e Maria da Silva"));
  // Editable, so that a status outside the list survives loading and saving, such as the "casada"
  // that puxarConjugeDoCarimbo writes. Code that tests the status therefore compares beginnings,
  // not whole items.
  reqEstadoCivil =
      combo(QStringLiteral("reqEstadoCivil"),
            {QString(), QStringLiteral("casado"), QStringLiteral("solteiro"),
             QStringLiteral("divorciado"), QStringLiteral("viúvo"),
             QStringLiteral("separado judicialmente"), QStringLiteral("união estável")},
            true);
  reqRegime = combo(
      QStringLiteral("reqRegime"),
      {QString(), QStringLiteral("comunhão de bens"), QStringLiteral("comunhão universal de bens"),
       QStringLiteral("comunhão parcial de bens"), QStringLiteral("separação total de bens"),
       QStringLiteral("separação obrigatória de bens"),
       QStringLiteral("participação final nos aquestos")},
      true);
  // The index is stored as `leiDivorcio`, with 0 for no mention of the date, so the order of the
  // items matters.
  reqLei = combo(QStringLiteral("reqLei"), {QStringLiteral("(não citar a data)"),
                                            QStringLiteral("antes da vigência da Lei 6.515/77"),
                                            QStringLiteral("na vigência da Lei 6.515/77")});
  // Although hidden, the combo still carries `leiDivorcio`: carregarDetentor sets its index and
  // guardarDetentor reads it back, so a stored choice passes through an edit unchanged.
  reqLei->hide();
  reqEndereco = edit(QStringLiteral("reqEndereco"));

  grid->addWidget(label(QStringLiteral("Tipo:")), 0, 0);
  grid->addWidget(reqTipo, 0, 1);
  grid->addWidget(label(QStringLiteral("Condição:")), 0, 2);
  grid->addWidget(reqCondicao, 0, 3);
  auto* nomeRow = new QWidget(g);
  auto* nl = new QHBoxLayout(nomeRow);
  nl->setContentsMargins(0, 0, 0, 0);
  nl->setSpacing(4);
  nl->addWidget(reqNome, 1);
  nl->addWidget(reqNomeMaiusculo);
  grid->addWidget(label(QStringLiteral("Nome:")), 1, 0);
  grid->addWidget(nomeRow, 1, 1);
  grid->addWidget(label(QStringLiteral("Detenção:")), 1, 2);
  grid->addWidget(reqPercentual, 1, 3);
  grid->addWidget(label(QStringLiteral("CPF/CNPJ:")), 2, 0);
  grid->addWidget(reqCpf, 2, 1);
  grid->addWidget(label(QStringLiteral("RG:")), 2, 2);
  grid->addWidget(reqRg, 2, 3);
  grid->addWidget(label(QStringLiteral("Nacionalidade:")), 3, 0);
  grid->addWidget(reqNacionalidade, 3, 1);
  grid->addWidget(label(QStringLiteral("Profissão:")), 3, 2);
  grid->addWidget(reqProfissao, 3, 3);
  grid->addWidget(label(QStringLiteral("E-mail:")), 4, 0);
  grid->addWidget(reqEmail, 4, 1);
  grid->addWidget(label(QStringLiteral("Gênero:")), 4, 2);
  grid->addWidget(reqGenero, 4, 3);
  grid->addWidget(label(QStringLiteral("Filiação:")), 5, 0);
  grid->addWidget(reqFiliacao, 5, 1, 1, 3);
  // The civil status row has a widget of its own so that labels and fields can be hidden together
  // when the holder is a company.
  linhaEstadoCivil = new QWidget(g);
  auto* ec = new QGridLayout(linhaEstadoCivil);
  ec->setContentsMargins(0, 0, 0, 0);
  ec->setHorizontalSpacing(8);
  ec->setColumnStretch(1, 1);
  ec->setColumnStretch(3, 1);
  ec->addWidget(new QLabel(QStringLiteral("Estado civil:"), linhaEstadoCivil), 0, 0);
  ec->addWidget(reqEstadoCivil, 0, 1);
  ec->addWidget(new QLabel(QStringLiteral("Regime de bens:"), linhaEstadoCivil), 0, 2);
  ec->addWidget(reqRegime, 0, 3);
  grid->addWidget(linhaEstadoCivil, 6, 0, 1, 4);
  grid->addWidget(label(QStringLiteral("Endereço:")), 7, 0);
  grid->addWidget(reqEndereco, 7, 1, 1, 3);

  // One panel serves two people: the spouse of a natural person or the legal representative of a
  // company. carregarDetentor picks the title and the data.
  painelConjuge = new QWidget(g);
  auto* pg = new QGridLayout(painelConjuge);
  pg->setContentsMargins(0, 6, 0, 0);
  pg->setHorizontalSpacing(8);
  pg->setVerticalSpacing(5);
  pg->setColumnStretch(1, 1);
  pg->setColumnStretch(3, 1);
  tituloConjuge = new QLabel(QStringLiteral("<b>Cônjuge</b>"), painelConjuge);
  tituloConjuge->setTextFormat(Qt::RichText);
  reqPuxarConjuge = new QComboBox(painelConjuge);
  reqPuxarConjuge->setObjectName(QStringLiteral("reqPuxarConjuge"));
  reqPuxarConjuge->addItem(QStringLiteral("— puxar do carimbo —"));
  // Entries have the form "name|document". The list shows the name only, while the item data keeps
  // the whole entry for puxarConjugeDoCarimbo to split.
  for (const QString& p : pessoasCarimbo)
    reqPuxarConjuge->addItem(p.section(QLatin1Char('|'), 0, 0).trimmed(), p);
  pg->addWidget(tituloConjuge, 0, 0, 1, 2);
  pg->addWidget(reqPuxarConjuge, 0, 2, 1, 2);
  reqConjugeNome = edit(QStringLiteral("reqConjugeNome"));
  reqConjugeCpf = edit(QStringLiteral("reqConjugeCpf"));
  reqConjugeRg = edit(QStringLiteral("reqConjugeRg"));
  reqConjugeNacionalidade =
      edit(QStringLiteral("reqConjugeNacionalidade"), QStringLiteral("brasileira"));
  reqConjugeProfissao = edit(QStringLiteral("reqConjugeProfissao"));
  reqConjugeEmail = edit(QStringLiteral("reqConjugeEmail"));
  reqConjugeFiliacao = edit(QStringLiteral("reqConjugeFiliacao"));
  reqConjugeGenero = combo(QStringLiteral("reqConjugeGenero"),
                           {QStringLiteral("masculino"), QStringLiteral("feminino")});
  const QList<QPair<QString, QWidget*>> cells = {
      {QStringLiteral("Nome:"), reqConjugeNome},
      {QStringLiteral("CPF:"), reqConjugeCpf},
      {QStringLiteral("RG:"), reqConjugeRg},
      {QStringLiteral("Nacionalidade:"), reqConjugeNacionalidade},
      {QStringLiteral("Profissão:"), reqConjugeProfissao},
      {QStringLiteral("E-mail:"), reqConjugeEmail},
      {QStringLiteral("Filiação:"), reqConjugeFiliacao},
      {QStringLiteral("Gênero:"), reqConjugeGenero}};
  // Two label and field pairs go on each row, below the title in row 0. For i = 3 this gives row
  // 2, the label in column 2 and the field in column 3.
  for (int i = 0; i < cells.size(); ++i) {
    const int r = 1 + i / 2, c = (i % 2) * 2;
    pg->addWidget(new QLabel(cells[i].first, painelConjuge), r, c);
    // The fields were created as children of the group; as children of the panel they are shown
    // and hidden with it.
    cells[i].second->setParent(painelConjuge);
    pg->addWidget(cells[i].second, r, c + 1);
  }
  grid->addWidget(painelConjuge, 8, 0, 1, 4);
  return g;
}

// Builds an empty table without a parent. The five columns stand in the order that
// preencherTabela, adicionarOutro and lerTabela use by position, so a column moved here must move
// there too.
QTableWidget* RequerimentoDialog::construirTabelaNotificados(const QString& name) {
  auto* t = new QTableWidget(0, 5);
  t->setObjectName(name);
  t->setHorizontalHeaderLabels({QStringLiteral("Mat./Posse"), QStringLiteral("Nome"),
                                QStringLiteral("Endereço"), QStringLiteral("Bairro"),
                                QStringLiteral("CEP - Cidade/UF")});
  t->horizontalHeaderItem(0)->setToolTip(
      QStringLiteral("Mat. 44.157, Posse, Estrada Municipal, Linha de Transmissão..."));
  t->verticalHeader()->hide();
  t->setWordWrap(false);
  // Name and address stretch to take up the width left by the other three columns, so the table
  // normally fits without a horizontal bar.
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QHeaderView* h = t->horizontalHeader();
  h->setSectionResizeMode(0, QHeaderView::Interactive);
  h->setSectionResizeMode(1, QHeaderView::Stretch);
  h->setSectionResizeMode(2, QHeaderView::Stretch);
  h->setSectionResizeMode(3, QHeaderView::Interactive);
  h->setSectionResizeMode(4, QHeaderView::Interactive);
  t->setColumnWidth(0, 105);
  t->setColumnWidth(3, 95);
  t->setColumnWidth(4, 125);
  t->setMinimumHeight(120);
  return t;
}

// Call it once, after every widget it names exists, the add button included; a second call would
// make each edit run its handler twice.
void RequerimentoDialog::conectarFormulario() {
  // For fields that change nothing else in the form. It does not reload, because setText would
  // send the cursor to the end while the user is typing in the middle of a word.
  const auto storeRefresh = [this] {
    if (ocupado) return;
    guardarDetentor();
    atualizar();
  };
  // For choices that decide which other fields are shown or enabled. Storing must precede loading,
  // otherwise the load would put the old value back over the user's choice.
  const auto storeReload = [this] {
    if (ocupado) return;
    guardarDetentor();
    carregarDetentor();
    atualizar();
  };
  // textEdited comes from typing and not from setText, so filling the form does not trigger it.
  // Code that sets a field must store the value itself or emit the signal, as definirCampo does.
  for (QLineEdit* e :
       {reqNome, reqCpf, reqRg, reqNacionalidade, reqProfissao, reqEmail, reqFiliacao, reqEndereco,
        reqConjugeNome, reqConjugeCpf, reqConjugeRg, reqConjugeNacionalidade, reqConjugeProfissao,
        reqConjugeEmail, reqConjugeFiliacao})
    connect(e, &QLineEdit::textEdited, this, storeRefresh);
  for (QComboBox* c : {reqTipo, reqGenero, reqLei, reqConjugeGenero})
    connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, storeReload);
  for (QComboBox* c : {reqEstadoCivil, reqRegime})
    connect(c, &QComboBox::currentTextChanged, this, storeReload);
  // valueChanged is also emitted by setValue, so here it is `ocupado` that keeps a load from being
  // stored as an edit.
  connect(reqPercentual, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, storeRefresh);
  // No reload is needed, since guardarDetentor itself enables or disables the share box. The box
  // also keeps its number: going to usufructuary and straight back restores a share of 50 that had
  // been stored as 0.
  connect(reqCondicao, QOverload<int>::of(&QComboBox::currentIndexChanged), this, storeRefresh);
  // The mask waits until the field is left or Enter is pressed, so punctuation does not appear
  // under the cursor during typing.
  connect(reqCpf, &QLineEdit::editingFinished, this, [this] { mascaraCpf(reqCpf); });
  connect(reqConjugeCpf, &QLineEdit::editingFinished, this, [this] { mascaraCpf(reqConjugeCpf); });
  connect(reqNomeMaiusculo, &QPushButton::clicked, this, [this] {
    reqNome->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(reqNome->text()));
  });
  // `activated` reports only a choice by the user, so the return to the first item at the end of
  // puxarConjugeDoCarimbo does not call it again.
  connect(reqPuxarConjuge, QOverload<int>::of(&QComboBox::activated), this,
          [this](int k) { puxarConjugeDoCarimbo(k); });
  connect(botaoAdicionarDetentor, &QPushButton::clicked, this, [this] { adicionarDetentor(); });
}

QString RequerimentoDialog::textoNome(int index) const {
  if (index < 0 || index >= dados.detentores.size()) return QString();
  QString t = dados.detentores[index].titular.nome.trimmed();
  if (t.isEmpty()) t = QStringLiteral("(sem nome)");
  // In owners mode the mark belongs to the first position, not to a person, so moverDetentor can
  // pass it to another holder.
  if (soProprietarios && index == 0) t += QStringLiteral("  · detentor SIGEF");
  return t;
}

// `row` must be a valid index of both the table and `dados.detentores`; it is not checked here.
// Callers set `ocupado` around the call because writing cells makes the table emit change signals.
void RequerimentoDialog::preencherLinha(int row) {
  const Requerimento::Detentor& d = dados.detentores[row];
  // Cells are created once, then reused and owned by the table, so anything set on an earlier
  // pass, such as a colour, has to be set again or cleared.
  auto cell = [&](int c) {
    QTableWidgetItem* it = reqDetentores->item(row, c);
    if (!it) {
      it = new QTableWidgetItem;
      reqDetentores->setItem(row, c, it);
    }
    return it;
  };
  cell(0)->setText(textoNome(row));
  cell(1)->setText(cpfCnpjMascarado(d.titular.cpf));
  cell(2)->setText(d.tipo == 1 ? d.representante.nome : d.conjuge.nome);
  QTableWidgetItem* pct = cell(3);
  pct->setText(textoDetencao(d));
  pct->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The empty value in the other branch removes the red of an earlier pass and gives the reused
  // cell the theme's own text colour again.
  if (semDetencao(d))
    pct->setForeground(kVermelho);
  else
    pct->setData(Qt::ForegroundRole, QVariant());
  const QStringList falta = Requerimento::faltandoDetentor(d);
  QTableWidgetItem* badge = cell(4);
  badge->setText(falta.isEmpty() ? QStringLiteral("✔") : QStringLiteral("⚠"));
  badge->setTextAlignment(Qt::AlignCenter);
  badge->setForeground(falta.isEmpty() ? QColor(0x3f, 0x8f, 0x22) : QColor(0xf2, 0x99, 0x4a));
  badge->setToolTip(falta.isEmpty() ? QStringLiteral("Qualificação completa")
                                    : QStringLiteral("Falta: ") + falta.join(QStringLiteral("; ")));
}

// Resizes the table to the list, refills every row and selects the current holder again. It does
// not touch the form, so callers that changed the holder's data also call carregarDetentor.
void RequerimentoDialog::montarDetentores() {
  // The flag is a plain bool, not a counter: this method leaves it false at the end, so code that
  // needs it set must set it again after the call.
  ocupado = true;
  reqDetentores->setRowCount(int(dados.detentores.size()));
  for (int r = 0; r < dados.detentores.size(); ++r) preencherLinha(r);
  if (detentorAtual >= 0 && detentorAtual < reqDetentores->rowCount())
    reqDetentores->selectRow(detentorAtual);
  ocupado = false;
}

// With no valid selection the group is only disabled and its old text stays. That text cannot
// reach a holder, because guardarDetentor checks the same index.
void RequerimentoDialog::carregarDetentor() {
  if (detentorAtual < 0 || detentorAtual >= dados.detentores.size()) {
    grupoQualificacao->setEnabled(false);
    return;
  }
  grupoQualificacao->setEnabled(true);
  // Several setters below emit change signals. Without the flag the first one would store the form
  // while later fields still show the previous holder, overwriting the record being loaded.
  ocupado = true;
  const Requerimento::Detentor& d = dados.detentores[detentorAtual];
  if (!soProprietarios) {
    const QString nome = d.titular.nome.trimmed();
    grupoQualificacao->setTitle(
        nome.isEmpty() ? QStringLiteral("Qualificação — detentor %1").arg(detentorAtual + 1)
                       : QStringLiteral("Qualificação — %1").arg(nome));
  }
  reqTipo->setCurrentIndex(d.tipo == 1 ? 1 : 0);
  // A stored value outside the three choices is brought to the nearest one, so 5 shows as item 2,
  // and the next save writes that back.
  reqCondicao->setCurrentIndex(std::clamp(d.condicao, 0, 2));
  reqPercentual->setValue(d.percentual);
  reqPercentual->setEnabled(d.condicao != 2);
  reqNome->setText(d.titular.nome);
  reqCpf->setText(d.titular.cpf);
  reqRg->setText(d.titular.rg);
  reqNacionalidade->setText(d.titular.nacionalidade);
  reqProfissao->setText(d.titular.profissao);
  reqEmail->setText(d.titular.email);
  reqFiliacao->setText(d.titular.filiacao);
  reqGenero->setCurrentIndex(d.titular.feminino ? 1 : 0);
  reqEstadoCivil->setCurrentText(d.estadoCivil);
  reqRegime->setCurrentText(d.regimeBens);
  reqLei->setCurrentIndex(std::clamp(d.leiDivorcio, 0, 2));
  reqEndereco->setText(d.endereco);
  const bool empresa = d.tipo == 1;
  // guardarDetentor makes the same choice by type when it writes the panel back, so the two must
  // agree.
  const Requerimento::Pessoa& p = empresa ? d.representante : d.conjuge;
  reqConjugeNome->setText(p.nome);
  reqConjugeCpf->setText(p.cpf);
  reqConjugeRg->setText(p.rg);
  reqConjugeNacionalidade->setText(p.nacionalidade);
  reqConjugeProfissao->setText(p.profissao);
  reqConjugeEmail->setText(p.email);
  reqConjugeFiliacao->setText(p.filiacao);
  reqConjugeGenero->setCurrentIndex(p.feminino ? 1 : 0);
  for (QWidget* w : {static_cast<QWidget*>(reqRg), static_cast<QWidget*>(reqNacionalidade),
                     static_cast<QWidget*>(reqProfissao), static_cast<QWidget*>(reqFiliacao),
                     static_cast<QWidget*>(reqGenero)})
    w->setEnabled(!empresa);
  linhaEstadoCivil->setVisible(!empresa);
  reqPuxarConjuge->setVisible(!empresa);
  // The beginning "casad" covers both "casado" and "casada", whatever the case of the letters.
  const QString ec = d.estadoCivil.trimmed().toLower();
  const bool casado = ec.startsWith(QStringLiteral("casad"));
  // The panel appears for a company, a marriage or a stable union, and also whenever a spouse's
  // name is recorded, so existing data is not hidden by a status such as "solteiro".
  painelConjuge->setVisible(empresa || casado || ec.startsWith(QStringLiteral("união")) ||
                            ec.startsWith(QStringLiteral("conviv")) ||
                            !d.conjuge.nome.trimmed().isEmpty());
  tituloConjuge->setText(empresa ? QStringLiteral("<b>Representante legal</b>")
                                 : QStringLiteral("<b>Cônjuge</b> (assina junto; a % é do casal)"));
  reqRegime->setEnabled(casado);
  reqLei->setEnabled(casado);
  reqEndereco->setPlaceholderText(
      empresa ? QStringLiteral("sede: Rua ..., nº ... - Bairro ..., cidade/UF")
              : QStringLiteral("Rua ..., nº ... - Bairro ..., na cidade de .../SP"));
  ocupado = false;
}

// Copies the whole form into the selected holder and refreshes that table row. It does nothing
// without a valid selection or while `ocupado` is set, so it can be called freely before any
// change to the list or the selection.
void RequerimentoDialog::guardarDetentor() {
  if (ocupado || detentorAtual < 0 || detentorAtual >= dados.detentores.size()) return;
  Requerimento::Detentor& d = dados.detentores[detentorAtual];
  d.tipo = reqTipo->currentIndex();
  d.condicao = reqCondicao->currentIndex();
  // A usufructuary is stored with zero whatever the disabled box still shows, which keeps that
  // number out of the sum.
  d.percentual = d.condicao == 2 ? 0.0 : reqPercentual->value();
  reqPercentual->setEnabled(d.condicao != 2);
  d.titular.nome = reqNome->text();
  d.titular.cpf = reqCpf->text();
  d.titular.rg = reqRg->text();
  d.titular.nacionalidade = reqNacionalidade->text();
  d.titular.profissao = reqProfissao->text();
  d.titular.email = reqEmail->text();
  d.titular.filiacao = reqFiliacao->text();
  d.titular.feminino = reqGenero->currentIndex() == 1;
  d.estadoCivil = reqEstadoCivil->currentText();
  d.regimeBens = reqRegime->currentText();
  d.leiDivorcio = reqLei->currentIndex();
  d.endereco = reqEndereco->text();
  // The panel goes to the representative for a company and to the spouse otherwise; the other of
  // the two records keeps what it had.
  Requerimento::Pessoa p;
  p.nome = reqConjugeNome->text();
  p.cpf = reqConjugeCpf->text();
  p.rg = reqConjugeRg->text();
  p.nacionalidade = reqConjugeNacionalidade->text();
  p.profissao = reqConjugeProfissao->text();
  p.email = reqConjugeEmail->text();
  p.filiacao = reqConjugeFiliacao->text();
  p.feminino = reqConjugeGenero->currentIndex() == 1;
  (d.tipo == 1 ? d.representante : d.conjuge) = p;
  // The row is rewritten only if the table already has it with its cells, as the list and the
  // table can differ in length until montarDetentores runs.
  if (detentorAtual < reqDetentores->rowCount() && reqDetentores->item(detentorAtual, 0)) {
    ocupado = true;
    preencherLinha(detentorAtual);
    ocupado = false;
  }
}

// Recomputes everything that depends on the whole request. It reads through data(), which takes
// the holders from `dados`, so form edits must have been stored before the call.
void RequerimentoDialog::atualizar() {
  // Signals may arrive while the window is still being built. data() uses widgets without checking
  // them, so nothing is computed before this button exists.
  if (!reqGerar) return;
  const Requerimento::Data d = data();
  const bool fecha = Requerimento::percentualFecha(d);
  reqSoma->setText(QStringLiteral("<b>Soma: %1</b> %2")
                       .arg(Requerimento::formatarPercentual(Requerimento::somaPercentual(d)),
                            fecha ? QStringLiteral("<span style='color:#3f8f22'>✓</span>")
                                  : QStringLiteral("<span style='%1'>— precisa dar 100,00%</span>")
                                        .arg(TextContrast::hintStyle("#e5484d"))));
  QStringList falta = Requerimento::faltando(d);
  // When only the holders are being qualified, items about the request itself are removed. They
  // are matched by their text, so these strings must stay equal to those from
  // Requerimento::faltando.
  if (soQualificacao) {
    static const QStringList soPedido = {QStringLiteral("cidade do Registro de Imóveis"),
                                         QStringLiteral("matrícula"),
                                         QStringLiteral("denominação do imóvel"),
                                         QStringLiteral("cidade/UF da assinatura"),
                                         QStringLiteral("data da assinatura"),
                                         QStringLiteral("responsável técnico")};
    falta.erase(std::remove_if(falta.begin(), falta.end(),
                               [](const QString& f) {
                                 return soPedido.contains(f) ||
                                        f.startsWith(QStringLiteral("endereço do confrontante"));
                               }),
                falta.end());
  }
  // The count covers all missing items but only six are listed: with nine, the line says 9, names
  // six and ends in "; …". The list is escaped because the label shows rich text.
  if (falta.isEmpty())
    reqFaltando->setText(QStringLiteral("<span style='color:#3f8f22'>✓ Tudo preenchido.</span>"));
  else
    reqFaltando->setText((QStringLiteral("<span style='") + TextContrast::hintStyle("#f2994a") +
                          QStringLiteral("'><b>Falta(m) %1:</b> %2%3</span>"))
                             .arg(falta.size())
                             .arg(falta.mid(0, 6).join(QStringLiteral("; ")).toHtmlEscaped())
                             .arg(falta.size() > 6 ? QStringLiteral("; …") : QString()));
  if (fecha) {
    reqGerar->setEnabled(true);
    reqGerar->setToolTip(QString());
  } else {
    // A sum other than 100% blocks the button for a full request, but not when only the
    // qualification is being edited.
    reqGerar->setEnabled(soQualificacao);
    reqGerar->setToolTip(
        soQualificacao ? QString()
                       : QStringLiteral("A detenção dos proprietários precisa somar 100,00%"));
  }
  // Until the user edits the request text, it follows the type of request and the singular or
  // plural of the holders. Once `textoEditado` is set, it is left alone.
  if (!textoEditado) {
    ocupado = true;
    const QString padrao = Requerimento::textoPadrao(d.pedido, Requerimento::plural(d));
    // Comparing first avoids resetting the editor on every refresh, which would lose its cursor
    // position and undo history.
    if (reqTextoPedido->toPlainText() != padrao) reqTextoPedido->setPlainText(padrao);
    ocupado = false;
  }
}

// Replaces the whole content of the table; items already in a cell are deleted by the table when
// the new ones are set.
void RequerimentoDialog::preencherTabela(QTableWidget* t,
                                         const QList<Requerimento::Notificado>& list) {
  ocupado = true;
  t->setRowCount(int(list.size()));
  for (int i = 0; i < list.size(); ++i) {
    const Requerimento::Notificado& n = list[i];
    const QStringList v = {n.titulo, n.nome, n.endereco, n.bairro, n.cepCidade};
    for (int c = 0; c < 5; ++c) t->setItem(i, c, new QTableWidgetItem(v[c]));
  }
  ocupado = false;
}

// Returns the parties as typed, trimmed, with a cell that was never created read as empty. Rows
// with all five cells blank are left out, so positions can shift: with three rows and the middle
// one blank, the third row becomes index 1.
QList<Requerimento::Notificado> RequerimentoDialog::lerTabela(QTableWidget* t) const {
  QList<Requerimento::Notificado> out;
  for (int r = 0; r < t->rowCount(); ++r) {
    QStringList v;
    bool any = false;
    for (int c = 0; c < 5; ++c) {
      const QTableWidgetItem* it = t->item(r, c);
      v << (it ? it->text().trimmed() : QString());
      any = any || !v.last().isEmpty();
    }
    if (any) out.append({v[0], v[1], v[2], v[3], v[4]});
  }
  return out;
}

// Punctuation is dropped before counting, so an already masked number comes out the same and the
// function can be applied repeatedly.
QString RequerimentoDialog::cpfCnpjMascarado(const QString& text) {
  QString digits;
  for (const QChar ch : text)
    if (ch.isDigit()) digits += ch;
  if (digits.size() == 11)
    return digits.mid(0, 3) + '.' + digits.mid(3, 3) + '.' + digits.mid(6, 3) + '-' +
           digits.mid(9, 2);
  // The groups are 2, 3, 3, 4 and 2 digits: "12345678000190" becomes "12.345.678/0001-90". With 13
  // digits the text is returned as typed.
  if (digits.size() == 14)
    return digits.mid(0, 2) + '.' + digits.mid(2, 3) + '.' + digits.mid(5, 3) + '/' +
           digits.mid(8, 4) + '-' + digits.mid(12, 2);
  return text;
}

// setText does not emit textEdited, so the masked number has to be stored here explicitly. Text
// that is already in its final form returns early and causes no save.
void RequerimentoDialog::mascaraCpf(QLineEdit* edit) {
  const QString masked = cpfCnpjMascarado(edit->text());
  if (masked == edit->text()) return;
  edit->setText(masked);
  if (!ocupado) {
    guardarDetentor();
    atualizar();
  }
}

// Stores the holder on screen before appending, then selects the new one and shows it with the
// nationality already filled in.
void RequerimentoDialog::adicionarDetentor() {
  guardarDetentor();
  Requerimento::Detentor d;
  d.titular.nacionalidade = QStringLiteral("brasileiro");
  dados.detentores.append(d);
  montarDetentores();
  detentorAtual = int(dados.detentores.size()) - 1;
  ocupado = true;
  reqDetentores->selectRow(detentorAtual);
  ocupado = false;
  // The fields still show the previous holder at this point. Loading must come before any save,
  // which would otherwise copy that person into the new entry.
  carregarDetentor();
  atualizar();
}

// Splits 100% among the holders who are not usufructuaries and sets the usufructuaries to zero. If
// all of them are usufructuaries, nothing is divided and the sum is zero.
void RequerimentoDialog::dividirIgualmente() {
  guardarDetentor();
  int n = 0;
  for (Requerimento::Detentor& d : dados.detentores) {
    if (d.condicao == 2)
      d.percentual = 0;
    else
      ++n;
  }
  if (n >= 1) {
    int seen = 0;
    for (Requerimento::Detentor& d : dados.detentores) {
      if (d.condicao == 2) continue;
      ++seen;
      // Whole hundredths keep the sum exact, and the last holder takes the remainder: for three,
      // 10000 / 3 is 3333, so two get 33.33 and the last gets 10000 - 6666 = 3334, or 33.34.
      const int hundredths = seen == n ? 10000 - (n - 1) * (10000 / n) : 10000 / n;
      d.percentual = hundredths / 100.0;
    }
  }
  // The share box still shows the old value, so the form is reloaded after the table; otherwise
  // the next save would undo the division for the selected holder.
  montarDetentores();
  carregarDetentor();
  atualizar();
}

// Turns an entry of the picker into the selected holder's spouse. If that person is also a holder,
// the two are merged into one. Index 0 is the prompt and does nothing.
void RequerimentoDialog::puxarConjugeDoCarimbo(int k) {
  if (k <= 0 || detentorAtual < 0 || detentorAtual >= dados.detentores.size()) return;
  // Without a bar the whole entry is the name and the document stays empty; an empty document is
  // then not used for matching.
  const QString entry = reqPuxarConjuge->itemData(k).toString();
  const int bar = entry.indexOf(QLatin1Char('|'));
  const QString name = (bar < 0 ? entry : entry.left(bar)).trimmed();
  const QString doc = bar < 0 ? QString() : entry.mid(bar + 1).trimmed();
  guardarDetentor();
  // Looks for the first other holder with the same name, ignoring case, or the same document text.
  // The selected holder is skipped so that nobody becomes their own spouse.
  int match = -1;
  for (int i = 0; i < dados.detentores.size() && match < 0; ++i) {
    if (i == detentorAtual) continue;
    const Requerimento::Pessoa& t = dados.detentores[i].titular;
    if (t.nome.trimmed().compare(name, Qt::CaseInsensitive) == 0 ||
        (!doc.isEmpty() && t.cpf.trimmed() == doc))
      match = i;
  }
  // The share belongs to the couple, so the shares are added before the other entry is removed: 50
  // and 50 become one holder with 100, and the total stays the same.
  if (match >= 0) {
    const Requerimento::Detentor other = dados.detentores[match];
    Requerimento::Detentor& sel = dados.detentores[detentorAtual];
    sel.conjuge = other.titular;
    sel.percentual += other.percentual;
    if (sel.endereco.trimmed().isEmpty()) sel.endereco = other.endereco;
    dados.detentores.removeAt(match);
    // Removing an earlier entry moves the selected one down: with the match at 0 and the selection
    // at 2, the selection becomes 1.
    if (match < detentorAtual) --detentorAtual;
  }
  // Taken again from the list, because the removal can move the elements and leave an earlier
  // reference pointing at the wrong one.
  Requerimento::Detentor& sel = dados.detentores[detentorAtual];
  // Reached with an empty spouse when no holder matched. A spouse already recorded is kept, and
  // the gender of a new one is estimated from the first name.
  if (sel.conjuge.nome.trimmed().isEmpty()) {
    Requerimento::Pessoa p;
    p.nome = name;
    p.cpf = doc;
    p.feminino = pareceFeminino(name);
    sel.conjuge = p;
  }
  // Being given a spouse makes the holder married, in the holder's own gender. carregarDetentor
  // then shows the spouse panel and enables the property regime.
  if (!sel.estadoCivil.trimmed().toLower().startsWith(QStringLiteral("casad")))
    sel.estadoCivil = sel.titular.feminino ? QStringLiteral("casada") : QStringLiteral("casado");
  reqPuxarConjuge->setCurrentIndex(0);
  montarDetentores();
  carregarDetentor();
  atualizar();
}

// Not const, because edits still in the form are stored first; data() is const and leaves that
// step to its callers.
QList<Requerimento::Detentor> RequerimentoDialog::detentoresAtuais() {
  guardarDetentor();
  return dados.detentores;
}

void RequerimentoDialog::definirDetentores(const QList<Requerimento::Detentor>& holders) {
  guardarDetentor();
  dados.detentores = holders;
  // The selection stays at its position where possible: position 4 in a new list of two becomes 1,
  // and no selection becomes the first holder. An empty list gives -1, which disables the form.
  detentorAtual = holders.isEmpty() ? -1 : std::clamp(detentorAtual, 0, int(holders.size()) - 1);
  montarDetentores();
  carregarDetentor();
  atualizar();
}

// Swaps the two holders and leaves those between them in place. The selection follows the one that
// was at `a`. Equal or out-of-range positions change nothing in the order.
void RequerimentoDialog::moverDetentor(int a, int b) {
  guardarDetentor();
  const int n = int(dados.detentores.size());
  if (a < 0 || b < 0 || a >= n || b >= n || a == b) return;
  dados.detentores.swapItemsAt(a, b);
  detentorAtual = b;
  montarDetentores();
  carregarDetentor();
  atualizar();
}

// The save must come before the index changes, or the fields on screen would be written into the
// newly chosen holder. An index of -1 leaves no holder for editing.
void RequerimentoDialog::selecionarDetentor(int i) {
  guardarDetentor();
  detentorAtual = i;
  ocupado = true;
  if (i >= 0) reqDetentores->selectRow(i);
  ocupado = false;
  carregarDetentor();
}

// Goes through the form, so its rules apply: 120 is cut to 100, and a usufructuary is stored with
// zero whatever is passed. The holder at this index stays selected.
void RequerimentoDialog::definirPercentual(int i, double percent) {
  selecionarDetentor(i);
  reqPercentual->setValue(percent);
  guardarDetentor();
  atualizar();
}

// The party is kept only in the table, from which data() reads it, so the refresh has to come
// after the row is filled.
void RequerimentoDialog::adicionarOutro(const Requerimento::Notificado& n) {
  ocupado = true;
  const int r = reqOutros->rowCount();
  reqOutros->insertRow(r);
  const QStringList v = {n.titulo, n.nome, n.endereco, n.bairro, n.cepCidade};
  for (int c = 0; c < 5; ++c) reqOutros->setItem(r, c, new QTableWidgetItem(v[c]));
  ocupado = false;
  atualizar();
}

// Sets a field by its object name as if the user had done it. Line edits are looked up before
// combos; an unknown name sets nothing, but the form is still stored and refreshed.
void RequerimentoDialog::definirCampo(const QString& name, const QString& text) {
  if (auto* e = findChild<QLineEdit*>(name)) {
    e->setText(text);
    // setText emits neither of these signals, so both are sent by hand: the first runs the store
    // and refresh handlers, the second the CPF/CNPJ mask.
    emit e->textEdited(text);
    emit e->editingFinished();
  } else if (auto* c = findChild<QComboBox*>(name)) {
    if (c->isEditable()) {
      c->setCurrentText(text);
    } else {
      // A fixed list accepts only an exact item, including upper and lower case; any other text
      // selects the first item.
      const int at = c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
      c->setCurrentIndex(at >= 0 ? at : 0);
    }
  }
  guardarDetentor();
  atualizar();
}

// Starts from a copy of `dados`, which brings the holders, and overwrites the rest from the
// widgets. It does not read the qualification fields, so edits there count only after
// guardarDetentor.
Requerimento::Data RequerimentoDialog::data() const {
  Requerimento::Data d = dados;
  // The index is cast straight to the enum, so the items of the combo must stand in the order of
  // the enum's values.
  d.pedido = Requerimento::Pedido(reqPedido->currentIndex());
  d.oficialDe = reqOficial->text().trimmed();
  d.imovel = reqImovel->text().trimmed();
  d.matricula = reqMatricula->text().trimmed();
  d.cidade = reqCidade->text().trimmed();
  d.data = reqData->text().trimmed();
  // The text is passed on only if the user changed it; otherwise the field is cleared, even if
  // `dados` held one.
  d.textoPedido = textoEditado ? reqTextoPedido->toPlainText() : QString();
  d.confrontantes = lerTabela(reqConfrontantes);
  d.outros = lerTabela(reqOutros);
  d.rtTitulo = reqRtTitulo->text().trimmed();
  d.rtNome = reqRtNome->text().trimmed();
  d.rtCrea = reqRtCrea->text().trimmed();
  d.rtCodigoIncra = reqRtIncra->text().trimmed();
  d.rtEmail = reqRtEmail->text().trimmed();
  // Each line of the box is one credential, and empty lines are dropped.
  d.rtCredenciais = assinatura->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  d.timbrado = reqTimbrado->text();
  return d;
}
