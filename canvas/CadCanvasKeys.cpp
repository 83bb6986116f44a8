// The keyboard: Escape first, then polyline and road drawing, the Enter table of the
// other tools, the SIGEF wall keys, the function keys left to the window, Delete and
// undo, in that order.
#include <QKeyEvent>
#include <QLocale>

#include "base/MrvdMsg.h"
#include "base/NumeroBr.h"
#include "canvas/CadCanvas.h"
#include "canvas/CadIndexRemoval.h"
#include "canvas/ToolMode.h"

#include <cmath>

namespace {
// Rasters and info blocks are left out on purpose of the callers here: scale, copy and rotate do
// not start on them alone. anySelected adds both for Delete.
bool anyOfSixSelected(const CadCanvas& c) {
  return !c.selectedObjects.empty() || !c.selectedTables.empty() || !c.selectedTextLabels.empty() ||
         !c.selectedSurveyPoints.empty() || !c.selectedHatches.empty() || !c.selectedImages.empty();
}

void closeWindow(CadCanvas& c) {
  c.selectionWindowOpen = false;
}

void focusBack(CadCanvas& c) {
  if (c.focusCommandLineCallback) c.focusCommandLineCallback();
}

void say(CadCanvas& c, const QString& text) {
  if (c.textCallback) c.textCallback(text);
}

// Erasing from the highest index down keeps the lower ones valid: for 1 and 3, erasing 1 first
// would move the element at 3 to 2. Indices outside the list are skipped.
template <typename List>
void removeHighestFirst(List& list, const std::set<int>& indices) {
  for (auto it = indices.rbegin(); it != indices.rend(); ++it)
    if (*it >= 0 && std::size_t(*it) < list.size()) list.erase(list.begin() + *it);
}

// The boundary tolerance as the question shows it.
QString toleranceText(double t) {
  // 0.005 gives "0,5 cm", 0.05 gives "5 cm" and 1.5 gives "1,50 m"; the decimal appears only below
  // one centimetre, where rounding would hide the value.
  if (t < 1) {
    const double cm = t * 100;
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(cm, 'f', cm < 1 ? 1 : 0) +
           QStringLiteral(" cm");
  }
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(t, 'f', 2) + QStringLiteral(" m");
}
}  // namespace

bool CadCanvas::anySelected() const {
  return anyOfSixSelected(*this) || !selectedRasters.empty() || !selectedInfoBlocks.empty();
}

namespace {
// Enter lands here when digits have been typed; a text that cannot be read is reported and adds no
// vertex from here.
void applyTypedText(CadCanvas& c) {
  // Digits and one decimal comma, as shown beside the cursor while typed.
  const QString t = c.typedDistance;
  // Cleared before parsing, so a rejected text does not stay in front of the next digits.
  c.typedDistance.clear();
  double d = 0;
  QString why;
  if (NumeroBr::ler(t, &d, &why))
    c.applyTypedPolylineDistance(d);
  else
    say(c, QStringLiteral("PL — distância ignorada: ") + why);
  c.update();
}

void deleteSelection(CadCanvas& c) {
  // The Edit is constructed before the first removal, so that one step spans all the kinds of
  // object deleted below.
  const CadCanvas::Edit step(c);
  // Polylines through the one removal that keeps the neighbour entries on their perimeters.
  c.removePolylineIndices(c.selectedObjects);
  removeHighestFirst(c.tables, c.selectedTables);
  removeHighestFirst(c.textLabels, c.selectedTextLabels);
  removeHighestFirst(c.hatches, c.selectedHatches);
  removeHighestFirst(c.images, c.selectedImages);
  removeHighestFirst(c.rasters, c.selectedRasters);
  removeHighestFirst(c.infoBlocks, c.selectedInfoBlocks);
  apagarIndices(c.surveyPoints, c.selectedSurveyPoints);
  // The selections hold indices into lists that have just shrunk, so they are dropped only after
  // the last removal has used them.
  c.clearAllSelections();
  c.update();
}

// Mode 3: true when the key was taken.
bool polylineKey(CadCanvas& c, QKeyEvent* e) {
  const int key = e->key();
  const bool digits = !c.typedDistance.isEmpty();
  const bool vertex = !c.polylineInProgress.empty();
  if (c.roadDrawing) {
    if (key == Qt::Key_Enter || key == Qt::Key_Return) {
      // In a road, Enter first consumes a typed distance; a second Enter, with nothing typed,
      // finishes the road.
      if (digits)
        applyTypedText(c);
      else
        c.finishRoadDraw(true);
      return true;
    }
    if (key == Qt::Key_Space) {
      // Space finishes at once and discards a distance that was typed but not applied.
      c.typedDistance.clear();
      c.finishRoadDraw(true);
      return true;
    }
    // Taken without effect, so that C, which closes a plain polyline, does nothing to a road.
    if (key == Qt::Key_C) return true;
  } else {
    if (key == Qt::Key_Space) {
      c.finishPolyline(false);
      return true;
    }
    if (key == Qt::Key_C) {
      c.finishPolyline(true);
      return true;
    }
    if (key == Qt::Key_Enter || key == Qt::Key_Return) {
      if (digits) {
        applyTypedText(c);
      } else if (vertex) {
        // Enter with nothing typed takes back the last vertex of a plain polyline; finishing is
        // left to Space and C.
        c.polylineInProgress.pop_back();
        c.update();
      }
      return true;
    }
  }
  if (key == Qt::Key_Backspace) {
    // Backspace shortens the typed distance first and removes vertices only once it is empty. With
    // neither it is still taken, so the key goes no further.
    if (digits) {
      c.typedDistance.chop(1);
    } else if (vertex) {
      c.polylineInProgress.pop_back();
    } else {
      return true;
    }
    c.update();
    return true;
  }
  // A distance is measured from a placed vertex, so digits and commas are not collected before the
  // first one.
  if (!vertex) return false;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    c.typedDistance.append(QChar('0' + (key - Qt::Key_0)));
    c.update();
    return true;
  }
  if (key == Qt::Key_Comma || key == Qt::Key_Period) {
    // Point and comma are both stored as a comma, and a second one is dropped: typing 12.5. leaves
    // "12,5".
    if (!c.typedDistance.contains(QLatin1Char(','))) c.typedDistance.append(QLatin1Char(','));
    c.update();
    return true;
  }
  return false;
}

// Enter, Return and Space outside mode 3: true when the mode has a row.
bool enterKey(CadCanvas& c, QKeyEvent* e) {
  const bool space = e->key() == Qt::Key_Space;
  switch (c.toolMode) {
    case ToolMode::MoveSelect:
      if (c.hasMovableSelection()) {
        closeWindow(c);
        c.toolMode = ToolMode::MoveBase;
        c.update();
      }
      return true;
    case ToolMode::ExportSelection:
      c.finishExportSelection();
      return true;
    case ToolMode::SigefWallPick:
      // Space ends the wall once it has two points, while Enter takes back the last point.
      if (space) {
        if (c.sigefWallPoints.size() >= 2) c.finishSigefWallPick(false);
      } else if (!c.sigefWallPoints.empty()) {
        c.sigefWallPoints.pop_back();
        c.update();
      }
      return true;
    case ToolMode::ExtendEdges:
    case ToolMode::ExtendEnds:
    case ToolMode::TrimEdges:
    case ToolMode::TrimCut:
    case ToolMode::OffsetSide:
    case ToolMode::MeshIslands:
    case ToolMode::TrueBoundaryPick:
    case ToolMode::LengthenDynamic:
    case ToolMode::Lengthen:
      // The edit tools end or step here once they are built.
      if (c.toolMode == ToolMode::TrimEdges) {
        // Trimming needs two presses: the first turns from choosing edges to cutting, the second
        // ends the tool and forgets the edges.
        c.toolMode = ToolMode::TrimCut;
        c.update();
      } else if (c.toolMode == ToolMode::TrimCut) {
        c.toolMode = ToolMode::Idle;
        c.trimEdges.clear();
        c.update();
        focusBack(c);
      } else if (c.toolMode == ToolMode::MeshIslands) {
        c.finishMeshBoundaryPick();
      } else if (c.toolMode == ToolMode::TrueBoundaryPick) {
        // Three outcomes: a found boundary is confirmed; with neither boundary nor gaps the
        // command ends; with gaps the user is asked whether to bridge them, No being the default
        // button.
        if (!c.boundaryResult.empty()) {
          c.confirmTrueBoundary();
        } else if (c.boundaryGaps.empty()) {
          c.toolMode = ToolMode::Idle;
          c.boundarySelection.clear();
          c.update();
          say(c, QStringLiteral("BO — encerrado"));
          focusBack(c);
        } else {
          const QString text =
              QStringLiteral(
                  "Encontrei %1 abertura(s) marcada(s) em vermelho — o perímetro não fecha sozinho "
                  "com a "
                  "tolerância de %2. Fechar mesmo assim, ligando essas pontas direto (reta)?")
                  .arg(c.boundaryGaps.size())
                  .arg(toleranceText(c.boundaryTolerance));
          if (MrvdMsg::question(&c, QStringLiteral("Contorno (BO)"), text,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes)
            c.forceCloseTrueBoundary();
          focusBack(c);
        }
      } else if (c.toolMode == ToolMode::OffsetSide) {
        c.offsetObject = -1;
        c.toolMode = ToolMode::Idle;
        c.update();
        focusBack(c);
      } else if (c.toolMode == ToolMode::ExtendEnds) {
        c.toolMode = ToolMode::Idle;
        c.keySelection.clear();
        c.update();
        focusBack(c);
      } else if (c.toolMode == ToolMode::ExtendEdges) {
        // Enter with no limit chosen means every visible line is one. A polyline without a layer
        // entry counts as visible.
        if (c.keySelection.empty()) {
          for (std::size_t i = 0; i < c.polylines.size(); ++i)
            if (i >= c.polylineLayers.size() || c.isLayerVisible(c.polylineLayers.at(i)))
              c.keySelection.insert(int(i));
          say(c,
              QStringLiteral(
                  "EX — todas as linhas visíveis são limite; clique na linha que quer estender"));
        }
        // Still empty when there is no visible line; the tool then stays at choosing limits.
        if (!c.keySelection.empty()) {
          c.toolMode = ToolMode::ExtendEnds;
          c.update();
        }
      } else {
        // Only the two lengthen modes are left for this branch.
        c.lengthenObject = -1;
        c.toolMode = ToolMode::Idle;
        c.update();
        focusBack(c);
      }
      return true;
    case ToolMode::ScaleSelect:
      if (anyOfSixSelected(c)) {
        closeWindow(c);
        if (c.scaleRequestCallback) {
          // The mode is set before the callback runs, so a mode that the callback chooses is not
          // overwritten here. Without a callback the scale goes on by picking a base point.
          c.toolMode = ToolMode::Idle;
          c.update();
          c.scaleRequestCallback();
        } else {
          c.toolMode = ToolMode::ScaleBase;
          c.update();
        }
      }
      return true;
    case ToolMode::CopySelect:
      if (anyOfSixSelected(c)) {
        closeWindow(c);
        c.toolMode = ToolMode::CopyBase;
        c.update();
      }
      return true;
    case ToolMode::CopyBase:
    case ToolMode::CopyTarget:
      // Enter ends the copying, whether a base or a target is awaited, and drops the selection
      // that was being copied.
      c.toolMode = ToolMode::Idle;
      c.selectedObjects.clear();
      c.selectedTables.clear();
      c.selectedTextLabels.clear();
      c.selectedSurveyPoints.clear();
      c.selectedHatches.clear();
      c.selectedImages.clear();
      c.selectedRasters.clear();
      c.update();
      focusBack(c);
      return true;
    case ToolMode::RotateSelect:
      if (anyOfSixSelected(c)) {
        closeWindow(c);
        c.toolMode = ToolMode::RotateBase;
        c.update();
      }
      return true;
    case ToolMode::BlockSelect:
      if (c.hasMovableSelection()) {
        closeWindow(c);
        // The tool is already idle when the block request goes out, the same order as in scaling
        // and joining.
        c.toolMode = ToolMode::Idle;
        c.update();
        if (c.blockDefineRequestCallback) c.blockDefineRequestCallback();
      }
      return true;
    case ToolMode::ConfrontanteMarkerPick:
      if (c.markerVertices.size() >= 2)
        c.finishConfrontanteMarkerPick();
      else
        say(c, QStringLiteral(
                   "Inserir Confrontantes — marque pelo menos 2 vértices antes de terminar"));
      return true;
    case ToolMode::Join:
      // Joining needs two polylines; with fewer, the key is taken and the selection goes on.
      if (c.selectedObjects.size() > 1) {
        closeWindow(c);
        c.toolMode = ToolMode::Idle;
        c.update();
        if (c.joinRequestCallback) c.joinRequestCallback();
      }
      return true;
    case ToolMode::TrueBoundarySelectSet:
      // An empty set does not take the key, unlike the other selection modes, so it falls through
      // to the later steps of keyPressEvent.
      if (c.boundarySelection.empty()) return false;
      c.toolMode = ToolMode::TrueBoundaryPick;
      say(c, QStringLiteral("BO — %1 polilinha(s) selecionada(s); agora clique dentro da área que "
                            "será contornada")
                 .arg(c.boundarySelection.size()));
      c.update();
      return true;
    case ToolMode::MatchPoint:
    case ToolMode::MatchPointApply:
      c.toolMode = ToolMode::Idle;
      say(c, QStringLiteral("Pincel — terminado"));
      c.update();
      return true;
    case ToolMode::MatchObject:
    case ToolMode::MatchObjectApply:
      c.toolMode = ToolMode::Idle;
      // The source object and source text are forgotten, so the next use of the tool starts by
      // choosing again.
      c.matchObjectIndex = -1;
      c.matchObjectTextIndex = -1;
      say(c, QStringLiteral("Pincel Objetos — terminado"));
      c.update();
      return true;
    default:
      return false;
  }
}
}  // namespace

// The first step that takes the key ends the handling, so the order decides conflicts: Backspace
// and C mean one thing while a polyline is drawn and another in the wall pick.
void CadCanvas::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  // 1.
  if (key == Qt::Key_Shift && rectangleDrawMode) {
    // Lasts while Shift is held; keyReleaseEvent turns it off.
    rectangleSquare = true;
    update();
    return;
  }
  // 2.
  if (key == Qt::Key_Escape) {
    // Clearing the highlight does not use up the key: the same Escape also ends the current
    // command below.
    if (!highlightPolylines.empty()) {
      highlightPolylines.clear();
      update();
    }
    if (toolMode == ToolMode::Polyline && roadDrawing)
      finishRoadDraw(false);
    else if (toolMode == ToolMode::Polyline)
      finishPolyline(false);
    else
      cancelCommand();
    return;
  }
  // 3.
  if (toolMode == ToolMode::Polyline && polylineKey(*this, e)) return;
  // 4.
  if (toolMode != ToolMode::Polyline &&
      (key == Qt::Key_Enter || key == Qt::Key_Return || key == Qt::Key_Space) && enterKey(*this, e))
    return;
  // 5.-6.
  if (toolMode == ToolMode::SigefWallPick && key == Qt::Key_Backspace) {
    // The key is taken even with no points left, so it does not reach the base class.
    if (!sigefWallPoints.empty()) {
      sigefWallPoints.pop_back();
      update();
    }
    return;
  }
  if (toolMode == ToolMode::SigefWallPick && key == Qt::Key_C) {
    // C finishes the wall with true where Space passes false; below two points it is taken without
    // effect.
    if (sigefWallPoints.size() >= 2) finishSigefWallPick(true);
    return;
  }
  // 7.
  if (key == Qt::Key_F3 || key == Qt::Key_F8) {
    // An ignored key event goes on to the parent widget, which is how the window gets these keys.
    e->ignore();
    return;
  }
  // 8.
  if (key == Qt::Key_Delete && anySelected()) {
    // With nothing selected, Delete falls through to the base class.
    deleteSelection(*this);
    return;
  }
  // 9. the same rule as the window's undo action
  if (e->matches(QKeySequence::Undo)) {
    stepBackOrUndo();
    return;
  }
  // 10.
  QWidget::keyPressEvent(e);
}

void CadCanvas::keyReleaseEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Shift && rectangleDrawMode) {
    // Runs only while rectangle drawing is still on; the release is passed to the base class
    // either way.
    rectangleSquare = false;
    update();
  }
  QWidget::keyReleaseEvent(e);
}

void CadCanvas::focusOutEvent(QFocusEvent* e) {
  // A grip drag does not outlive the keyboard focus: it is abandoned before the base class handles
  // the loss.
  if (dragging) abandonGripDrag();
  QWidget::focusOutEvent(e);
}
