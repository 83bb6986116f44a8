/*
 * Sets up a canvas and holds the small services other canvas code leans on: entering layers in the
 * visibility table, handing out a current spatial index and emptying the selection sets. The
 * clipboard and block library are static, so what one drawing copies another can paste.
 */
#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"
#include "canvas/SceneFrameCache.h"

std::vector<CadCanvas::ClipboardPolyline> CadCanvas::clipboardPolylines_;
std::vector<CadCanvas::TableEntity> CadCanvas::clipboardTables_;
std::vector<CadCanvas::SurveyPoint> CadCanvas::clipboardPoints_;
std::vector<CadCanvas::TextLabel> CadCanvas::clipboardTextLabels_;
std::vector<CadCanvas::HatchEntity> CadCanvas::clipboardHatches_;
std::vector<CadCanvas::ImageEntity> CadCanvas::clipboardImages_;
std::vector<CadCanvas::PropertyInfoBlock> CadCanvas::clipboardInfoBlocks_;
std::vector<CadCanvas::ClipboardRaster> CadCanvas::clipboardRasters_;
bool CadCanvas::clipboardHasContent_ = false;
QPointF CadCanvas::clipboardAnchor_;
QMap<QString, CadCanvas::BlockDefinition> CadCanvas::blocks_;

CadCanvas::CadCanvas(QWidget* parent) : QWidget(parent) {
  layerVisible.insert(QStringLiteral("0"), true);
  setObjectName(QStringLiteral("cadCanvas"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_MouseTracking);
  setCursor(Qt::BlankCursor);
  spatialIndex = std::make_unique<CadSpatialIndex>();
  frameCache_ = std::make_unique<SceneFrameCache>(this);
}

const CadSpatialIndex& CadCanvas::index() const {
  // Syncs on each call, so a reference kept across an edit can be stale; call index() again
  // instead.
  spatialIndex->sync(*this);
  return *spatialIndex;
}

// Members go in reverse declaration order, the owned print-preview canvas first.
CadCanvas::~CadCanvas() = default;

// " Muro " gives "Muro" and a blank name gives "0"; either way the returned layer is in
// layerVisible.
QString CadCanvas::normalizeLayer(const QString& name) {
  QString n = name.trimmed();
  if (n.isEmpty()) n = QStringLiteral("0");
  ensureLayer(n);
  return n;
}

void CadCanvas::ensureLayer(const QString& name) {
  // An existing entry keeps its value, so drawing on a hidden layer does not show it.
  if (!layerVisible.contains(name)) layerVisible.insert(name, true);
}

// Indices held by tools, such as trimEdges and boundarySelection, stay, and no repaint is
// requested here.
void CadCanvas::clearAllSelections() {
  selectedObjects.clear();
  selectedTables.clear();
  selectedImages.clear();
  selectedRasters.clear();
  selectedTextLabels.clear();
  selectedSurveyPoints.clear();
  selectedHatches.clear();
  selectedInfoBlocks.clear();
}
