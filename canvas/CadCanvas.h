#pragma once
// The drawing: one widget per open drawing that is also the document holding every
// entity of it. All members are public and are read and written directly by the
// main window and the other canvas sources; the canvas reports to its owner only
// through the std::function members below (it declares no signals).
//
// The entity containers are CadList (implicitly shared chunks): an undo snapshot is a
// handful of reference counts until the document changes. Read them through const
// access (std::as_const, .at()) where nothing is changed: non-const access copies the
// chunks that a snapshot shares.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "canvas/CadList.h"
#include "canvas/DocumentSnapshot.h"
#include "canvas/DrawingReadLosses.h"
#include "canvas/DrawingRecords.h"
#include "canvas/LineRecords.h"
#include "symbology/Simbologia.h"

class QAction;
class QFontMetricsF;
class QMenu;
class QPainter;
class QPrinter;
class QTimer;
class CadSpatialIndex;
class SceneFrameCache;

class CadCanvas : public QWidget {
 public:
  // ---- records (canvas/DrawingRecords.h) -----------------------------------------
  using Vertices = DrawingRecords::Vertices;
  using LineStyle = DrawingRecords::LineStyle;
  using SurveyPoint = DrawingRecords::SurveyPoint;
  using TextLabel = DrawingRecords::TextLabel;
  using HatchEntity = DrawingRecords::HatchEntity;
  using TableEntity = DrawingRecords::TableEntity;
  using ImageEntity = DrawingRecords::ImageEntity;
  using RasterView = DrawingRecords::RasterView;
  using RasterLayer = DrawingRecords::RasterLayer;
  using PropertyInfoOwner = DrawingRecords::PropertyInfoOwner;
  using PropertyInfoBlock = DrawingRecords::PropertyInfoBlock;
  using ConfrontanteEntry = DrawingRecords::ConfrontanteEntry;
  using ImportedObject = DrawingRecords::ImportedObject;
  using ImportedLine = DrawingRecords::ImportedLine;
  using ClipboardPolyline = DrawingRecords::ClipboardPolyline;
  using ClipboardRaster = DrawingRecords::ClipboardRaster;
  using BlockDefinition = DrawingRecords::BlockDefinition;

  struct FeatureItem {
    int kind = 0;  // 0 polyline, 1 text, 2 point, 3 table, 4 hatch, 5 image, 6 info block
    int index = 0;
    QString layer;
    QColor color;
  };

  struct MatchObjectFlags {
    bool color = true;
    bool weight = true;
    bool layer = true;
    bool lineType = false;
    bool textHeight = false;
  };

  enum class LayerMove : int { Up = 0, Down = 1, Front = 2, Back = 3 };

  struct LotPreview {
    std::vector<std::vector<QPointF>> lots;
    std::vector<bool> lotFlags;
    std::vector<QString> labels;
    std::vector<QPointF> labelPositions;
    QPointF arrowStart, arrowEnd;
    bool active = false;
  };

  struct PointPickGhostText {
    QPointF position;
    QString text;
    double height = 0;
    int horizontalAlign = 0;
    int verticalAlign = 0;
  };
  struct PointPickGhostTemplate {
    std::vector<std::vector<QPointF>> polylines;
    std::vector<std::vector<QPointF>> fills;
    std::vector<PointPickGhostText> texts;
    bool aimed = false;
    double pivotX = 0, pivotY = 0;
  };

  struct ViewAppearance {
    bool whiteBackground = false;
    QColor selectionHighlightColor = QColor(0x16, 0x83, 0xc5);
    int crosshairSize = 50;
    QColor snapColor = QColor(0x44, 0xc7, 0x67);
    QColor wideSnapColor = QColor(0xff, 0x9f, 0x0a);
  };

  struct PurgeReport {
    QStringList emptyLayers;
    int zeroLengthLines = 0;
    int emptyTexts = 0;
    int zeroAreaHatches = 0;
  };

  struct SelectionSnapshot {
    std::set<int> objects, tables, textLabels, surveyPoints, hatches, images, infoBlocks;
  };

  // ---- construction -------------------------------------------------------------
  explicit CadCanvas(QWidget* parent = nullptr);
  ~CadCanvas() override;

  // ---- members, in declaration order --------------------------------------------
  std::function<bool(const QString&)> onConfirmRasterMoveCallback;
  std::function<QAction*(QMenu*)> execMenuCallback;
  double labelFontCacheKey = -1;
  QFont labelFontCache;
  QHash<QString, double> labelFamilyFactors;
  QString blockToolName;

  CadList<Vertices> polylines;
  // The undo and redo history: one snapshot of the document per step (CadCanvasUndo.cpp).
  std::vector<DocumentSnapshot> undoSnapshots;
  std::vector<DocumentSnapshot> redoSnapshots;
  // Edits open now (CadCanvas::Edit): only the outermost takes the undo step.
  int openEdits = 0;
  CadList<QColor> polylineColors;
  CadList<LineStyle> polylineStyles;
  // Each line's contour elevation (NaN: none), at the line's index; shorter than the lines
  // when the last ones have none. Changed only through the carrier (LineRecords.h).
  CadList<double> polylineElevations;
  double pixelsPerMm = 3.78;
  CadList<QString> polylineLayers;
  LotPreview lotPreview;
  CadList<SurveyPoint> surveyPoints;
  CadList<TableEntity> tables;
  std::vector<std::vector<QPointF>> highlightPolylines;
  QColor highlightColor = QColor(0xff, 0x17, 0x44);
  bool roadDrawing = false;
  std::function<void(const std::vector<QPointF>&)> roadDoneCallback;
  QColor roadColor = QColor(0xff, 0x3b, 0x30);
  double roadWidth = 0;
  bool roadOptionFirst = false;
  bool roadOptionSecond = false;
  std::vector<std::vector<QPointF>> roadReferenceLines;
  std::vector<QPointF> roadReferenceAxis;
  double roadReferenceWidth = 0;
  bool roadMixed = false;
  std::function<void(const std::vector<QPointF>&, const std::vector<int>&)> roadMixedDoneCallback;
  std::vector<std::pair<int, bool>> roadLateralMarks;
  QJsonObject extraData;
  CadList<TextLabel> textLabels;
  std::vector<ConfrontanteEntry> confrontantes;
  // Per entry, the vertex count of its bound line when the open undo step began, if its
  // stretch lay on the line then; -1 if not.
  std::vector<int> confrontantesOnLine;
  QJsonObject requerimentoCri;
  QString pontuacaoSitio;
  QMap<QString, QString> individualProximo;
  double pontuacaoEscala = 0;
  double pontuacaoPonto = 0;
  double pontuacaoTexto = 0;
  std::function<void(const QString&)> pointNameCallback;
  int fusoUtm = 0;
  QJsonArray checklistPecas;
  QHash<QString, Simbologia::Simbolo> layerSymbols;
  CadList<HatchEntity> hatches;
  CadList<ImageEntity> images;
  CadList<RasterLayer> rasters;
  QList<QString> layerOrder;
  bool hasLayerOrder = false;
  QTimer* rasterRenderTimer = nullptr;
  // rectangle pick and draw
  bool rectangleCornerSet = false;
  bool rectangleDrawMode = false;
  bool rectangleKeyDown = false;
  QPointF rectangleCorner;
  QPointF rectanglePress;
  CadList<PropertyInfoBlock> infoBlocks;
  std::set<int> selectedTables;
  std::set<int> selectedImages;
  std::set<int> selectedRasters;
  std::set<int> selectedTextLabels;
  std::set<int> selectedSurveyPoints;
  std::set<int> selectedHatches;
  std::set<int> selectedInfoBlocks;
  TableEntity pendingTable;
  QPixmap pendingImage;
  double pendingImageWidth = 50;
  QString filePath;
  // What the last reading of a drawing file dropped for coordinates beyond the limit.
  DrawingReadLosses readLosses;
  QString suggestedFolder;
  std::vector<QPointF> polylineInProgress;
  QString typedDistance;
  std::set<int> selectedObjects;
  bool selectionAdditive = false;
  // match point and match properties
  SurveyPoint matchPointSource;
  int matchPointSourceIndex = -1;
  MatchObjectFlags matchObjectFlags;
  int matchObjectIndex = -1;
  int matchObjectTextIndex = -1;
  QColor matchObjectColor;
  LineStyle matchObjectStyle;
  QString matchObjectLayer;
  double matchObjectTextHeight = 0;
  QString matchObjectFontFamily;
  QPointF cursorWorld;
  QPointF lastMouseScreen;
  double panX = 0;
  double panY = 0;
  double viewScale = 1.0;
  // pointer and edit tools
  QPointF rubberBandStart, rubberBandEnd;
  bool selectionWindowOpen = false;
  bool selectionWindowDragged = false;
  bool selectionWindowButtonHeld = false;
  bool panning = false;
  std::int64_t middlePressTime = 0;
  QPointF middlePressPos;
  QPointF basePoint, scaleCenter;
  double scaleReferenceLength = 0;
  // Outlines a command shows over the drawing while it runs (the area subdivision's parts).
  std::vector<std::vector<QPointF>> previewPolylines;
  int toolMode = 0;
  bool snapEnabled = false;
  bool wideSnap = false;
  bool showSegmentLength = false;
  bool nearestSnap = false;
  bool perpendicularSnap = false;
  bool midpointSnapArmed = false;
  bool ortho = false;
  bool modified = false;
  // grip drag
  bool dragging = false;
  bool dragChanged = false;
  int dragObject = -1;
  int dragVertex = -1;
  QPointF dragStart;
  QColor currentColor = QColor(0xd7, 0xdd, 0xe5);
  LineStyle currentLineStyle;
  QList<QColor> recentColors;
  QString currentLayer = QStringLiteral("0");
  // individual points and point style
  QString individualPrefix;
  int individualNextNumber = 1;
  int individualNumberWidth = 0;
  double individualElevation = 0;
  double individualMarkerSize = 0.1;
  double individualTextHeight = 0.1;
  double individualTextRotation = 90;
  int individualNamePositions = 2;
  int individualElevationPositions = 0;
  double individualLabelSpacing = 0.01;
  bool individualShowName = true;
  bool individualShowElevation = false;
  double pointMarkerSize = 1.0;
  double pointTextHeight = 2.0;
  double pointLabelSpacing = 0;
  // text and hatch tools
  QString textToolText;
  double textToolHeight = 2.0;
  double textToolRotation = 0;
  int textToolHAlign = 0;
  int textToolVAlign = 0;
  QColor textToolColor = QColor(0xd7, 0xdd, 0xe5);
  QString hatchToolPattern = QStringLiteral("SOLIDO");
  double hatchToolScale = 1.0;
  QColor hatchToolColor = QColor(0xd7, 0xdd, 0xe5);
  QMap<QString, bool> layerVisible;
  QMap<QString, bool> layerLocked;
  QSet<QString> layerVerticesShown;
  QMap<QString, QColor> layerColors;
  // owner callbacks and the pick tools
  std::function<void()> focusCommandLineCallback;
  std::function<void(const QString&)> textCallback;
  std::function<void()> scaleRequestCallback;
  std::function<void()> joinRequestCallback;
  std::function<void()> blockDefineRequestCallback;
  std::function<void()> exportSelectionDoneCallback;
  std::function<void(const std::vector<QPointF>&, const QPointF&)> polylinePickDoneCallback;
  std::function<void()> polylinePickCancelCallback;
  bool polylinePickClosedOnly = false;
  bool polylinePickOnLine = false;
  std::function<void(const QPointF&)> pointPickDoneCallback;
  std::function<void()> pointPickCancelCallback;
  QSizeF pointPickGhostSize = QSizeF(-1, -1);
  PointPickGhostTemplate pointPickGhost;
  std::function<void(int, const std::vector<int>&)> meshBoundaryDoneCallback;
  std::function<void()> meshBoundaryCancelCallback;
  int meshBoundaryObject = -1;
  std::vector<int> meshBoundaryIndices;
  std::vector<QPointF> sigefWallPoints;
  std::function<void(const std::vector<QPointF>&, bool)> sigefWallDoneCallback;
  std::vector<QPointF> markerPerimeter;
  std::set<int> markerVertices;
  std::function<void(const std::set<int>&)> markerDoneCallback;
  QPointF printWindowStart, printWindowEnd;
  bool printWindowFirstSet = false;
  bool printWindowDragging = false;
  bool printWindowTwoClick = false;
  QPointF printWindowPress;
  std::function<void(QRectF, bool)> printWindowDoneCallback;
  bool printWindowSnapped = false;
  bool printRendering = false;
  // Longest a print or export waits for one online raster layer.
  static qint64 printOnlineReadMs;
  std::set<int> keySelection;
  // lengthen, trim, true boundary and offset
  int lengthenMode = 0;
  double lengthenValue = 0;
  int lengthenObject = -1;
  bool lengthenAtEnd = true;
  std::set<int> trimEdges;
  std::vector<QPointF> boundaryResult;
  std::vector<QPointF> boundaryGaps;
  QPointF boundaryPoint;
  double boundaryTolerance = 0.01;
  std::set<int> boundarySelection;
  int offsetObject = -1;
  double offsetDistance = 0;
  std::function<void(int)> offsetDoneCallback;
  // the line whose large cut the lengthen tool announced and waits to be clicked again
  int lengthenConfirmObject = -1;
  // the vertex boxes of the polylines, kept for the boundary tool (CadCanvasBoundary.cpp)
  struct PolylineBoxes;
  mutable std::shared_ptr<PolylineBoxes> polylineBoxes;
  // the edit callbacks
  std::function<void(int)> editSurveyPointCallback;
  std::function<void(int)> editTableCallback;
  std::function<void(int)> perimeterInfoCallback;
  std::function<void(int)> editTextLabelCallback;
  std::function<void(int)> editHatchCallback;
  std::function<void(int)> editInfoBlockCallback;
  QPointF openGapPoint;
  bool openGapFlashing = false;
  std::function<void()> selectionChangedCallback;
  // After every undo step's change (CadCanvas::Edit): the owner's layers panel.
  std::function<void()> documentEditedCallback;
  SelectionSnapshot selectionSnapshot;
  std::function<void(const QPoint&)> contextMenuCallback;
  std::unique_ptr<CadCanvas> printPreviewCanvas;
  // The copy the preview and the blank-sheet judgement paint: the cached one while the cache
  // is on, else a new one held by `owned`; null when it could not be made.
  CadCanvas* previewCopy(std::unique_ptr<CadCanvas>& owned);
  bool printPreviewCacheEnabled = false;
  bool typedPointPending = false;
  QPointF typedPoint;
  // grip drag, continued: clicked rather than dragged (follows the cursor until the
  // next press), and the widget position of the press that took the grip
  bool dragSticky = false;
  QPointF dragPressPos;
  // Shift held while a rectangle is drawn: the rectangle is a square
  bool rectangleSquare = false;
  // The redo stacks and modified flag from before a grip drag's first movement, so
  // an abandoned drag leaves the history as it found it (CadCanvasUndo.cpp).
  struct DragHistory;
  std::shared_ptr<DragHistory> dragHistory;
  struct PlacedInfoBlock;
  std::shared_ptr<PlacedInfoBlock> placedInfoBlock_;  // takePlacedInfoBlock
  // Buckets over polyline pieces, survey points and table corners; brought up to date
  // at every query, so no edit can leave it stale (CadSpatialIndex.h).
  std::unique_ptr<CadSpatialIndex> spatialIndex;

  // ---- statics shared by every canvas of the process ----------------------------
  static std::vector<ClipboardPolyline> clipboardPolylines_;
  static std::vector<TableEntity> clipboardTables_;
  static std::vector<SurveyPoint> clipboardPoints_;
  static std::vector<TextLabel> clipboardTextLabels_;
  static std::vector<HatchEntity> clipboardHatches_;
  static std::vector<ImageEntity> clipboardImages_;
  static std::vector<PropertyInfoBlock> clipboardInfoBlocks_;
  static std::vector<ClipboardRaster> clipboardRasters_;
  static bool clipboardHasContent_;
  static QPointF clipboardAnchor_;
  static QMap<QString, BlockDefinition> blocks_;

  // ---- record geometry and names (CadCanvasDocument.cpp) -------------------------
  QRectF tableWorldBounds(const TableEntity& t) const;
  static QString lineTypeName(int type);

  // ---- entity operations (CadCanvasDocument.cpp) ---------------------------------
  void addPolylines(const std::vector<std::vector<QPointF>>& polys, const QString& layer,
                    bool zoom);
  void addImportedObjects(const std::vector<ImportedObject>& objects, bool zoom);
  // As addImportedObjects, for `count` lines that `fill(i, line)` writes in the drawing's own
  // form, answering line i's layer (a `const QString&`): each vertex list is moved into the
  // drawing, with no copy and no list in between. Here, so the filling is inlined.
  template <typename Fill>
  void addImportedLines(std::size_t count, Fill&& fill, bool zoom) {
    if (count == 0) return;
    const Edit step(*this);
    for (std::size_t i = 0; i < count; ++i) {
      ImportedLine o;
      const QString& layer = fill(i, o);
      if (o.points.size() < 2) continue;
      polylines.push_back(std::move(o.points));
      polylineColors.push_back(o.color);
      polylineLayers.push_back(normalizeLayer(layer));
      polylineStyles.push_back(LineStyle{o.lineType, currentLineStyle.weightMm});
      LineRecords::setElevation(*this, polylines.size() - 1, o.elevation);
    }
    if (zoom) zoomExtents();
    update();
  }
  void addTextLabels(const std::vector<TextLabel>& labels);
  // The same, moving the labels in (the list is left empty).
  void addTextLabels(std::vector<TextLabel>&& labels);
  void addHatches(const std::vector<HatchEntity>& list, bool zoom);
  void addSurveyPoints(const std::vector<SurveyPoint>& points);
  // The same, moving the points in (the list is left empty).
  void addSurveyPoints(std::vector<SurveyPoint>&& points);
  std::vector<int> addLayerPolygons(const std::vector<std::vector<QPointF>>& polygons,
                                    const QString& polygonLayer,
                                    const std::vector<std::vector<QPointF>>& lines,
                                    const QString& lineLayer);
  void addImage(const QPixmap& pixmap, const QPointF& center, double widthMetres,
                double heightMetres);
  void updateSurveyPoint(int index, const SurveyPoint& point);
  void updateTextLabel(int index, const TextLabel& label);
  void updateHatch(int index, const QString& pattern, double scale, const QColor& color,
                   bool remove);
  void removeTextLabel(int index);
  bool setObjectGeometry(int index, const Vertices& vertices);
  void setSelectedColor(const QColor& color);
  void setSelectedLineStyle(const LineStyle& style);
  void setSurveyPointStyle(double markerSize, double textHeight, double labelSpacing);
  void addRecentColor(const QColor& color);
  SurveyPoint surveyPoint(int index) const;
  TextLabel textLabel(int index) const;
  Vertices objectGeometry(int index) const;
  QString objectLayer(int index) const;
  int objectIndexForGeometry(const Vertices& vertices) const;
  bool hasMovableSelection() const;
  // Removes polylines from the four parallel vectors (each for the indices it reaches)
  // and keeps the neighbour entries on their perimeters.
  void removePolylineIndices(const std::set<int>& indices);
  // Neighbour entries follow their perimeter when polylines go away or move:
  // an entry on a removed polyline gets -1, later indices move down.
  void remapConfrontantesAfterRemoval(const std::set<int>& removedPolylines);
  // `newIndexOfOld[i]` is the new index of polyline i.
  void remapConfrontantesAfterReorder(const std::vector<int>& newIndexOfOld);

  // ---- selection reporting (CadCanvasSelection.cpp) -------------------------------
  // Called at the end of every paint: reports a selection that differs from the one
  // last reported, once.
  void reportSelectionIfChanged();

  // ---- geometry edits: trim, extend and cut tip (CadCanvasTrim.cpp), lengthen
  //      (CadCanvasLengthen.cpp, canvas/Alongar.h), vertex insert and remove
  //      (CadCanvasVertexEdit.cpp), boundary tracing (CadCanvasBoundary.cpp,
  //      canvas/BoundaryTrace.h), mesh boundary pick (CadCanvasMesh.cpp), join
  //      (CadCanvasJoin.cpp), explode (CadCanvasExplode.cpp), offset (CadCanvasOffset.cpp),
  //      their clicks and held indices (CadCanvasEditTools.cpp) and previews
  //      (CadCanvasEditPreviews.cpp) --------------------------------------------------
  void startTrim();
  void startExtend();
  void startCutTip();
  bool tryQuickEndTrim(const QPointF& widget);
  void startLengthenInfo();
  void startLengthen(int mode, double value);
  bool lengthenTarget(const QPointF& widget, int* index, bool* atEnd) const;
  double lengthenNewLength(int index, bool atEnd, const QPointF& widget) const;
  bool applyLengthen(int index, bool atEnd, double newLength);
  bool applyLengthenTyped(double newLength);
  void startVertexInsert();
  void startVertexRemove();
  bool insertVertexAtScreen(const QPointF& widget, QString* error, int* vertexCount);
  bool removeVertexAtScreen(const QPointF& widget, QString* error, int* vertexCount);
  void startTrueBoundaryPick(double tolerance);
  void startTrueBoundarySelectSet(double tolerance);
  // The closed area around `click` (world) as an open ring; `searchHalfSize` above 0
  // limits the lines to that square around the click, else the view (grown by half).
  bool traceBoundaryAt(const QPointF& click, std::vector<QPointF>& result, QString* error,
                       double searchHalfSize, std::vector<QPointF>* openings, bool force) const;
  void startMeshBoundaryPick(std::function<void(int, const std::vector<int>&)> done,
                             std::function<void()> cancel);
  void startJoin();
  bool joinSelected(QString* error);
  int explodeSelected();
  void startOffset(std::function<void(int)> sourcePicked);
  void beginOffsetPlacement(double distance);
  std::vector<QPointF> computeOffsetPolyline(const std::vector<QPointF>& source, double distance,
                                             const QPointF& side) const;
  // The clicks of these tools' modes; false for a mode that is not theirs.
  bool geometryEditClick(int mode, const QPointF& click, const QPointF& widget);
  void paintGeometryEditPreviews(QPainter& p);
  // Every polyline index a tool or the selection holds, moved down past removed
  // polylines (a removed one is dropped, or becomes -1).
  void renumberHeldPolylines(const std::set<int>& removed);
  // Around an undo or redo: the held indices follow their polylines by vertices.
  struct HeldPolylines;
  std::shared_ptr<HeldPolylines> holdPolylinesForHistory() const;
  void refindHeldPolylines(const HeldPolylines& held);

  // ---- undo (CadCanvasUndo.cpp) ---------------------------------------------------
  // The one way to change the document: made after the change's own checks and before
  // its first change, it takes the undo step; when it goes out of scope the drawing is
  // marked modified and what depends on it refreshed (documentEdited). Edits opened
  // inside another (an import adding its lines) belong to the outer one's step. The
  // spatial index needs nothing: it brings itself up to date at every query.
  class Edit {
   public:
    explicit Edit(CadCanvas& canvas);
    ~Edit();
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

   private:
    CadCanvas& canvas_;
  };
  template <typename Change>
  void edit(Change&& change) {
    const Edit step(*this);
    change();
  }
  // A change of what undo leaves as it is (settings, the layer table, raster settings):
  // marks the drawing modified and repaints; the caller refreshes its own panels.
  void documentEdited();
  void pushUndo();
  void undo();
  void redo();
  // A module's data, set without an undo step: written into every stored step as well, so no
  // undo or redo takes it back.
  void setExtraOutsideHistory(const QString& key, const QJsonValue& value);
  // The drawing's zone (fusoUtm) has this one writer (CadCanvasZone.cpp). Every undo step
  // keeps the zone it was taken in, so undo brings back a zone with the content drawn in it.
  // Anything drawn or brought in: its coordinates are numbers of the drawing's zone.
  bool holdsContent() const;
  // A drawing without content or without a zone takes `zone`, outside the history; false,
  // nothing changed, for a drawing whose content lies in another zone (or an invalid zone).
  bool takeZone(int zone);
  // Every position (vertices, points, texts, hatches, tables, images by their corners,
  // rasters, stamps, neighbour labels) carried into `zone` through longitude and latitude, and
  // the zone set, in one undo step: texts, pictures and symbols keep their bearing on the
  // ground, the sheet (layer FOLHA) and the symbols keep their size on paper, contour
  // elevations follow their lines. Texts, tables and blocks whose numbers are no place of the
  // country (local or paper content) stay as they are, counted in *keptLocal. False with
  // nothing changed and *error filled when a position would lie outside the zone's strip or
  // the drawing has no zone to carry from.
  // `restate` runs inside the same step, after the positions went: it rewrites what states
  // figures of them (the window's plotted tables), given the carry of one position.
  using Restate =
      std::function<void(CadCanvas&, const std::function<QPointF(const QPointF&)>& carry)>;
  bool carryToZone(int zone, QString* error, int* keptLocal = nullptr, const Restate& restate = {});
  // The same numbers declared to be of `zone` (every place moves), rasters placed where their
  // own files put them in that zone: one undo step. `restate` runs inside the step, after the
  // zone changed: it rewrites what states places of the numbers (the tables' longitudes).
  bool declareZone(int zone, const std::function<void(CadCanvas&)>& restate = {});
  // What the drawing states about its positions that a change of zone leaves as it was (a
  // table's coordinates and sides, a measure or a coordinate written in a text, a UTM mesh,
  // an area computed for a block), each named in Portuguese with its count; empty for none
  // (CadCanvasStatedFigures.cpp).
  // A table or a block (by index) the caller rewrites in the step is left out.
  QStringList figuresStatedInZone(const std::function<bool(const TableEntity&)>& restatedTable = {},
                                  const std::function<bool(int)>& restatedBlock = {}) const;
  // The least and the most latitude (degrees, south or north alike) of the drawing's own
  // positions that are places of the country, rasters left out; false for none.
  bool latitudeSpan(double* least, double* most) const;
  int undoDepth() const { return int(undoSnapshots.size()); }
  int redoDepth() const { return int(redoSnapshots.size()); }
  // What placing a new identification block displaced, for the editor the placement opens:
  // its Cancelar takes the block out again as if it had never been placed (no undo or redo
  // step left behind, the modified flag as it was). Taken once; null after any other opening.
  std::shared_ptr<PlacedInfoBlock> takePlacedInfoBlock();
  // False, the block left where it is, when the drawing changed since the placement.
  bool withdrawPlacedInfoBlock(const std::shared_ptr<PlacedInfoBlock>& placed);

  // ---- draw order (CadCanvasOrder.cpp) ---------------------------------------------
  void bringSelectionToFront();
  void sendSelectionToBack();

  // ---- layers (CadCanvasLayers.cpp, CadCanvasLayerOrder.cpp) ----------------------
  bool addLayer(const QString& name);
  void setCurrentLayer(const QString& name);
  QStringList layerNames() const;
  QColor layerColor(const QString& name) const;
  bool isLayerVisible(const QString& name) const;
  bool isLayerLocked(const QString& name) const;
  bool toggleLayer(const QString& name);
  bool toggleLayerLock(const QString& name);
  void ligarCamadaAtualSeDesligada();
  void setLayerColor(const QString& name, const QColor& color);
  int recolorLayer(const QString& name, const QColor& color);
  bool renameLayer(const QString& oldName, const QString& newName);
  bool deleteLayer(const QString& name);
  bool forceDeleteLayer(const QString& name);
  void setLayerSymbol(const QString& name, const Simbologia::Simbolo& symbol);
  void inferMissingLayerColors();
  QStringList orderedLayers() const;
  bool moveLayer(const QString& name, LayerMove direction);

  // ---- purge and inventory (CadCanvasPurge.cpp) -----------------------------------
  PurgeReport purgeCandidates() const;
  PurgeReport purge(const QStringList& layers, bool zeroLengthLines, bool emptyTexts,
                    bool zeroAreaHatches);
  int layerItemCount(const QString& name) const;
  QRectF layerBounds(const QString& name) const;
  std::vector<FeatureItem> featureInventory(bool* fromSelection = nullptr) const;

  // ---- drawing file (CadCanvasFile*.cpp) ------------------------------------------
  // A failed write keeps the old file; `error` then gets the reason in Portuguese.
  bool saveToFile(const QString& path, QString* error = nullptr);
  // Refuses unreadable files, invalid JSON and a root that is not an object, leaving
  // the canvas untouched; inside a readable file wrong values take their defaults.
  bool loadFromFile(const QString& path, QString* error = nullptr);
  // The two halves without the file, for the readers' tests and tools.
  QJsonObject documentToJson(const QString& filePathForRasters);
  bool documentFromJson(const QByteArray& bytes, const QString& filePathForRasters,
                        QString* error = nullptr);

  // ---- clipboard (CadCanvasClipboard*.cpp) ----------------------------------------
  bool copySelection();
  void pasteAtCoordinate();
  int pasteClipboardRasters(int targetEpsg, QList<QString>* failures);
  int clipboardRasterSourceZone() const;
  bool clipboardHasNonRaster() const;
  // The clip rectangle of a raster copied in a drawing of `sourceEpsg` as it lies in a
  // drawing of `targetEpsg` (both SIRGAS 2000 / UTM south): the box of the converted corners.
  static QRectF carryClipAcrossZones(const QRectF& clip, int sourceZone, int targetZone);

  // ---- block library (CadCanvasBlocks*.cpp) ---------------------------------------
  static QString blocksFilePath();
  // A file that cannot be read as a library leaves the library as it is and gives false
  // with the reason; a missing file is no error.
  static bool loadBlocksFromDisk(QString* error = nullptr);
  // Written atomically: a failed write keeps the old file and gives false with the reason.
  static bool saveBlocksToDisk(QString* error = nullptr);
  // True when the library changed (in memory); a failed save then fills `saveError`.
  static bool deleteBlock(const QString& name, QString* saveError = nullptr);
  static bool renameBlock(const QString& oldName, const QString& newName,
                          QString* saveError = nullptr);
  QStringList blockNames() const;
  static QJsonObject clipboardPolylineToJson(const ClipboardPolyline& p);
  static ClipboardPolyline clipboardPolylineFromJson(const QJsonObject& o);
  static QJsonObject blockPointToJson(const SurveyPoint& p);
  static SurveyPoint blockPointFromJson(const QJsonObject& o);
  static QJsonObject blockTextLabelToJson(const TextLabel& t);
  static TextLabel blockTextLabelFromJson(const QJsonObject& o);
  static QJsonObject blockHatchToJson(const HatchEntity& h);
  static HatchEntity blockHatchFromJson(const QJsonObject& o);
  static QJsonObject blockTableToJson(const TableEntity& t);
  static TableEntity blockTableFromJson(const QJsonObject& o);
  static QJsonObject blockImageToJson(const ImageEntity& i);
  static std::optional<ImageEntity> blockImageFromJson(const QJsonObject& o);

  // ---- view (CadCanvasView.cpp) ---------------------------------------------------
  QPointF toScreen(const QPointF& world) const;
  QPointF toWorld(const QPointF& screen) const;
  void zoomAt(const QPointF& screen, double factor);
  void zoomIn();
  void zoomOut();
  void zoomToWorldRect(const QRectF& rect);
  QRectF visibleWorldRect() const;
  void zoomExtents();
  QRectF drawingBounds() const;
  static QSize printRenderSize(double pageWidth, double pageHeight, bool cap300Dpi, int dpi);
  void setPrintPreviewCache(bool on);

  // ---- raster adding (its own sources) --------------------------------------------
  bool addRaster(const QString& path, int epsg, QString* error, QString* info);
  bool addOnlineRaster(const QString& descriptor, int epsg, const QString& title, double opacity,
                       QString* error, const QString& layerPrefix);

  // ---- widget overrides (the interaction and painting sources own their behaviour) -
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

  // ---- painting services: appearance, rasters, primitives, selection, annotations ---
  // (CadCanvasAppearance.cpp, CadCanvasRaster*.cpp, CadCanvasPrimitives.cpp,
  //  CadCanvasHighlight.cpp, CadCanvasInfoTexts.cpp, CadCanvasConfrontantes.cpp,
  //  CadCanvasTables.cpp, CadCanvasSigefPoints.cpp)
  static ViewAppearance& viewAppearance();
  // Copies the record, clamps the crosshair to 10..4000 and repaints every canvas.
  static void setViewAppearance(const ViewAppearance& appearance);
  // The colour an entity colour is painted in: dark-theme colours turn to paper
  // colours on a white background and on the off-screen print canvases.
  QColor paintedColor(const QColor& c) const;

  void paintRaster(QPainter& p, RasterLayer& r);
  void paintRasterInteira(QPainter& p, RasterLayer& r);
  void startRasterRenders();
  // No render in flight, nothing dirty and every visible raster cached at this scale.
  bool rasterRenderSettled() const;
  // Pixel size of a print-mode read of a raster covering sw x sh screen pixels: at most
  // 4096 on the longer side.
  static QSize rasterPrintReadSize(double sw, double sh);
  // Waits until the raster pools have no task left (shutdown and tests); true when idle.
  static bool waitForRasterPools(int msecs);

  void setRasterClipOfLayer(const QString& layer, const QRectF& clip);
  QRectF rasterClipOfLayer(const QString& layer) const;
  void setRasterOpacityOfLayer(const QString& layer, double opacity);
  double rasterOpacityOfLayer(const QString& layer) const;
  void setRasterOpacity(int index, double opacity);
  bool rasterIsOnline(int index) const;
  // Online map layers are drawn by every canvas while this is on (the default).
  static void setOnlineLayersEnabled(bool on);
  static bool onlineLayersEnabled();
  QString rasterTitle(int index) const;
  QStringList missingRasterFiles() const;

  std::vector<int> hatchPaintOrder() const;
  void drawVertexMarker(QPainter& p, const QRectF& clip, const QPointF& world,
                        const QColor& color) const;
  void drawWorldPolyline(QPainter& p, const Vertices& world) const;
  void drawWorldPolyline(QPainter& p, const std::vector<QPointF>& world) const;
  void drawHatchSelectionOutline(QPainter& p, const Vertices& world) const;
  void drawRoadWidthCircle(QPainter& p, const QPointF& worldCentre, double radiusMetres,
                           int alpha) const;
  static void drawPickBox(QPainter& p, const QPointF& widgetPoint);
  static bool labelOverlapsKeepOut(const QPointF& start, const QPointF& direction,
                                   const std::vector<QPointF>& corners, const QRectF& keepOut,
                                   double t);
  static void textBlockMetrics(const QFontMetricsF& fm, const QStringList& lines, double& width,
                               double& height);
  static void reportExportFailure(QString* error, const QString& message);

  QColor selectionColor() const;
  QString selectionLayer() const;
  LineStyle selectionLineStyle() const;
  bool selectionColorsMixed() const;
  void setHighlight(const std::vector<std::vector<QPointF>>& polygons, const QColor& color,
                    bool zoom);
  void clearHighlight();
  void flashOpenGap(const QPointF& world);
  // The highlight and the open-gap marker, drawn by the scene painter after all else.
  void drawHighlightOverlays(QPainter& p) const;
  // How long the open-gap marker stays (4 s); tests shorten it.
  static int openGapFlashMs;

  QString textLabelWithInfoRole(const QString& role) const;
  static QString ownerDocumentLine(const QList<int>& positions, const PropertyInfoBlock& block,
                                   int i);

  void setConfrontantesForPerimeter(int perimeterIndex,
                                    const std::vector<ConfrontanteEntry>& entries);
  std::vector<ConfrontanteEntry> confrontantesForPerimeter(const std::vector<QPointF>& ring,
                                                           int perimeterIndex, bool claim);
  // The entries bound to `perimeterIndex` whose stretch no longer lies on `ring`: a document
  // names them rather than dropping them.
  std::vector<ConfrontanteEntry> confrontantesOffPerimeter(const std::vector<QPointF>& ring,
                                                           int perimeterIndex) const;
  // The stretches follow their line (CadCanvasConfrontantes.cpp): at the start of an undo
  // step the entries whose stored stretch lies on their bound line are noted; at its end
  // their stored positions are rewritten from the line. A vertex inserted at, or removed
  // from, 0-based vertex `inserted`/`removed` of line `poly` (of `countBefore` vertices, a
  // closed ring's repeated one counted once) renumbers their stretches; the sentences say
  // what happened to a stretch whose end was removed.
  bool confrontanteOnItsLine(const ConfrontanteEntry& e) const;
  void noteConfrontanteBindings();
  void followConfrontanteStretches();
  QStringList renumberConfrontantesForVertex(int poly, int inserted, int removed, int countBefore);

  static TableEntity buildTableEntity(const QString& title,
                                      const QList<std::pair<QString, int>>& groups,
                                      const QList<QString>& headers,
                                      const QList<QList<QString>>& rows,
                                      const QList<std::pair<QString, QList<QString>>>& footer,
                                      double textHeight);
  void drawTable(QPainter& p, const TableEntity& t) const;
  QRectF tableScreenRect(int index) const;
  void updateTable(int index, const QString& title, const QList<std::pair<QString, int>>& groups,
                   const QList<QString>& headers, const QList<QList<QString>>& rows,
                   const QList<std::pair<QString, QList<QString>>>& footer, double textHeight);
  bool canSplitSelectedTable() const;
  bool splitSelectedTable();

  void startIndividualPoints(const QString& startName, double elevation, double markerSize,
                             double textHeight, double textRotation, int namePositions,
                             int elevationPositions, double labelSpacing, bool showName,
                             bool showElevation);
  int applyNamedPoints(const std::vector<std::pair<QPointF, QString>>& points, double elevation,
                       double markerSize, double textHeight, double textRotation, int namePositions,
                       int elevationPositions, double labelSpacing, bool showName,
                       bool showElevation, const std::vector<int>& positionIndexes,
                       const std::vector<double>& extraSpacings,
                       const std::vector<double>& rotations);
  int applyAutomaticPoints(const std::vector<QPointF>& vertices, const QPointF& startPoint,
                           const QString& startName, double elevation, double markerSize,
                           double textHeight, double textRotation, int namePositions,
                           int elevationPositions, double labelSpacing, bool showName,
                           bool showElevation);
  // The size step shared by the three point placements.
  void applyPointSizes(double markerSize, double textHeight);

  // ---- helpers of the document sources ----------------------------------------------
  // Trims and replaces an empty name by "0"; enters a missing layer as shown.
  QString normalizeLayer(const QString& name);
  void ensureLayer(const QString& name);
  void clearAllSelections();
  void stepAndRefollow(bool backwards);  // the shared body of undo and redo
  // ---- scene painting, text-label metrics, identification-block annotations,
  //      raster layers and printing (CadCanvasScene*.cpp, CadCanvasText.cpp,
  //      CadCanvasInfoBlock.cpp, CadCanvasRasterAdd.cpp, CadCanvasPrint*.cpp) -------
  // Paints the whole scene in widget pixels: the world passes, then the overlays.
  void paintScene(QPainter& painter);
  // The passes that depend only on the drawing and the view (background to vertex
  // display, the tool previews drawn between them included), painter state restored.
  void paintSceneWorld(QPainter& painter);
  // What follows the pointer, painted over them: drawing-tool previews, the cursor, the
  // highlights, then the selection report.
  void paintSceneOverlays(QPainter& painter);
  // How paintScene draws the entity passes: simplified to the device's pixel grid,
  // culled through the spatial index and stroked on several threads; or the
  // straightforward painter that strokes every entity as stored, kept as the
  // reference picture for tests and benchmarks. `FastScanAll` is the first without
  // the index, to check that the index misses nothing.
  enum class ScenePainter { Fast, Reference, FastScanAll };
  ScenePainter scenePainter = ScenePainter::Fast;
  // The frame paintEvent paints into before it goes on screen: an image, so that the
  // passes can stroke bands of it on several threads.
  QImage sceneFrame_;
  // The drawing's picture between frames, shifted while panning and scaled while
  // zooming with the wheel (SceneFrameCache.h).
  std::unique_ptr<SceneFrameCache> frameCache_;
  // A font whose capitals are `pixelHeight` screen pixels high (empty family: the
  // widget's own family).
  QFont textLabelFontForScreen(double pixelHeight, const QString& family) const;
  QFont textLabelFont(double worldHeight, const QString& family) const;
  // Screen outline of text label `index` (five points, closed); empty out of range.
  QPolygonF textLabelScreenQuad(int index) const;
  double textLabelWidthWorld(const TextLabel& label) const;
  // The label's box in the drawing (metres), as painted at any zoom: its extent.
  QRectF textLabelWorldBounds(const TextLabel& label) const;
  void syncInfoBlockToTextLabels(const PropertyInfoBlock& block);
  void setInfoBlockData(int index, const PropertyInfoBlock& data, bool remove);
  PropertyInfoBlock infoBlockAt(int index) const;
  QString rasterPath(int index) const;
  QString rasterLayer(int index) const;
  // False when nothing could be printed; a temporary copy of the drawing that could not be
  // written or read back names its cause in `error`.
  bool printDrawing(QPrinter& printer, double scaleDenominator, const QRectF& window,
                    QString* error = nullptr);
  bool exportDrawingImage(const QString& path, const QSizeF& paperMm, int dpi, int quality,
                          double scaleDenominator, const QRectF& window, QString* error);
  // The sheet of exportDrawingImage as an image, for a writer on another thread
  // (SheetImageFile); null with the reason in `error`.
  QImage renderDrawingImage(const QSizeF& paperMm, int dpi, double scaleDenominator,
                            const QRectF& window, QString* error);
  QPixmap renderPrintPreview(const QSize& previewSize, const QSizeF& paperMm,
                             double scaleDenominator, const QRectF& window, double* effectiveScale);
  // True when the sheet, painted as an output of `dpi` device pixels an inch paints it (a PDF
  // or printer page by printDrawing, an image by renderDrawingImage), would put no ink on the
  // paper. Judged on the painting itself, no pixel rendered; false when the drawing's copy
  // could not be made (the print then says why).
  bool printSheetBlank(const QSizeF& paperMm, int dpi, double scaleDenominator,
                       const QRectF& window);
  // Marks that commands leave on the drawing until they clear them: the preview lines
  // of the area subdivision and the problem points of the perimeter checks.
  std::vector<std::vector<QPointF>> subdivisionLines;
  std::vector<QPointF> markedPoints;
  // The tools' own painting inside the scene (previews, road references, cursor);
  // `stage` is the ToolPaintStage the scene has reached.
  enum class ToolPaintStage : int {
    PlacementMoveCopy = 1,
    ScaleBrushRotatePaste = 2,
    RoadReferences = 3,
    DrawingTools = 4,
    Cursor = 5
  };
  void paintToolStage(QPainter& painter, ToolPaintStage stage);

  // ---- tool starts and cancel (CadCanvasTools.cpp); modes in canvas/ToolMode.h ----
  void startPolyline();
  // Asks before moving survey points; false (mode unchanged) when not confirmed.
  bool startMove();
  void startCopy();
  void startRotate();
  void startTextPlace(const QString& text, double height, double rotation, int hAlign, int vAlign,
                      const QColor& color);
  void startHatch(const QString& pattern, double scale, const QColor& color);
  void startImagePlacement(const QPixmap& pixmap, double widthMetres);
  void startInfoBlockPlace();
  void startPaste();
  void startBlockSelect();
  void startBlockDefine(const QString& name);
  void startBlockInsert(const QString& name);
  void cancelCommand();
  bool acceptsTypedPoint() const;
  bool submitTypedPoint(const QPointF& world);
  // The one way a tool adds a polyline: the side lists are padded first, so the new
  // entries line up with the new geometry. A copy or piece of a contour passes its elevation.
  void appendPolyline(const Vertices& vertices, const QColor& color, const QString& layer,
                      const LineStyle& style, double elevation = LineRecords::kNoElevation);
  // A grip drag given up (cancel, focus loss, double click): the vertex goes back and
  // the undo and redo stacks and `modified` are as before the drag.
  void abandonGripDrag();
  // The first movement of a grip drag: keeps the history for `abandonGripDrag`, then
  // takes the drag's one undo step.
  void beginGripChange();
  // Around a new identification block's placement step: what takePlacedInfoBlock gives.
  void beginInfoBlockPlacement();
  void endInfoBlockPlacement(int index);
  // The block put at the click; its index.
  int placeInfoBlock(const QPointF& click);
  // The point pick's result: mode 0, the callbacks released, then the result called.
  void deliverPointPick(const QPointF& world);
  // The window's undo action and Ctrl+Z on the canvas: one rule for both.
  void stepBackOrUndo();
  // A coordinate an edit may write: finite and within the drawing file's 1e9 m.
  static bool editablePoint(const QPointF& p);

  // ---- polyline drawing (CadCanvasPolyline.cpp) ------------------------------------
  bool applyTypedPolylineDistance(double distance);
  bool stepBackActiveDrawing();
  void finishPolyline(bool closed);
  // Two or more drawn vertices become a polyline in one undo step (closed: the first
  // vertex repeated at the end unless already there); refused with a message when a
  // vertex lies beyond what the drawing can store.
  void commitDrawnPolyline(bool closed);
  bool closeObjectPolyline(int index);
  bool closeOpenPolyline(int index);

  // ---- snapping and ortho (CadCanvasSnap.cpp) --------------------------------------
  QPointF snapped(const QPointF& world) const;
  void toggleSnap();
  void toggleWideSnap();
  void toggleNearestSnap();
  void togglePerpendicularSnap();
  void toggleOrtho();
  bool armMidpointSnapOverride();
  QPointF applyOrtho(const QPointF& previous, const QPointF& p) const;
  QPointF polylineNext(const QPointF& p) const;
  static double segmentDistance(const QPointF& p, const QPointF& a, const QPointF& b);
  double vertexClickRadiusPx(const QPointF&) const { return 8; }
  // The index, up to date with the drawing.
  const CadSpatialIndex& index() const;

  // ---- hit tests (CadCanvasHitTest.cpp); positions in widget pixels ----------------
  int hitObject(const QPointF& p, bool preferSmallestArea, bool byLineWeight) const;
  int hitObjectVertex(const QPointF& p) const;
  bool vertexUnderScreen(const QPointF& p) const;
  bool lineUnderScreen(const QPointF& p) const;
  int hitTable(const QPointF& p) const;
  int hitImage(const QPointF& p) const;
  int hitSurveyPoint(const QPointF& p) const;
  int hitRasterFrame(const QPointF& p) const;
  int hitHatch(const QPointF& p) const;
  int hitTextLabel(const QPointF& p) const;
  int hitInfoBlock(const QPointF& p) const;
  int nearestSurveyPointAt(const QPointF& p) const;
  bool isPickableLayer(const QString& layer) const;
  bool polylinePickable(std::size_t i) const;

  // ---- selection (CadCanvasSelect.cpp) ---------------------------------------------
  void selectionClick(const QPointF& pos, Qt::KeyboardModifiers mods, const QPointF& click);
  void finishSelection(const QPointF& end);
  void selectObjects(const std::set<int>& indices, bool zoom);
  void selectFeatures(const std::vector<FeatureItem>& items);
  int selectLayerItems(const QString& layer);
  void setSelectedLayer(const QString& layer);
  std::vector<Vertices> selectedGeometry() const;
  bool anySelected() const;

  // ---- operations of the other tools, called by the dispatch and the keys ------------
  bool insertVertexAt(const QPointF& world, double toleranceMetres, QString* error,
                      int* polylineIndex, int* vertexCount);
  bool removeVertexAt(const QPointF& world, double toleranceMetres, QString* error,
                      int* polylineIndex, int* vertexCount);
  void extendAt(const QPointF& widget);
  void trimAt(const QPointF& widget);
  void cutTipAt(const QPointF& widget);
  void matchPointClick(const QPointF& widget);
  void matchObjectClick(const QPointF& widget);
  bool lengthenAt(const QPointF& widget);
  void finishRoadDraw(bool accept);
  void roadRightClick(const QPoint& global);
  void finishSigefWallPick(bool close);
  bool finishExportSelection();  // whether the export callback ran
  void finishMeshBoundaryPick();
  void confirmTrueBoundary();
  void forceCloseTrueBoundary();
  void finishConfrontanteMarkerPick();
  // The left click of the tools whose branch is theirs (placement, move, copy, rotate,
  // scale, picks, edits): mode, snapped click point, widget position, modifiers.
  void toolClick(int mode, const QPointF& click, const QPointF& widget, Qt::KeyboardModifiers mods);

  // ---- cursor marker (CadCanvasCursor.cpp) -----------------------------------------
  void paintCursor(QPainter& p);

  // ---- transform and placement tools (CadCanvasTransformClick.cpp and the sources it
  //      names) -----------------------------------------------------------------------
  // The left click of move, copy, rotate, scale, the placements, blocks and the table;
  // false when the mode is not one of theirs.
  bool transformToolClick(int mode, const QPointF& click, const QPointF& widget);
  void moveTargetClick(const QPointF& click);
  void copyTargetClick(const QPointF& click);
  void rotateTargetClick(const QPointF& click);
  void startScale();
  void applyScaleFactorAndFinish(double factor);
  void scaleSelectionByFactor(double factor);
  // False when the mode takes no factor, or the factor is not finite or would carry a
  // point beyond what the drawing can store.
  bool applyTypedScaleFactor(double factor);
  QString alignSelectionSummary() const;
  void alignSelection(int horizontal, int vertical);
  void startTablePlacement(const QString& title, const QList<std::pair<QString, int>>& groups,
                           const QList<QString>& headers, const QList<QList<QString>>& rows,
                           const QList<std::pair<QString, QList<QString>>>& footer,
                           double textHeight);
  TableEntity tableAt(int index) const;
  void placeTextClick(const QPointF& click);
  void hatchClick(const QPointF& widget);
  void placeImageClick(const QPointF& click);
  void placeInfoBlockClick(const QPointF& click);
  void pasteClick(const QPointF& click);
  void individualPointClick(const QPointF& click);
  void blockDefineClick(const QPointF& click);
  void blockInsertClick(const QPointF& click);
  // The ghosts of move, copy, rotate, scale, paste, the table and the brushes.
  void paintTransformPreviews(QPainter& p, ToolPaintStage stage);
  // The read-outs of the previews.
  static QString scaleFactorReadout(double factor);
  static QString rotationAngleReadout(double radians);
  // ---- drawing and pick tools: rectangles (CadCanvasRectangle.cpp), roads
  //      (CadCanvasRoad.cpp), point and polyline picks (CadCanvasPicks.cpp), wall, marks,
  //      print window and export selection (CadCanvasWallMarks.cpp), brushes
  //      (CadCanvasBrushes.cpp), their previews (CadCanvasDrawingPreviews.cpp) ---------
  // Two corners (or a press and a release more than 8 px away, Shift for a square);
  // every start ends in exactly one of the two callbacks.
  void startRectangleDraw(std::function<void(const QRectF&)> onRect,
                          std::function<void()> onCancel);
  // The same two clicks without the drag gesture and Shift.
  void startRectanglePick(std::function<void(const QRectF&)> onRect,
                          std::function<void()> onCancel);
  // The corner opposite the first one for a cursor point, squared while Shift is held.
  QPointF retanguloCanto(const QPointF& point) const;
  void startRoadDraw(std::function<void(const std::vector<QPointF>&)> onDone, const QColor& color,
                     const QString& prompt, double width, bool emptyIfShort, bool pointsMode);
  void startRoadDrawMixed(
      std::function<void(const std::vector<QPointF>&, const std::vector<int>&)> onDone);
  void setRoadReference(const std::vector<std::vector<QPointF>>& lines,
                        const std::vector<QPointF>& trace, double distance);
  // 0 (axis) or 1 (edge) for every segment drawn so far.
  std::vector<int> roadSegmentsLateral() const;
  void startPointPick(std::function<void(const QPointF&)> onDone, std::function<void()> onCancel,
                      const QSizeF& ghostSize, PointPickGhostTemplate ghost);
  void startPolylinePick(std::function<void(const std::vector<QPointF>&, const QPointF&)> onDone,
                         std::function<void()> onCancel, bool closedOnly, bool traceAreas);
  void startOpenPolylinePick(
      std::function<void(const std::vector<QPointF>&, const QPointF&)> onDone,
      std::function<void()> onCancel);
  void startSigefWallPick(std::function<void(const std::vector<QPointF>&, bool)> onDone);
  void startConfrontanteMarkerPick(const std::vector<QPointF>& perimeter,
                                   std::function<void(const std::set<int>&)> onDone);
  void pickPrintWindow(std::function<void(QRectF, bool)> onDone);
  // The release that ends the print window (a drag, or the second click).
  void finishPrintWindow();
  void startExportSelection(std::function<void()> onDone);
  void startMatchPoint();
  QString startMatchPointAt(const QPointF& widget);
  void startMatchObject(const MatchObjectFlags& flags);
  QString startMatchObjectAt(const QPointF& widget, const MatchObjectFlags& flags);
  // The left click of the picks, the wall and the marks; false when the mode is not theirs.
  bool pickToolClick(int mode, const QPointF& click, const QPointF& widget);
  bool wallMarksClick(int mode, const QPointF& click, const QPointF& widget);
  // The previews of these tools, at their stages of the scene.
  void paintRoadOverlay(QPainter& p) const;
  void paintDrawingPreviews(QPainter& p) const;
  void paintPickPreviews(QPainter& p) const;
  // The read-outs of the previews.
  static QString lengthReadout(double metres);                // "12,50 m"
  static QString typedDistanceReadout(const QString& typed);  // "Distância: 12,5 m"
  static QString rectangleReadout(double w, double h, bool square);
  static QString roadModeReadout(bool lateral);  // "LATERAL" or "EIXO"
};

// The view appearance shared by every canvas of the process.
extern CadCanvas::ViewAppearance gViewAppearance;
