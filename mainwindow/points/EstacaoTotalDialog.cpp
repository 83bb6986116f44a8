// The total-station dialog's window: top bar, four numbered sections, footer, and the wiring
// of the dialog-level controls.
#include "mainwindow/points/EstacaoTotalDialog.h"

#include "base/MrvdDoubleSpinBox.h"
#include "mainwindow/points/CartaoNumerado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The selectors refer to object names, partly set in CartaoNumerado and partly here, and to the
// dynamic property `etSeg`. Renaming an object without its rule leaves the widget unstyled with no
// error.
const char* const kEstilo =
    "QFrame#ipCard{background:palette(base);border:1px solid palette(mid);border-radius:6px;}"
    "QFrame#etEstacao{background:palette(alternate-base);border:1px solid "
    "palette(mid);border-radius:5px;}"
    "QLabel#ipNumero{background:#5f9a2a;color:white;border-radius:9px;font-weight:bold;font-size:"
    "11px;}"
    "QLabel#ipChip{border:1px solid palette(mid);border-radius:9px;padding:1px 9px;}"
    "QLabel#ipDica,QLabel#ipRotulo,QLabel#etMini{color:palette(placeholder-text);}"
    "QWidget#ipTopo,QWidget#ipRodape{background:palette(alternate-base);}"
    "QFrame#ipLinha{background:palette(mid);max-height:1px;min-height:1px;border:none;}"
    "QPushButton#ipImportar{background:#3d8b37;color:white;border:1px solid "
    "#2f6f2a;border-radius:4px;padding:6px "
    "18px;font-weight:bold;}"
    "QPushButton#ipImportar:hover{background:#469e3f;}"
    "QPushButton#ipImportar:disabled{background:palette(mid);color:palette(placeholder-text);"
    "border-color:palette("
    "mid);}"
    "QToolButton[etSeg=\"true\"]{border:1px solid palette(mid);padding:3px "
    "10px;background:palette(base);}"
    "QToolButton[etSeg=\"true\"]:checked{background:rgba(95,154,42,0.22);border:1px solid "
    "#8fbf5a;font-weight:bold;color:palette(text);}"
    "QToolButton[etSeg=\"true\"]:disabled{color:palette(placeholder-text);}";

// Plain text is the default, so texts passed in are shown literally; the `nota` helper in the
// constructor overrides it where a note needs markup.
QLabel* mini(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(QStringLiteral("etMini"));
  l->setTextFormat(Qt::PlainText);
  return l;
}

// The range is set before the value because setValue() clamps to it. All three callers' ranges
// (0.5 to 30, 0.5 to 20, 0 to 20) contain the starting value 2. The Brazilian locale gives the
// decimal comma.
QDoubleSpinBox* precisao(QWidget* pai, double minimo, double maximo, const QString& sufixo) {
  auto* s = new MrvdDoubleSpinBox(pai);
  s->setDecimals(1);
  s->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  s->setMinimumWidth(90);
  s->setRange(minimo, maximo);
  s->setValue(2);
  s->setSuffix(sufixo);
  return s;
}

}  // namespace

// Reads the raw data first, since the chips, the station cards, the field book and the list of
// decimals are all built from `levantamento`. Signals are connected at the end, and a single
// atualizar() then computes the first result.
EstacaoTotalDialog::EstacaoTotalDialog(const QString& arquivo_, const QByteArray& dados_,
                                       int fusoPadrao, Preenchedor preencherFusos_,
                                       std::vector<PontoDesenho> pontosDesenho_, QWidget* parent)
    : QDialog(parent),
      arquivo(arquivo_),
      dados(dados_),
      pontosDesenho(std::move(pontosDesenho_)),
      preencherFusos(std::move(preencherFusos_)) {
  // While this flag is set, editarCaderneta() ignores table changes, because itemChanged also
  // fires for cells filled by code.
  montando = true;
  setWindowTitle(QStringLiteral("Importar Estação Total"));
  setObjectName(QStringLiteral("estacaoTotalDialog"));
  // A count of 0 leaves the number of distance decimals to the reader, as the first entry of the
  // decimals list does in lerDeNovo().
  levantamento = EstacaoTotal::lerTopcon(dados, 0);

  // The parent's screen is preferred, then the primary one. The starting values apply when there
  // is neither; 1284 is 94% of a width of 1366, the same share used for a real screen.
  QScreen* tela = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  int largura = 1284, altura = 706, W = 1366;
  if (tela) {
    const QRect g = tela->availableGeometry();
    W = g.width();
    largura = std::min(int(g.width() * 0.94), 1500);
    altura = std::min(int(g.height() * 0.92), 940);
  }
  resize(largura, altura);
  // The minimum never exceeds the size just chosen. Example: an available area of 800 by 560 gives
  // 752 by 515, and both become the minimum in place of 780 and 540.
  setMinimumSize(std::min(largura, 780), std::min(altura, 540));
  // Below 1500 pixels of available width the side column takes 300 instead of 340, leaving more
  // room for the field book.
  larguraLateral = W < 1500 ? 300 : 340;
  setStyleSheet(QString::fromLatin1(kEstilo));

  auto* principal = new QVBoxLayout(this);
  principal->setContentsMargins(0, 0, 0, 0);
  principal->setSpacing(0);

  const QStringList estacoes = levantamento.estacoes();

  // Top bar.
  auto* topo = new QWidget(this);
  topo->setObjectName(QStringLiteral("ipTopo"));
  // Makes the plain widget paint the background that its style sheet rule gives it.
  topo->setAttribute(Qt::WA_StyledBackground, true);
  auto* ht = new QHBoxLayout(topo);
  ht->setContentsMargins(16, 10, 16, 10);
  ht->setSpacing(8);
  auto* nomeArquivo = new QLabel(QFileInfo(arquivo).fileName().toHtmlEscaped(), topo);
  nomeArquivo->setObjectName(QStringLiteral("etArquivo"));
  nomeArquivo->setToolTip(arquivo.toHtmlEscaped());
  QFont fa = nomeArquivo->font();
  fa.setPointSizeF(fa.pointSizeF() + 3);
  fa.setWeight(QFont::Bold);
  nomeArquivo->setFont(fa);
  ht->addWidget(nomeArquivo);
  ht->addSpacing(4);
  for (const QString& t : {QStringLiteral("Topcon GTS · dados brutos"),
                           QStringLiteral("%1 estações: %2")
                               .arg(estacoes.size())
                               .arg(estacoes.join(QStringLiteral(", "))),
                           QStringLiteral("%1 leituras").arg(levantamento.totalLeituras()),
                           QStringLiteral("ângulos em graus · metros")}) {
    auto* chip = new QLabel(t, topo);
    chip->setObjectName(QStringLiteral("ipChip"));
    // Station names come from the imported data, so the chips show them literally and not as
    // markup.
    chip->setTextFormat(Qt::PlainText);
    ht->addWidget(chip);
  }
  ht->addStretch();
  principal->addWidget(topo);
  principal->addWidget(CartaoNumerado::separador(this));

  // Body.
  auto* corpo = new QHBoxLayout;
  corpo->setContentsMargins(16, 12, 16, 12);
  corpo->setSpacing(12);
  auto* esquerda = new QWidget(this);
  auto* ve = new QVBoxLayout(esquerda);
  ve->setContentsMargins(0, 0, 0, 0);
  ve->setSpacing(10);
  auto* direita = new QVBoxLayout;
  direita->setSpacing(10);
  corpo->addWidget(esquerda, 1);
  corpo->addLayout(direita, 0);

  // Section 1: stations and orientation.
  QVBoxLayout* v1 = nullptr;
  QFrame* s1 = CartaoNumerado::criar(
      esquerda, 1, QStringLiteral("Estações e orientação"),
      QStringLiteral("de onde sai cada estação e para onde ela olhou (ré)"), &v1);
  auto* rolagem = new QScrollArea(s1);
  rolagem->setObjectName(QStringLiteral("etRolagem"));
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setWidgetResizable(true);
  rolagem->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
  rolagem->viewport()->setAutoFillBackground(false);
  auto* conteudo = new QWidget;
  conteudo->setAutoFillBackground(false);
  auto* vc = new QVBoxLayout(conteudo);
  vc->setContentsMargins(0, 0, 0, 0);
  vc->setSpacing(6);
  // The cards must exist before the scroll area gets its limits, because both heights below are
  // derived from them.
  montarCartoes(vc);
  vc->addStretch();
  rolagem->setWidget(conteudo);
  // The minimum is 32 pixels a card, capped at 300: 5 cards ask for 160, and 12 would ask for 384
  // but get 300. The maximum stops the area from growing past its content, so spare height goes to
  // the field book.
  rolagem->setMinimumHeight(std::min(32 * int(cartoes.size()), 300));
  rolagem->setMaximumHeight(conteudo->sizeHint().height() + 4);
  v1->addWidget(rolagem);
  auto* linhaFuso = new QHBoxLayout;
  linhaFuso->setSpacing(8);
  linhaFuso->addWidget(
      new QLabel(QStringLiteral("Sistema das coordenadas: SIRGAS 2000 / UTM"), s1));
  comboFuso = new QComboBox(s1);
  comboFuso->setObjectName(QStringLiteral("etFuso"));
  // The caller may supply the function that fills the list; without one, the dialog builds its own
  // list of southern zones and stores the zone number as item data.
  if (preencherFusos) {
    preencherFusos(comboFuso, fusoPadrao);
  } else {
    // Zones 18 to 26: zone 26 (EPSG 5396) covers the oceanic islands.
    for (int z = 18; z <= 26; ++z) comboFuso->addItem(QStringLiteral("%1 S").arg(z), z);
    const int at = comboFuso->findData(fusoPadrao);
    // A default zone outside the list selects the first entry, 18 S.
    comboFuso->setCurrentIndex(at >= 0 ? at : 0);
  }
  linhaFuso->addWidget(comboFuso);
  linhaFuso->addWidget(mini(
      QStringLiteral("· decimal com vírgula ou ponto · pode colar \"E N Z\" no campo Este"), s1));
  linhaFuso->addStretch();
  v1->addLayout(linhaFuso);
  // Keeps the layout and the position right after the zone row, so that widgets can be inserted
  // there later. At this point the title row, the scroll area and the zone row are in it, so the
  // index is 3; taken after the check box is added, it would point below it.
  blocoFuso = v1;
  depoisDoFuso = v1->count();
  // The label names the first station of the file, or E1 when there is none. The 10.000 / 10.000
  // it states are the coordinates posicoesEstacoes() uses for that station.
  caixaSistemaLocal =
      new QCheckBox(QStringLiteral("Sem coordenada conhecida: sistema local (%1 = 10.000 / 10.000 "
                                   "/ 100, ré no norte) — oriente depois")
                        .arg(estacoes.isEmpty() ? QStringLiteral("E1") : estacoes.first()),
                    s1);
  caixaSistemaLocal->setObjectName(QStringLiteral("etSistemaLocal"));
  v1->addWidget(caixaSistemaLocal);
  ve->addWidget(s1, 0);

  // Section 2: the field book.
  QVBoxLayout* v2 = nullptr;
  QFrame* s2 = CartaoNumerado::criar(
      esquerda, 2, QStringLiteral("Caderneta de campo"),
      QStringLiteral("confira antes de calcular · alt. prisma: duplo clique corrige · desmarque a "
                     "leitura que não deve entrar"),
      &v2);
  // The column order is fixed by editarCaderneta(), which takes column 0 for the check box and
  // column 6 for the prism height; moving a heading means changing both places.
  tabelaCaderneta = new QTableWidget(0, 12, s2);
  tabelaCaderneta->setObjectName(QStringLiteral("etCaderneta"));
  tabelaCaderneta->setHorizontalHeaderLabels(
      {QString(), QStringLiteral("Ponto"), QStringLiteral("Código"), QStringLiteral("Ângulo Hz"),
       QStringLiteral("Zenital"), QStringLiteral("Dist. incl."), QStringLiteral("Alt. prisma"),
       QStringLiteral("Dist. horiz."), QStringLiteral("Desnível"), QStringLiteral("Este"),
       QStringLiteral("Norte"), QStringLiteral("Cota")});
  tabelaCaderneta->verticalHeader()->hide();
  tabelaCaderneta->verticalHeader()->setDefaultSectionSize(21);
  tabelaCaderneta->setSelectionMode(QAbstractItemView::NoSelection);
  tabelaCaderneta->setEditTriggers(QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed);
  tabelaCaderneta->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  tabelaCaderneta->setFrameShape(QFrame::NoFrame);
  // A fixed-width font lines up the digits of the readings; the style hint lets Qt pick another
  // monospaced font if this one is not installed, and the size follows the dialog.
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setStyleHint(QFont::Monospace);
  mono.setPointSizeF(font().pointSizeF());
  tabelaCaderneta->setFont(mono);
  v2->addWidget(tabelaCaderneta, 1);
  auto* legenda =
      new QLabel(QStringLiteral("<span style='color:#1f6fb2'>■</span> ré &nbsp; <span "
                                "style='color:#6a3fb2'>■</span> vante "
                                "(próxima estação) &nbsp; <span style='color:#b06a00'>■</span> "
                                "leitura repetida (entra uma vez) "
                                "· desnível = DV do arquivo + alt. instrumento − alt. prisma (a "
                                "estação já aplicou curvatura e "
                                "refração)"),
                 s2);
  legenda->setObjectName(QStringLiteral("etMini"));
  legenda->setWordWrap(true);
  v2->addWidget(legenda);
  ve->addWidget(s2, 1);
  montarCaderneta();
  // Raised again after the table is filled, so that the rest of the construction runs under the
  // flag whatever montarCaderneta() left in it.
  montando = true;

  // Section 3: checks and preview.
  QVBoxLayout* v3 = nullptr;
  QFrame* s3 = CartaoNumerado::criar(this, 3, QStringLiteral("Conferência"), QString(), &v3);
  s3->setFixedWidth(larguraLateral);
  previa = new Previa(s3);
  previa->setMinimumSize(200, 200);
  previa->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The preview gets functions and not values, so each paint can read the current result. The
  // explicit return type keeps this one a reference to the member; without it the lambda would
  // return a copy.
  previa->resultado = [this]() -> const EstacaoTotal::Resultado& { return resultado; };
  previa->posicoes = [this] { return posicoesEstacoes(); };
  v3->addWidget(previa, 1);
  rotuloConferencia = new QLabel(s3);
  rotuloConferencia->setObjectName(QStringLiteral("etConferencia"));
  rotuloConferencia->setWordWrap(true);
  rotuloConferencia->setTextFormat(Qt::RichText);
  v3->addWidget(rotuloConferencia);
  direita->addWidget(s3, 1);

  // Section 4: computation and drawing options.
  QVBoxLayout* v4 = nullptr;
  QFrame* s4 = CartaoNumerado::criar(this, 4, QStringLiteral("Cálculo e desenho"), QString(), &v4);
  s4->setFixedWidth(larguraLateral);
  // Each call adds its box at the end of the section, so the order of the calls is the order on
  // screen.
  auto caixa = [s4, v4](const QString& texto, const char* nome, bool marcada) {
    auto* c = new QCheckBox(texto, s4);
    c->setObjectName(QString::fromLatin1(nome));
    c->setChecked(marcada);
    v4->addWidget(c);
    return c;
  };
  // Makes an empty note, indented by 22 pixels to sit under its check box; the caller only chooses
  // whether its later text is plain or markup.
  auto nota = [s4, v4](Qt::TextFormat formato) {
    QLabel* l = mini(QString(), s4);
    l->setTextFormat(formato);
    l->setContentsMargins(22, 0, 0, 0);
    l->setWordWrap(true);
    v4->addWidget(l);
    return l;
  };
  caixaReduzir =
      caixa(QStringLiteral("Reduzir ao plano UTM (fator de escala + altitude)"), "etReduzir", true);
  notaReduzir = nota(Qt::PlainText);
  caixaPorCodigo = caixa(QStringLiteral("Uma camada por código"), "etPorCodigo", true);
  notaPorCodigo = nota(Qt::RichText);
  caixaLigar = caixa(QStringLiteral("Ligar pontos de mesmo código em sequência"), "etLigar", false);
  caixaSigma = caixa(QStringLiteral("Calcular sigma de cada ponto"), "etSigma", true);
  auto* linhaPrecisao = new QHBoxLayout;
  linhaPrecisao->setContentsMargins(22, 0, 0, 0);
  linhaPrecisao->setSpacing(4);
  linhaPrecisao->addWidget(mini(QStringLiteral("estação"), s4));
  spinPrecisaoAngular = precisao(s4, 0.5, 30, QStringLiteral("\""));
  spinPrecisaoMm = precisao(s4, 0.5, 20, QStringLiteral(" mm"));
  spinPrecisaoPpm = precisao(s4, 0, 20, QStringLiteral(" ppm"));
  linhaPrecisao->addWidget(spinPrecisaoAngular);
  linhaPrecisao->addWidget(spinPrecisaoMm);
  linhaPrecisao->addWidget(new QLabel(QStringLiteral("+"), s4));
  linhaPrecisao->addWidget(spinPrecisaoPpm);
  linhaPrecisao->addStretch();
  v4->addLayout(linhaPrecisao);
  auto* linhaRotulos = new QHBoxLayout;
  caixaNomeAoNorte = new QCheckBox(QStringLiteral("Nome ao norte"), s4);
  caixaNomeAoNorte->setObjectName(QStringLiteral("etNomeAoNorte"));
  caixaNomeAoNorte->setChecked(true);
  caixaCotaAoSul = new QCheckBox(QStringLiteral("Cota ao sul"), s4);
  caixaCotaAoSul->setObjectName(QStringLiteral("etCotaAoSul"));
  caixaCotaAoSul->setChecked(true);
  linhaRotulos->addWidget(caixaNomeAoNorte);
  linhaRotulos->addWidget(caixaCotaAoSul);
  linhaRotulos->addStretch();
  v4->addLayout(linhaRotulos);
  auto* linhaCasas = new QHBoxLayout;
  linhaCasas->addWidget(mini(QStringLiteral("Distâncias no arquivo:"), s4));
  comboCasas = new QComboBox(s4);
  comboCasas->setObjectName(QStringLiteral("etCasas"));
  // The positions matter: lerDeNovo() translates index 0 to automatic, 1 to three decimals and 2
  // to four.
  comboCasas->addItems({QStringLiteral("Automático (%1 casas)").arg(levantamento.casasDistancia),
                        QStringLiteral("3 casas (mm)"), QStringLiteral("4 casas")});
  linhaCasas->addWidget(comboCasas);
  linhaCasas->addStretch();
  v4->addLayout(linhaCasas);
  direita->addWidget(s4, 0);

  principal->addLayout(corpo, 1);
  principal->addWidget(CartaoNumerado::separador(this));

  // Footer.
  auto* rodape = new QWidget(this);
  rodape->setObjectName(QStringLiteral("ipRodape"));
  rodape->setAttribute(Qt::WA_StyledBackground, true);
  auto* hr = new QHBoxLayout(rodape);
  hr->setContentsMargins(16, 10, 16, 10);
  hr->setSpacing(10);
  auto* salvar = new QPushButton(QStringLiteral("Salvar caderneta (CSV)…"), rodape);
  salvar->setObjectName(QStringLiteral("etSalvarCaderneta"));
  // In a QDialog a push button is auto-default, and would take over the Enter key when focused.
  // Switching it off here and on "Cancelar" leaves Enter to "Importar".
  salvar->setAutoDefault(false);
  hr->addWidget(salvar);
  rotuloResumo = new QLabel(rodape);
  rotuloResumo->setObjectName(QStringLiteral("etResumo"));
  rotuloResumo->setWordWrap(true);
  rotuloResumo->setTextFormat(Qt::RichText);
  hr->addWidget(rotuloResumo, 1);
  auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), rodape);
  cancelar->setAutoDefault(false);
  hr->addWidget(cancelar);
  botaoImportar = new QPushButton(QStringLiteral("Importar"), rodape);
  botaoImportar->setObjectName(QStringLiteral("ipImportar"));
  botaoImportar->setDefault(true);
  hr->addWidget(botaoImportar);
  principal->addWidget(rodape);

  // Wiring.
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(botaoImportar, &QPushButton::clicked, this, [this] {
    // When podeImportar() refuses, the dialog stays open with all entries kept.
    if (podeImportar()) accept();
  });
  connect(salvar, &QPushButton::clicked, this, [this] { salvarCadernetaComPergunta(); });
  // The controls got their starting values before being connected, so setting them up causes no
  // refresh. The same goes for the two lists, whose index changes from -1 when they are filled.
  for (QCheckBox* c : {caixaSistemaLocal, caixaReduzir, caixaPorCodigo, caixaSigma})
    connect(c, &QCheckBox::toggled, this, [this] { atualizar(); });
  for (QDoubleSpinBox* s : {spinPrecisaoAngular, spinPrecisaoMm, spinPrecisaoPpm})
    connect(s, &QDoubleSpinBox::valueChanged, this, [this] { atualizar(); });
  connect(comboFuso, &QComboBox::currentIndexChanged, this, [this] { atualizar(); });
  connect(comboCasas, &QComboBox::currentIndexChanged, this, [this](int i) { lerDeNovo(i); });
  connect(tabelaCaderneta, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item) editarCaderneta(item->row(), item->column());
  });

  // Lowered before the first refresh, as from now on changes come from the user.
  montando = false;
  atualizar();
}

// The child widgets outlive the members: an open field-book editor commits its text while
// the QDialog base hides, and nothing may reach the refresh then.
EstacaoTotalDialog::~EstacaoTotalDialog() {
  montando = true;
  // findChildren() searches the whole tree, so signals of nested widgets such as the table inside
  // section 2 are cut from the dialog as well.
  for (QObject* filho : findChildren<QObject*>())
    QObject::disconnect(filho, nullptr, this, nullptr);
}

// Parses the same bytes again with another number of distance decimals, and then puts the user's
// edits back. Since only the rounding choice differs, stations and readings are matched by
// position.
void EstacaoTotalDialog::lerDeNovo(int indice) {
  const int casas = indice == 1 ? 3 : indice == 2 ? 4 : 0;
  // This must be a copy, because the next statement replaces the survey that holds the edits.
  const std::vector<EstacaoTotal::Estacionamento> antigos = levantamento.estacionamentos;
  levantamento = EstacaoTotal::lerTopcon(dados, casas);
  std::vector<EstacaoTotal::Estacionamento>& novos = levantamento.estacionamentos;
  // The shorter length limits both loops, so a survey that came out with a different number of
  // entries is never indexed past its end.
  for (size_t k = 0; k < std::min(antigos.size(), novos.size()); ++k) {
    novos[k].alturaInstrumento = antigos[k].alturaInstrumento;
    for (size_t j = 0; j < std::min(antigos[k].leituras.size(), novos[k].leituras.size()); ++j) {
      // The prism height and the tick are what editarCaderneta() changes in a reading; without
      // this copy, choosing another number of decimals would discard them.
      novos[k].leituras[j].alturaPrisma = antigos[k].leituras[j].alturaPrisma;
      novos[k].leituras[j].usada = antigos[k].leituras[j].usada;
    }
  }
  atualizar();
}

void EstacaoTotalDialog::editarCaderneta(int linha, int coluna) {
  if (montando) return;
  QTableWidgetItem* item = tabelaCaderneta->item(linha, coluna);
  if (!item) return;
  // Each cell carries the index of its station setup and of its reading, so a table row need not
  // match a position in the data. Indexes outside the current survey are ignored.
  const int s = item->data(Qt::UserRole).toInt();
  const int i = item->data(Qt::UserRole + 1).toInt();
  if (s < 0 || i < 0 || s >= int(levantamento.estacionamentos.size()) ||
      i >= int(levantamento.estacionamentos[size_t(s)].leituras.size()))
    return;
  EstacaoTotal::Leitura& l = levantamento.estacionamentos[size_t(s)].leituras[size_t(i)];
  if (coluna == 0) {
    l.usada = item->checkState() == Qt::Checked;
  } else if (coluna == 6) {
    double v = 0;
    // Text that is not a number leaves the previous height in place; the refresh below runs in
    // either case.
    if (lerNumero(item->text(), &v)) l.alturaPrisma = v;
  }
  atualizar();
}

// Gathers the station positions for the preview from three sources. insert() replaces an earlier
// entry, so the order sets the priority: typed coordinates, then the local origin for the first
// station, then computed points.
QHash<QString, QPointF> EstacaoTotalDialog::posicoesEstacoes() const {
  QHash<QString, QPointF> p;
  const QStringList estacoes = levantamento.estacoes();
  // The set filters out names that are not stations, so ordinary measured points do not enter the
  // result.
  const QSet<QString> nomes(estacoes.begin(), estacoes.end());
  const EstacaoTotal::Config cfg = config();
  for (auto it = cfg.conhecidos.cbegin(); it != cfg.conhecidos.cend(); ++it)
    if (nomes.contains(it.key())) p.insert(it.key(), QPointF(it->este, it->norte));
  // In the local system, or while the result is provisional, the first station sits at 10000,
  // 10000 even if coordinates were given for it. The list is checked first because front() needs
  // at least one element.
  if ((resultado.provisorio || sistemaLocal()) && !levantamento.estacionamentos.empty())
    p.insert(levantamento.estacionamentos.front().nome, QPointF(10000, 10000));
  for (const EstacaoTotal::PontoCalculado& pc : resultado.pontos)
    if (nomes.contains(pc.nome)) p.insert(pc.nome, QPointF(pc.este, pc.norte));
  return p;
}
