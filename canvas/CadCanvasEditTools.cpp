// The clicks of the geometry-edit tools, and the polyline indices the tools hold kept
// on their polylines when polylines are removed or the history steps.
#include <algorithm>
#include <unordered_map>

#include "canvas/CadCanvas.h"
#include "canvas/EditPick.h"
#include "canvas/ToolMode.h"

// Returns true when the click was used by an edit tool, even if the edit itself failed or hit
// nothing. The helpers at the end are tried in turn, and the first one that returns true stops the
// search.
bool CadCanvas::geometryEditClick(int mode, const QPointF& click, const QPointF& widget) {
  switch (mode) {
    case ToolMode::VertexInsert:
    case ToolMode::VertexRemove: {
      const bool insert = mode == ToolMode::VertexInsert;
      const QString name =
          insert ? QStringLiteral("Inserir Vértice") : QStringLiteral("Remover Vértice");
      QString error;
      int count = 0;
      // The floor keeps the divisions below finite when the view scale is zero.
      const double scale = std::max(viewScale, 1e-12);
      const QPointF w = toWorld(widget);
      // The reach is given in pixels and divided by the scale to get world units: 8 pixels at a
      // scale of 2 reach 4 units. The wide snap extends insertion to 75 pixels but leaves removal
      // at 8.
      const bool ok =
          insert ? insertVertexAt(w, (wideSnap ? 75.0 : 8.0) / scale, &error, nullptr, &count)
                 : removeVertexAt(w, 8.0 / scale, &error, nullptr, &count);
      if (ok)
        EditPick::say(
            *this, QStringLiteral(
                       "%1 — feito: a linha agora tem %2 vértice(s). Clique em outro ponto ou Esc "
                       "termina (Ctrl+Z desfaz)")
                       .arg(name)
                       .arg(count));
      else
        EditPick::say(*this, QStringLiteral("%1 — %2").arg(name, error));
      return true;
    }
    case ToolMode::TrimEdges:
    case ToolMode::ExtendEdges: {
      const int i = hitObject(widget, false, false);
      if (i >= 0) {
        std::set<int>& set = mode == ToolMode::TrimEdges ? trimEdges : keySelection;
        // A click toggles the line: erase() returns 0 when the index was not in the set, and then
        // it is inserted. Clicking the same edge twice leaves it unchosen.
        if (!set.erase(i)) set.insert(i);
      }
      update();
      return true;
    }
    case ToolMode::LengthenDynamic: {
      const int i = lengthenObject;
      // The held index is checked again before use. The tool returns to picking a line whether or
      // not a length was applied, and the index is cleared only after applyLengthen has used it.
      if (i >= 0 && std::size_t(i) < polylines.size())
        applyLengthen(i, lengthenAtEnd, lengthenNewLength(i, lengthenAtEnd, widget));
      toolMode = ToolMode::Lengthen;
      lengthenObject = -1;
      update();
      return true;
    }
    default:
      break;
  }
  return EditPick::boundaryClick(*this, mode, click, widget) ||
         EditPick::meshClick(*this, mode, widget) ||
         EditPick::offsetClick(*this, mode, click, widget);
}

namespace {
// The single indices and the sets of polyline indices the tools and the selection hold.
template <typename F>
void forEachHeldIndex(CadCanvas& c, F&& f) {
  // A new member that holds a single polyline index belongs in this list; otherwise it keeps its
  // old number after a removal and names another polyline. meshBoundaryIndices is an ordered
  // vector, so its users handle it separately.
  f(c.meshBoundaryObject);
  f(c.offsetObject);
  f(c.lengthenObject);
  f(c.lengthenConfirmObject);
  f(c.matchObjectIndex);
}
template <typename F>
void forEachHeldSet(CadCanvas& c, F&& f) {
  f(c.selectedObjects);
  f(c.trimEdges);
  f(c.keySelection);
  f(c.boundarySelection);
}
}  // namespace

// Takes the indices as they were before the removal. Held indices of removed polylines become -1
// or leave their set; the others move down to follow their polylines.
void CadCanvas::renumberHeldPolylines(const std::set<int>& removed) {
  if (removed.empty()) return;
  const std::vector<int> gone(removed.begin(), removed.end());
  auto moved = [&](int i) {
    if (i < 0) return i;
    // The position found equals the number of removed indices below i. With 2 and 5 removed, 1
    // stays 1, 5 becomes -1 and 7 becomes 5. Negative values mean nothing is held and pass
    // unchanged.
    auto it = std::lower_bound(gone.begin(), gone.end(), i);
    if (it != gone.end() && *it == i) return -1;
    return i - int(it - gone.begin());
  };
  forEachHeldIndex(*this, [&](int& i) { i = moved(i); });
  forEachHeldSet(*this, [&](std::set<int>& s) {
    std::set<int> out;
    for (int i : s) {
      const int j = moved(i);
      // Renumbering keeps the survivors in ascending order, so the end is the right hint for each
      // insertion.
      if (j >= 0) out.insert(out.end(), j);
    }
    s.swap(out);
  });
  std::vector<int> islands;
  for (int i : meshBoundaryIndices)
    if (const int j = moved(i); j >= 0) islands.push_back(j);
  meshBoundaryIndices.swap(islands);
}

struct CadCanvas::HeldPolylines {
  // Each held index with the vertices it named.
  std::vector<std::pair<int, Vertices>> entries;
};

// Taken before a history step and given to refindHeldPolylines after it. The vertices are copied,
// because the step may replace the polylines they came from.
std::shared_ptr<CadCanvas::HeldPolylines> CadCanvas::holdPolylinesForHistory() const {
  auto held = std::make_shared<HeldPolylines>();
  auto keep = [&](int i) {
    if (i >= 0 && std::size_t(i) < polylines.size())
      held->entries.emplace_back(i, polylines.at(std::size_t(i)));
  };
  // The helpers take a non-const canvas since other callers write through them; the lambdas here
  // just read.
  CadCanvas& self = const_cast<CadCanvas&>(*this);
  forEachHeldIndex(self, [&](int& i) { keep(i); });
  forEachHeldSet(self, [&](std::set<int>& s) {
    for (int i : s) keep(i);
  });
  for (int i : meshBoundaryIndices) keep(i);
  return held;
}

void CadCanvas::refindHeldPolylines(const HeldPolylines& held) {
  // Old index -> new index (-1: not found). The same index keeps it when its vertices
  // are unchanged; otherwise the first polyline with those vertices.
  std::unordered_map<int, int> found;
  // Grouping by vertex count means that full vertex comparisons are made only between polylines of
  // equal size.
  std::unordered_map<int, std::vector<int>> wanted;  // vertex count -> held entries
  for (std::size_t k = 0; k < held.entries.size(); ++k) {
    const auto& [i, v] = held.entries[k];
    // One polyline can be held by several tools at once, so an index already dealt with is
    // skipped.
    if (found.count(i)) continue;
    if (std::size_t(i) < polylines.size() && polylines.at(std::size_t(i)) == v)
      found[i] = i;
    else {
      found[i] = -1;
      wanted[int(v.size())].push_back(int(k));
    }
  }
  if (!wanted.empty()) {
    for (std::size_t j = 0; j < polylines.size(); ++j) {
      const Vertices& p = polylines.at(j);
      auto w = wanted.find(int(p.size()));
      if (w == wanted.end()) continue;
      for (int k : w->second) {
        const auto& [i, v] = held.entries[std::size_t(k)];
        // The test for a negative value keeps the first match: if polylines 3 and 8 both have the
        // vertices sought, the result is 3.
        if (found[i] < 0 && p == v) found[i] = int(j);
      }
    }
  }
  auto moved = [&](int i) {
    if (i < 0) return i;
    auto it = found.find(i);
    // An index that was out of range when held has no entry, and so it is dropped too.
    return it == found.end() ? -1 : it->second;
  };
  forEachHeldIndex(*this, [&](int& i) { i = moved(i); });
  forEachHeldSet(*this, [&](std::set<int>& s) {
    std::set<int> out;
    for (int i : s)
      if (const int j = moved(i); j >= 0) out.insert(j);
    s.swap(out);
  });
  std::vector<int> islands;
  // Two old islands with identical vertices can both be found at the same new index. The sets drop
  // such repeats themselves; the vector needs the search, which also keeps the order of picking.
  for (int i : meshBoundaryIndices)
    if (const int j = moved(i);
        j >= 0 && std::find(islands.begin(), islands.end(), j) == islands.end())
      islands.push_back(j);
  meshBoundaryIndices.swap(islands);
}
