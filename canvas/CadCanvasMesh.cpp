// The perimeter and the islands of the coordinate grid, clicked on the canvas and
// handed to the command; the drawing is not changed.
#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/EditPick.h"
#include "canvas/ToolMode.h"

namespace {
bool closedForMesh(const CadCanvas& c, int i) {
  if (i < 0 || std::size_t(i) >= c.polylines.size()) return false;
  const CadCanvas::Vertices& v = c.polylines.at(std::size_t(i));
  return v.size() >= 4 && EditPick::dist(v.first(), v.last()) < 0.01;
}
}  // namespace

void CadCanvas::startMeshBoundaryPick(std::function<void(int, const std::vector<int>&)> done,
                                      std::function<void()> cancel) {
  cancelCommand();
  toolMode = ToolMode::MeshBoundaryPick;
  meshBoundaryObject = -1;
  meshBoundaryIndices.clear();
  meshBoundaryDoneCallback = std::move(done);
  meshBoundaryCancelCallback = std::move(cancel);
  setFocus(Qt::OtherFocusReason);
  update();
}

void CadCanvas::finishMeshBoundaryPick() {
  const std::vector<int> islands = meshBoundaryIndices;
  const int outer = meshBoundaryObject;
  toolMode = ToolMode::Idle;
  selectedObjects.clear();
  meshBoundaryObject = -1;
  meshBoundaryIndices.clear();
  auto done = std::move(meshBoundaryDoneCallback);
  meshBoundaryDoneCallback = nullptr;
  meshBoundaryCancelCallback = nullptr;
  update();
  if (done) done(outer, islands);
}

bool EditPick::meshClick(CadCanvas& c, int mode, const QPointF& widget) {
  if (mode == ToolMode::MeshBoundaryPick) {
    const int i = c.hitObject(widget, true, false);
    if (closedForMesh(c, i)) {
      c.meshBoundaryObject = i;
      c.selectedObjects = {i};
      c.update();
      say(c, QStringLiteral("Inserir Malha — agora clique nas ilhas (áreas a excluir, tipo "
                            "lagoa/outra propriedade), "
                            "se houver, ou aperte Enter/Espaço pra terminar sem nenhuma"));
      c.toolMode = ToolMode::MeshIslands;
    } else {
      say(c, QStringLiteral(
                 "Inserir Malha — clique numa polilinha FECHADA pra ser o perímetro externo"));
    }
    return true;
  }
  if (mode == ToolMode::MeshIslands) {
    const int i = c.hitObject(widget, true, false);
    if (i < 0 || i == c.meshBoundaryObject || !closedForMesh(c, i)) return true;
    auto it = std::find(c.meshBoundaryIndices.begin(), c.meshBoundaryIndices.end(), i);
    if (it != c.meshBoundaryIndices.end())
      c.meshBoundaryIndices.erase(it);
    else
      c.meshBoundaryIndices.push_back(i);
    c.update();
    return true;
  }
  return false;
}
