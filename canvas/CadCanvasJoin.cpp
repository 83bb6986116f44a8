// Join: the selected polylines whose ends touch become one polyline. The passes over
// the selection in index order are followed through an index of the loose ends, so a
// long chain is joined without rescanning the whole selection for every piece.
#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "canvas/CadCanvas.h"
#include "canvas/EditPick.h"
#include "canvas/ToolMode.h"

namespace {
constexpr double kTouch = 1e-4;

bool touches(const QPointF& a, const QPointF& b) {
  return EditPick::dist(a, b) < kTouch;
}

// Ends of the polylines not yet joined, in cells of the touch distance.
class EndIndex {
 public:
  void add(int pos, const QPointF& p) { cells_[key(cell(p.x()), cell(p.y()))].push_back(pos); }
  // f(pos) for every entry that may lie within the touch distance of p.
  template <typename F>
  void near(const QPointF& p, F&& f) const {
    const std::int64_t cx = cell(p.x()), cy = cell(p.y());
    for (std::int64_t x = cx - 1; x <= cx + 1; ++x)
      for (std::int64_t y = cy - 1; y <= cy + 1; ++y) {
        auto it = cells_.find(key(x, y));
        if (it == cells_.end()) continue;
        for (int pos : it->second) f(pos);
      }
  }

 private:
  static std::int64_t cell(double v) { return std::int64_t(std::floor(v / kTouch)); }
  static std::uint64_t key(std::int64_t x, std::int64_t y) {
    return std::uint64_t(x) * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(y) + 0x632BE59BD9B4E019ull);
  }
  struct Hash {
    std::size_t operator()(std::uint64_t k) const { return std::size_t(k ^ (k >> 29)); }
  };
  std::unordered_map<std::uint64_t, std::vector<int>, Hash> cells_;
};
}  // namespace

void CadCanvas::startJoin() {
  if (selectedObjects.size() >= 2) {
    if (joinRequestCallback) joinRequestCallback();
    return;
  }
  clearAllSelections();
  toolMode = ToolMode::Join;
  selectionWindowOpen = false;
  selectionWindowDragged = false;
  selectionWindowButtonHeld = false;
  setFocus(Qt::OtherFocusReason);
  update();
}

bool CadCanvas::joinSelected(QString* error) {
  auto fail = [&](const char* why) {
    if (error) *error = QString::fromUtf8(why);
    return false;
  };
  if (selectedObjects.size() < 2) return fail("selecione pelo menos 2 polilinhas");
  const std::vector<int> sel(selectedObjects.begin(), selectedObjects.end());
  for (int i : sel)
    if (i < 0 || std::size_t(i) >= polylines.size() || polylines.at(std::size_t(i)).size() < 2)
      return fail("seleção inválida");
  // The joined line keeps the contour elevation its pieces share; lines of two elevations are
  // not one contour, and neither elevation may be dropped in silence.
  double elevation = LineRecords::kNoElevation;
  for (int i : sel) {
    const double z = LineRecords::elevation(*this, std::size_t(i));
    if (std::isnan(z)) continue;
    if (!std::isnan(elevation) && z != elevation)
      return fail("as polilinhas selecionadas são curvas de nível de cotas diferentes");
    elevation = z;
  }
  std::deque<QPointF> chain;
  {
    const Vertices& first = polylines.at(std::size_t(sel.front()));
    chain.assign(first.begin(), first.end());
  }
  std::vector<char> joined(sel.size(), 0);
  joined[0] = 1;
  std::size_t left = sel.size() - 1;
  EndIndex ends;
  for (std::size_t k = 1; k < sel.size(); ++k) {
    const Vertices& v = polylines.at(std::size_t(sel[k]));
    ends.add(int(k), v.first());
    ends.add(int(k), v.last());
  }
  // The next polyline of a pass: the first not joined after `after` touching an end.
  auto nextTouching = [&](int after) {
    int best = -1;
    auto consider = [&](int pos) {
      if (joined[std::size_t(pos)] || pos <= after || (best >= 0 && pos >= best)) return;
      const Vertices& h = polylines.at(std::size_t(sel[std::size_t(pos)]));
      if (touches(chain.back(), h.first()) || touches(chain.back(), h.last()) ||
          touches(chain.front(), h.last()) || touches(chain.front(), h.first()))
        best = pos;
    };
    ends.near(chain.back(), consider);
    ends.near(chain.front(), consider);
    return best;
  };
  bool joinedInPass = false;
  int at = -1;
  while (left > 0) {
    const int pos = nextTouching(at);
    if (pos < 0) {
      if (!joinedInPass) break;
      joinedInPass = false;
      at = -1;
      continue;
    }
    const Vertices& h = polylines.at(std::size_t(sel[std::size_t(pos)]));
    const qsizetype n = h.size();
    if (touches(chain.back(), h.first())) {
      for (qsizetype i = 1; i < n; ++i) chain.push_back(h.at(i));
    } else if (touches(chain.back(), h.last())) {
      for (qsizetype i = n - 2; i >= 0; --i) chain.push_back(h.at(i));
    } else if (touches(chain.front(), h.last())) {
      for (qsizetype i = n - 2; i >= 0; --i) chain.push_front(h.at(i));
    } else {
      for (qsizetype i = 1; i < n; ++i) chain.push_front(h.at(i));
    }
    joined[std::size_t(pos)] = 1;
    --left;
    joinedInPass = true;
    at = pos;
  }
  if (left > 0)
    return fail(
        "as polilinhas selecionadas não formam uma sequência contínua (alguma ponta não encosta em "
        "nenhuma "
        "outra)");
  const Edit step(*this);
  const int low = sel.front();
  const QColor color = EditPick::colorOf(*this, low);
  const QString layer = EditPick::layerOf(*this, low);
  const LineStyle style =
      std::size_t(low) < polylineStyles.size() ? polylineStyles.at(std::size_t(low)) : LineStyle();
  const std::set<int> doomed(sel.begin(), sel.end());
  // The neighbours bound to a joined piece stay with the joined line: its stretches are then
  // found on it again, or named by the documents as off it, never dropped as unbound.
  std::vector<std::size_t> carried;
  for (std::size_t i = 0; i < confrontantes.size(); ++i)
    if (doomed.count(confrontantes[i].perimeterObjectIndex)) carried.push_back(i);
  selectedObjects.clear();
  removePolylineIndices(doomed);
  appendPolyline(Vertices(chain.begin(), chain.end()), color, layer, style, elevation);
  selectedObjects = {int(polylines.size()) - 1};
  for (std::size_t i : carried) confrontantes[i].perimeterObjectIndex = int(polylines.size()) - 1;
  update();
  if (focusCommandLineCallback) focusCommandLineCallback();
  return true;
}
