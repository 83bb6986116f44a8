// The one-click placements: a prepared text, a hatch of the area under the click, a
// bitmap, an empty identification block, the clipboard, and named survey points.
#include "canvas/CadCanvas.h"
#include "canvas/SelectionTransform.h"
#include "canvas/ToolMode.h"

#include <algorithm>
#include <cmath>

namespace ST = SelectionTransform;

namespace {
// Turns one click into a new entity of the drawing, built from the tool's preset fields or the
// clipboard. The hatch and the paste do their refusals first, then open an Edit, then write, so a
// refused click changes no entity and leaves the tool active for another try. The world click is
// used as given, except for the hatch, which takes the widget position because it hit-tests on
// screen. Text, image and paste finish through endTool, the hatch and the information block reset
// the mode themselves, and the point tool stays on for the next number.
void endTool(CadCanvas& c) {
  c.toolMode = ToolMode::Idle;
  c.update();
  if (c.focusCommandLineCallback) c.focusCommandLineCallback();
}

bool containsOddEven(const CadCanvas::Vertices& v, const QPointF& p) {
  bool in = false;
  const int n = int(v.size());
  // j trails i by one and starts at the last vertex, so the closing edge is tested too. For the
  // square (0,0) (4,0) (4,4) (0,4) and p = (1,2), the edge at x = 4 toggles and the one at x = 0
  // does not: inside.
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const QPointF& a = v.at(i);
    const QPointF& b = v.at(j);
    // The half-open test on y skips horizontal edges, so the division never meets a zero, and it
    // counts a vertex at p's height consistently for both of its edges.
    if ((a.y() > p.y()) != (b.y() > p.y()) &&
        p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
      in = !in;
  }
  return in;
}

// Half the absolute shoelace sum over consecutive pairs; a closed list repeats its
// first vertex, so no wrap-around term.
double openShoelaceArea(const CadCanvas::Vertices& v) {
  // The rectangle (0,0) (4,0) (4,3) (0,3) (0,0) sums to 0 + 12 + 12 + 0 = 24, which gives 12.
  double s = 0;
  for (qsizetype i = 0; i + 1 < v.size(); ++i)
    s += v.at(i).x() * v.at(i + 1).y() - v.at(i + 1).x() * v.at(i).y();
  return std::fabs(s) / 2;
}

// The smallest closed polyline of a shown, unlocked layer around the point; -1 for none.
int smallestClosedAround(const CadCanvas& c, const QPointF& w) {
  int best = -1;
  double bestArea = 0;
  for (std::size_t i = 0; i < c.polylines.size(); ++i) {
    const CadCanvas::Vertices& v = c.polylines.at(i);
    if (v.size() < 4) continue;
    const QPointF d = v.front() - v.back();
    if (std::hypot(d.x(), d.y()) > 0.01) continue;
    // An index past the end of polylineLayers skips the layer test, and that polyline still
    // competes.
    if (i < c.polylineLayers.size()) {
      const QString& layer = c.polylineLayers.at(i);
      if (!c.isLayerVisible(layer) || c.isLayerLocked(layer)) continue;
    }
    if (!containsOddEven(v, w)) continue;
    const double area = openShoelaceArea(v);
    if (best < 0 || area < bestArea) {
      best = int(i);
      bestArea = area;
    }
  }
  return best;
}
}  // namespace

void CadCanvas::placeTextClick(const QPointF& click) {
  const Edit step(*this);
  TextLabel t;
  t.x = click.x();
  t.y = click.y();
  t.text = textToolText;
  t.height = textToolHeight;
  t.rotation = textToolRotation;
  ligarCamadaAtualSeDesligada();
  t.layer = currentLayer;
  t.color = textToolColor;
  t.horizontalAlign = textToolHAlign;
  t.verticalAlign = textToolVAlign;
  ensureLayer(t.layer);
  textLabels.push_back(t);
  endTool(*this);
}

void CadCanvas::hatchClick(const QPointF& widget) {
  const QPointF w = toWorld(widget);
  Vertices boundary;
  // Three sources are tried in turn, each later one only while boundary is still empty: the
  // polyline hit by the click, the smallest closed one around it, and a boundary traced at the
  // point.
  const int hit = hitObject(widget, false, false);
  if (ST::within(hit, polylines) && polylines.at(std::size_t(hit)).size() >= 3)
    boundary = polylines.at(std::size_t(hit));
  if (boundary.isEmpty()) {
    const int around = smallestClosedAround(*this, w);
    if (around >= 0) boundary = polylines.at(std::size_t(around));
  }
  if (boundary.isEmpty()) {
    std::vector<QPointF> traced;
    if (traceBoundaryAt(w, traced, nullptr, -1.0, nullptr, false) && traced.size() >= 3)
      boundary = Vertices(traced.begin(), traced.end());
  }
  if (boundary.size() < 3) {
    if (textCallback)
      textCallback(
          QStringLiteral("Hachura — nenhuma área fechada aqui: clique na linha do contorno ou "
                         "dentro de uma área fechada (polilinha "
                         "fechada ou linhas que se fecham). ESC encerra."));
    return;
  }
  const QPointF gap = boundary.front() - boundary.back();
  if (std::hypot(gap.x(), gap.y()) > 0.01) boundary.push_back(boundary.front());
  const Edit step(*this);
  HatchEntity h;
  h.boundary = boundary;
  h.pattern = hatchToolPattern;
  h.scale = hatchToolScale;
  h.color = hatchToolColor;
  ligarCamadaAtualSeDesligada();
  h.layer = currentLayer;
  hatches.push_back(h);
  toolMode = ToolMode::Idle;
  selectedHatches.clear();
  selectedHatches.insert(int(hatches.size()) - 1);
  update();
  if (focusCommandLineCallback) focusCommandLineCallback();
}

void CadCanvas::placeImageClick(const QPointF& click) {
  addImage(pendingImage, click, pendingImageWidth, 0);
  pendingImage = QPixmap();
  endTool(*this);
}

// The Edit lives in its own braces so that it is over before endInfoBlockPlacement and the editor
// callback run; index is declared outside to survive them.
void CadCanvas::placeInfoBlockClick(const QPointF& click) {
  beginInfoBlockPlacement();
  int index = -1;
  {
    const Edit step(*this);
    index = placeInfoBlock(click);
  }
  endInfoBlockPlacement(index);
  if (editInfoBlockCallback) editInfoBlockCallback(index);
  placedInfoBlock_.reset();  // an editor that did not take it has no Cancelar to undo it
}

// Opens no Edit of its own: the caller must hold one. Selects the new block alone and returns its
// index in infoBlocks.
int CadCanvas::placeInfoBlock(const QPointF& click) {
  PropertyInfoBlock b;
  b.x = click.x();
  b.y = click.y();
  ligarCamadaAtualSeDesligada();
  b.layer = currentLayer;
  ensureLayer(b.layer);
  infoBlocks.push_back(b);
  clearAllSelections();
  const int index = int(infoBlocks.size()) - 1;
  selectedInfoBlocks.insert(index);
  toolMode = ToolMode::Idle;
  update();
  return index;
}

void CadCanvas::pasteClick(const QPointF& click) {
  BlockDefinition contents;
  contents.polylines = clipboardPolylines_;
  contents.tables = clipboardTables_;
  contents.points = clipboardPoints_;
  contents.textLabels = clipboardTextLabels_;
  contents.hatches = clipboardHatches_;
  contents.images = clipboardImages_;
  // The anchor lands on the click: with anchor (100,200) and click (150,180), d is (50,-20) and a
  // block at (110,205) goes to (160,185).
  const QPointF d = click - clipboardAnchor_;
  // Info blocks are not put into contents, so they get their own check; a single one that does not
  // fit refuses the whole paste.
  const bool blocksFit = std::all_of(
      clipboardInfoBlocks_.begin(), clipboardInfoBlocks_.end(),
      [&d](const PropertyInfoBlock& b) { return editablePoint(QPointF(b.x, b.y) + d); });
  if (!blocksFit || !ST::fits(contents, d)) {
    if (textCallback)
      textCallback(QStringLiteral(
          "Colar — o resultado passaria do limite de coordenadas do desenho — ignorado"));
    return;
  }
  const Edit step(*this);
  ST::appendCopies(*this, contents, d, true);
  for (PropertyInfoBlock b : clipboardInfoBlocks_) {
    b.x += d.x();
    b.y += d.y();
    ensureLayer(b.layer);
    infoBlocks.push_back(std::move(b));
    selectedInfoBlocks.insert(int(infoBlocks.size()) - 1);
  }
  endTool(*this);
}

void CadCanvas::individualPointClick(const QPointF& click) {
  // A width of 4 turns 7 into 0007 and leaves 12345 whole; a width below 1 adds no zeros.
  const QString number = individualNumberWidth >= 1
                             ? QStringLiteral("%1").arg(individualNextNumber, individualNumberWidth,
                                                        10, QLatin1Char('0'))
                             : QString::number(individualNextNumber);
  const QString name = individualPrefix + number;
  const Edit step(*this);
  SurveyPoint p;
  p.name = name;
  p.x = click.x();
  p.y = click.y();
  p.elevation = individualElevation;
  p.markerSize = individualMarkerSize;
  p.textHeight = individualTextHeight;
  p.showName = individualShowName;
  p.showElevation = individualShowElevation;
  p.textRotation = individualTextRotation;
  p.namePositions = individualNamePositions;
  p.elevationPositions = individualElevationPositions;
  p.labelSpacing = individualLabelSpacing;
  p.layer = QStringLiteral("Pontuacao_SIGEF");
  p.color = currentColor;
  ensureLayer(p.layer);
  surveyPoints.push_back(p);
  ++individualNextNumber;
  update();
  if (pointNameCallback) pointNameCallback(name);
}
