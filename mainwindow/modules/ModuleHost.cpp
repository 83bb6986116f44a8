/*
 * Turns a module's calls into work on the main window, the program's boxes and file dialogs, and
 * the raster and UTM helpers. The loader hands the host to a module's `inicializar`, where the
 * module can add menus, bars, commands and callbacks; commands and callbacks land in lists held by
 * the window, icon painters in a table outside it. Code that runs later fetches the window again
 * through the guarded pointer instead of keeping a raw one. Answers go back as plain values, with
 * null, 0, false or an empty string when there is nothing to give.
 */
#include "mainwindow/modules/ModuleHost.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/modules/DesenhoHost.h"
#include "raster/Gdal.h"
#include "raster/RasterReader.h"

namespace {
// The loader compares modules with its own constant of the same name and value, so the two must be
// raised together. With 14, a module that reports 15 is turned away before `inicializar` is
// called.
constexpr int kHostApiVersion = 14;

QColor themedColor(const MainWindow* w) {
  return QColor((w && w->darkTheme) ? QStringLiteral("#aab3bc") : QStringLiteral("#454b52"));
}
}  // namespace

// The window is the QObject parent, so it deletes the host, and is also held guarded. The digest
// threads stay between 1 and 4: a machine with 16 cores gets 4.
ModuleHost::ModuleHost(MainWindow* window) : QObject(window), window_(window) {
  digests_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
}

// Defined here, where DesenhoHost is a complete type: the header only declares it, and
// `unique_ptr` cannot delete an incomplete type. Destroying the pool waits for digests still
// running.
ModuleHost::~ModuleHost() = default;

QThreadPool* ModuleHost::digestPool() {
  return &digests_;
}

MainWindow* ModuleHost::window() const {
  return window_.data();
}

// Gives null when both are missing, so the box functions test the window before they call it.
QWidget* ModuleHost::parentOr(QWidget* parent) const {
  return parent ? parent : static_cast<QWidget*>(window_.data());
}

int ModuleHost::apiVersion() const {
  return kHostApiVersion;
}

QMainWindow* ModuleHost::mainWindow() {
  return window_.data();
}

QMenu* ModuleHost::addModuleMenu(const QString& titulo) {
  MainWindow* w = window_.data();
  if (!w) return nullptr;
  QMenuBar* bar = w->menuBar();
  QAction* suporte = nullptr;
  for (QAction* a : bar->actions()) {
    // The ampersand marks the keyboard mnemonic and is removed before comparing, so "&Suporte"
    // matches too. Module menus go in before this one; without it they go at the end of the bar.
    if (a->menu() && QString(a->text()).remove(QLatin1Char('&')) == QLatin1String("Suporte")) {
      suporte = a;
      break;
    }
  }
  auto* menu = new QMenu(titulo, bar);
  if (suporte)
    bar->insertMenu(suporte, menu);
  else
    bar->addMenu(menu);
  if (titulo == QLatin1String("Serelo")) {
    // After the module has filled its menu: the layer style entry and its typed command.
    QTimer::singleShot(0, menu, [this, menu] {
      MainWindow* mw = window_.data();
      if (!mw) return;
      menu->addSeparator();
      QAction* a = menu->addAction(QStringLiteral("Estilo de Camada..."));
      a->setObjectName(QStringLiteral("sereloEstiloCamada"));
      registerThemedAction(a, QStringLiteral("colorswatch"));
      a->setIconVisibleInMenu(true);
      a->setToolTip(QStringLiteral(
          "Hachuras e tipos de linha da camada: preenchimento, padrões de linhas e símbolos, "
          "contornos (cerca, talude, linha de transmissão) · ESTILO — ou clique com o direito "
          "na camada"));
      // The same lambda serves the menu entry and the typed command. The connection ends with the
      // window, but the stored command has no such tie, so the guard is tested inside the lambda.
      QPointer<MainWindow> guarded(mw);
      const auto open = [guarded] {
        if (guarded) guarded->abrirEstiloCamada(QString());
      };
      QObject::connect(a, &QAction::triggered, mw, open);
      registrarComando(
          {QStringLiteral("ESTILO"), QStringLiteral("ESTILOCAMADA"), QStringLiteral("SIMBOLOGIA")},
          QStringLiteral("Estilo de Camada"),
          QStringLiteral("Estilo da camada atual: pilha de preenchimento, padrão de "
                         "linhas, padrão de símbolos e contorno, com biblioteca "
                         "serelo (APP, Reserva Legal, Vegetação nativa...)."),
          open);
    });
  }
  return menu;
}

QToolBar* ModuleHost::addModuleToolBar(const QString& titulo, const QString& nomeDoObjeto) {
  MainWindow* w = window_.data();
  if (!w) return nullptr;
  auto* bar = new QToolBar(titulo, w);
  // Qt's `saveState` and `restoreState` recognise a bar by its object name, so a module must give
  // a unique name and keep it from one release to the next.
  bar->setObjectName(nomeDoObjeto);
  bar->setWindowTitle(titulo);
  bar->setMovable(true);
  bar->setFloatable(true);
  bar->setAllowedAreas(Qt::AllToolBarAreas);
  bar->setIconSize(QSize(24, 24));
  bar->setProperty("compactPalette", true);
  w->addToolBar(Qt::TopToolBarArea, bar);
  return bar;
}

void ModuleHost::registerThemedAction(QAction* acao, const QString& nomeDoIcone) {
  MainWindow* w = window_.data();
  if (!w || !acao) return;
  // The icon set below has only the colour of the theme in force now; the window keeps the action
  // and icon name as a pair.
  w->themedActions.append({acao, nomeDoIcone});
  acao->setIcon(icon(nomeDoIcone, themedColor(w)));
}

void ModuleHost::appendCommand(const QString& texto) {
  if (MainWindow* w = window_.data()) w->appendCommand(texto);
}

void ModuleHost::importGeoTiff() {
  if (MainWindow* w = window_.data()) w->importGeoTiff();
}

void ModuleHost::legacyNotice(const QString& title) {
  MainWindow* w = window_.data();
  if (!w) return;
  MrvdMsg::information(w, title,
                       title + QStringLiteral(" agora vem dentro do Marvendo SERELO novo.\n\n"
                                              "Instale a atualização do Marvendo SERELO e abra "
                                              "o programa de novo para usar esta ferramenta."));
  w->appendCommand(title +
                   QStringLiteral(": atualize o Marvendo SERELO para usar esta ferramenta."));
}

void ModuleHost::exportCarShapefile() {
  legacyNotice(QStringLiteral("Exportar SHP para o CAR"));
}

void ModuleHost::addOnlineLayer() {
  if (MainWindow* w = window_.data()) w->addOnlineLayer();
}

void ModuleHost::perimeterImage() {
  if (MainWindow* w = window_.data()) w->perimeterImage();
}

void ModuleHost::importShapefile() {
  if (MainWindow* w = window_.data()) w->importShapefile();
}

void ModuleHost::usageTable() {
  legacyNotice(QStringLiteral("Gerar Tabela"));
}

void ModuleHost::exportLandUse() {
  legacyNotice(QStringLiteral("Exportar Uso do Solo para SIG"));
}

void ModuleHost::insertRoad() {
  legacyNotice(QStringLiteral("Inserir Estrada"));
}

void ModuleHost::insertApp() {
  legacyNotice(QStringLiteral("Inserir APP"));
}

// Null without a window or a canvas. The same object is returned at every call and only its
// binding changes, so a pointer a module kept from before follows the latest binding. It belongs
// to the host and must not be deleted by the module.
MarvDesenho* ModuleHost::desenho() {
  MainWindow* w = window_.data();
  CadCanvas* c = w ? w->canvas() : nullptr;
  if (!c) return nullptr;
  if (!desenho_) desenho_ = std::make_unique<DesenhoHost>();
  desenho_->bind(w, c);
  return desenho_.get();
}

// Keeps its place in the virtual table. Modules are compiled apart and call by position, so
// removing or moving a slot would send their calls to the wrong function.
void ModuleHost::reservado1() {}

void ModuleHost::atualizarCamadas() {
  if (MainWindow* w = window_.data()) w->refreshLayers();
}

void ModuleHost::mostrarJanela(QDialog* janela) {
  if (window_ && janela) showOverCanvas(janela);
}

// With the last folder /home/u/mapas and the suggestion area.shp, the dialog starts at
// /home/u/mapas/area.shp; an absolute suggestion is used as it is. Cancelling returns an empty
// path and leaves the remembered folder alone. The opening dialog shares that folder.
QString ModuleHost::caminhoParaSalvar(QWidget* pai, const QString& titulo,
                                      const QString& nomeSugerido, const QString& filtro) {
  const QString folder = lastUsedFolder();
  const QString start = nomeSugerido.isEmpty() ? folder : QDir(folder).filePath(nomeSugerido);
  const QString path = MrvdFile::getSaveFileName(pai, titulo, start, filtro);
  if (!path.isEmpty()) setLastUsedFolder(QFileInfo(path).absolutePath());
  return path;
}

QString ModuleHost::caminhoParaAbrir(QWidget* pai, const QString& titulo, const QString& filtro) {
  const QString path = MrvdFile::getOpenFileName(pai, titulo, lastUsedFolder(), filtro);
  if (!path.isEmpty()) setLastUsedFolder(QFileInfo(path).absolutePath());
  return path;
}

void ModuleHost::abrirArquivo(const QString& caminho) {
  // `fromLocalFile` encodes characters such as # and %, which a URL built from the bare text would
  // read as syntax.
  QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
}

void ModuleHost::aviso(QWidget* pai, const QString& titulo, const QString& texto) {
  if (window_) MrvdMsg::warning(parentOr(pai), titulo, texto);
}

void ModuleHost::informacao(QWidget* pai, const QString& titulo, const QString& texto) {
  if (window_) MrvdMsg::information(parentOr(pai), titulo, texto);
}

// Only an explicit Yes gives true; No is the default button, and a missing window also counts as
// no.
bool ModuleHost::pergunta(QWidget* pai, const QString& titulo, const QString& texto) {
  if (!window_) return false;
  return MrvdMsg::question(parentOr(pai), titulo, texto, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No) == QMessageBox::Yes;
}

// A command is identified by its whole alias list, trimmed, in upper case and in order: " estilo"
// becomes "ESTILO", while {A, B} and {B, A} are two commands. Registering the same list again
// replaces the entry in place instead of adding a second one. The module name is the one the
// loader sets around `inicializar` and clears afterwards, so a command registered later carries
// whatever is there then.
void ModuleHost::registrarComando(const QList<QString>& siglas, const QString& nome,
                                  const QString& descricao, std::function<void()> acao) {
  MainWindow* w = window_.data();
  if (!w) return;
  QStringList aliases;
  for (const QString& s : siglas) aliases << s.trimmed().toUpper();
  for (MainWindow::ComandoPlugin& c : w->comandosPlugin) {
    if (c.aliases != aliases) continue;
    c.nome = nome;
    c.descricao = descricao;
    c.modulo = w->moduloEmInicializacao;
    c.acao = std::move(acao);
    return;
  }
  w->comandosPlugin.push_back(
      {aliases, nome, descricao, w->moduloEmInicializacao, std::move(acao)});
}

void ModuleHost::registrarIcone(const QString& nome,
                                std::function<void(QPainter&, const QColor&)> pintor) {
  // Calling an empty `std::function` throws, so an empty painter is never stored. A name already
  // in the table gets the new painter.
  if (!pintor) return;
  gIconesDePlugin[nome] = std::move(pintor);
}

// Every output pointer is optional, and on failure only `erro` is written. The pixel width is the
// second geotransform coefficient, as GDAL defines it: {500000, 0.5, 0, ...} gives 0.5, in the
// units of the reader's reference system.
bool ModuleHost::infoImagem(const QString& caminho, int epsg, int* bandas, double* larguraDoPixel,
                            QString* sistema, QString* erro) {
  QString why;
  if (!Gdal::available(&why)) {
    if (erro) *erro = why;
    return false;
  }
  const std::shared_ptr<RasterReader> reader = RasterReader::shared(caminho, epsg);
  if (!reader || !reader->ok) {
    if (erro) *erro = reader ? reader->error : QString();
    return false;
  }
  if (bandas) *bandas = reader->bandCount;
  if (larguraDoPixel) *larguraDoPixel = reader->geoTransform[1];
  if (sistema) *sistema = reader->crsName;
  return true;
}

bool ModuleHost::lerBandas(const QString& caminho, int epsg, const QRectF& area,
                           const QSize& tamanho, const std::vector<int>& bandas,
                           std::vector<std::vector<float>>* valores, QString* erro) {
  QString why;
  if (!Gdal::available(&why)) {
    if (erro) *erro = why;
    return false;
  }
  const std::shared_ptr<RasterReader> reader = RasterReader::shared(caminho, epsg);
  if (!reader) return false;
  const QVector<int> numbers(bandas.begin(), bandas.end());
  QVector<QVector<float>> read;
  // Without `valores` the reader gets a null destination and only its success is reported. The
  // caller's vectors are cleared only after a successful read, so a failure leaves their earlier
  // contents.
  const bool ok = reader->readBands(area, tamanho, numbers, valores ? &read : nullptr, erro);
  if (ok && valores) {
    valores->clear();
    valores->reserve(std::size_t(read.size()));
    for (const QVector<float>& band : read) valores->emplace_back(band.begin(), band.end());
  }
  return ok;
}

int ModuleHost::fusoDoDesenho() {
  MainWindow* w = window_.data();
  // 0 when the drawing has no zone: the module asks with escolherFuso, never guesses.
  return w ? w->knownUtmZone() : 0;
}

int ModuleHost::escolherFuso(QWidget* pai, const QString& titulo, const QString& texto,
                             int fusoProposto) {
  MainWindow* w = window_.data();
  if (!w) return 0;
  // The drawing's own zone, when it has content, is the answer; a zone the module proposes
  // that the drawing does not hold is marked and waits for the user's word.
  UtmZoneOffer offer = offeredDrawingZone(w->canvas());
  // For example, with 22 on offer and not the drawing's own, a proposed 23 replaces it and carries
  // the warning text; a proposed 22 changes nothing. An invalid proposal is ignored.
  if (!offer.drawingOwn && isValidUtmZone(fusoProposto) && fusoProposto != offer.zone) {
    offer.zone = fusoProposto;
    offer.lastUsed = true;
    offer.source = QStringLiteral("UTM %1S — proposto pelo módulo, não lido do desenho: confira")
                       .arg(fusoProposto);
  }
  const int zone = pickUtmZone(parentOr(pai), titulo, texto, offer);
  // `window_` is tested again because the window may go away while the picker is open. If the
  // drawing does not accept the chosen zone, the module gets the zone the drawing has, so both
  // work in the same one. A result of 0 or less is passed on without touching the drawing.
  if (zone > 0 && window_ && !window_->setDrawingUtmZone(zone)) return window_->knownUtmZone();
  return zone;
}

int ModuleHost::epsgDoFuso(int fuso) {
  // Zone 26 is SIRGAS 2000 / UTM 26S, 5396, as everywhere in the program.
  return fuso == 26 ? 5396 : Gdal::sirgasUtmEpsg(fuso, true);
}

QPointF ModuleHost::utmParaGeo(const QPointF& utm, int fuso) {
  return utmSouthToGeographic(utm, fuso);
}

QPointF ModuleHost::geoParaUtm(const QPointF& longitudeLatitude, int fuso) {
  return geographicToUtmSouth(longitudeLatitude, fuso);
}

// Blocks until the dialog closes. The 0 for a null dialog equals `QDialog::Rejected`, so the
// caller sees it as a cancel.
int ModuleHost::executarJanela(QDialog* janela) {
  return janela ? janela->exec() : 0;
}

// Returns the button's code, not a bool: compare it with the QMessageBox values. Yes is the
// default here, unlike in `pergunta`, and a missing window answers Cancel.
int ModuleHost::perguntaSimNaoCancelar(QWidget* pai, const QString& titulo, const QString& texto) {
  if (!window_) return QMessageBox::Cancel;
  return MrvdMsg::question(parentOr(pai), titulo, texto,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                           QMessageBox::Yes);
}

void ModuleHost::focoNoComando() {
  MainWindow* w = window_.data();
  // A Qt line edit selects its whole text on a Tab or shortcut focus reason, and the next key
  // would replace it; this reason leaves a half-typed command as it was.
  if (w && w->commandLine) w->commandLine->setFocus(Qt::OtherFocusReason);
}

void ModuleHost::imagensDeSatelite() {
  if (MainWindow* w = window_.data()) w->satelliteImagery();
}

void ModuleHost::reservado2() {}

// Adds without looking for duplicates, unlike `registrarComando`: registering twice leaves two
// entries. An empty action is dropped.
void ModuleHost::registrarAntesDoChecklist(std::function<void()> acao) {
  MainWindow* w = window_.data();
  if (w && acao) w->antesDoChecklist.push_back(std::move(acao));
}

// `janela` is text naming the dialog, not a pointer to it, so a button can be registered before
// any such dialog exists. Entries here also add up without a duplicate check.
void ModuleHost::registrarBotaoNaJanela(
    const QString& janela, const QString& texto, const QString& dica,
    std::function<QJsonObject(QWidget*, const QJsonObject&)> acao) {
  MainWindow* w = window_.data();
  if (w && acao) w->botoesModulo.push_back({janela, texto, dica, std::move(acao)});
}
