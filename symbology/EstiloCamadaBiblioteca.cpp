// The library card of the layer style dialog: style tiles, filters and search, and the
// user's own styles (saved in the settings, exported to and imported from files).
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/AtomicFile.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/SettingsFile.h"
#include "symbology/EstiloCamadaDialog.h"

using namespace Simbologia;

namespace {

// Fills the library card with style tiles and moves styles between the settings, files and the
// dialog's open symbol. The filter buttons and the search box both end in a full rebuild of the
// tile grid, which reads the filter, the search text and the saved styles afresh. A tile click
// replaces the open symbol, then refreshes the layer list, the property fields and the tiles, in
// that order. The user's styles are kept as one JSON array under a single settings key, so saving,
// deleting and importing each read the whole list, change it and write it back.
const QString kChaveMeus = QStringLiteral("Estilos/meus");

// The settings file shared by both programs, opened once for the rest of the process.
Q_GLOBAL_STATIC(SettingsFile::Settings, g_ajustes)

QSettings& ajustes() {
  return *g_ajustes;
}

// Keeps the array's order and length: an entry that is not an object goes to fromJson as an empty
// object instead of being skipped.
QList<Simbolo> lerLista(const QJsonArray& a) {
  QList<Simbolo> r;
  r.reserve(a.size());
  for (const QJsonValue& v : a) r.append(fromJson(v.toObject()));
  return r;
}

// Every entry of the same name takes the style; without one it goes to the end.
void substituirOuAcrescentar(QList<Simbolo>& lista, const Simbolo& s) {
  // The search does not stop at the first match, so duplicates of a name already in the list all
  // end up with the same content. The entry keeps its place in the list, and only a new name makes
  // the list longer.
  bool achou = false;
  for (Simbolo& e : lista)
    if (e.nome == s.nome) {
      e.poligono = s.poligono;
      e.camadas = s.camadas;
      achou = true;
    }
  if (!achou) lista.append(s);
}

// Tool tips render markup; names read from files are shown literally.
QString dicaLiteral(const QString& texto) {
  // Escaping turns a name such as "a<b" into plain characters, and the pre style keeps its runs of
  // spaces. The enclosing paragraph makes the tool tip rich text, so the escaped characters show
  // as typed.
  return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(texto.toHtmlEscaped());
}

}  // namespace

// Builds card 4 and wires it up, but draws no tiles. The constructor calls montarBiblioteca once
// the other cards and the footer exist, because applying a style touches widgets of those too.
QWidget* EstiloCamadaDialog::montarCartaoBiblioteca() {
  Cartao c = criarCartao(4, QStringLiteral("Biblioteca de estilos"));
  auto* filtros = new QHBoxLayout;
  filtros->setSpacing(0);
  auto* dica = new QLabel(QStringLiteral("clique para aplicar  "));
  dica->setObjectName(QStringLiteral("ipDica"));
  filtros->addWidget(dica);
  auto* grupo = new QButtonGroup(this);
  grupo->setExclusive(true);
  const char* const nomes[] = {"Todos", "Polígonos", "Linhas", "Meus estilos", "NBR 15777"};
  for (int i = 0; i < 5; ++i) {
    auto* b = new QToolButton;
    b->setText(QString::fromUtf8(nomes[i]));
    b->setCheckable(true);
    b->setProperty("estFiltro", true);
    b->setObjectName(QStringLiteral("estFiltro%1").arg(i));
    // Matches the initial value of filtro, so the first rebuild shows what the checked button
    // says.
    if (i == 0) b->setChecked(true);
    if (i == 4)
      b->setToolTip(QStringLiteral(
          "Convenções topográficas da ABNT NBR 15777 (Figura 1, escala 1:10 000) — linhas e "
          "áreas, em preto como na norma.\nMexeu na cor, espessura ou traço: o estilo vira "
          "\"Personalizado\" e deixa de ser o da norma."));
    // The id is the value stored in filtro, so the order of the names above must agree with the
    // cases in montarBiblioteca.
    grupo->addButton(b, i);
    filtros->addWidget(b);
  }
  filtros->addStretch();
  c.corpo->addLayout(filtros);

  rolagemBiblioteca = new QScrollArea;
  rolagemBiblioteca->setWidgetResizable(true);
  rolagemBiblioteca->setFrameShape(QFrame::NoFrame);
  rolagemBiblioteca->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rolagemBiblioteca->setMinimumHeight(160);
  gradeEstilos = new QWidget;
  gradeEstilosLayout = new QGridLayout(gradeEstilos);
  gradeEstilosLayout->setSpacing(8);
  gradeEstilosLayout->setContentsMargins(0, 0, 0, 0);
  rolagemBiblioteca->setWidget(gradeEstilos);
  c.corpo->addWidget(rolagemBiblioteca, 1);

  auto* acoes = new QHBoxLayout;
  busca = new QLineEdit;
  busca->setPlaceholderText(QStringLiteral("Procurar estilo…"));
  busca->setClearButtonEnabled(true);
  busca->setMaximumWidth(240);
  busca->setMinimumWidth(110);
  acoes->addWidget(busca);
  acoes->addStretch();
  auto* apagar = new QPushButton(QStringLiteral("Apagar…"));
  apagar->setToolTip(QStringLiteral("Apagar um dos meus estilos"));
  auto* salvar = new QPushButton(QStringLiteral("Salvar estilo…"));
  salvar->setObjectName(QStringLiteral("estSalvarNovo"));
  salvar->setToolTip(QStringLiteral("Salvar como novo estilo (Meus estilos)"));
  auto* exportar = new QPushButton(QStringLiteral("Exportar…"));
  exportar->setToolTip(QStringLiteral("Exportar estilos (.json)"));
  acoes->addWidget(apagar);
  acoes->addWidget(salvar);
  acoes->addWidget(exportar);
  c.corpo->addLayout(acoes);

  // idClicked comes from a click, including one made by click() in mostrarAba, and not from
  // setChecked. The filter has to be stored before the rebuild that reads it.
  connect(grupo, &QButtonGroup::idClicked, this, [this](int id) {
    filtro = id;
    montarBiblioteca();
  });
  connect(busca, &QLineEdit::textChanged, this, [this] { montarBiblioteca(); });
  connect(salvar, &QPushButton::clicked, this, [this] { salvarEstilo(); });
  connect(apagar, &QPushButton::clicked, this, [this] { apagarEstilo(); });
  connect(exportar, &QPushButton::clicked, this, [this] { exportarEstilos(); });
  return c.quadro;
}

// How many tile columns fit the visible width. A tile is 126 px wide with 8 px between tiles, so n
// tiles need 134n - 8 px and n = (w + 8) / 134. A width of 800 gives 808 / 134 = 6 columns. The
// result stays between 2 and 12, and is 5 before the scroll area exists.
int EstiloCamadaDialog::colunasBiblioteca() const {
  if (!rolagemBiblioteca) return 5;
  const int w = rolagemBiblioteca->viewport()->width();
  if (w < 260) return 2;
  return std::min((w + 8) / 134, 12);
}

// Empties the grid and fills it again from the current filter and search text. It runs after every
// change that can alter the tiles or which of them is checked.
void EstiloCamadaDialog::montarBiblioteca() {
  if (!gradeEstilosLayout) return;
  // The clicked tile may be among these: it leaves the tree now and is deleted later,
  // once its click has been delivered.
  while (QLayoutItem* item = gradeEstilosLayout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
  // A grid layout keeps its row and column counts after its items are taken out. Without this
  // reset, the stretch given to the spare column and row last time would widen a real column or
  // row now.
  for (int i = 0; i < gradeEstilosLayout->columnCount(); ++i)
    gradeEstilosLayout->setColumnStretch(i, 0);
  for (int i = 0; i < gradeEstilosLayout->rowCount(); ++i) gradeEstilosLayout->setRowStretch(i, 0);

  QList<Simbolo> candidatos;
  // The ready-made list is only built for the three filters that use it.
  const QList<Simbolo> geral = (filtro >= 0 && filtro <= 2) ? biblioteca() : QList<Simbolo>();
  switch (filtro) {
    case 0:
      candidatos = geral + meusEstilos();
      break;
    case 1:
      for (const Simbolo& s : geral)
        if (s.poligono) candidatos.append(s);
      break;
    case 2:
      for (const Simbolo& s : geral)
        if (!s.poligono) candidatos.append(s);
      break;
    case 3:
      candidatos = meusEstilos();
      break;
    case 4:
      candidatos = bibliotecaNbr15777();
      break;
    default:
      break;
  }
  const QString procura = busca->text().trimmed();
  const int c = colunasBiblioteca();
  // Remembered so that resizeEvent and showEvent can tell whether the new width calls for a
  // different number of columns.
  colunas = c;
  int n = 0;
  for (const Simbolo& s : candidatos) {
    if (!procura.isEmpty() && !s.nome.contains(procura, Qt::CaseInsensitive)) continue;
    auto* b = new QToolButton(gradeEstilos);
    b->setObjectName(QStringLiteral("estItem"));
    // The full name goes into a property because the text on the tile may be shortened.
    // usarDaBiblioteca finds the tile by this property.
    b->setProperty("estiloNome", s.nome);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(QIcon(QPixmap::fromImage(previa(s, QSize(84, 44), s.poligono, Qt::white))));
    b->setIconSize(QSize(84, 44));
    b->setFixedWidth(126);
    b->setToolTip(dicaLiteral(s.nome));
    // The standard's prefix is cut from the label only, leaving room for the part that tells the
    // tiles apart. The tool tip and the property keep the full name.
    const QString rotulo = s.nome.startsWith(kPrefixoNbr) ? s.nome.mid(kPrefixoNbr.size()) : s.nome;
    b->setText(b->fontMetrics().elidedText(rotulo, Qt::ElideRight, 116));
    b->setChecked(s.nome == simbolo.nome);
    // The style is captured by value, since the list it comes from is gone by the time the tile is
    // clicked.
    connect(b, &QToolButton::clicked, this, [this, s] { aplicarEstilo(s); });
    // Fills row by row: with 6 columns, tile number 7 (counting from 0) lands in row 1, column 1.
    gradeEstilosLayout->addWidget(b, n / c, n % c);
    ++n;
  }
  if (n == 0) {
    auto* vazio = new QLabel(
        filtro == 3 ? QStringLiteral("Nenhum estilo salvo ainda — monte o seu e use \"Salvar como "
                                     "novo estilo…\".")
                    : QStringLiteral("Nada encontrado."),
        gradeEstilos);
    vazio->setObjectName(QStringLiteral("ipDica"));
    gradeEstilosLayout->addWidget(vazio, 0, 0, 1, c);
  }
  for (int i = 0; i < c; ++i) gradeEstilosLayout->setColumnStretch(i, 0);
  // The first unused column and a row below the last tile take the spare space, so the tiles stay
  // packed at the top left. With 7 tiles in 6 columns the last one is in row 1 and row 2
  // stretches.
  gradeEstilosLayout->setColumnStretch(c, 1);
  gradeEstilosLayout->setRowStretch(n / c + 1, 1);
}

// Replaces the open symbol with the given style but carries over the current locked layers, placed
// above the style's own in their old order. A style of two layers applied over a symbol with one
// locked layer gives three, and the locked one, now on top, becomes the selected layer.
void EstiloCamadaDialog::aplicarEstilo(const Simbolo& estilo) {
  Simbolo novo = estilo;
  for (const Camada& c : simbolo.camadas)
    if (c.travada) novo.camadas.append(c);
  simbolo = novo;
  camadaAtual = int(simbolo.camadas.size()) - 1;
  // The list is rebuilt first, with its signals ignored, and the fields are then loaded from the
  // new layer. Storing the fields at this point would write the old layer's values into the new
  // style.
  montarArvore();
  carregarPropriedades();
  montarBiblioteca();
}

void EstiloCamadaDialog::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Rebuilds only when the number of columns changes, not at each pixel of a resize. The null
  // check covers an event that arrives before the card is built.
  if (gradeEstilosLayout && colunasBiblioteca() != colunas) montarBiblioteca();
}

void EstiloCamadaDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Before the dialog is shown its layouts may not have their final width, so the column count is
  // checked again here.
  if (gradeEstilosLayout && colunasBiblioteca() != colunas) montarBiblioteca();
}

// Goes through a real click, so the checked button, filtro and the tiles change together. A number
// with no button does nothing.
void EstiloCamadaDialog::mostrarAba(int i) {
  if (auto* b = findChild<QToolButton*>(QStringLiteral("estFiltro%1").arg(i))) b->click();
}

// Reads the settings on each call and keeps no copy. A missing key or text that is not a JSON
// array gives an empty list.
QList<Simbolo> EstiloCamadaDialog::meusEstilos() const {
  const QByteArray texto = ajustes().value(kChaveMeus).toByteArray();
  const QJsonDocument d = QJsonDocument::fromJson(texto);
  return d.isArray() ? lerLista(d.array()) : QList<Simbolo>();
}

// Replaces the whole stored list, so callers pass the complete set and not only the changed style.
// It can be const because it writes to the shared settings and not to the dialog.
bool EstiloCamadaDialog::salvarMeusEstilos(const QList<Simbolo>& estilos, QString* motivo) const {
  QJsonArray a;
  for (const Simbolo& s : estilos) a.append(toJson(s));
  ajustes().setValue(kChaveMeus, QJsonDocument(a).toJson(QJsonDocument::Compact));
  return SettingsFile::save(ajustes(), motivo);
}

// Ready-made names come first, then the user's own. The standard's styles have their own list in
// nomesNbr15777.
QStringList EstiloCamadaDialog::nomesBiblioteca() const {
  QStringList r;
  for (const Simbolo& s : biblioteca()) r << s.nome;
  for (const Simbolo& s : meusEstilos()) r << s.nome;
  return r;
}

QStringList EstiloCamadaDialog::nomesNbr15777() const {
  QStringList r;
  for (const Simbolo& s : bibliotecaNbr15777()) r << s.nome;
  return r;
}

// Applies a style by name by clicking its tile. It tries the tiles on show, then switches once to
// the filter that should hold the name: 4 for the standard's prefix, 0 for the rest. The search
// text still narrows both attempts, and a name not found leaves the symbol as it is.
void EstiloCamadaDialog::usarDaBiblioteca(const QString& nome) {
  auto clicar = [this, &nome] {
    for (int i = 0; i < gradeEstilosLayout->count(); ++i) {
      auto* b = qobject_cast<QToolButton*>(gradeEstilosLayout->itemAt(i)->widget());
      if (b && b->objectName() == QLatin1String("estItem") &&
          b->property("estiloNome").toString() == nome) {
        // The click rebuilds the grid being walked here, so the loop has to end at once.
        b->click();
        return true;
      }
    }
    return false;
  };
  if (clicar()) return;
  const int alvo = nome.startsWith(kPrefixoNbr) ? 4 : 0;
  if (filtro == alvo) return;
  mostrarAba(alvo);
  clicar();
}

// Stores a copy of the open symbol under the typed name. A name already among the user's styles is
// overwritten without a question, and a blank one counts as cancelled.
void EstiloCamadaDialog::salvarEstilo() {
  bool ok = false;
  const QString nome =
      QInputDialog::getText(this, QStringLiteral("Salvar estilo"),
                            QStringLiteral("Nome do estilo:"), QLineEdit::Normal, simbolo.nome, &ok)
          .trimmed();
  if (!ok || nome.isEmpty()) return;
  QList<Simbolo> meus = meusEstilos();
  Simbolo copia = simbolo;
  copia.nome = nome;
  substituirOuAcrescentar(meus, copia);
  QString motivo;
  if (!salvarMeusEstilos(meus, &motivo))
    MrvdMsg::warning(this, QStringLiteral("Salvar estilo"),
                     SettingsFile::failureText(ajustes().fileName(), motivo));
  // The open symbol takes the saved name before the rebuild, which checks the tile by comparing
  // names. The summary line in the footer shows the name too, hence the preview update.
  simbolo.nome = nome;
  montarBiblioteca();
  atualizarPrevia();
}

void EstiloCamadaDialog::apagarEstilo() {
  QList<Simbolo> meus = meusEstilos();
  if (meus.isEmpty()) {
    MrvdMsg::information(this, windowTitle(),
                         QStringLiteral("Você ainda não salvou nenhum estilo."));
    return;
  }
  QStringList nomes;
  for (const Simbolo& s : meus) nomes << s.nome;
  bool ok = false;
  const QString escolha = QInputDialog::getItem(this, QStringLiteral("Apagar estilo"),
                                                QStringLiteral("Estilo:"), nomes, 0, false, &ok);
  if (!ok) return;
  // Removes each entry with the chosen name. The symbol open in the dialog is left alone, even if
  // it came from that style.
  meus.erase(
      std::remove_if(meus.begin(), meus.end(), [&](const Simbolo& s) { return s.nome == escolha; }),
      meus.end());
  QString motivo;
  if (!salvarMeusEstilos(meus, &motivo))
    MrvdMsg::warning(this, QStringLiteral("Apagar estilo"),
                     SettingsFile::failureText(ajustes().fileName(), motivo));
  montarBiblioteca();
}

void EstiloCamadaDialog::exportarEstilos() {
  const QString caminho = MrvdFile::getSaveFileName(this, QStringLiteral("Exportar estilos"),
                                                    QStringLiteral("Estilos Marvendo.json"),
                                                    QStringLiteral("Estilos do Marvendo (*.json)"));
  if (caminho.isEmpty()) return;
  QJsonArray a;
  const QList<Simbolo> meus = meusEstilos();
  for (const Simbolo& s : meus) a.append(toJson(s));
  // With no saved styles the open symbol is exported instead, so the file holds at least one
  // style. importarQml refuses an empty array.
  if (meus.isEmpty()) a.append(toJson(simbolo));
  // Written whole or not at all; a file that cannot be written is reported.
  QSaveFile f(caminho);
  const QByteArray texto = QJsonDocument(a).toJson(QJsonDocument::Indented);
  if (!AtomicFile::open(f, QIODevice::WriteOnly) || !AtomicFile::write(f, texto) ||
      !AtomicFile::commit(f)) {
    MrvdMsg::warning(this, QStringLiteral("Exportar estilos"),
                     QStringLiteral("Não foi possível gravar o arquivo %1.\n%2")
                         .arg(QDir::toNativeSeparators(caminho), AtomicFile::errorText(f)));
  }
}

// A message can come with success too: it is then shown as information, and as a warning only when
// nothing was imported.
void EstiloCamadaDialog::importarEstilo() {
  const QString caminho =
      escolherArquivo
          ? escolherArquivo(this)
          : MrvdFile::getOpenFileName(
                this, QStringLiteral("Importar estilo"), QString(),
                QStringLiteral("Estilo de camada (*.qml *.xml);;Estilos do Marvendo (*.json)"));
  if (caminho.isEmpty()) return;
  QString msg;
  if (!importarQml(caminho, &msg))
    MrvdMsg::warning(this, QStringLiteral("Importar estilo"), msg);
  else if (!msg.isEmpty())
    MrvdMsg::information(this, QStringLiteral("Importar estilo"), msg);
}

// Loads a style file into the dialog. The extension decides the reader: .json in any letter case
// is a list of this program's styles, and anything else goes to deQml. False means the open symbol
// was not touched.
bool EstiloCamadaDialog::importarQml(const QString& caminho, QString* mensagem) {
  auto dizer = [&](const QString& t) {
    if (mensagem) *mensagem = t;
  };
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) {
    dizer(QStringLiteral("Não foi possível abrir o arquivo."));
    return false;
  }
  const QByteArray bytes = f.readAll();
  if (!caminho.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
    QString texto;
    Simbolo s = deQml(bytes, &texto);
    if (s.camadas.isEmpty()) {
      dizer(texto);
      return false;
    }
    const QString nome = s.nome.trimmed();
    // A blank name or "0" is replaced by the file name without its last extension, so
    // "mata.ciliar.qml" becomes "mata.ciliar".
    if (nome.isEmpty() || nome == QLatin1String("0"))
      s.nome = QFileInfo(caminho).completeBaseName();
    // The imported style only becomes the open symbol. It joins the user's styles when it is saved
    // from the dialog.
    simbolo.nome = s.nome;
    simbolo.poligono = s.poligono;
    simbolo.camadas = s.camadas;
    dizer(texto);
  } else {
    // Text that is not valid JSON, or whose top level is not an array, also comes out as an empty
    // array here and is refused.
    const QJsonArray a = QJsonDocument::fromJson(bytes).array();
    if (a.isEmpty()) {
      dizer(QStringLiteral("O arquivo não tem estilos do Marvendo."));
      return false;
    }
    const QList<Simbolo> lidos = lerLista(a);
    QList<Simbolo> meus = meusEstilos();
    // The styles in the file replace saved ones of the same name. If the file repeats a name, its
    // last entry wins.
    for (const Simbolo& s : lidos) substituirOuAcrescentar(meus, s);
    QString motivo;
    const bool gravados = salvarMeusEstilos(meus, &motivo);
    // The first style in the file opens in the editor even if the settings could not be written.
    // That case still returns true, with the cause in the message.
    simbolo = lidos.first();
    dizer(gravados ? QString()
                   : QStringLiteral("Os estilos foram lidos, mas não foram gravados.\n") +
                         SettingsFile::failureText(ajustes().fileName(), motivo));
  }
  camadaAtual = int(simbolo.camadas.size()) - 1;
  montarArvore();
  carregarPropriedades();
  montarBiblioteca();
  return true;
}
