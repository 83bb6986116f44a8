// The scale tool: a factor typed, given by the window's dialog or measured by two
// clicks from the base point, applied to positions and sizes of the selection.
#include "canvas/CadCanvas.h"
#include "canvas/SelectionTransform.h"
#include "canvas/ToolMode.h"
#include "canvas/WorldBounds.h"

#include <cmath>

namespace ST = SelectionTransform;

namespace {
// Covers the six kinds whose presence lets startScale go straight to the base point. Rasters and
// info blocks don't count here.
bool anyScalable(const CadCanvas& c) {
  return !c.selectedObjects.empty() || !c.selectedTables.empty() || !c.selectedTextLabels.empty() ||
         !c.selectedSurveyPoints.empty() || !c.selectedHatches.empty() || !c.selectedImages.empty();
}

bool anyOfEight(const CadCanvas& c) {
  return anyScalable(c) || !c.selectedRasters.empty() || !c.selectedInfoBlocks.empty();
}

// The finite test comes first, so stage never sees NaN or infinity. On success `staged` holds the
// mapped polylines, which applyScaleFactorAndFinish hands on to mapPositions instead of computing
// them again.
bool factorFits(const CadCanvas& c, const QPointF& base, double f, ST::MappedPolylines* staged) {
  return std::isfinite(f) && ST::stage(c, ST::Scaling{base, f}, true, staged);
}

// Check only: the staged polylines are thrown away, so callers can test a factor before they
// change any state.
bool factorFits(const CadCanvas& c, const QPointF& base, double f) {
  ST::MappedPolylines unused;
  return factorFits(c, base, f, &unused);
}

// The box of what the scale moves (tables by their corners); empty when none.
bool selectionCentre(const CadCanvas& c, QPointF* centre) {
  // The result is the middle of the bounding box, not the mean of the points: x values 0, 1 and 10
  // give 5. Labels, survey points and images count by their single position, whatever their size.
  // Indexes outside their list are skipped, and `centre` stays untouched when false is returned.
  WorldBounds wb;
  for (int i : c.selectedObjects)
    if (ST::within(i, c.polylines))
      for (const QPointF& p : c.polylines.at(std::size_t(i))) wb.take(p.x(), p.y());
  for (int i : c.selectedTables)
    if (ST::within(i, c.tables)) {
      const QRectF r = c.tableWorldBounds(c.tables.at(std::size_t(i)));
      wb.take(r.left(), r.top());
      wb.take(r.right(), r.bottom());
    }
  for (int i : c.selectedTextLabels)
    if (ST::within(i, c.textLabels))
      wb.take(c.textLabels.at(std::size_t(i)).x, c.textLabels.at(std::size_t(i)).y);
  for (int i : c.selectedSurveyPoints)
    if (ST::within(i, c.surveyPoints))
      wb.take(c.surveyPoints.at(std::size_t(i)).x, c.surveyPoints.at(std::size_t(i)).y);
  for (int i : c.selectedHatches)
    if (ST::within(i, c.hatches))
      for (const QPointF& p : c.hatches.at(std::size_t(i)).boundary) wb.take(p.x(), p.y());
  for (int i : c.selectedImages)
    if (ST::within(i, c.images))
      wb.take(c.images.at(std::size_t(i)).centerX, c.images.at(std::size_t(i)).centerY);
  if (!wb.any) return false;
  *centre = QPointF((wb.x0 + wb.x1) / 2, (wb.y0 + wb.y1) / 2);
  return true;
}
}  // namespace

void CadCanvas::startScale() {
  // With nothing scalable selected the tool first asks for a selection; otherwise it goes on to
  // the base point.
  toolMode = anyScalable(*this) ? ToolMode::ScaleBase : ToolMode::ScaleSelect;
  selectionWindowOpen = false;
  selectionWindowDragged = false;
  selectionWindowButtonHeld = false;
  setFocus(Qt::OtherFocusReason);
  update();
}

void CadCanvas::applyScaleFactorAndFinish(double f) {
  const QPointF base = scaleCenter;
  ST::MappedPolylines scaled;
  // Everything is staged before the first change, so a refused factor leaves the drawing as it
  // was. A NaN factor fails both this test and the one on the message branch, so it ends the tool
  // silently.
  if (f > 1e-6 && factorFits(*this, base, f, &scaled)) {
    const Edit step(*this);
    // The polylines are moved out of `scaled` here, so it must not be read afterwards. The loops
    // below multiply the sizes, each by the same factor as the positions.
    ST::mapPositions(*this, ST::Scaling{base, f}, std::move(scaled));
    for (int i : selectedTables)
      if (ST::within(i, tables)) {
        TableEntity& t = tables[std::size_t(i)];
        t.textHeight *= f;
        t.rowHeight *= f;
        for (double& w : t.columnWidths) w *= f;
        t.footerLabelWidth *= f;
        t.footerValueWidth *= f;
      }
    for (int i : selectedTextLabels)
      if (ST::within(i, textLabels)) textLabels[std::size_t(i)].height *= f;
    for (int i : selectedSurveyPoints)
      if (ST::within(i, surveyPoints)) {
        SurveyPoint& p = surveyPoints[std::size_t(i)];
        p.markerSize *= f;
        p.textHeight *= f;
        p.labelSpacing *= f;
      }
    for (int i : selectedHatches)
      if (ST::within(i, hatches)) hatches[std::size_t(i)].scale *= f;
    for (int i : selectedImages)
      if (ST::within(i, images)) {
        ImageEntity& img = images[std::size_t(i)];
        img.widthMetres *= f;
        // A height that is not positive stays as it is: finishSelection then derives the height
        // from the width and the pixmap's proportions, so scaling the width is enough.
        if (img.heightMetres > 0) img.heightMetres *= f;
      }
    for (int i : selectedInfoBlocks)
      if (ST::within(i, infoBlocks)) {
        PropertyInfoBlock& b = infoBlocks[std::size_t(i)];
        ST::mapPoint(b.x, b.y, ST::Scaling{base, f});
      }
  } else if (f > 1e-6 && textCallback) {
    textCallback(QStringLiteral(
        "Escala — o resultado passaria do limite de coordenadas do desenho — ignorado"));
  }
  // Reached after success and refusal alike: the tool closes either way.
  toolMode = ToolMode::Idle;
  scaleReferenceLength = 0;
  update();
  if (focusCommandLineCallback) focusCommandLineCallback();
}

void CadCanvas::scaleSelectionByFactor(double f) {
  // Written as a negated comparison so that NaN is refused along with zero and negative factors.
  if (!anyOfEight(*this) || !(f > 1e-9)) return;
  QPointF centre;
  if (!selectionCentre(*this, &centre)) return;
  // Tested before scaleCenter is overwritten, so a refused factor keeps the earlier centre and the
  // current tool mode.
  if (!factorFits(*this, centre, f)) return;
  scaleCenter = centre;
  applyScaleFactorAndFinish(f);
}

// False means the factor was not taken and the mode is unchanged, so the user can type another.
bool CadCanvas::applyTypedScaleFactor(double f) {
  if (!std::isfinite(f)) return false;
  if (toolMode == ToolMode::ScaleBase) {
    if (!(f > 1e-9) || !anyOfEight(*this)) return false;
    QPointF centre;
    if (selectionCentre(*this, &centre) && !factorFits(*this, centre, f)) return false;
    scaleSelectionByFactor(f);
    // Set here as well because scaleSelectionByFactor returns early, without closing the tool,
    // when the selection gives no centre.
    toolMode = ToolMode::Idle;
    update();
    return true;
  }
  if (toolMode == ToolMode::ScaleReference || toolMode == ToolMode::ScaleTarget) {
    // The base point is already fixed in these modes, so the factor works about scaleCenter. A
    // factor of 1e-6 or less skips this test; the call below then scales nothing and just ends the
    // tool.
    if (f > 1e-6 && !factorFits(*this, scaleCenter, f)) return false;
    applyScaleFactorAndFinish(f);
    return true;
  }
  return false;
}
