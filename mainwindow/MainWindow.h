#pragma once
// The CAD main window: one per process, holding the menus and bars, the layers dock, the
// document area with one framed sub-window per drawing, the command area and the status
// bar, and the state that commands share between uses.
//
// The class adds nothing to the meta-object system: every reaction is a lambda or a
// member-function pointer connected with the window (or a widget it owns) as context.
// The member functions are spread over the sources of this folder by topic, and the
// feature commands over the folders beneath it (commands/, gis/, points/, documents/,
// stamps/, terrain/, imagery/, perimeter/, sigef/, printing/, modules/).
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class CadCanvas;
class QMimeData;
namespace Sigef {
struct GeodeticPoint;
}
namespace SigefExport {
struct IdentificationData;
struct VertexExtra;
}  // namespace SigefExport
namespace DxfDrawing {
struct Opened;
}
class ConfrontantesDialog;
struct VertexTableRows;
class RequerimentoDialog;
class QPushButton;
class DesenhoHost;
class LayerComboBox;
class LineTypeButton;
class LineWeightButton;
class ModuleHost;
class PergunteMarvendo;
class QAction;
class QActionGroup;
class QIcon;
struct OnlineSource;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QNetworkAccessManager;
class QPixmap;
class QPolygonF;
class QRect;
class QSizeF;
class QPlainTextEdit;
class QProgressBar;
class QSlider;
class QTabBar;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;

class MainWindow : public QMainWindow {
 public:
  // ---- records used by the feature subsystems ----------------------------------------
  // One module file met by the module loader (a plain copyable value).
  struct ModuleEntry {
    int productId = -1;  // -1 while unknown or when the file did not open
    QString name;        // the module's display name; the file name when it did not open
    QString version;     // the module's own version text (may be empty)
    QString path;        // absolute path of the module file
    QString message;     // why it is not loaded; empty when loaded
    bool loaded = false;
    int apiVersion = 0;   // the module's interface version; 0 when the version step did not run
    int warningKind = 0;  // 0 none; 1 old, not loaded; 2 newer than this host; 3 old but loaded
  };
  // A button that a module registered for one of the host dialogs.
  struct BotaoModulo {
    QString janela;  // "inserirProprietarios" or "inserirConfrontantes"; others never shown
    QString texto;
    QString dica;
    // Called on click with the dialog and its data; answers the data to apply.
    std::function<QJsonObject(QWidget*, const QJsonObject&)> acao;
  };
  // A command registered by a module; aliases are stored trimmed and upper-cased.
  struct ComandoPlugin {
    QStringList aliases;
    QString nome;
    QString descricao;
    QString modulo;
    std::function<void()> acao;
  };
  // The common data of the consent letters.
  struct AnuenciaHeaderData {
    QString interessados;
    QString imovel;
    QString matricula;
    QString bairro;
    QString municipioComarca;
    QString engenheiroTitulo;
    QString engenheiroNome;
    QString crea;
    QString codigoIncra;
    QString cidadeUf;
    QString data;
    QString timbrado;  // letterhead image path, empty for none
  };
  // One vertex of the stake-out TXT.
  struct LocacaoPoint {
    QString name;
    QPointF position;
    double altitude = 0;
    double sigmaX = 0, sigmaY = 0, sigmaZ = 0;
  };

  // Set by the CAD start-up before construction: it shows the window itself after the splash.
  static bool deferInitialShow;

  MainWindow();
  ~MainWindow() override;

  // ---- overrides ----------------------------------------------------------------------
  bool eventFilter(QObject* watched, QEvent* event) override;
  QMenu* createPopupMenu() override;

  // ---- data members, in declaration order ---------------------------------------------
  bool fluxoAtivo = false;
  int fluxoEtapa = 0;
  std::vector<QPointF> fluxoPerimetro;
  int fluxoBase = 0;
  int fluxoGeracao = 0;
  QString fluxoNome;
  QToolBar* fluxoBarra = nullptr;
  QTimer* fluxoTimer = nullptr;
  int marcacoesConfrontantesFeitas = 0;
  int carimbosInseridos = 0;
  // The drawing the workflow runs on; the generation its current step was opened under (-1
  // before that); an opening waiting for that drawing to be active again; the poll saw
  // another drawing active.
  QPointer<CadCanvas> fluxoDesenho;
  int fluxoGeracaoAberta = -1;
  bool fluxoAbrirAoVoltar = false;
  bool fluxoAusente = false;
  // Steps the user skipped (shown without a tick, not counted as done) and the tables the
  // table step plotted, each by its record (what it holds) and the place it was put: the stamp
  // step finds them moved or edited in place.
  std::set<int> fluxoPuladas;
  QList<QPair<QString, QPointF>> fluxoTabelas;
  int tempoTesteCamadaOnline = 10;
  QHash<QString, QPointF> posicoesRotulosConfrontantes;
  QHash<QString, double> rotacoesRotulosConfrontantes;
  std::optional<QPointF> pontoRotuloConfrontante;
  QPointer<ConfrontantesDialog> dialogoConfrontantes;
  bool criandoPontos = false;
  int ultimoDesenhoEmSP = -1;
  QToolBar* imagemFundoBar = nullptr;
  QActionGroup* imagemFundoGrupo = nullptr;
  QSlider* imagemFundoOpacidade = nullptr;
  bool imagemFundoSegundaLinha = false;
  int alongarAguardando = 0;
  int alongarModo = 0;
  std::array<double, 4> alongarValores{{0, 0, 100, 0}};
  std::array<bool, 4> alongarValorDado{{false, false, false, false}};
  std::vector<ComandoPlugin> comandosPlugin;
  QString moduloEmInicializacao;
  std::vector<std::function<void()>> antesDoChecklist;
  std::vector<BotaoModulo> botoesModulo;
  QByteArray defaultBarState;
  QStringList initialToolbarNames;
  double simboloUltimoValor = 0;
  // The SIGEF parcel roads (import, browser extension): the pending files, the automatic
  // import and its name, and the waits.
  int esperaCsvSigefTicks = 180;
  bool extensaoSigefOcupada = false;
  int tempoLimiteExtensaoMs = 12000;
  bool pularExtensaoSigef = false;
  QStringList csvsSigefPreDefinidos;
  bool usarCsvsPreDefinidos = false;
  QString textoSigefPreDefinido;
  PergunteMarvendo* pergunteBox = nullptr;
  QToolButton* pergunteBarra = nullptr;
  bool layersDockAtivo = false;
  bool layersDockModoAplicado = false;
  QTabBar* openDrawingsTabs = nullptr;
  QStringList typedCommands;
  int typedCommandsIndex = -1;
  QMenu* recentMenu = nullptr;
  QMdiArea* documentArea = nullptr;
  QPlainTextEdit* commandHistory = nullptr;
  QLineEdit* commandLine = nullptr;
  LayerComboBox* layerCombo = nullptr;
  QToolButton* addButton = nullptr;
  QToolButton* removeButton = nullptr;
  QToolButton* colorButton = nullptr;
  LineTypeButton* lineTypeButton = nullptr;
  LineWeightButton* lineWeightButton = nullptr;
  QToolButton* snapToggle = nullptr;
  QProgressBar* saveProgressBar = nullptr;
  QToolButton* wideSnapToggle = nullptr;
  QToolButton* nearestToggle = nullptr;
  QToolButton* perpToggle = nullptr;
  QToolButton* orthoToggle = nullptr;
  QString pointControlSite;
  QString pointControlStatus;
  QToolButton* distanceToggle = nullptr;
  QLabel* crsLabel = nullptr;
  int drawingCounter = 0;
  QString lastCommand;
  // The user declined to move survey points: the coordinate typed next was meant as the
  // move's destination and creates no point.
  bool moveRecusado = false;
  bool darkTheme = true;
  QColor drawingColor = QColor(0xd7, 0xdd, 0xe5);
  // Guarded: a module may delete an action it registered.
  QList<QPair<QPointer<QAction>, QString>> themedActions;
  QList<QAction*> georrefActions;
  bool memorialEmAndamento = false;
  QDockWidget* layersDock = nullptr;
  QTableWidget* layersTable = nullptr;
  QLabel* layersCount = nullptr;
  QLineEdit* layerFilter = nullptr;
  QLabel* layersFooterLabel = nullptr;
  QWidget* layersFooterIcon = nullptr;
  QWidget* layersHeader = nullptr;
  bool layersPanelDetails = true;
  QString draggedLayerName;
  bool layersPanelRebuildPending = false;
  QList<ModuleEntry> modulos;
  ModuleHost* moduleHost = nullptr;
  double boundaryTolerance = 0.01;
  bool layerChoiceRunning = false;
  QPoint posicaoDialogoConfrontantes = QPoint(-1, -1);
  bool ordemAguardando = false;
  bool apagarAguardando = false;
  QPointer<CadCanvas> canvasOverride;
  QNetworkAccessManager* networkManager = nullptr;

  // ---- frame: bars layout, resizing, module drawing access (MainWindow.cpp) -----------
  void saveBarsLayout();
  void restoreBarsLayout();
  void resetBarsLayout();
  DesenhoHost* desenhoForTesting();

  // ---- document area (MainWindowDocuments.cpp) ----------------------------------------
  void buildWorkspace();
  void newDrawing();
  CadCanvas* canvas() const;
  // The active drawing's map scale denominator (stamps/MapScale.cpp); 0 when unknown.
  double mapScaleDenominatorFromInfoBlock() const;
  QMdiSubWindow* subWindowFor(CadCanvas* canvas) const;
  int visibleDrawingCount() const;
  void tileDrawings(bool announce);
  void arrangeSideBySide();
  void updateSplitButtonVisibility();
  void styleSubWindow(QMdiSubWindow* subWindow);
  void updateSubWindowIcons();

  // ---- document tabs (MainWindowTabs.cpp) ---------------------------------------------
  void refreshDocumentTabs();

  // ---- command area and dispatcher (MainWindowCommandArea.cpp, MainWindowDispatch.cpp,
  //      MainWindowTypedAnswers.cpp) ------------------------------------------------------
  void buildCommandArea();
  void appendCommand(const QString& text);
  void executeCommand();

  // ---- command glossary (CommandGlossary.cpp) -----------------------------------------
  void openCommandGlossary();

  // ---- drawing UTM zone (MainWindowUtmZone.cpp) ---------------------------------------
  int currentUtmZone() const;
  // The drawing's zone; 0 when it has none.
  int knownUtmZone() const;
  // The drawing's zone, else the one the user picks, the last one used offered (0 when
  // cancelled): geography is never computed in a guessed zone.
  int requiredUtmZone(const QString& title);
  // The same, a cancel writing "<title> — cancelado (fuso não escolhido)." to the history.
  int requiredUtmZoneOrCancel(const QString& title);
  // A drawing without content (or without a zone) takes `zone`; one whose content lies in
  // another zone keeps its own (false): only FUSO changes it, converting or declaring.
  bool setDrawingUtmZone(int zone);
  // The zone imported data go into: the zone of a drawing that holds content (the data are
  // converted into it), else `readZone`, the zone they were read in.
  int zoneForImport(int readZone) const;
  // The zone an import read its data in, set inside the import's edit, before the data are
  // added, so that it goes back with them. A drawing's zone never changes under its content:
  // a zone other than zoneForImport's is ignored.
  void setImportedUtmZone(int zone);
  void syncCrsLabelFromCanvas();
  void chooseUtmZone();
  int confirmarFusoDoPerimetro(const QString& title, const std::vector<QPointF>& vertices);
  QString avisoFusoForaDoEstado(int zone, const std::vector<QPointF>& vertices) const;
  static QString estadoDaLongLat(double longitude, double latitude);

  // ---- point-name registration (PointNames.cpp) ---------------------------------------
  void pointNamed(CadCanvas* canvas, const QString& name);

  // ---- saving, closing and recent files (MainWindowFiles.cpp) -------------------------
  bool saveDrawing(CadCanvas* canvas, bool saveAs);
  QStringList recentFiles() const;
  void addRecentFile(const QString& path);
  void rebuildRecentMenu();

  // ---- menus, toolbars, menu paths and icons (MainWindowMenus.cpp, MainWindowToolbars.cpp,
  //      MainWindowMenuPaths.cpp, MainWindowStatusBar.cpp) -------------------------------
  void buildMenus();
  void buildToolbars();
  void refreshToolbarIconColors();
  void iconesNosMenus();
  QAction* acaoDoMenu(const QString& path) const;
  bool temMenu(const QString& path) const;
  bool acionarMenu(const QString& path);
  void buildStatusBar();

  // ---- themes, context menu and support dialogs (MainWindowLooks.cpp,
  //      AppearanceDialog.cpp, CanvasContextMenu.cpp, SupportDialogs.cpp) ----------------
  void applyDarkTheme(bool dark);
  void applyNativeTitleBarColor(QWidget* widget);
  void openAppearanceDialog();
  void showCanvasContextMenu(CadCanvas* canvas, const QPoint& globalPos);
  void abrirPergunte();
  void openContactDialog();
  void openDiagnosticsLog();

  // ---- drawing commands and layers panel (commands/) ----------------------------------
  void activatePolyline();
  void activateRectangle();
  void activateMove();
  void activateCopy();
  void activateRotate();
  void activateExtend();
  void activateLengthen();
  void activateTrim();
  void activateMatchObject();
  void activateInsertVertex();
  void activateRemoveVertex();
  void activateInsertSymbol();
  void activateCutTip();
  void activateBoundary();
  void activateClosePolyline();
  void activateOffset();
  void activateScale();
  void activateText();
  void activateHatch();
  void activateExplode();
  void activateJoin();
  void activatePurge();
  void bringSelectionToFront();
  void sendSelectionToBack();
  void activateAlign();
  void activateFeatureProperties();
  void activateLayerChoice(const QString& layer);
  void abrirEstiloCamada(const QString& layer);
  void applyLayersDockMode();
  void buildLayersDock();
  void copySelectionToClipboard();
  void editHatch(CadCanvas* canvas, int index);
  void editTextLabel(CadCanvas* canvas, int index);
  // Text labels of a perimeter's neighbours: true when their own edit took over.
  bool reopenConfrontantesForLabel(CadCanvas* canvas, const QString& infoRole);
  void eraseSelectionCommand();
  void openLayersDialog();
  void pasteClipboard();
  void performJoin();
  void promptBlockNameAndDefine();
  void activateBlock();
  void activateBlockInsert();
  void openBlockManagerDialog();
  void refreshColorButtonForSelection();
  void refreshLayerComboForSelection();
  void refreshLayers();
  void refreshLayersPanel();
  void refreshLineStyleButtonsForSelection();
  // Fills the "Camada e Estilo" bar (or makes it when `bar` is null); built once.
  void buildPropertiesToolbar(QToolBar* bar);
  // The bar's icons, style boxes and the layers panel in the current theme.
  void restylePropertiesToolbar();
  void refreshLayersPanelNow();
  void applyLayersFilter();
  void showLayerMenu(const QString& layerName, const QPoint& globalPos);
  // The São Paulo state forced on the background-image bar: -1 not forced, 1 on, else off.
  int desenhoEmSPForcado = -1;

  // ---- GIS file exchange (gis/) -------------------------------------------------------
  void openPathAsDrawing(const QString& path);
  void openDrawing();
  bool exportDrawingAsDxf(CadCanvas* canvas, const QString& path, bool r12);
  // The recognition of coded survey points in a drawing just opened (next event-loop turn).
  void reconhecerPontosIncra(CadCanvas* canvas, const QString& path);
  void scheduleCodedPointRecognition(CadCanvas* canvas, const QString& path);
  void openDxfPath(const QString& path);
  // A DXF read off the GUI thread shown as a drawing named after `path`.
  void showOpenedDxf(DxfDrawing::Opened& opened, const QString& path);
  void importKml();
  void exportKml();
  void importDroppedFiles(const QStringList& paths);
  // The local files among a drag's URLs that can be imported; empty when none.
  static QStringList droppedPathsPermitidos(const QMimeData* mime);
  void importShapefile();
  void importShapefilePaths(const QStringList& paths);
  void importKmlPath(const QString& path);
  void importGeoTiff();
  void importGeoTiffFile(const QString& path, bool askZone);
  void openDwgPath(const QString& path);
  void chooseDwgConverter();

  // ---- survey points (points/) --------------------------------------------------------
  void activateMatchPoint();
  void openIndividualPointDialog();
  void openAutomaticPointDialog();
  // The automatic numbering dialog over a polyline picked at `pick` (also called by the
  // smart-perimeter workflow).
  void runAutomaticPointDialog(QList<QPointF>& vertices, const QPointF& pick);
  void activateCreatePoints();
  bool createPointFromCommand(const QString& text, bool requireUtm);
  void exportLocacaoTxt();
  void editSurveyPoint(CadCanvas* canvas, int index);
  void guardarSitioDoDesenho(CadCanvas* canvas, const QString& site);
  // The drawing's site: the one it carries, else the one this user gave its file; or empty.
  QString sitioDoDesenho(CadCanvas* canvas, const QString& path);
  void importPoints();
  void importEstacaoTotal();
  void openPointControlDialog();
  void openPointStyleDialog();
  // Stake-out export: what follows the click on a polyline.
  void exportLocacaoPicked(CadCanvas* canvas, const std::vector<QPointF>& vertices,
                           const QPointF& click);

  // ---- property documents (documents/) ------------------------------------------------
  void abrirChecklistPecas();
  void activateGerarAnuencias();
  void activateGerarRequerimento();
  void activateInsertConfrontantes();
  // Neighbours per boundary stretch (documents/InsertConfrontantes.cpp).
  void finishInsertConfrontantesPick(const std::vector<QPointF>& picked, const QPointF& click);
  void finishConfrontanteMarkerPick(int objectIndex, std::vector<QPointF> ring,
                                    std::set<int> marks);
  // Neighbour labels (documents/ConfrontanteLabelsRewrite.cpp): read the placed labels,
  // rewrite a perimeter's labels, and the four steps that store edited entries.
  void lerPosicoesConfrontantesDoDesenho(int objectIndex);
  void regenerateConfrontanteLabels(int objectIndex, const std::vector<QPointF>& ring,
                                    double scaleDenominator, double textHeight);
  // Consent letters (documents/GerarAnuencias.cpp, documents/AnuenciaFiles.cpp).
  void finishGerarAnuenciasPick(const std::vector<QPointF>& vertices, const QPointF& click);
  void generateAnuenciaFiles(int objectIndex, const AnuenciaHeaderData& header,
                             const QString& folder);
  void generateMemorialStep();
  void showPerimeterInfo(CadCanvas* canvas, int index);
  // The registry request after the perimeter pick on `canvas`.
  void finishGerarRequerimentoPick(CadCanvas* canvas, const std::vector<QPointF>& vertices);

  // ---- identification block and stamps (stamps/) -------------------------------------
  void activateInfoBlock();
  // `drawing`: the drawing whose owners are edited (the identification block editor's); null
  // for the active drawing.
  void activateInserirProprietarios(QWidget* parent, std::function<void()> done,
                                    CadCanvas* drawing = nullptr);
  void activateInsertCarimbo();
  void editInfoBlock(CadCanvas* canvas, int index);
  void exportTraverseDigitacao();
  // Deed traverse window (stamps/TraverseCommands.cpp).
  void openMatriculaWindow(bool openImport);
  void openTraverseWizard();
  void importTraverseDigitacao();

  // ---- SIGEF vertex table (sigef/) ----------------------------------------------------
  void activateCotar();
  void generateTable();
  void generateSigefTable();
  void editPlottedTable(CadCanvas* canvas, int index);
  // Perimeter checks (sigef/PerimeterCheckCommands.cpp): false when the user cancelled;
  // the points may come back closed or repaired.
  bool ensureClosedPerimeter(std::vector<QPointF>& points, const QString& title);
  bool checkRepeatedPerimeter(std::vector<QPointF>& points, const QString& title);
  QStringList perimeterVertexCodes(const std::vector<QPointF>& points) const;
  // Vertex tables (sigef/VertexTableCommands.cpp).
  void createEditableTable(const std::vector<QPointF>& points, const QPointF& click,
                           bool startAtClick);
  // `shown`: the rows of a table on screen (the plain table's, with the user's edits), which
  // the SIGEF table takes instead of preparing its own once the perimeter's questions passed.
  void createSigefTable(const std::vector<QPointF>& points, const QPointF& click, bool startAtClick,
                        const VertexTableRows* shown = nullptr);
  // Milliseconds from the pick to each stage of the last SIGEF table opened (rows, cells,
  // window, advance filling, shown), for the benchmark.
  QList<QPair<QString, double>> sigefTableStageMs;
  void calculateSigefFromTable(QTableWidget* table, const QStringList& headers, double textHeight);
  void activateGenerateMemorial(QTableWidget* table, const QStringList& headers, double area,
                                double perimeter);
  // The SIGEF spreadsheet from an open vertex table (sigef/SigefOdsFromTable.cpp): true only
  // when the file was written. The rows read: vertices and extras of the rows that read,
  // one "Linha %1: ..." text per row that does not, the numbers of the rows left all empty.
  bool exportSigefOdsFromTable(QTableWidget* table, const QStringList& headers,
                               const SigefExport::IdentificationData& data);
  static void collectSigefExportData(QTableWidget* table, const QStringList& headers,
                                     QStringList* invalidRows, QList<int>* emptyRows,
                                     QList<Sigef::GeodeticPoint>* vertices,
                                     QList<SigefExport::VertexExtra>* extras);
  // Runs of equal texts in one column (sigef/GapFill.cpp).
  static void fillMatchingGapForTesting(QTableWidget* table, int column, int row);
  static void installDeleteClearsCellsForTesting(QTableWidget* table);
  static void installEnterMovesDownForTesting(QTableWidget* table);
  static double tabelaTextoParaEscalaForTesting(double denominator);
  static int escalaDaTabelaForTesting(double textHeight, double rowHeight, double storedScale);
  // Side dimensions (sigef/CotarCommand.cpp), after the perimeter pick of COT.
  void finishCotarPick(const std::vector<QPointF>& points);

  // ---- terrain and coordinate tools (terrain/) ----------------------------------------
  void activateMeasure();
  void openCoordinateConverter();
  void activateMdtCurvas();
  void activateInsertMalha();
  void contourPoints();
  void demPoints();

  // ---- background imagery and location sketch (imagery/) ------------------------------
  void activateCroqui();
  void atualizarBarraImagemFundo();
  void converterImagem();
  QStringList salvarRecortesImagem(CadCanvas* canvas, const QString& savedPath);
  // online layers (mainwindow/imagery/)
  void addOnlineLayer();
  QRectF onlineLayerArea() const;
  bool addOnlineLayerSource(const OnlineSource& source, double opacity, QString* error,
                            const QString& layerPrefix);
  bool ligarMeuLink(const QString& name, const QString& link, int maxZoom, QString* error);
  void guardarCopiaOnline(const OnlineSource& source, const QString& descriptor, int epsg,
                          const QRectF& area);
  static QString copiasOnlineDir();
  void satelliteImagery();
  // location sketch (mainwindow/imagery/Croqui*.cpp): closed perimeters of the drawing
  // and the pure box geometry of the sketch (boxes in degrees: x west, y south).
  std::vector<QPolygonF> drawingPerimeters() const;
  // Frame pick and insertion of a composed sketch into the active drawing, PNG beside it.
  void insertCroquiSketch(const QPixmap& sketch);
  static QRectF computeCroquiSearchBounds(const QRectF& box, double aspect);
  static QRectF fitGeographicBoundsToAspect(const QRectF& box, double aspect);
  static QRectF computeVisibleGeographicBounds(const QSizeF& image, const QSizeF& viewport,
                                               const QPointF& offset, double scale,
                                               const QRectF& bounds);
  static QRect computeCroquiCropPixelRect(const QSizeF& image, const QSizeF& viewport,
                                          const QPointF& offset, double scale, double fitScale);
  // background-image bar
  bool trocarImagemFundo(const QString& title, const QString& address, int maxZoom);
  QString imagemFundoAtiva() const;
  bool desenhoEmSP() const;
  void conferirImagensSP();
  bool imagemFundoNaLinha2() const { return imagemFundoSegundaLinha; }
  static QIcon iconeImagemFundo(const QString& title, const QString& address);
  // raster crop by a perimeter
  void perimeterImage();
  void perimeterImageFor(const std::vector<QPointF>& vertices);
  bool perimeterImageTo(const QString& outputPath, int rasterIndex,
                        const std::vector<QPointF>& vertices, double resolution, double margin,
                        bool insideOnly, QString* error, bool import);
  // A test read of a new online layer is waiting: another one is refused meanwhile.
  bool testeOnlineEmCurso = false;

  // ---- smart perimeter and subdivision (perimeter/) -----------------------------------
  void activateDesmembrarArea();
  void perimetroInteligente();
  // The guided property workflow over a perimeter, from a step, for a stored session.
  void fluxoIniciar(const std::vector<QPointF>& perimetro, int etapa, const QString& sessaoId);
  void fluxoAgendarAbrir(int atrasoMs);
  void fluxoAbrirEtapa();
  void fluxoAvancar();
  void fluxoEncerrar(bool concluido);
  void fluxoAtualizarBarra();
  void piGravarFluxo(bool concluido);
  // The poll: the current step's result noticed by its count.
  void fluxoVerificar();
  static bool polygonHasSelfIntersectionForTesting(const std::vector<QPointF>& points);

  // ---- SIGEF parcel import, browser connector, land-registry bases (sigef/) -----------
  void generateSigefWall();
  void importSigef();
  void importSigefReturn(QWidget* parent);
  void importSigefReturnMap();
  // The parcel import's pieces (sigefimport/): the automatic entry of fetched CSVs, the
  // parcel folder, the wall's second half, the memorial's texts, the returned memorial.
  void sigefImportarCsvs(QString poligono, QString vertices, QString limites, const QString& name,
                         const QString& code, const QString& baseFolder);
  QString sigefNomeArquivo(const QString& name, const QString& code) const;
  QString sigefPastaImovel(const QString& name, const QString& code) const;
  void finishSigefWall(const std::vector<QPointF>& picked, bool closed);
  // On `target` when given (the drawing an import went into), else the active drawing.
  int sigefMatriculasDoMemorial(const QString& pdfPath, const QString& layer,
                                CadCanvas* target = nullptr);
  void applySigefPdfSummary(const QString& pdfPath, const std::vector<QPointF>& vertices,
                            const QString& layer, double textHeight);
  bool openSigefReturnFile(const QString& pdfPath);
  bool importSigefReturnMapFile(const QString& pdfPath, int zone);
  void instalarExtensaoNavegador();
  // "Carregar SIGEF" of one parcel (sigefimport/SigefCarregar*.cpp): through the browser
  // extension and the loopback connector, else by watching the Downloads folder.
  void startSigefCsvDownload(const QString& codigo, const QString& nome);
  void carregarSigefPelaExtensao(const QString& codigo, const QString& nome);
  void avisarExtensaoSemResposta(const QString& codigo, const QString& nome);
  // "Importar Bases" (bases/): the state and zone, the perimeter pick, the bases window.
  void importBaseSigef();

  // ---- printing and signing (printing/) -----------------------------------------------
  void activatePrint();
  void activateSignPdf(const QStringList& paths);

  // ---- SIGEF table: spreadsheet import and report correction (mainwindow/sigef/) -------
  // When set, they answer instead of the file dialogs, and refusals go to the notices only.
  std::function<QString()> sigefOdsPathProvider;
  std::function<QString()> sigefReportPathProvider;
  QString lastSigefOdsNotice;
  QString lastSigefReportNotice;

  // ---- plug-in modules (modules/) -----------------------------------------------------
  // The start-up step, 800 ms after the window was first shown: the modules, their version
  // warning on the next turn of the event loop, then the saved bar layout (module toolbars
  // take their saved places).
  void moduleStartup();
  // Finds, checks and loads the modules of the module folders; again: loaded files and
  // products are skipped, failed ones retried.
  void loadModules();
  // The module folders in search order: beside the program, then the user's.
  static QStringList pastasDeModulos();
  // Tests: the folder taken as the program's own module folder (empty: beside the program).
  static QString pastaDoProgramaForTesting;
  QString textoAvisoDeVersoes(bool respeitarIgnorados) const;
  void avisarVersoesDosModulos();
  bool sereloModuleLoaded() const;
  bool quadrimModuleLoaded() const;
  bool gaviroModuleLoaded() const;
  bool calviraModuleLoaded() const;
  bool executarComandoDePlugin(const QString& word);
  static QPushButton* criarBotaoModulo(const BotaoModulo& botao);
  void instalarBotoesModulo(RequerimentoDialog* dialog);
  void instalarBotoesModulo(ConfrontantesDialog* dialog);
  // Drops what modules registered (commands, actions, buttons, icon painters): their code
  // is never called again once the window goes.
  void esquecerRegistrosDeModulos();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Internal steps of the sources above.
  void onSubWindowActivated(QMdiSubWindow* subWindow);
  void onSubWindowDestroyed();
  void onTabClicked(int index);
  bool routeKey(QObject* watched, QKeyEvent* event);
  void browseTypedCommands(bool up);
  bool runTypedAnswersBeforeEcho(QString& word);
  bool runTypedAnswersAfterEcho(const QString& word);
  bool runAliasTable(const QString& word);
  void writeNotAvailable(const QString& name);
  // Adds one survey point "P<next free number>" at the position; its name, empty without a drawing.
  QString createSurveyPointAt(const QPointF& position);
  void startPlaceholderCommand(const QString& word, const QString& name);
  void focusCommandLine();
  // The property workflow's end, with its last line.
  void fluxoTerminar(bool concluido, const QString& linha);
  void keepQuestionBoxInside();
  void flushHistory();

  // While a typed line runs, its history lines are written to the view in one go at its
  // end (or earlier, when a window opens or an event loop turns meanwhile); the log gets
  // each line at once.
  QStringList pendingHistory;
  int historyBatchDepth = 0;
  void scheduleDockSizing();
};

// The canvas inside a drawing's sub-window, or null.
CadCanvas* canvasOf(QMdiSubWindow* subWindow);
