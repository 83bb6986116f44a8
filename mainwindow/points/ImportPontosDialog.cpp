// The point import dialog: size, layout, the format controls and the re-read.
#include "mainwindow/points/ImportPontosDialog.h"
#include "base/MrvdSpinBox.h"
#include "base/NumerosColuna.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/points/CartaoNumerado.h"
#include "points/ImportPontosGrade.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The # selectors match object names and ipModelo is a dynamic property. Renaming one in the code
// without changing it here drops the style with no error. The palette() colours follow the
// application's theme; the fixed ones do not.
const char* const kEstilo =
    "QFrame#ipCard{background:palette(base);border:1px solid palette(mid);border-radius:6px;}"
    "QLabel#ipNumero{background:#5f9a2a;color:white;border-radius:9px;font-weight:bold;font-size:"
    "11px;}"
    "QLabel#ipChip{border:1px solid palette(mid);border-radius:9px;padding:1px 9px;}"
    "QLabel#ipDica,QLabel#ipRotulo,QLabel#ipNotaGrade{color:palette(placeholder-text);}"
    "QWidget#ipTopo,QWidget#ipRodape{background:palette(alternate-base);}"
    "QFrame#ipLinha{background:palette(mid);max-height:1px;min-height:1px;border:none;}"
    "QPushButton#ipImportar{background:#3d8b37;color:white;border:1px solid "
    "#2f6f2a;border-radius:4px;"
    "padding:6px 18px;font-weight:bold;}"
    "QPushButton#ipImportar:hover{background:#469e3f;}"
    "QPushButton#ipImportar:disabled{background:palette(mid);color:palette(placeholder-text);"
    "border-color:palette(mid);}"
    "QPushButton[ipModelo=\"true\"]:checked{background:rgba(95,154,42,0.18);border:1px solid "
    "#8fbf5a;"
    "font-weight:bold;}"
    "QToolButton#ipX{border:none;color:palette(placeholder-text);padding:0 2px;}"
    "QToolButton#ipX:hover{color:#c0392b;}";

// Stacks a small caption over a control and makes the new wrapper the control's parent. Controls
// made without a parent, such as those from combo(), get their owner here.
QWidget* campo(QWidget* parent, const QString& rotulo, QWidget* controle) {
  auto* w = new QWidget(parent);
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(3);
  auto* r = new QLabel(rotulo, w);
  r->setObjectName(QStringLiteral("ipRotulo"));
  v->addWidget(r);
  controle->setParent(w);
  v->addWidget(controle);
  return w;
}

// The box is returned without a parent, so the caller has to place it through campo() or call
// setParent. The order of itens matters: the dialog reads these boxes by index, not by text.
QComboBox* combo(const char* nome, const QStringList& itens, int largura) {
  auto* c = new QComboBox;
  c->setObjectName(QLatin1String(nome));
  c->addItems(itens);
  c->setMinimumWidth(largura);
  return c;
}

}  // namespace

// The order of the steps matters: the side width before the layout, the layout before the
// connections, the zone list filled before the first read, and the zone named by the file applied
// last so that it wins over fusoPadrao.
ImportPontosDialog::ImportPontosDialog(const QString& arquivo_, const QByteArray& bytes_,
                                       int fusoPadrao, const Preenchedor& preencher,
                                       QWidget* parent)
    : QDialog(parent), arquivo(arquivo_), bytes(bytes_), preencherFusos(preencher) {
  // Size from the screen the dialog opens on.
  QScreen* tela = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  // These values stand when no screen is known; 1284 is also what a 1366 pixel wide screen gives
  // below.
  int largura = 1366;
  int w = 1284, h = 706;
  if (tela) {
    const QRect g = tela->availableGeometry();
    largura = g.width();
    // A share of the free screen area, with a ceiling. 1920 x 1040 gives 1500 x 920, both at the
    // ceiling; 1366 x 728 gives 1284 x 669.
    w = qMin(int(g.width() * 0.94), 1500);
    h = qMin(int(g.height() * 0.92), 920);
  }
  // Taken from the screen's width, not the dialog's: 280 at 1366, 330 at 1920. montarLayout fixes
  // the right-hand cards to it, so it must be set before that call.
  larguraLateral = largura < 1500 ? 280 : 330;
  resize(w, h);
  // The minimum never exceeds the opening size: on a screen 800 pixels wide w is 752, and that
  // replaces 760.
  setMinimumSize(qMin(w, 760), qMin(h, 520));
  setWindowTitle(QStringLiteral("Importar Pontos"));
  setObjectName(QStringLiteral("importPontosDialog"));
  setStyleSheet(QLatin1String(kEstilo));

  // Creates every widget connected below. The initial values it sets raise none of these handlers,
  // because the connections do not exist yet.
  montarLayout();

  // A change of format parses the whole file again and replaces the column roles with the
  // automatic ones. While ocupado is set the code itself is changing the controls, and the
  // handlers stay quiet.
  const auto releitura = [this] {
    if (!ocupado) reler();
  };
  connect(comboCabecalho, &QComboBox::currentIndexChanged, this, releitura);
  connect(comboSeparador, &QComboBox::currentIndexChanged, this, releitura);
  connect(comboDecimal, &QComboBox::currentIndexChanged, this, releitura);
  connect(spinPular, &QSpinBox::valueChanged, this, releitura);
  // These options do not affect how the file is parsed, so they only refresh the dialog without a
  // new read.
  const auto conferir = [this] {
    if (!ocupado) atualizar();
  };
  connect(comboFuso, &QComboBox::currentIndexChanged, this, [this] {
    if (ocupado) return;
    // A zone the user picks is a zone confirmed.
    if (fusoSugerido > 0) {
      // Without the blocker, ticking the box would run its own handler and refresh once more
      // before the call to atualizar below.
      const QSignalBlocker semEco(checkConfirmaFuso);
      checkConfirmaFuso->setChecked(true);
    }
    atualizar();
  });
  connect(checkConfirmaFuso, &QCheckBox::toggled, this, conferir);
  connect(comboFlutuantes, &QComboBox::currentIndexChanged, this, conferir);
  connect(botaoAdicionar, &QPushButton::clicked, this, [this] {
    if (!ocupado) abrirMenuColunas();
  });
  // toggled also fires when the button is switched off; only switching it on applies the
  // description rule.
  connect(radioPorDescricao, &QRadioButton::toggled, this, [this](bool marcado) {
    if (!ocupado && marcado) regraDescricao();
  });

  // Filling the list changes its current index, which would call atualizar before any table has
  // been read.
  ocupado = true;
  if (preencherFusos) {
    preencherFusos(comboFuso, fusoPadrao);
  } else {
    // The same range, 18 to 26, that sugerirFuso and converterParaOFusoDoDesenho accept.
    for (int z = 18; z <= 26; ++z)
      comboFuso->addItem(QStringLiteral("SIRGAS 2000 / UTM %1S").arg(z), z);
    comboFuso->setCurrentIndex(qMax(0, comboFuso->findData(fusoPadrao)));
  }
  ocupado = false;

  // Must come before the zone test below, since this read is what sets fusoArquivo.
  reler();
  aplicarModeloDoCabecalho();
  // A zone named by the file replaces the preselected one: with fusoPadrao 22 and a file in 23,
  // the list moves to 23. A zone missing from the list leaves the selection alone, and the dialog
  // is refreshed in both cases.
  if (fusoArquivo != 0) {
    const int i = comboFuso->findData(fusoArquivo);
    if (i >= 0) {
      ocupado = true;
      comboFuso->setCurrentIndex(i);
      ocupado = false;
    }
    atualizar();
  }
}

ImportPontosDialog::~ImportPontosDialog() = default;

// Builds the fixed frame: file name and chips on top, format and columns at the left, checks and
// drawing options at the right, buttons below. What depends on the file's content is filled in
// later, so this runs once while the chips are rebuilt at each read.
void ImportPontosDialog::montarLayout() {
  auto* principal = new QVBoxLayout(this);
  principal->setContentsMargins(0, 0, 0, 0);
  principal->setSpacing(0);

  auto* topo = new QWidget(this);
  topo->setObjectName(QStringLiteral("ipTopo"));
  topo->setAttribute(Qt::WA_StyledBackground);
  auto* ht = new QHBoxLayout(topo);
  ht->setContentsMargins(16, 10, 16, 10);
  ht->setSpacing(8);
  // The name comes from the file system: escaped, so it always reads as plain text.
  rotuloArquivo = new QLabel(QFileInfo(arquivo).fileName().toHtmlEscaped(), topo);
  rotuloArquivo->setObjectName(QStringLiteral("ipArquivo"));
  rotuloArquivo->setTextFormat(Qt::RichText);
  rotuloArquivo->setToolTip(QStringLiteral("<span>%1</span>").arg(arquivo.toHtmlEscaped()));
  QFont fonte = rotuloArquivo->font();
  // pointSizeF is -1 for a font sized in pixels; adding 3 to that would give a wrong size, so such
  // a font only becomes bold.
  if (fonte.pointSizeF() > 0) fonte.setPointSizeF(fonte.pointSizeF() + 3);
  fonte.setWeight(QFont::Bold);
  rotuloArquivo->setFont(fonte);
  ht->addWidget(rotuloArquivo);
  ht->addSpacing(4);
  // Left empty for montarChips. It has to sit inside the header's layout, because montarChips asks
  // it for its parent widget to own the chips.
  linhaChips = new QHBoxLayout;
  linhaChips->setSpacing(6);
  ht->addLayout(linhaChips);
  ht->addStretch();
  principal->addWidget(topo);
  principal->addWidget(CartaoNumerado::separador(this));

  auto* corpo = new QHBoxLayout;
  corpo->setContentsMargins(16, 12, 16, 12);
  corpo->setSpacing(12);
  auto* esquerda = new QVBoxLayout;
  esquerda->setSpacing(10);
  auto* direita = new QVBoxLayout;
  direita->setSpacing(10);
  corpo->addLayout(esquerda, 1);
  corpo->addLayout(direita, 0);
  principal->addLayout(corpo, 1);

  // 1: file format.
  QVBoxLayout* v = nullptr;
  // Each call to criar points v at the inside of the new card. Everything for one card must be
  // added before the next call, or it would land in the wrong card.
  QFrame* c1 = CartaoNumerado::criar(
      this, 1, QStringLiteral("Formato do arquivo"),
      QStringLiteral("o automático já acerta quase sempre — mude só se a tabela ficar errada"), &v);
  auto* formato = new QHBoxLayout;
  formato->setSpacing(12);
  // reler translates these positions by number: the header box by its index, the separator through
  // a table in the same order, and the decimal box directly. Adding or moving an entry means
  // changing reler too.
  comboCabecalho = combo("ipCabecalho",
                         {QStringLiteral("Automático"), QStringLiteral("1ª linha tem os nomes"),
                          QStringLiteral("Sem cabeçalho")},
                         150);
  comboSeparador = combo(
      "ipSeparador",
      {QStringLiteral("Automático"), QStringLiteral("Tabulação"),
       QStringLiteral("Ponto e vírgula ;"), QStringLiteral("Vírgula ,"), QStringLiteral("Espaço")},
      150);
  comboDecimal = combo(
      "ipDecimal",
      {QStringLiteral("Automático"), QStringLiteral("Vírgula"), QStringLiteral("Ponto")}, 150);
  spinPular = new MrvdSpinBox;
  spinPular->setObjectName(QStringLiteral("ipPular"));
  spinPular->setRange(0, 1000);
  spinPular->setMinimumWidth(80);
  formato->addWidget(campo(c1, QStringLiteral("Cabeçalho"), comboCabecalho));
  formato->addWidget(campo(c1, QStringLiteral("Separador"), comboSeparador));
  formato->addWidget(campo(c1, QStringLiteral("Decimal"), comboDecimal));
  formato->addWidget(campo(c1, QStringLiteral("Pular linhas no topo"), spinPular));
  formato->addStretch();
  v->addLayout(formato);
  esquerda->addWidget(c1, 0);

  // 2: columns.
  cardColunas = CartaoNumerado::criar(
      this, 2, QStringLiteral("Colunas"),
      QStringLiteral("escolha o que é cada coluna · ✕ tira · ＋ Adicionar coluna põe de volta"),
      &v);
  auto* modelos = new QHBoxLayout;
  modelos->setSpacing(6);
  modelos->addWidget(new QLabel(QStringLiteral("Modelo:"), cardColunas));
  linhaModelos = new QHBoxLayout;
  linhaModelos->setSpacing(6);
  modelos->addLayout(linhaModelos);
  modelos->addStretch();
  rotuloUso = new QLabel(cardColunas);
  rotuloUso->setObjectName(QStringLiteral("ipUso"));
  modelos->addWidget(rotuloUso);
  botaoAdicionar = new QPushButton(QStringLiteral("＋ Adicionar coluna"), cardColunas);
  botaoAdicionar->setObjectName(QStringLiteral("ipAdicionar"));
  modelos->addWidget(botaoAdicionar);
  v->addLayout(modelos);
  grade = new QTableView(cardColunas);
  grade->setObjectName(QStringLiteral("ipGrade"));
  // The view is the model's parent, so the model is deleted with it.
  modelo = new ImportPontosGrade(grade);
  grade->setModel(modelo);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade->setSelectionMode(QAbstractItemView::NoSelection);
  grade->verticalHeader()->setDefaultSectionSize(22);
  grade->horizontalHeader()->setStretchLastSection(false);
  grade->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grade->setFrameShape(QFrame::NoFrame);
  v->addWidget(grade, 1);
  notaGrade = new QLabel(cardColunas);
  notaGrade->setObjectName(QStringLiteral("ipNotaGrade"));
  v->addWidget(notaGrade);
  // Stretch 100 against 1 gives the columns card nearly all the spare height.
  esquerda->addWidget(cardColunas, 100);
  esquerda->addStretch(1);

  // 3: checks.
  QFrame* c3 = CartaoNumerado::criar(this, 3, QStringLiteral("Conferência"), QString(), &v);
  c3->setFixedWidth(larguraLateral);
  previa = new Previa(c3);
  previa->setObjectName(QStringLiteral("ipPrevia"));
  previa->setMinimumSize(200, 150);
  previa->setMinimumHeight(190);
  previa->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The preview asks for the result when it needs it, so it follows each new read. The written
  // return type matters: without it the lambda would return a copy of the whole result at each
  // call.
  previa->fonte = [this]() -> const ImportPontos::Resultado& { return resultado; };
  v->addWidget(previa, 1);
  conferencia = new QLabel(c3);
  conferencia->setObjectName(QStringLiteral("ipConferencia"));
  conferencia->setWordWrap(true);
  conferencia->setTextFormat(Qt::RichText);
  v->addWidget(conferencia);
  rotuloFlutuantes = new QLabel(QStringLiteral("Pontos FLOAT (sem solução fixa)"), c3);
  rotuloFlutuantes->setObjectName(QStringLiteral("ipRotulo"));
  v->addWidget(rotuloFlutuantes);
  // flutuantes() returns this index as it is, and importPoints tests it for 2, the separate layer,
  // so the order of the entries is fixed.
  comboFlutuantes = combo("ipFlutuantes",
                          {QStringLiteral("FLOAT: importar todos"), QStringLiteral("FLOAT: pular"),
                           QStringLiteral("FLOAT: camada à parte")},
                          0);
  comboFlutuantes->setParent(c3);
  v->addWidget(comboFlutuantes);
  comboFuso = new QComboBox;
  comboFuso->setObjectName(QStringLiteral("ipFuso"));
  v->addWidget(campo(c3, QStringLiteral("Sistema de coordenadas"), comboFuso));
  checkConfirmaFuso = new QCheckBox(QStringLiteral("Os pontos estão neste fuso"), c3);
  checkConfirmaFuso->setObjectName(QStringLiteral("ipConfirmarFuso"));
  // Hidden at first, since a zone needs confirming only when it was suggested by sugerirFuso.
  checkConfirmaFuso->setVisible(false);
  v->addWidget(checkConfirmaFuso);
  direita->addWidget(c3, 1);

  // 4: drawing options.
  QFrame* c4 = CartaoNumerado::criar(this, 4, QStringLiteral("No desenho"), QString(), &v);
  c4->setFixedWidth(larguraLateral);
  // Both radio buttons have c4 as parent, which makes them exclusive. camadaPorDescricao reads
  // only the second one.
  radioUmaCamada = new QRadioButton(QStringLiteral("Tudo numa camada: Pontos_Importados"), c4);
  radioUmaCamada->setChecked(true);
  v->addWidget(radioUmaCamada);
  radioPorDescricao = new QRadioButton(QStringLiteral("Uma camada por Descrição"), c4);
  radioPorDescricao->setObjectName(QStringLiteral("ipPorDescricao"));
  v->addWidget(radioPorDescricao);
  auto* rotulos = new QHBoxLayout;
  checkNome = new QCheckBox(QStringLiteral("Nome ao norte"), c4);
  checkNome->setChecked(true);
  checkCota = new QCheckBox(QStringLiteral("Cota ao sul"), c4);
  checkCota->setChecked(true);
  rotulos->addWidget(checkNome);
  rotulos->addSpacing(10);
  rotulos->addWidget(checkCota);
  rotulos->addStretch();
  v->addLayout(rotulos);
  direita->addWidget(c4, 0);

  principal->addWidget(CartaoNumerado::separador(this));
  auto* rodape = new QWidget(this);
  rodape->setObjectName(QStringLiteral("ipRodape"));
  rodape->setAttribute(Qt::WA_StyledBackground);
  auto* hr = new QHBoxLayout(rodape);
  hr->setContentsMargins(16, 10, 16, 10);
  hr->setSpacing(8);
  resumo = new QLabel(rodape);
  resumo->setObjectName(QStringLiteral("ipResumo"));
  resumo->setTextFormat(Qt::RichText);
  hr->addWidget(resumo);
  hr->addStretch();
  auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), rodape);
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
  hr->addWidget(cancelar);
  botaoImportar = new QPushButton(rodape);
  botaoImportar->setObjectName(QStringLiteral("ipImportar"));
  // As the default button it also answers to Enter. The caller reads the options from the dialog
  // after exec returns.
  botaoImportar->setDefault(true);
  connect(botaoImportar, &QPushButton::clicked, this, &QDialog::accept);
  hr->addWidget(botaoImportar);
  principal->addWidget(rodape);
}

// Takes items from the front until the row is empty. Deleting a layout item does not delete its
// widget, so the widget is handled apart: hidden at once, cut off from its signals, and deleted
// later, because the call may come from one of these widgets' own signals.
void ImportPontosDialog::esvaziar(QHBoxLayout* linha) {
  while (QLayoutItem* item = linha->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->disconnect();
      w->deleteLater();
    }
    delete item;
  }
}

// Button and menu texts take a single & as a shortcut mark. Doubling it shows the character
// itself: "A&B" becomes "A&&B" and is displayed as "A&B".
QString ImportPontosDialog::semAtalho(QString texto) {
  return texto.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Parses the bytes held in memory again with the current format controls, then rebuilds from the
// new table everything derived from it: columns read, roles, file zone, models, chips and grid.
// Roles chosen for the former table do not survive.
void ImportPontosDialog::reler() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ImportPontos::Opcoes o;
  static const QChar separadores[] = {QChar(), QChar('\t'), QChar(';'), QChar(','), QChar(' ')};
  const int s = comboSeparador->currentIndex();
  // A null QChar stands for automatic. It is the first entry, and also the answer to an index
  // outside the table, such as -1 for no selection.
  o.separador = s >= 0 && s < 5 ? separadores[s] : QChar();
  o.decimal = comboDecimal->currentIndex();
  const int c = comboCabecalho->currentIndex();
  // Box positions 0, 1 and 2 become -1 for automatic, 1 for a header and 0 for none.
  o.cabecalho = c == 1 ? 1 : c == 2 ? 0 : -1;
  o.pular = spinPular->value();

  // Both come from the former table, so they are dropped before tabela is replaced.
  resultado = ImportPontos::Resultado();
  lidas.reset();
  tabela = ImportPontos::ler(bytes, o);
  // Numbers whose marks nothing in the file decides ("1.234" alone): asked once how to read
  // them all; unanswered, such cells stay refused and named.
  if (!perguntouDecimal && o.decimal == 0 && !tabela.exemplo.isEmpty()) {
    // Set before asking, so a question closed without an answer also counts as asked and does not
    // return at each change of format.
    perguntouDecimal = true;
    // The wait cursor is lifted while the user answers and set again after. Override cursors
    // stack, so each set needs its own restore.
    QApplication::restoreOverrideCursor();
    const NumerosColuna::Convencao c = NumerosColuna::perguntar(
        this, QStringLiteral("Importar Pontos"),
        QStringLiteral("“%1”").arg(QFileInfo(arquivo).fileName()), tabela.exemplo);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (c != NumerosColuna::Convencao::Indefinida) {
      o.decimal = c == NumerosColuna::Convencao::Virgula ? 1 : 2;
      // Changing the box would otherwise start another reler from inside this one. The table is
      // read again right below with the answer: "1.234" is 1234 with the decimal comma and 1.234
      // with the point.
      const QSignalBlocker semEco(comboDecimal);
      comboDecimal->setCurrentIndex(o.decimal);
      tabela = ImportPontos::ler(bytes, o);
    }
  }
  // Built only now because the answer above may have replaced the table.
  lidas = std::make_unique<ImportPontos::ColunasLidas>(tabela);
  mapeamento = ImportPontos::mapearAuto(tabela);
  papeisAtuais = mapeamento.papeis;
  // Gives each column exactly one role: with six columns and four roles found, the last two become
  // Ignorar.
  papeisAtuais.resize(size_t(tabela.colunas), ImportPontos::Ignorar);
  fusoArquivo = ImportPontos::fusoDoArquivo(tabela);
  modeloAtual.clear();

  montarModelos();
  montarChips();
  montarTabela();
  QApplication::restoreOverrideCursor();
}

// Shows what the reader settled on, taken from tabela rather than from the boxes, so the user can
// see what the automatic choice came to.
void ImportPontosDialog::montarChips() {
  esvaziar(linhaChips);
  QString sep;
  if (tabela.separador == QChar('\t'))
    sep = QStringLiteral("tabulação");
  else if (tabela.separador == QChar(';'))
    sep = QStringLiteral("ponto e vírgula");
  else if (tabela.separador == QChar(','))
    sep = QStringLiteral("vírgula");
  else
    sep = QStringLiteral("espaço");
  const QStringList textos = {
      QStringLiteral("%1 linha(s) de dados").arg(brGrouped(double(tabela.linhas.size()), 0)),
      QStringLiteral("%1 coluna(s)").arg(brGrouped(tabela.colunas, 0)),
      tabela.comCabecalho ? QStringLiteral("1ª linha é cabeçalho")
                          : QStringLiteral("sem cabeçalho"),
      QStringLiteral("separador: %1").arg(sep),
      QStringLiteral("decimal: %1")
          .arg(tabela.convencao == NumerosColuna::Convencao::Virgula ? QStringLiteral("vírgula")
               : tabela.convencao == NumerosColuna::Convencao::Ponto
                   ? QStringLiteral("ponto")
                   : QStringLiteral("indefinido"))};
  QWidget* dono = linhaChips->parentWidget();
  for (const QString& t : textos) {
    auto* chip = new QLabel(t, dono);
    chip->setObjectName(QStringLiteral("ipChip"));
    // Plain text keeps Qt from guessing that a chip's text is markup.
    chip->setTextFormat(Qt::PlainText);
    linhaChips->addWidget(chip);
  }
}

// Offers a zone without taking it as known: the list shows it and the confirmation box is left
// unticked. A zone named by the file or one already selected takes precedence, and a value outside
// 18 to 26 is ignored. Call it after construction, when the file's zone has been read.
void ImportPontosDialog::sugerirFuso(int zona) {
  if (zona < 18 || zona > 26 || fusoArquivo != 0 || fuso() > 0) return;
  fusoSugerido = zona;
  // fusoSugerido is already set, so without this flag the list's handler would take the change for
  // the user's own choice and tick the confirmation.
  ocupado = true;
  if (preencherFusos)
    preencherFusos(comboFuso, zona);
  else
    comboFuso->setCurrentIndex(qMax(0, comboFuso->findData(zona)));
  checkConfirmaFuso->setChecked(false);
  ocupado = false;
  atualizar();
}

void ImportPontosDialog::converterParaOFusoDoDesenho(int zona) {
  // Zero means no drawing zone; values outside 18 to 26, such as 0 or 27, all become that.
  fusoDesenho = zona >= 18 && zona <= 26 ? zona : 0;
  atualizar();
}

int ImportPontosDialog::fuso() const {
  // Returns 0 when nothing is selected, and also for an entry whose data is not a number, so
  // callers can test for a zone with > 0.
  return comboFuso->currentIndex() < 0 ? 0 : comboFuso->currentData().toInt();
}
bool ImportPontosDialog::camadaPorDescricao() const {
  return radioPorDescricao->isChecked();
}
int ImportPontosDialog::flutuantes() const {
  return comboFlutuantes->currentIndex();
}
bool ImportPontosDialog::nomeAoNorte() const {
  return checkNome->isChecked();
}
bool ImportPontosDialog::cotaAoSul() const {
  return checkCota->isChecked();
}
QString ImportPontosDialog::textoConferencia() const {
  // The label holds rich text, so the returned string can contain markup.
  return conferencia->text();
}
