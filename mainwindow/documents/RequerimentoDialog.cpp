// The registry-request window's frame: its two columns, button box and owners bar, the
// request text, the modes and the owners file.
#include "mainwindow/documents/RequerimentoDialog.h"
#include "base/TextContrast.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/AppTheme.h"
#include "base/AtomicFile.h"
#include "base/EnterSaves.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"

namespace {
// The label takes `parent` as owner, so callers just add it to a layout and never delete it. Word
// wrap lets a long hint grow in height instead of forcing its column wider, which matters because
// ajustarColunas() compares the columns' minimum widths.
QLabel* nota(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  l->setStyleSheet(TextContrast::hintStyle("#8b95a1"));
  return l;
}
}  // namespace

// The order of the steps matters. Both columns and the button box are created first, because
// conectarMoldura() connects widgets that live in them. Fields are filled before their signals are
// connected, so loading `request` does not count as the user editing. Only then is the holders
// table built, the first holder loaded into the form and the state refreshed.
RequerimentoDialog::RequerimentoDialog(const Requerimento::Data& request,
                                       const QStringList& pessoas, bool dark, QWidget* parent)
    : QDialog(parent), dados(request), pessoasCarimbo(pessoas) {
  setObjectName(QStringLiteral("requerimentoDialog"));
  setWindowTitle(QStringLiteral("Gerar Requerimento CRI — %1").arg(tituloImovel()));
  setStyleSheet(panelDialogStyleSheet(dark));
  auto* top = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(scroll);
  colunas = new QHBoxLayout(inner);
  colunas->setContentsMargins(0, 0, 0, 0);
  colunas->setSpacing(12);
  auto* esquerda = new QVBoxLayout;
  auto* direita = new QVBoxLayout;
  // The stretch factors share the spare width 11 to 10, so the left column gets about 52% of it.
  // modoQualificacao() later sets the second factor to 0.
  colunas->addLayout(esquerda, 11);
  colunas->addLayout(direita, 10);
  scroll->setWidget(inner);
  top->addWidget(scroll, 1);
  rolagem = scroll;
  // The scroll area's own resize drives ajustarColunas(), so `rolagem` has to be set for
  // eventFilter() to recognise the sender.
  scroll->installEventFilter(this);
  construirColunaEsquerda(esquerda);
  construirColunaDireita(direita);
  // A text stored with the request counts as edited by the user, so trocarPedido() asks before
  // replacing it. An empty one means the default text is on show and may be swapped without a
  // question.
  textoEditado = !dados.textoPedido.isEmpty();

  reqFaltando = new QLabel(this);
  reqFaltando->setObjectName(QStringLiteral("reqFaltando"));
  reqFaltando->setWordWrap(true);
  top->addWidget(reqFaltando);
  botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  reqGerar = botoes->button(QDialogButtonBox::Ok);
  reqGerar->setText(QStringLiteral("Gerar Requerimento (.docx)"));
  reqGerar->setObjectName(QStringLiteral("reqGerar"));
  botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  // ActionRole emits neither accepted nor rejected, so this button leaves the dialog open; its
  // work is done by the handler in conectarMoldura().
  reqSalvar = botoes->addButton(QStringLiteral("Salvar no desenho"), QDialogButtonBox::ActionRole);
  reqSalvar->setObjectName(QStringLiteral("reqSalvar"));
  reqSalvar->setToolTip(QStringLiteral(
      "Grava a qualificação, as % e os notificados no desenho (não precisa digitar de novo)"));
  top->addWidget(botoes);
  // A second button row that stays hidden until modoQualificacao() swaps it for the button box.
  // The stretch at its start pushes the buttons to the right and leaves the left end for
  // adicionarBotaoModulo().
  barraProprietarios = new QWidget(this);
  barraLayout = new QHBoxLayout(barraProprietarios);
  barraLayout->setContentsMargins(0, 0, 0, 0);
  barraLayout->addStretch(1);
  auto* salvar = new QPushButton(QStringLiteral("Salvar"), barraProprietarios);
  salvar->setObjectName(QStringLiteral("primaryButton"));
  auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), barraProprietarios);
  barraLayout->addWidget(salvar);
  barraLayout->addWidget(cancelar);
  barraProprietarios->hide();
  top->addWidget(barraProprietarios);
  connect(salvar, &QPushButton::clicked, this, [this] {
    // The form of the selected holder is stored first, so that data() sees what was typed last.
    guardarDetentor();
    // Saving no owner would clear the owners of the drawing while the list says one is lacking.
    if (data().detentores.isEmpty()) {
      MrvdMsg::warning(this, windowTitle(),
                       QStringLiteral("Nada foi gravado: falta(m) 1: proprietários.\n\nAdicione "
                                      "ao menos um proprietário antes de salvar."));
      return;
    }
    accept();
  });
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

  conectarMoldura();
  conectarFormulario();

  montarDetentores();
  if (!dados.detentores.isEmpty()) {
    // selectRow() fires currentCellChanged, whose handler would call guardarDetentor() while the
    // form is still blank and the current holder is already 0. `ocupado` makes the handler return
    // at once; carregarDetentor() below then fills the form.
    ocupado = true;
    detentorAtual = 0;
    reqDetentores->selectRow(0);
    ocupado = false;
  }
  carregarDetentor();
  atualizar();
  EnterSaves::apply(this, reqGerar);

  QScreen* screen =
      parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const QRect a = screen->availableGeometry();
    // The window takes 95% by 92% of the free screen area, capped at 1500 by 960. With 1920 by
    // 1040 free, 1824 is cut to 1500 and the height becomes 956. The fallback size below is what a
    // 1366 by 768 area would give: 1297 by 706.
    resize(std::min(1500, int(a.width() * 0.95)), std::min(960, int(a.height() * 0.92)));
  } else {
    resize(1297, 706);
  }
}

// The filter only watches: the event still goes to the base class and its result is returned, so
// the scroll area handles its resize as usual.
bool RequerimentoDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == rolagem && event->type() == QEvent::Resize) ajustarColunas();
  return QDialog::eventFilter(watched, event);
}

// Puts the two columns side by side when both fit at their minimum width, and one above the other
// when they don't. Items 0 and 1 are the left and right layouts in the order the constructor added
// them.
void RequerimentoDialog::ajustarColunas() {
  QLayout* esquerda = colunas->itemAt(0)->layout();
  QLayout* direita = colunas->itemAt(1)->layout();
  if (!esquerda || !direita) return;
  // Measured against the view with room for the vertical scroll bar, whether it shows or
  // not: the choice then does not depend on the bar it brings.
  const int vista = rolagem->width() - 2 * rolagem->frameWidth() -
                    rolagem->verticalScrollBar()->sizeHint().width();
  // For example, minimum widths of 600 and 500 with the spacing of 12 need 1112: a view of 1112
  // keeps the columns side by side, one of 1111 stacks them. The minimum widths come from the
  // columns themselves, so the sum is the same in either direction and the layout does not flip
  // back and forth.
  const int lado =
      esquerda->minimumSize().width() + colunas->spacing() + direita->minimumSize().width();
  const auto direcao = lado <= vista ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  if (colunas->direction() != direcao) colunas->setDirection(direcao);
}

// Reads the stored request, not the `reqImovel` field, so typing in that field does not change the
// window titles. A blank name gives the plain word instead of a title that ends in a dash.
QString RequerimentoDialog::tituloImovel() const {
  const QString t = dados.imovel.trimmed();
  return t.isEmpty() ? QStringLiteral("imóvel") : t;
}

void RequerimentoDialog::construirColunaEsquerda(QVBoxLayout* col) {
  auto* pedidoBox = new QGroupBox(QStringLiteral("Pedido (dados do carimbo)"));
  auto* form = new QFormLayout(pedidoBox);
  reqPedido = new QComboBox(pedidoBox);
  reqPedido->setObjectName(QStringLiteral("reqPedido"));
  reqPedido->addItem(QStringLiteral(
      "Retificação + averbação do georreferenciamento (arts. 212 e 213 da Lei 6.015/73)"));
  reqPedido->addItem(QStringLiteral(
      "Só averbação do georreferenciamento (área e limites conferem com a matrícula)"));
  // The item order is tied to Requerimento::Pedido: the enum value is used as the index here, and
  // the index is cast back to the enum in trocarPedido() and in the default text button. A new
  // kind of request must keep both in the same order.
  reqPedido->setCurrentIndex(int(dados.pedido));
  form->addRow(QStringLiteral("Pedido:"), reqPedido);
  // Adds one labelled field to the form and returns it for the member pointer. The object name is
  // set on each field so it can be looked up with findChild(). An empty placeholder means none.
  auto line = [&](const QString& label, const QString& name, const QString& value,
                  const QString& placeholder) {
    auto* e = new QLineEdit(value, pedidoBox);
    e->setObjectName(name);
    if (!placeholder.isEmpty()) e->setPlaceholderText(placeholder);
    form->addRow(label, e);
    return e;
  };
  reqOficial =
      line(QStringLiteral("Oficial de Registro de Imóveis de:"), QStringLiteral("reqOficial"),
           dados.oficialDe, QStringLiteral("ex.: ITAPEVA/SP"));
  reqImovel = line(QStringLiteral("Imóvel (denominação):"), QStringLiteral("reqImovel"),
                   dados.imovel, QString());
  reqMatricula = line(QStringLiteral("Matrícula / transcrição:"), QStringLiteral("reqMatricula"),
                      dados.matricula, QStringLiteral("ex.: 21.089"));
  reqCidade = line(QStringLiteral("Cidade/UF (assinatura):"), QStringLiteral("reqCidade"),
                   dados.cidade, QString());
  reqData =
      line(QStringLiteral("Data (assinatura):"), QStringLiteral("reqData"), dados.data, QString());
  col->addWidget(pedidoBox);

  auto* donos = new QGroupBox(QStringLiteral("Proprietários e detenção (%)"));
  auto* dl = new QVBoxLayout(donos);
  reqDetentores = new QTableWidget(0, 5, donos);
  reqDetentores->setObjectName(QStringLiteral("reqDetentores"));
  reqDetentores->setHorizontalHeaderLabels({QStringLiteral("Detentor"), QStringLiteral("CPF/CNPJ"),
                                            QStringLiteral("Cônjuge / representante"),
                                            QStringLiteral("Detenção"), QString()});
  // The fifth column has no heading and stays hidden until modoProprietarios() shows it.
  reqDetentores->setColumnHidden(4, true);
  reqDetentores->verticalHeader()->hide();
  reqDetentores->setSelectionBehavior(QAbstractItemView::SelectRows);
  reqDetentores->setSelectionMode(QAbstractItemView::SingleSelection);
  reqDetentores->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QHeaderView* h = reqDetentores->horizontalHeader();
  // The two name columns share the spare width, while the others are only as wide as their
  // contents.
  for (int c = 0; c < 5; ++c)
    h->setSectionResizeMode(
        c, c == 0 || c == 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  reqDetentores->setMinimumHeight(110);
  reqDetentores->setMaximumHeight(160);
  dl->addWidget(reqDetentores);
  auto* row = new QHBoxLayout;
  botaoAdicionarDetentor = new QPushButton(QStringLiteral("Adicionar detentor"), donos);
  botaoRemoverDetentor = new QPushButton(QStringLiteral("Remover"), donos);
  auto* subir = new QPushButton(QStringLiteral("Subir"), donos);
  subir->setObjectName(QStringLiteral("reqSubir"));
  subir->setToolTip(QStringLiteral("Subir (o 1º da lista é o detentor da Planilha SIGEF)"));
  subir->hide();
  auto* descer = new QPushButton(QStringLiteral("Descer"), donos);
  descer->setObjectName(QStringLiteral("reqDescer"));
  descer->setToolTip(QStringLiteral("Descer"));
  descer->hide();
  auto* dividir = new QPushButton(QStringLiteral("Dividir igualmente"), donos);
  dividir->setObjectName(QStringLiteral("reqDividir"));
  reqSoma = new QLabel(donos);
  reqSoma->setObjectName(QStringLiteral("reqSoma"));
  for (QWidget* b : {static_cast<QWidget*>(botaoAdicionarDetentor),
                     static_cast<QWidget*>(botaoRemoverDetentor), static_cast<QWidget*>(subir),
                     static_cast<QWidget*>(descer), static_cast<QWidget*>(dividir)})
    row->addWidget(b);
  row->addStretch(1);
  row->addWidget(reqSoma);
  dl->addLayout(row);
  dl->addWidget(nota(
      QStringLiteral(
          "Casal casado conta como UM detentor (a % é dos dois). A soma dos proprietários / "
          "nu-proprietários tem que dar 100,00% (usufrutuário não tem %) — cada detentor sai com "
          "\"(detenção de XX,XX%)\" no texto."),
      donos));
  col->addWidget(donos);
  // The index is read and the form stored before the swap, so unsaved edits travel with their
  // holder. The selection follows the moved row: with i = 2, rows 1 and 2 trade places and the
  // current holder becomes 1. For the first row, or with no selection (-1), nothing moves.
  connect(subir, &QPushButton::clicked, this, [this] {
    const int i = detentorAtual;
    guardarDetentor();
    if (i > 0 && i < dados.detentores.size()) {
      dados.detentores.swapItemsAt(i - 1, i);
      detentorAtual = i - 1;
      montarDetentores();
      carregarDetentor();
      atualizar();
    }
  });
  connect(descer, &QPushButton::clicked, this, [this] {
    const int i = detentorAtual;
    guardarDetentor();
    // The test is on the row below: with three holders and i = 2, 3 < 3 fails and the last one
    // stays where it is.
    if (i >= 0 && i + 1 < dados.detentores.size()) {
      dados.detentores.swapItemsAt(i, i + 1);
      detentorAtual = i + 1;
      montarDetentores();
      carregarDetentor();
      atualizar();
    }
  });
  connect(dividir, &QPushButton::clicked, this, [this] { dividirIgualmente(); });

  auto* modelo = new QGroupBox(QStringLiteral("Modelo (reaproveitar em outro desenho)"));
  auto* ml = new QVBoxLayout(modelo);
  auto* mr = new QHBoxLayout;
  auto* salvarComoB = new QPushButton(QStringLiteral("Salvar como..."), modelo);
  salvarComoB->setObjectName(QStringLiteral("propSalvarComo"));
  auto* importarB = new QPushButton(QStringLiteral("Importar..."), modelo);
  importarB->setObjectName(QStringLiteral("propImportar"));
  mr->addWidget(salvarComoB);
  mr->addWidget(importarB);
  mr->addStretch(1);
  ml->addLayout(mr);
  ml->addWidget(nota(QStringLiteral("Arquivo .mrvdprop com todos os proprietários e a qualificação "
                                    "(mesmo cliente, outra peça)."),
                     modelo));
  modelo->hide();
  col->addWidget(modelo);
  connect(salvarComoB, &QPushButton::clicked, this, [this] { salvarComo(); });
  connect(importarB, &QPushButton::clicked, this, [this] { importar(); });

  grupoQualificacao = construirQualificacao();
  col->addWidget(grupoQualificacao);
  col->addStretch(1);
  // `secoesPedido` is what modoQualificacao() hides. This assignment replaces the whole list and
  // construirColunaDireita() then appends its boxes to it, so the left column has to be built
  // first.
  secoesPedido = {pedidoBox, botaoAdicionarDetentor, botaoRemoverDetentor};
  // These start hidden and are shown by modoProprietarios() alone; their signals are connected
  // from the start.
  extrasProprietarios = {subir, descer, modelo};
}

void RequerimentoDialog::construirColunaDireita(QVBoxLayout* col) {
  auto* textoBox = new QGroupBox(QStringLiteral("Texto do pedido (pode editar)"));
  auto* tl = new QVBoxLayout(textoBox);
  reqTextoPedido = new QPlainTextEdit(textoBox);
  reqTextoPedido->setObjectName(QStringLiteral("reqTextoPedido"));
  reqTextoPedido->setMinimumHeight(120);
  // The default text depends on the kind of request and on whether the request reads as plural.
  // Since textChanged is connected later, in conectarMoldura(), filling the box here does not mark
  // the text as edited.
  reqTextoPedido->setPlainText(
      dados.textoPedido.isEmpty()
          ? Requerimento::textoPadrao(dados.pedido, Requerimento::plural(dados))
          : dados.textoPedido);
  tl->addWidget(reqTextoPedido);
  auto* tr = new QHBoxLayout;
  tr->addStretch(1);
  auto* padrao = new QPushButton(QStringLiteral("Voltar ao texto padrão"), textoBox);
  tr->addWidget(padrao);
  tl->addLayout(tr);
  col->addWidget(textoBox);
  connect(padrao, &QPushButton::clicked, this, [this] {
    textoEditado = false;
    reqTextoPedido->setPlainText(Requerimento::textoPadrao(
        Requerimento::Pedido(reqPedido->currentIndex()), Requerimento::plural(data())));
    // The second reset is the one that lasts. setPlainText() emits textChanged, and as `ocupado`
    // is not set here, the handler in conectarMoldura() has just turned the flag back on.
    textoEditado = false;
  });

  // Builds one box with a table of parties and its add and remove buttons, used for both the
  // neighbours and the other parties. It returns the box as well as the table, because the box
  // must go into `secoesPedido` while the table is kept in a member.
  auto tabelaBox = [&](const QString& title, const QString& name,
                       const QList<Requerimento::Notificado>& list) {
    auto* box = new QGroupBox(title);
    auto* l = new QVBoxLayout(box);
    QTableWidget* t = construirTabelaNotificados(name);
    t->setParent(box);
    l->addWidget(t);
    auto* r = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Adicionar"), box);
    auto* rem = new QPushButton(QStringLiteral("Remover"), box);
    r->addWidget(add);
    r->addWidget(rem);
    r->addStretch(1);
    l->addLayout(r);
    // Filled before itemChanged is connected: otherwise atualizar() would run in the middle of
    // construction, when widgets such as `reqFaltando` do not exist yet.
    preencherTabela(t, list);
    connect(add, &QPushButton::clicked, this, [t] {
      const int row = t->rowCount();
      t->insertRow(row);
      // Each cell gets an empty item, because QTableWidget::item() returns null for a cell that
      // was never given one.
      for (int c = 0; c < t->columnCount(); ++c)
        t->setItem(row, c, new QTableWidgetItem(QString()));
      t->setCurrentCell(row, 0);
    });
    connect(rem, &QPushButton::clicked, this, [this, t] {
      // currentRow() is -1 when no cell is current, and then nothing is removed. Removing a row
      // does not emit itemChanged, so the refresh is called by hand.
      if (t->currentRow() >= 0) t->removeRow(t->currentRow());
      atualizar();
    });
    connect(t, &QTableWidget::itemChanged, this, [this] {
      if (!ocupado) atualizar();
    });
    col->addWidget(box);
    return std::pair<QGroupBox*, QTableWidget*>(box, t);
  };
  auto [confBox, confTable] =
      tabelaBox(QStringLiteral("Confrontantes a notificar (do Inserir Confrontantes)"),
                QStringLiteral("reqConfrontantes"), dados.confrontantes);
  reqConfrontantes = confTable;
  auto [outrosBox, outrosTable] = tabelaBox(
      QStringLiteral(
          "Outros a notificar — linhas de transmissão, concessionárias (numerados à parte)"),
      QStringLiteral("reqOutros"), dados.outros);
  reqOutros = outrosTable;

  auto* rt = new QGroupBox(QStringLiteral("Responsável técnico (dados do Memorial / Anuências)"));
  auto* form = new QFormLayout(rt);
  auto line = [&](const QString& label, const QString& name, const QString& value,
                  const QString& placeholder) {
    auto* e = new QLineEdit(value, rt);
    e->setObjectName(name);
    if (!placeholder.isEmpty()) e->setPlaceholderText(placeholder);
    form->addRow(label, e);
    return e;
  };
  reqRtTitulo = line(QStringLiteral("Título:"), QStringLiteral("reqRtTitulo"), dados.rtTitulo,
                     QStringLiteral("ex.: Engenheiro Florestal"));
  reqRtNome = line(QStringLiteral("Nome:"), QStringLiteral("reqRtNome"), dados.rtNome, QString());
  reqRtCrea = line(QStringLiteral("CREA:"), QStringLiteral("reqRtCrea"), dados.rtCrea, QString());
  reqRtIncra = line(QStringLiteral("Código INCRA:"), QStringLiteral("reqRtIncra"),
                    dados.rtCodigoIncra, QString());
  reqRtEmail =
      line(QStringLiteral("E-mail:"), QStringLiteral("reqRtEmail"), dados.rtEmail, QString());
  // One credential per line: the stored list is joined with line breaks for editing.
  assinatura = new QPlainTextEdit(dados.rtCredenciais.join(QLatin1Char('\n')), rt);
  assinatura->setFixedHeight(64);
  assinatura->setPlaceholderText(
      QStringLiteral("linhas abaixo da assinatura (vazio = título, CREA e código INCRA)"));
  form->addRow(QStringLiteral("Assinatura:"), assinatura);
  lembrar = new QCheckBox(QStringLiteral("Lembrar dados do profissional neste computador"), rt);
  lembrar->setChecked(true);
  form->addRow(QString(), lembrar);
  auto* tw = new QWidget(rt);
  auto* twl = new QHBoxLayout(tw);
  twl->setContentsMargins(0, 0, 0, 0);
  reqTimbrado = new QLineEdit(dados.timbrado, tw);
  reqTimbrado->setObjectName(QStringLiteral("reqTimbrado"));
  // The path can only come from the file chooser, not from typing. A cancelled chooser returns an
  // empty name and the path already shown is kept.
  reqTimbrado->setReadOnly(true);
  reqTimbrado->setPlaceholderText(QStringLiteral("(sem timbrado)"));
  auto* escolher = new QPushButton(QStringLiteral("Escolher imagem..."), tw);
  twl->addWidget(reqTimbrado, 1);
  twl->addWidget(escolher);
  form->addRow(QStringLiteral("Timbrado (opcional):"), tw);
  col->addWidget(rt);
  col->addStretch(1);
  connect(escolher, &QPushButton::clicked, this, [this] {
    const QString f =
        MrvdFile::getOpenFileName(this, QStringLiteral("Escolher timbrado"), QString(),
                                  QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"));
    if (!f.isEmpty()) reqTimbrado->setText(f);
  });
  // Appends to the list that construirColunaEsquerda() started, so the whole right column
  // disappears in the owners' modes.
  secoesPedido << textoBox << confBox << outrosBox << rt;
}

// Needs both columns and the button box to exist already, since the connections use their member
// pointers directly. From here on, code that changes the request text or the holders' selection
// must set `ocupado` if the change is not to count as the user's.
void RequerimentoDialog::conectarMoldura() {
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(botoes, &QDialogButtonBox::accepted, this, [this] { gerar(); });
  connect(reqSalvar, &QPushButton::clicked, this, [this] {
    guardarDetentor();
    // The callback is optional; without one the click only stores the form in `dados`.
    if (aoSalvar) aoSalvar(data());
  });
  connect(reqTextoPedido, &QPlainTextEdit::textChanged, this, [this] {
    if (!ocupado) textoEditado = true;
  });
  connect(reqPedido, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int i) { trocarPedido(i); });
  // The order is what keeps holders apart: the form is stored while `detentorAtual` still names
  // the row being left, then the index moves, then the new holder is loaded. Moving the index
  // first would write the old holder's data over the new one.
  connect(reqDetentores, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (ocupado) return;
    guardarDetentor();
    detentorAtual = row;
    carregarDetentor();
  });
  connect(botaoRemoverDetentor, &QPushButton::clicked, this, [this] { removerDetentor(); });
  for (QLineEdit* e : {reqOficial, reqImovel, reqMatricula, reqCidade, reqData, reqRtNome})
    connect(e, &QLineEdit::textChanged, this, [this] { atualizar(); });
}

// Accepts the dialog in up to three steps. In the qualification modes it accepts at once.
// Otherwise percentages that do not close stop it without a message, while missing fields only
// lead to a question that the user may answer with Yes.
void RequerimentoDialog::gerar() {
  guardarDetentor();
  if (soQualificacao) {
    accept();
    return;
  }
  const Requerimento::Data d = data();
  if (!Requerimento::percentualFecha(d)) return;
  const QStringList falta = Requerimento::faltando(d);
  if (falta.isEmpty()) {
    accept();
    return;
  }
  const QString texto =
      QStringLiteral(
          "Ainda faltam %1 campo(s):\n\n• %2\n\nGerar assim mesmo (com esses trechos em branco)?")
          .arg(falta.size())
          .arg(falta.mid(0, 12).join(QStringLiteral("\n• ")));
  if (MrvdMsg::question(this, windowTitle(), texto, QMessageBox::Yes | QMessageBox::No) ==
      QMessageBox::Yes)
    accept();
}

// Runs after the combo box has changed. Answering No keeps the edited text but does not bring the
// former kind back, so the refresh is still needed. An unedited text is replaced without asking.
void RequerimentoDialog::trocarPedido(int index) {
  if (textoEditado &&
      MrvdMsg::question(
          this, windowTitle(),
          QStringLiteral("Trocar o texto do pedido pelo texto padrão deste tipo de pedido?"),
          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    atualizar();
    return;
  }
  // With `ocupado` set, the textChanged handler does not take the new default text for an edit by
  // the user.
  ocupado = true;
  reqTextoPedido->setPlainText(
      Requerimento::textoPadrao(Requerimento::Pedido(index), Requerimento::plural(data())));
  ocupado = false;
  textoEditado = false;
  atualizar();
}

// The form is not stored first, because it belongs to the holder being removed.
void RequerimentoDialog::removerDetentor() {
  if (detentorAtual < 0 || detentorAtual >= dados.detentores.size()) return;
  dados.detentores.removeAt(detentorAtual);
  // Keeps the index inside the shortened list. Removing index 2 of three gives min(2, 1) = 1, the
  // new last holder; removing index 0 of three stays at 0, now the next holder; removing the only
  // one gives -1, which means no selection.
  detentorAtual = std::min(detentorAtual, int(dados.detentores.size()) - 1);
  montarDetentores();
  carregarDetentor();
  atualizar();
}

// Reduces the window to the holders and their qualification. It hides the request sections and
// swaps the button box for the owners bar, whose "Salvar" refuses an empty list. There is no way
// back to the full window, so it is meant to be called once, after construction.
void RequerimentoDialog::modoQualificacao() {
  soQualificacao = true;
  for (QWidget* w : secoesPedido) w->hide();
  // With its boxes hidden the right column has nothing to show, so it gives up its share of the
  // width to the left one.
  colunas->setStretch(1, 0);
  botoes->hide();
  barraProprietarios->show();
  // The owners' own "Salvar" takes Enter, never "+ Adicionar proprietário".
  EnterSaves::apply(this,
                    barraProprietarios->findChild<QPushButton*>(QStringLiteral("primaryButton")));
  setWindowTitle(QStringLiteral("Qualificação dos proprietários — %1").arg(tituloImovel()));
  atualizar();
  resize(640, 760);
}

// Builds on modoQualificacao() and has to call it first: that call hides the add and remove
// buttons along with the request sections, and they are shown again here. The title and the size
// it sets are replaced below too.
void RequerimentoDialog::modoProprietarios() {
  modoQualificacao();
  soProprietarios = true;
  botaoAdicionarDetentor->show();
  botaoRemoverDetentor->show();
  botaoAdicionarDetentor->setText(QStringLiteral("+ Adicionar proprietário"));
  for (QWidget* w : extrasProprietarios) w->show();
  reqDetentores->setColumnHidden(4, false);
  reqDetentores->horizontalHeaderItem(0)->setText(QStringLiteral("Proprietário"));
  setWindowTitle(QStringLiteral("Inserir Proprietários — %1").arg(tituloImovel()));
  grupoQualificacao->setTitle(QStringLiteral("Proprietário selecionado"));
  montarDetentores();
  carregarDetentor();
  atualizar();
  // Wide enough for the owners table and its buttons without a sideways scroll bar: the
  // content's width and what the dialog puts around the scroll area's view (margins, the
  // vertical scroll bar).
  int largura = 780;
  if (auto* scroll = findChild<QScrollArea*>(); scroll && scroll->widget()) {
    resize(largura, 840);
    // Applies the new size to the children now rather than in the event loop; otherwise the
    // viewport width read next could still be the old one.
    if (layout()) layout()->activate();
    const int around =
        width() - scroll->viewport()->width() + scroll->verticalScrollBar()->sizeHint().width();
    // For example, a dialog 780 wide with a viewport of 758 and a scroll bar of 17 has 39 around
    // the content. Content that needs 800 makes the window 839 wide; content that needs 700 leaves
    // it at 780.
    largura = std::max(largura, scroll->widget()->minimumSizeHint().width() + around);
  }
  resize(largura, 840);
}

// Inserted before the stretch, so the button sits at the left end, away from "Salvar" and
// "Cancelar". Each later button goes in front of the earlier ones: adding A and then B shows B, A.
// The bar becomes the button's parent, and a null pointer is ignored.
void RequerimentoDialog::adicionarBotaoModulo(QPushButton* button) {
  if (!button) return;
  barraLayout->insertWidget(0, button);
}

bool RequerimentoDialog::lembrarProfissional() const {
  return lembrar->isChecked();
}
QString RequerimentoDialog::textoFaltando() const {
  return reqFaltando->text();
}
// The same percentage test that stops gerar(). Missing fields do not count here, as gerar() lets
// the user go on without them.
bool RequerimentoDialog::podeGerar() const {
  return Requerimento::percentualFecha(data());
}

// Suggests a base name without extension. Letters, digits, underscore, space, hyphen and the range
// U+00C0 to U+00FF stay, so Portuguese accents survive; each other character becomes one
// underscore. "Sítio São João 2/3" gives "Sítio São João 2_3". The name is trimmed before the
// empty test, so one made of spaces gets the default.
QString RequerimentoDialog::nomeArquivoProprietarios() const {
  QString base = dados.imovel.trimmed();
  if (base.isEmpty()) base = QStringLiteral("Proprietarios");
  static const QRegularExpression outros(QStringLiteral("[^A-Za-z0-9_\\x{00C0}-\\x{00FF} \\-]"));
  base.replace(outros, QStringLiteral("_"));
  return base;
}

void RequerimentoDialog::salvarComo() {
  guardarDetentor();
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  QString path = MrvdFile::getSaveFileName(
      this, QStringLiteral("Salvar proprietários"),
      desktop + QLatin1Char('/') + nomeArquivoProprietarios() + QStringLiteral(".mrvdprop"),
      QStringLiteral("Proprietários (*.mrvdprop)"));
  if (path.isEmpty()) return;
  // The test ignores case, so "a.MRVDPROP" is kept as it is, while "a" becomes "a.mrvdprop" and
  // "a.json" becomes "a.json.mrvdprop".
  if (!path.endsWith(QStringLiteral(".mrvdprop"), Qt::CaseInsensitive))
    path += QStringLiteral(".mrvdprop");
  QString motivo;
  if (!salvarProprietarios(path, &motivo))
    MrvdMsg::warning(
        this, windowTitle(),
        QStringLiteral("Não foi possível salvar o arquivo:\n%1\nMotivo: %2.").arg(path, motivo));
}

bool RequerimentoDialog::salvarProprietarios(const QString& path, QString* motivo) {
  guardarDetentor();
  // Only the holders are copied into a fresh request, so the property, the parties and the
  // technician of this drawing do not go into a file meant for reuse in another one.
  Requerimento::Data only;
  only.detentores = dados.detentores;
  QJsonObject o = Requerimento::toJson(only);
  o.insert(QStringLiteral("formato"), QStringLiteral("Marvendo proprietarios"));
  // Through a temporary file: a write cut short (full disk, size limit) keeps the old file
  // and reads as a failure.
  QSaveFile f(path);
  const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Indented);
  // The chain stops at the first failure, so commit() is reached only after a complete write.
  // `motivo` may be null; when given, it is set only on failure.
  if (AtomicFile::open(f, QIODevice::WriteOnly | QIODevice::Text) && AtomicFile::write(f, bytes) &&
      AtomicFile::commit(f))
    return true;
  if (motivo) *motivo = AtomicFile::errorText(f);
  return false;
}

void RequerimentoDialog::importar() {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  const QString path = MrvdFile::getOpenFileName(
      this, QStringLiteral("Importar proprietários"), desktop,
      QStringLiteral("Proprietários (*.mrvdprop);;Todos os arquivos (*.*)"));
  if (path.isEmpty()) return;
  // A false result, whatever its cause, leads to this one message, and the holders already in the
  // dialog are unchanged.
  if (!importarProprietarios(path))
    MrvdMsg::warning(this, windowTitle(), QStringLiteral("Arquivo sem proprietários:\n") + path);
}

// Every check comes before `dados` is touched, so a refused file leaves the current holders as
// they were. An accepted one replaces the whole list instead of adding to it, and anything else
// the file holds is dropped.
bool RequerimentoDialog::importarProprietarios(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  if (f.size() > kMaxArquivoProprietarios) return false;
  // Reading one byte past the limit catches a file that grew after the size check or whose size is
  // not reported: a result longer than the limit proves there is too much, and no more than that
  // is ever loaded.
  const QByteArray bytes = f.read(kMaxArquivoProprietarios + 1);
  if (bytes.size() > kMaxArquivoProprietarios) return false;
  // Text that is not valid JSON gives a null document and so an empty object, with no separate
  // parse error to handle; the test for holders below decides.
  const Requerimento::Data read = Requerimento::fromJson(QJsonDocument::fromJson(bytes).object());
  if (read.detentores.isEmpty()) return false;
  dados.detentores = read.detentores;
  // Index 0 is valid because an empty list was refused above. The form is not stored beforehand,
  // as its holder belongs to the list just replaced; carregarDetentor() then loads the first
  // imported one.
  detentorAtual = 0;
  montarDetentores();
  carregarDetentor();
  atualizar();
  return true;
}
