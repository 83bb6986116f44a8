// The frame of the layer style dialog: window, style sheet, top bar, cards and footer.
#include "symbology/EstiloCamadaDialog.h"

#include "base/AppInfo.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Builds the dialog's window around the four cards and decides what the caller receives when it
// closes. The constructor first makes sure there is a symbol to edit, then creates every widget,
// then connects the editor's signals, and only then loads the symbol into the widgets. That order
// matters because the editor looks widgets up by object name in the finished tree and the preview
// also writes to the footer. Edits go straight into the public symbol, which OK and Aplicar hand
// over after storing the fields one last time. The style sheet here works by object name and by
// the estFiltro property, so renaming a widget in any of the cards also drops its look.
const char* const kFolhaEstilo =
    "QFrame#ipCard{background:palette(base);border:1px solid palette(mid);border-radius:6px;}"
    "QLabel#ipNumero{background:#5f9a2a;color:white;border-radius:9px;font-weight:bold;font-size:"
    "11px;}"
    "QLabel#ipChip{border:1px solid palette(mid);border-radius:9px;padding:1px 9px;}"
    "QLabel#ipDica{color:palette(placeholder-text);}"
    "QWidget#ipTopo,QWidget#ipRodape{background:palette(alternate-base);}"
    "QFrame#ipLinha{background:palette(mid);max-height:1px;min-height:1px;border:none;}"
    "QPushButton#ipImportar{background:#3d8b37;color:white;border:1px solid "
    "#2f6f2a;border-radius:4px;"
    "padding:6px 22px;font-weight:bold;}"
    "QLabel#estPrevia{background:white;border:1px solid palette(mid);border-radius:6px;}"
    "QToolButton[estFiltro=\"true\"]{border:1px solid palette(mid);padding:3px "
    "10px;background:palette(base);}"
    "QToolButton[estFiltro=\"true\"]:checked{background:rgba(95,154,42,0.22);border:1px solid "
    "#8fbf5a;"
    "font-weight:bold;color:palette(text);}"
    "QToolButton#estItem{border:1px solid "
    "palette(mid);border-radius:5px;background:palette(base);padding:4px;}"
    "QToolButton#estItem:hover{border:1px solid #8fbf5a;}"
    "QToolButton#estItem:checked{border:2px solid #5f9a2a;background:rgba(95,154,42,0.12);"
    "color:palette(text);font-weight:bold;}";

// The name gives the frame its one pixel height and colour through the style sheet.
QFrame* separador() {
  auto* f = new QFrame;
  f->setObjectName(QStringLiteral("ipLinha"));
  return f;
}

}  // namespace

// The symbol is copied in, so the caller's own stays unchanged while the dialog is open.
// Cancelling does not undo the edits made to the copy, so the caller has to look at the dialog
// result before using it.
EstiloCamadaDialog::EstiloCamadaDialog(const QString& nomeCamada, int objetos,
                                       const Simbologia::Simbolo& simboloInicial, bool temSelecao,
                                       QWidget* parent)
    : QDialog(parent), simbolo(simboloInicial) {
  setObjectName(QStringLiteral("estiloCamadaDialog"));
  setWindowTitle(QStringLiteral("Estilo de Camada — ") + AppInfo::nomeVersao());
  // A layer without a style starts from the first ready-made one, which gives the editor a layer
  // to select. This needs biblioteca() to return at least one style.
  if (simbolo.camadas.isEmpty()) {
    const Simbologia::Simbolo primeiro = Simbologia::biblioteca().first();
    simbolo.nome = primeiro.nome;
    simbolo.poligono = primeiro.poligono;
    simbolo.camadas = primeiro.camadas;
  }
  dimensionar();
  setStyleSheet(QString::fromUtf8(kFolhaEstilo));

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  // Top bar.
  auto* topo = new QWidget;
  topo->setObjectName(QStringLiteral("ipTopo"));
  // A plain QWidget does not paint a style sheet background unless this attribute is set. The
  // footer needs it for the same reason.
  topo->setAttribute(Qt::WA_StyledBackground, true);
  auto* lt = new QHBoxLayout(topo);
  lt->setContentsMargins(16, 8, 16, 8);
  lt->setSpacing(8);
  auto* titulo = new QLabel(QStringLiteral("<b>Estilo de Camada</b> — %1 · %2 objeto(s)")
                                .arg(nomeCamada.toHtmlEscaped())
                                .arg(objetos));
  titulo->setTextFormat(Qt::RichText);
  QFont f = titulo->font();
  f.setPointSizeF(f.pointSizeF() + 2);
  titulo->setFont(f);
  // An ignored width keeps a long layer name from forcing the window wider: the label takes what
  // the bar has left, down to 120 px.
  titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  titulo->setMinimumWidth(120);
  titulo->setToolTip(QStringLiteral(
      "Tamanhos em mm saem iguais em qualquer escala — na tela, na impressão e no PDF."));
  lt->addWidget(titulo, 1);
  lt->addWidget(new QLabel(QStringLiteral("Aplicar em:")));
  aplicarEm = new QComboBox;
  aplicarEm->setObjectName(QStringLiteral("estAplicarEm"));
  aplicarEm->addItem(QStringLiteral("camada inteira"));
  aplicarEm->addItem(QStringLiteral("objetos selecionados"));
  aplicarEm->setItemData(
      1, QStringLiteral("Os objetos selecionados vão para uma camada nova com o estilo"),
      Qt::ToolTipRole);
  aplicarEm->setCurrentIndex(0);
  aplicarEm->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // With nothing selected the box is locked on the whole layer, which is index 0.
  aplicarEm->setEnabled(temSelecao);
  lt->addWidget(aplicarEm);
  auto* importar = new QPushButton(QStringLiteral("Importar estilo (.qml)…"));
  importar->setObjectName(QStringLiteral("estImportarQml"));
  lt->addWidget(importar);
  raiz->addWidget(topo);
  raiz->addWidget(separador());

  // Body: cards 1 and 2 on the left, 3 and 4 on the right.
  auto* rolagem = new QScrollArea;
  rolagem->setObjectName(QStringLiteral("estRolCorpo"));
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* corpo = new QWidget;
  auto* lc = new QHBoxLayout(corpo);
  lc->setContentsMargins(12, 10, 12, 10);
  lc->setSpacing(10);
  // The left cards have a fixed width and the right column takes the rest. Within it the library
  // gets the spare height, while the properties card keeps its natural size.
  auto* esquerda = new QVBoxLayout;
  esquerda->setSpacing(10);
  esquerda->addWidget(montarCartaoPrevia());
  esquerda->addWidget(montarCartaoCamadas());
  esquerda->addStretch();
  auto* direita = new QVBoxLayout;
  direita->setSpacing(10);
  direita->addWidget(montarCartaoPropriedades(), 0);
  direita->addWidget(montarCartaoBiblioteca(), 1);
  lc->addLayout(esquerda, 0);
  lc->addLayout(direita, 1);
  rolagem->setWidget(corpo);
  raiz->addWidget(rolagem, 1);
  raiz->addWidget(separador());

  // Footer.
  auto* rodape = new QWidget;
  rodape->setObjectName(QStringLiteral("ipRodape"));
  rodape->setAttribute(Qt::WA_StyledBackground, true);
  auto* lr = new QHBoxLayout(rodape);
  lr->setContentsMargins(16, 8, 16, 8);
  lr->setSpacing(8);
  auto* restaurar = new QPushButton(QStringLiteral("Restaurar padrão"));
  restaurar->setObjectName(QStringLiteral("estRestaurar"));
  restaurar->setToolTip(QStringLiteral(
      "Tira o estilo: a camada volta a ser desenhada com a cor e o tipo de linha normais"));
  lr->addWidget(restaurar);
  resumoLabel = new QLabel;
  resumoLabel->setObjectName(QStringLiteral("estResumo"));
  resumoLabel->setTextFormat(Qt::RichText);
  // As with the title, a long style name in the summary must not widen the window.
  resumoLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lr->addWidget(resumoLabel, 1);
  auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
  auto* aplicar = new QPushButton(QStringLiteral("Aplicar"));
  aplicar->setObjectName(QStringLiteral("estAplicar"));
  auto* ok = new QPushButton(QStringLiteral("OK"));
  // Shares the name that the style sheet uses for the green main button.
  ok->setObjectName(QStringLiteral("ipImportar"));
  ok->setDefault(true);
  lr->addWidget(cancelar);
  lr->addWidget(aplicar);
  lr->addWidget(ok);
  raiz->addWidget(rodape);

  // Has to come after all cards are placed in the dialog: it finds the tool buttons with
  // findChild, which only sees widgets already in the tree.
  conectarEditor();
  connect(importar, &QPushButton::clicked, this, [this] { importarEstilo(); });
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
  // Most edits are stored as they happen. This last store catches a field whose change has not
  // reached the symbol yet.
  connect(ok, &QPushButton::clicked, this, [this] {
    guardarPropriedades();
    accept();
  });
  // Hands over the symbol and leaves the dialog open, so it can be used many times. Without a
  // callback it only stores the fields.
  connect(aplicar, &QPushButton::clicked, this, [this] {
    guardarPropriedades();
    if (aoAplicar) aoAplicar(simbolo, aplicarNaSelecao());
  });
  // Closes as accepted with a symbol that has no layers, which is how the caller learns that the
  // style is to be taken off. The fields are not stored first, since they belong to the symbol
  // being dropped.
  connect(restaurar, &QPushButton::clicked, this, [this] {
    simbolo = Simbologia::Simbolo();
    accept();
  });

  // The last layer in the list is drawn on top and is the one selected at the start. The index
  // must be set before the next calls, which all read it.
  camadaAtual = int(simbolo.camadas.size()) - 1;
  montarArvore();
  carregarPropriedades();
  montarBiblioteca();
  atualizarPrevia();
}

EstiloCamadaDialog::~EstiloCamadaDialog() = default;

// The enabled check keeps a disabled box from asking for the selection, whatever its index.
bool EstiloCamadaDialog::aplicarNaSelecao() const {
  return aplicarEm->isEnabled() && aplicarEm->currentIndex() == 1;
}

// Sizes the window to most of the screen the parent is on, within limits, and centres it there. On
// a free area of 1920 x 1040 the wanted 1766 x 936 is cut to 1280 x 900, placed 320 px from the
// left and 70 px from the top.
void EstiloCamadaDialog::dimensionar() {
  QScreen* tela = nullptr;
  if (parentWidget()) tela = parentWidget()->screen();
  if (!tela) tela = QGuiApplication::primaryScreen();
  // The fixed size is only used when the system reports no screen at all.
  const QRect area = tela ? tela->availableGeometry() : QRect(0, 0, 1366, 768);
  const int W = area.width(), H = area.height();
  // The minimum shrinks on small screens so that 20 px stay free: an area 700 px wide gives a
  // minimum of 680, not 720.
  const int minL = std::min(720, W - 20), minA = std::min(480, H - 20);
  setMinimumSize(minL, minA);
  const int l = std::min(std::max(int(W * 0.92), minL), 1280);
  const int a = std::min(std::max(int(H * 0.9), minA), 900);
  resize(l, a);
  move(area.x() + W / 2 - l / 2, area.y() + H / 2 - a / 2);
}

// Makes the common frame of a card, a numbered badge with a title above an empty column. The
// caller adds its content to corpo and places quadro in a layout, which gives it a parent. The
// title label is returned as well because the properties card rewrites it for each selected layer.
// The title is rendered as markup, so text from outside must be escaped first.
EstiloCamadaDialog::Cartao EstiloCamadaDialog::criarCartao(int numero, const QString& titulo) {
  auto* quadro = new QFrame;
  quadro->setObjectName(QStringLiteral("ipCard"));
  auto* corpo = new QVBoxLayout(quadro);
  corpo->setContentsMargins(12, 10, 12, 12);
  corpo->setSpacing(8);
  auto* cabecalho = new QHBoxLayout;
  cabecalho->setSpacing(7);
  auto* badge = new QLabel(QString::number(numero));
  badge->setObjectName(QStringLiteral("ipNumero"));
  // The size is twice the 9 px corner radius in the style sheet, which makes the badge a circle.
  badge->setFixedSize(18, 18);
  badge->setAlignment(Qt::AlignCenter);
  auto* rotulo = new QLabel(QStringLiteral("<b>%1</b>").arg(titulo));
  rotulo->setTextFormat(Qt::RichText);
  cabecalho->addWidget(badge);
  cabecalho->addWidget(rotulo);
  cabecalho->addStretch();
  corpo->addLayout(cabecalho);
  return {quadro, corpo, rotulo};
}
