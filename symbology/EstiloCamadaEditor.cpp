// The symbol layer editor of the layer style dialog: preview, the list of symbol layers
// with its tools, and the properties of the selected symbol layer.
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "base/MrvdDoubleSpinBox.h"
#include "symbology/EstiloCamadaDialog.h"

using namespace Simbologia;

namespace {

// Edits the symbol's layers: one is selected, its values are loaded into the fields, and each
// change is written back and redrawn. Layers are stored from the bottom up, while the list shows
// the top one first, so list row and layer index run in opposite directions. camadaAtual is the
// index of the selected layer and is meaningful only while selecaoValida holds. The flag
// carregando is raised while code fills the widgets, and the signal handlers ignore changes made
// during that time. Actions that change the selection store the fields first, because the fields
// still belong to the layer selected until then.
QString textoTipo(const Camada& c) {
  if (c.tipo == Contorno) return QStringLiteral("Contorno: %1").arg(nomeLinha(c.linha).toLower());
  if (c.tipo == PadraoSimbolos)
    return QStringLiteral("Padrão de símbolos: %1").arg(nomeMarca(c.marca).toLower());
  return nomeTipo(c.tipo);
}

// Makes a number box in Brazilian format, with a decimal comma. Values set on it are limited to
// min..max and rounded to the given number of places, and that is also what is read back into the
// layer.
QDoubleSpinBox* spin(const char* nome, double min, double max, int casas, const QString& sufixo) {
  auto* s = new MrvdDoubleSpinBox;
  s->setObjectName(QLatin1String(nome));
  s->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  s->setMinimumWidth(110);
  s->setRange(min, max);
  s->setDecimals(casas);
  s->setSuffix(sufixo);
  return s;
}

// The order matters: loading and storing treat index 0 as millimetres and index 1 as metres.
QComboBox* unidades() {
  auto* c = new QComboBox;
  c->addItem(QStringLiteral("mm"));
  c->addItem(QStringLiteral("metros"));
  return c;
}

}  // namespace

// The card is 260 px wide. Less 12 px of margin on each side and its border, that leaves just
// enough for the 234 px label.
QWidget* EstiloCamadaDialog::montarCartaoPrevia() {
  Cartao c = criarCartao(1, QStringLiteral("Prévia"));
  c.quadro->setFixedWidth(260);
  previaLabel = new QLabel;
  previaLabel->setObjectName(QStringLiteral("estPrevia"));
  previaLabel->setFixedSize(234, 130);
  previaLabel->setAlignment(Qt::AlignCenter);
  c.corpo->addWidget(previaLabel);
  return c.quadro;
}

// Builds the layer list and its row of tool buttons. The buttons are connected later, in
// conectarEditor, which finds them by the names in the table below.
QWidget* EstiloCamadaDialog::montarCartaoCamadas() {
  Cartao c = criarCartao(2, QStringLiteral("Camadas do símbolo"));
  c.quadro->setFixedWidth(260);
  lista = new QListWidget;
  lista->setObjectName(QStringLiteral("estCamadas"));
  lista->setIconSize(QSize(34, 22));
  lista->setMinimumHeight(110);
  c.corpo->addWidget(lista);
  auto* ferramentas = new QHBoxLayout;
  ferramentas->setSpacing(4);
  struct Def {
    const char* texto;
    const char* dica;
    const char* nome;
    // Set for the buttons that show a state of the layer, lock and visibility. The others only
    // trigger an action.
    bool marcavel;
  };
  const Def defs[] = {
      {"＋", "Adicionar camada do símbolo", "estAdd", false},
      {"－", "Remover", "estRem", false},
      {"⧉", "Duplicar", "estDup", false},
      {"▲", "Subir (desenha por cima)", "estUp", false},
      {"▼", "Descer", "estDn", false},
      {"🔒", "Travar a cor (a cor da biblioteca não muda essa camada)", "estLock", true},
      {"👁", "Mostrar/ocultar", "estVis", true},
  };
  for (const Def& d : defs) {
    auto* b = new QToolButton;
    b->setText(QString::fromUtf8(d.texto));
    b->setToolTip(QString::fromUtf8(d.dica));
    b->setObjectName(QLatin1String(d.nome));
    b->setCheckable(d.marcavel);
    b->setFixedSize(28, 26);
    ferramentas->addWidget(b);
  }
  ferramentas->addStretch();
  c.corpo->addLayout(ferramentas);
  auto* dica =
      new QLabel(QStringLiteral("A de cima é desenhada por cima. ＋ adiciona preenchimento, padrão "
                                "de linhas, padrão de símbolos "
                                "(árvore, brejo, pasto) ou contorno."));
  dica->setObjectName(QStringLiteral("ipDica"));
  dica->setWordWrap(true);
  c.corpo->addWidget(dica);
  // Works only after the tool row has been added to the card's layout, because that is what makes
  // the buttons children of the card.
  travarBotao = c.quadro->findChild<QToolButton*>(QStringLiteral("estLock"));
  verBotao = c.quadro->findChild<QToolButton*>(QStringLiteral("estVis"));
  return c.quadro;
}

// Creates one row for each property a layer can have, whatever its type. mostrarLinhas later hides
// those that do not apply. Filling the boxes triggers nothing, since their signals are connected
// afterwards.
QWidget* EstiloCamadaDialog::montarCartaoPropriedades() {
  Cartao c = criarCartao(3, QStringLiteral("Propriedades"));
  tituloPropriedades = c.titulo;
  grade = new QGridLayout;
  grade->setHorizontalSpacing(10);
  grade->setVerticalSpacing(7);
  grade->setColumnStretch(1, 1);
  c.corpo->addLayout(grade);

  tipoCombo = new QComboBox;
  tipoCombo->setObjectName(QStringLiteral("estTipo"));
  // The entries follow the numeric order of the enum, so the box index is cast straight to the
  // type and back. The same holds for the line and mark boxes below, and a new enum value needs
  // its loop limit raised.
  for (int i = 0; i <= 3; ++i) tipoCombo->addItem(nomeTipo(Tipo(i)));
  corBotao = new QPushButton;
  corBotao->setObjectName(QStringLiteral("estCor"));
  corBotao->setFixedSize(70, 24);
  corTexto = new QLabel;
  corTexto->setTextFormat(Qt::PlainText);
  linhaCombo = new QComboBox;
  linhaCombo->setObjectName(QStringLiteral("estLinha"));
  for (int i = 0; i <= 13; ++i) linhaCombo->addItem(nomeLinha(Linha(i)));
  marcaCombo = new QComboBox;
  for (int i = 0; i <= 5; ++i) marcaCombo->addItem(nomeMarca(Marca(i)));
  espessuraSpin = spin("estEspessura", 0, 50, 2, QString());
  unidadeEspessura = unidades();
  anguloSpin = spin("estAngulo", -360, 360, 1, QStringLiteral(" °"));
  espacamentoSpin = spin("estEspacamento", 0.1, 1000, 2, QString());
  unidadeEspacamento = unidades();
  tamanhoSpin = spin("estTamanho", 0.2, 50, 1, QStringLiteral(" mm"));
  deslocamentoSpin = spin("estDeslocamento", -100, 100, 2, QStringLiteral(" mm"));
  tracoCombo = new QComboBox;
  // Here the order on screen differs from the stored number, so the number travels as item data.
  // The third entry, for instance, has index 2 but stands for 6.
  const std::pair<const char*, int> tracos[] = {
      {"Contínua", 1},   {"Tracejada", 2},   {"Tracejada espaçada", 6},
      {"Pontilhada", 3}, {"Traço-ponto", 4}, {"Traço-dois-pontos", 5}};
  for (const auto& t : tracos) tracoCombo->addItem(QString::fromUtf8(t.first), t.second);

  int linha = 0;
  auto fila = [&](const char* texto, const char* nome, std::initializer_list<QWidget*> ws) {
    auto* rotulo = new QLabel(QString::fromUtf8(texto));
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotulo->setObjectName(QLatin1String(nome));
    auto* caixa = new QWidget;
    // The label gets the plain name and the box beside it the same name plus W. mostrarLinhas
    // relies on this pair to hide a whole row.
    caixa->setObjectName(QLatin1String(nome) + QLatin1Char('W'));
    auto* l = new QHBoxLayout(caixa);
    l->setSpacing(6);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : ws) l->addWidget(w);
    l->addStretch();
    grade->addWidget(rotulo, linha, 0);
    grade->addWidget(caixa, linha, 1);
    ++linha;
  };
  fila("Tipo da camada do símbolo", "rTipo", {tipoCombo});
  fila("Cor", "rCor", {corBotao, corTexto});
  fila("Tipo de contorno", "rLinha", {linhaCombo});
  fila("Símbolo", "rMarca", {marcaCombo});
  fila("Espessura", "rEsp", {espessuraSpin, unidadeEspessura});
  fila("Ângulo", "rAng", {anguloSpin});
  fila("Espaçamento", "rEspac", {espacamentoSpin, unidadeEspacamento});
  fila("Tamanho do símbolo", "rTam", {tamanhoSpin});
  fila("Deslocamento", "rDesl", {deslocamentoSpin});
  fila("Estilo do traço", "rTraco", {tracoCombo});

  // This row is built by hand without row names, as it applies to every layer type and is not
  // among the rows that get hidden.
  auto* rotulo = new QLabel(QStringLiteral("Transparência"));
  rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* caixa = new QWidget;
  auto* l = new QHBoxLayout(caixa);
  l->setContentsMargins(0, 0, 0, 0);
  transparencia = new QSlider(Qt::Horizontal);
  transparencia->setObjectName(QStringLiteral("estTransparencia"));
  transparencia->setRange(0, 100);
  transparenciaTexto = new QLabel(QStringLiteral("0 %"));
  transparenciaTexto->setMinimumWidth(40);
  l->addWidget(transparencia, 1);
  l->addWidget(transparenciaTexto);
  grade->addWidget(rotulo, linha, 0);
  grade->addWidget(caixa, linha, 1);
  return c.quadro;
}

// Connects the widgets of cards 1 to 3. It is meant to run once, after the cards are in the
// dialog, because a second call would make each action happen twice.
void EstiloCamadaDialog::conectarEditor() {
  connect(lista, &QListWidget::currentRowChanged, this, [this](int linha) {
    // A row of -1 means the list has no current item, for example after being cleared.
    if (carregando || linha < 0) return;
    // The fields still show the previous layer, so they are stored before the index moves. The
    // other way round, the old values would overwrite the newly chosen layer.
    guardarPropriedades();
    // Turns the row into a layer index: with 3 layers, row 0 is layer 2, the one on top.
    camadaAtual = int(simbolo.camadas.size()) - 1 - linha;
    carregarPropriedades();
  });
  auto botao = [this](const char* nome) { return findChild<QToolButton*>(QLatin1String(nome)); };
  connect(botao("estAdd"), &QToolButton::clicked, this, [this] { menuAdicionar(); });
  connect(botao("estRem"), &QToolButton::clicked, this, [this] { removerCamada(); });
  connect(botao("estDup"), &QToolButton::clicked, this, [this] { duplicarCamada(); });
  connect(botao("estUp"), &QToolButton::clicked, this, [this] {
    guardarPropriedades();
    // Up means drawn later, that is, one index higher. The selection moves with the layer, so the
    // fields already show the right values and need no reload.
    if (camadaAtual >= 0 && camadaAtual + 1 < simbolo.camadas.size()) {
      simbolo.camadas.swapItemsAt(camadaAtual, camadaAtual + 1);
      ++camadaAtual;
      marcarEditado();
      montarArvore();
      atualizarPrevia();
    }
  });
  connect(botao("estDn"), &QToolButton::clicked, this, [this] {
    guardarPropriedades();
    if (camadaAtual > 0 && camadaAtual < simbolo.camadas.size()) {
      simbolo.camadas.swapItemsAt(camadaAtual, camadaAtual - 1);
      --camadaAtual;
      marcarEditado();
      montarArvore();
      atualizarPrevia();
    }
  });
  connect(travarBotao, &QToolButton::toggled, this, [this](bool v) {
    // toggled also fires when carregarPropriedades sets the button for another layer, and that
    // must not be taken for a user's choice.
    if (carregando || !selecaoValida()) return;
    simbolo.camadas[camadaAtual].travada = v;
    montarArvore();
  });
  connect(verBotao, &QToolButton::toggled, this, [this](bool v) {
    if (carregando || !selecaoValida()) return;
    simbolo.camadas[camadaAtual].visivel = v;
    montarArvore();
    atualizarPrevia();
  });
  connect(corBotao, &QPushButton::clicked, this, [this] { escolherCor(); });
  // A choice in a box can change which rows apply and what the list says about the layer. So the
  // fields are stored, then loaded again to update the rows and the preview, and the list is
  // rebuilt.
  auto recarregar = [this] {
    if (carregando) return;
    guardarPropriedades();
    carregarPropriedades();
    montarArvore();
  };
  for (QComboBox* c :
       {tipoCombo, unidadeEspessura, unidadeEspacamento, marcaCombo, linhaCombo, tracoCombo})
    connect(c, &QComboBox::currentIndexChanged, this, recarregar);
  for (QDoubleSpinBox* s :
       {espessuraSpin, anguloSpin, espacamentoSpin, tamanhoSpin, deslocamentoSpin})
    connect(s, &QDoubleSpinBox::valueChanged, this, [this] {
      if (carregando) return;
      // Numbers do not change which rows are shown, so storing and redrawing is enough.
      guardarPropriedades();
      atualizarPrevia();
    });
  connect(transparencia, &QSlider::valueChanged, this, [this](int v) {
    // Done before the check of the flag, so the percentage follows the slider while a layer is
    // being loaded too.
    transparenciaTexto->setText(QStringLiteral("%1 %").arg(v));
    if (carregando) return;
    guardarPropriedades();
    atualizarPrevia();
  });
}

bool EstiloCamadaDialog::selecaoValida() const {
  return camadaAtual >= 0 && camadaAtual < simbolo.camadas.size();
}

// Rebuilds the list from the symbol, top layer first, and selects the current one again. It clears
// the loading flag at its end, so calling it in the middle of another loading step would let that
// step's remaining signals through.
void EstiloCamadaDialog::montarArvore() {
  // Clearing the list and setting the row both emit currentRowChanged. Unblocked, its handler
  // would store the fields and move the selection while the list is half built.
  carregando = true;
  lista->clear();
  for (int i = int(simbolo.camadas.size()) - 1; i >= 0; --i) {
    const Camada& c = simbolo.camadas.at(i);
    Simbolo so;
    so.poligono = simbolo.poligono;
    so.camadas = {c};
    // Each icon is drawn from a symbol with just that layer, made visible in the copy so that a
    // hidden layer still has a picture in the list.
    so.camadas[0].visivel = true;
    QString texto = textoTipo(c);
    if (!c.visivel) texto += QStringLiteral("  (oculta)");
    if (c.travada) texto += QStringLiteral("  🔒");
    lista->addItem(new QListWidgetItem(
        QIcon(QPixmap::fromImage(previa(so, QSize(34, 22), simbolo.poligono, Qt::white))), texto));
  }
  if (camadaAtual >= 0) lista->setCurrentRow(int(simbolo.camadas.size()) - 1 - camadaAtual);
  carregando = false;
}

// Shows only the rows that mean something for the selected layer and needs a valid selection. A
// double outline, for instance, shows outline type, thickness, spacing and dash style, but not
// symbol size, angle or offset. A fill hides every row in the table and keeps type, colour and
// transparency. Hidden fields keep their values, which are still stored with the layer.
void EstiloCamadaDialog::mostrarLinhas() {
  const Camada& c = simbolo.camadas.at(camadaAtual);
  const bool contorno = c.tipo == Contorno;
  const bool simples = contorno && c.linha == Simples;
  const bool linhas = c.tipo == PadraoLinhas, simbolos = c.tipo == PadraoSimbolos;
  const std::pair<const char*, bool> filas[] = {
      {"rLinha", contorno},
      {"rMarca", simbolos},
      {"rEsp", linhas || contorno},
      {"rAng", linhas},
      {"rEspac", linhas || simbolos || (contorno && !simples)},
      {"rTam", simbolos || (contorno && !simples && c.linha != Dupla)},
      {"rDesl", linhas || simbolos},
      {"rTraco",
       linhas || (contorno && (c.linha == Simples || c.linha == Dupla || c.linha == ZigueZague))},
  };
  for (const auto& f : filas) {
    if (QWidget* r = findChild<QWidget*>(QLatin1String(f.first))) r->setVisible(f.second);
    if (QWidget* w = findChild<QWidget*>(QLatin1String(f.first) + QLatin1Char('W')))
      w->setVisible(f.second);
  }
}

// Copies the selected layer into the fields and redraws the preview. Without a valid selection it
// only disables the rows and resets the title.
void EstiloCamadaDialog::carregarPropriedades() {
  const bool valida = selecaoValida();
  for (int i = 0; i < grade->count(); ++i)
    if (QWidget* w = grade->itemAt(i)->widget()) w->setEnabled(valida);
  if (!valida) {
    tituloPropriedades->setText(QStringLiteral("<b>Propriedades</b>"));
    return;
  }
  // Each setter below can emit a change signal. Without the flag, the first one would write all
  // the fields back into the layer while most of them still hold the previous layer's values.
  carregando = true;
  const Camada& c = simbolo.camadas.at(camadaAtual);
  tituloPropriedades->setText(
      QStringLiteral("<b>Propriedades — %1</b>").arg(textoTipo(c).toHtmlEscaped()));
  tipoCombo->setCurrentIndex(int(c.tipo));
  // The button shows the colour only through its style sheet, so the actual value is kept here for
  // storing and for the colour dialog.
  corEscolhida = c.cor;
  const QString rgb = c.cor.name(QColor::HexRgb);
  corBotao->setStyleSheet(
      QStringLiteral("QPushButton{background:%1;border:1px solid #888;border-radius:3px;}")
          .arg(rgb));
  QString texto = rgb.toUpper();
  if (c.cor.alpha() < 255)
    texto += QStringLiteral(" · %1% opaca").arg(std::lround(c.cor.alpha() * 100.0 / 255.0));
  corTexto->setText(texto);
  espessuraSpin->setValue(c.espessura);
  anguloSpin->setValue(c.angulo);
  espacamentoSpin->setValue(c.espacamento);
  tamanhoSpin->setValue(c.tamanho);
  deslocamentoSpin->setValue(c.deslocamento);
  unidadeEspessura->setCurrentIndex(c.espessuraMetros ? 1 : 0);
  unidadeEspacamento->setCurrentIndex(c.espacamentoMetros ? 1 : 0);
  marcaCombo->setCurrentIndex(int(c.marca));
  linhaCombo->setCurrentIndex(int(c.linha));
  const int t = tracoCombo->findData(c.traco);
  // A stored dash number that is not in the box shows as the first entry.
  tracoCombo->setCurrentIndex(t >= 0 ? t : 0);
  // The slider holds transparency, the layer opacity. Rounding is needed because 1 - 0.9 comes out
  // just under 0.1, and plain truncation would show 9 instead of 10.
  transparencia->setValue(int(std::lround((1 - c.opacidade) * 100)));
  transparenciaTexto->setText(QStringLiteral("%1 %").arg(transparencia->value()));
  travarBotao->setChecked(c.travada);
  verBotao->setChecked(c.visivel);
  mostrarLinhas();
  // The flag drops only after the rows are updated. The preview that follows reads the symbol and
  // not the fields.
  carregando = false;
  atualizarPrevia();
}

// Writes all the fields into the selected layer, including those in hidden rows, and leaves the
// style's name alone. Lock and visibility are not written here, as their buttons change the layer
// directly.
void EstiloCamadaDialog::guardarPropriedadesSemMarcar() {
  if (!selecaoValida()) return;
  Camada& c = simbolo.camadas[camadaAtual];
  c.tipo = Tipo(tipoCombo->currentIndex());
  if (corEscolhida.isValid()) c.cor = corEscolhida;
  c.espessura = espessuraSpin->value();
  c.espessuraMetros = unidadeEspessura->currentIndex() == 1;
  c.angulo = anguloSpin->value();
  c.espacamento = espacamentoSpin->value();
  c.espacamentoMetros = unidadeEspacamento->currentIndex() == 1;
  c.tamanho = tamanhoSpin->value();
  c.deslocamento = deslocamentoSpin->value();
  c.marca = Marca(marcaCombo->currentIndex());
  c.linha = Linha(linhaCombo->currentIndex());
  c.traco = tracoCombo->currentData().toInt();
  // Dividing by 100.0 keeps the fraction: 30 % transparency is stored as an opacity of 0.7.
  c.opacidade = 1 - transparencia->value() / 100.0;
}

// Stores the fields and marks the style as edited only if something changed, judged by comparing
// its JSON before and after. Merely selecting another layer therefore keeps the style's name.
// During loading it does nothing, as the fields are then incomplete.
void EstiloCamadaDialog::guardarPropriedades() {
  if (carregando || !selecaoValida()) return;
  const QJsonObject antes = toJson(simbolo);
  guardarPropriedadesSemMarcar();
  if (toJson(simbolo) != antes) marcarEditado();
}

// Renames an edited style so that it no longer passes for the library's: "Mata" becomes
// "Personalizado (a partir de Mata)". A name that already starts that way is kept, which stops the
// text from nesting at each edit. A symbol without a name stays without one.
void EstiloCamadaDialog::marcarEditado() {
  if (simbolo.nome.isEmpty() || simbolo.nome.startsWith(QLatin1String("Personalizado"))) return;
  simbolo.nome = QStringLiteral("Personalizado (a partir de %1)").arg(simbolo.nome);
  if (gradeEstilos)
    for (QToolButton* b : gradeEstilos->findChildren<QToolButton*>(QStringLiteral("estItem")))
      b->setChecked(false);
}

// Draws the whole symbol and writes the summary in the footer, so both labels must exist before
// the first call. It reads only the symbol, and field changes have to be stored beforehand to show
// up.
void EstiloCamadaDialog::atualizarPrevia() {
  // Leaves 2 px on each side for the label's border, so the picture is 230 x 126.
  const QSize tam = previaLabel->size() - QSize(4, 4);
  previaLabel->setPixmap(QPixmap::fromImage(previa(simbolo, tam, simbolo.poligono, Qt::white)));
  resumoLabel->setText(
      QStringLiteral("Estilo <b>%1</b> · %2 camada(s) do símbolo · %3")
          .arg(simbolo.nome.isEmpty() ? QStringLiteral("(sem nome)") : simbolo.nome.toHtmlEscaped())
          .arg(simbolo.camadas.size())
          .arg(simbolo.poligono ? QStringLiteral("polígono") : QStringLiteral("linha")));
}

// Inserts a new layer with starting values for its type just above the selected one and selects
// it. With layer 0 selected, the new one gets index 1. In a symbol without layers it goes to index
// 0.
void EstiloCamadaDialog::adicionarCamada(Tipo tipo) {
  guardarPropriedades();
  Camada c;
  c.tipo = tipo;
  switch (tipo) {
    case Preenchimento:
      // About 45 % opaque, so the layers below a new fill still show through.
      c.cor.setAlpha(115);
      break;
    case PadraoLinhas:
      c.cor = QColor(0x2e, 0x7d, 0x32);
      c.espessura = 0.25;
      break;
    case PadraoSimbolos:
      c.cor = QColor(0x2e, 0x7d, 0x32);
      c.marca = Arvore;
      c.espacamento = 4.5;
      c.tamanho = 2.6;
      break;
    case Contorno:
      c.cor = QColor(0x2e, 0x7d, 0x32);
      c.espessura = 0.5;
      break;
  }
  const int onde = selecaoValida() ? camadaAtual + 1 : 0;
  simbolo.camadas.insert(onde, c);
  camadaAtual = onde;
  // Needed on its own, because guardarPropriedades only notices changed fields and ran before the
  // layer was added.
  marcarEditado();
  montarArvore();
  carregarPropriedades();
}

// The last remaining layer cannot be removed, so the symbol keeps something to draw. The fields
// are not stored first, since their layer is going away.
void EstiloCamadaDialog::removerCamada() {
  if (!selecaoValida() || simbolo.camadas.size() <= 1) return;
  simbolo.camadas.removeAt(camadaAtual);
  // The index stays and now points to the layer that was above. If the top one was removed it
  // steps down: removing layer 2 of 3 selects layer 1.
  camadaAtual = std::min(camadaAtual, int(simbolo.camadas.size()) - 1);
  marcarEditado();
  montarArvore();
  carregarPropriedades();
}

// The fields are stored first so the copy has the latest values. The copy goes right above the
// original and is selected, and as both are equal the fields need no reload.
void EstiloCamadaDialog::duplicarCamada() {
  guardarPropriedades();
  if (!selecaoValida()) return;
  simbolo.camadas.insert(camadaAtual + 1, simbolo.camadas.at(camadaAtual));
  ++camadaAtual;
  montarArvore();
  atualizarPrevia();
}

// Swaps the selected layer with the one n places above it, or below for a negative n. With n = 2
// the two layers trade places and the one between them stays. A target outside the list moves
// nothing, though the fields have been stored by then.
void EstiloCamadaDialog::moverCamada(int n) {
  guardarPropriedades();
  const int alvo = camadaAtual + n;
  if (camadaAtual < 0 || camadaAtual >= simbolo.camadas.size() || alvo < 0 ||
      alvo >= simbolo.camadas.size())
    return;
  simbolo.camadas.swapItemsAt(camadaAtual, alvo);
  camadaAtual = alvo;
  marcarEditado();
  montarArvore();
  atualizarPrevia();
}

// Takes a layer index, with 0 at the bottom, and not a list row. The selection is moved by hand
// because the list ignores its own signal while it is rebuilt.
void EstiloCamadaDialog::selecionarCamadaDoSimbolo(int i) {
  if (i < 0 || i >= simbolo.camadas.size()) return;
  guardarPropriedades();
  camadaAtual = i;
  montarArvore();
  carregarPropriedades();
}

// Setting the box does the rest: its change signal stores the value in the layer and redraws the
// preview. The box limits apply, so 400 becomes 360. The next two setters work the same way.
void EstiloCamadaDialog::definirAngulo(double v) {
  anguloSpin->setValue(v);
}
void EstiloCamadaDialog::definirEspacamento(double v) {
  espacamentoSpin->setValue(v);
}
void EstiloCamadaDialog::definirTransparencia(int pct) {
  transparencia->setValue(pct);
}

void EstiloCamadaDialog::menuAdicionar() {
  auto* menu = new QMenu(this);
  // popup returns at once, so the menu has to outlive this function and delete itself when it
  // closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (int i = 0; i <= 3; ++i) {
    const Tipo t = Tipo(i);
    menu->addAction(nomeTipo(t), this, [this, t] { adicionarCamada(t); });
  }
  menu->popup(QCursor::pos());
}

void EstiloCamadaDialog::escolherCor() {
  const QColor c = QColorDialog::getColor(corEscolhida, this, QStringLiteral("Cor"),
                                          QColorDialog::ShowAlphaChannel);
  // An invalid colour means the dialog was cancelled, and the old one stays.
  if (!c.isValid()) return;
  corEscolhida = c;
  // Storing reads corEscolhida, so it must already hold the new colour. The reload then repaints
  // the button, its text and the preview.
  guardarPropriedades();
  carregarPropriedades();
}
