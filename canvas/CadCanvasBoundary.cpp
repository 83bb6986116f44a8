// The boundary tool: the lines around a click traced into a closed polyline, first in
// small squares around the click, then in the view; loose ends shown when the lines
// do not close, and closed by force on request.
#include <cmath>

#include "canvas/BoundaryTrace.h"
#include "canvas/CadCanvas.h"
#include "canvas/EditPick.h"
#include "canvas/ToolMode.h"

using EditPick::say;

// The vertex box of every polyline, brought up to date chunk by chunk of the polyline
// list: only the chunks an edit detached from the kept copy are measured again.
struct CadCanvas::PolylineBoxes {
  // For a polyline without vertices empty is true and the four numbers mean nothing, so empty has
  // to be tested before they are compared.
  struct Box {
    double x0, y0, x1, y1;
    bool empty;
  };
  // The list as it was at the last sync. Holding this copy is what lets sync tell which chunks are
  // still shared, and boxes[i] always belongs to polys.at(i).
  CadList<Vertices> polys;
  std::vector<Box> boxes;

  void sync(const CadList<Vertices>& now) {
    const std::size_t n = now.size(), chunk = CadList<Vertices>::chunkSize();
    boxes.resize(n);
    for (std::size_t k = 0; k * chunk < n; ++k) {
      // A chunk is skipped only if it is shared and was full last time. With chunks of 4 and 6
      // polylines before, chunk 0 may be skipped, but chunk 1 would end at 8 > 6 and is measured
      // again, so polylines added to it get their boxes.
      if (now.sharesChunk(polys, k) && (k + 1) * chunk <= polys.size()) continue;
      for (std::size_t i = k * chunk; i < std::min(n, (k + 1) * chunk); ++i)
        boxes[i] = measure(now.at(i));
    }
    // Must come after the loop: taken earlier, every chunk would look shared and no box would be
    // refreshed.
    polys = now;
  }
  static Box measure(const Vertices& v) {
    if (v.isEmpty()) return Box{0, 0, 0, 0, true};
    // Seeded from the first vertex rather than zero, which would stretch the box to the origin.
    Box b{v.first().x(), v.first().y(), v.first().x(), v.first().y(), false};
    for (const QPointF& p : v) {
      b.x0 = std::min(b.x0, p.x());
      b.x1 = std::max(b.x1, p.x());
      b.y0 = std::min(b.y0, p.y());
      b.y1 = std::max(b.y1, p.y());
    }
    return b;
  }
};

namespace {
// Common start of both boundary modes: it drops the previous ring, chosen set and gaps, so nothing
// from an earlier run is drawn or confirmed. A negative or NaN tolerance fails the > 0 test and
// becomes 0.
void startBoundary(CadCanvas& c, double tolerance, int mode) {
  c.toolMode = mode;
  c.boundaryTolerance = tolerance > 0 ? tolerance : 0;
  c.boundaryResult.clear();
  c.boundarySelection.clear();
  c.boundaryGaps.clear();
  c.update();
}
}  // namespace

void CadCanvas::startTrueBoundaryPick(double tolerance) {
  startBoundary(*this, tolerance, ToolMode::TrueBoundaryPick);
}

void CadCanvas::startTrueBoundarySelectSet(double tolerance) {
  startBoundary(*this, tolerance, ToolMode::TrueBoundarySelectSet);
}

// Collects candidate segments, traces them, then checks the ring. A positive searchHalfSize limits
// the search to a square around the click; otherwise the view is used. A non-empty
// boundarySelection overrides both. result is cleared first and filled only on success, and it
// does not repeat its first point at the end.
bool CadCanvas::traceBoundaryAt(const QPointF& click, std::vector<QPointF>& result, QString* error,
                                double searchHalfSize, std::vector<QPointF>* openings,
                                bool force) const {
  result.clear();
  // 1.
  QRectF rect;
  if (boundarySelection.empty()) {
    if (searchHalfSize > 0) {
      // The half size goes both ways from the click: (1000, 500) with 150 gives x 850 to 1150 and
      // y 350 to 650.
      rect = QRectF(click.x() - searchHalfSize, click.y() - searchHalfSize, 2 * searchHalfSize,
                    2 * searchHalfSize);
    } else {
      // normalized() makes width and height positive whichever way the world's y axis runs on
      // screen; the margins and comparisons below depend on that.
      const QRectF v =
          QRectF(toWorld(QPointF(0, 0)), toWorld(QPointF(width(), height()))).normalized();
      // A quarter of the view is added on each side, so lines just off screen still count: a view
      // of 400 by 200 becomes 600 by 300.
      rect = v.adjusted(-v.width() / 4, -v.height() / 4, v.width() / 4, v.height() / 4);
    }
  }
  // 2.
  std::vector<QLineF> segs;
  auto take = [&](const Vertices& v) {
    // Consecutive vertices closer than 1e-9 give no segment, since a segment without length has no
    // direction to follow. A polyline with one vertex adds nothing.
    for (qsizetype k = 1; k < v.size(); ++k)
      if (EditPick::dist(v.at(k - 1), v.at(k)) >= 1e-9) segs.emplace_back(v.at(k - 1), v.at(k));
  };
  if (boundarySelection.empty()) {
    const double x0 = rect.left(), x1 = rect.right(), y0 = rect.top(), y1 = rect.bottom();
    // A hidden or locked line, or one whose vertex box misses the rectangle (touching
    // counts as meeting), is left out.
    if (!polylineBoxes) polylineBoxes = std::make_shared<PolylineBoxes>();
    // Has to run before boxes is read: the polylines may have changed since the last trace, and
    // taken() indexes boxes by polyline number.
    polylineBoxes->sync(polylines);
    const std::vector<PolylineBoxes::Box>& boxes = polylineBoxes->boxes;
    auto taken = [&](std::size_t i) {
      const PolylineBoxes::Box& b = boxes[i];
      if (b.empty || b.x0 > x1 || b.x1 < x0 || b.y0 > y1 || b.y1 < y0) return false;
      return polylinePickable(i);
    };
    for (std::size_t i = 0; i < polylines.size(); ++i) {
      if (!taken(i)) continue;
      // The whole polyline is taken even if only its box touches the rectangle, so the ring can
      // run outside the rectangle; the check after tracing deals with that.
      take(polylines.at(i));
      if (segs.size() > std::size_t(BoundaryTrace::kMaxSegments)) {
        // The count is reported whole: the rest is counted without being kept.
        std::size_t extra = 0;
        for (std::size_t j = i + 1; j < polylines.size(); ++j) {
          if (!taken(j)) continue;
          const Vertices& w = polylines.at(j);
          for (qsizetype k = 1; k < w.size(); ++k)
            if (EditPick::dist(w.at(k - 1), w.at(k)) >= 1e-9) ++extra;
        }
        if (error)
          *error = QStringLiteral(
                       "Essa área tem %1 segmentos de linha visíveis — mais que o Contorno "
                       "consegue considerar "
                       "de uma vez. Dê mais zoom (Contorno usa só o que está na tela) ou use "
                       "\"Selecionar as "
                       "Polilinhas\" pra restringir.")
                       .arg(segs.size() + extra);
        return false;
      }
    }
  } else {
    // Indices are checked against the current list, because the set was picked earlier and may
    // hold numbers that no longer exist.
    for (int i : boundarySelection)
      if (i >= 0 && std::size_t(i) < polylines.size()) take(polylines.at(std::size_t(i)));
  }
  // 3.-13.
  std::vector<QPointF> ring;
  if (!BoundaryTrace::trace(segs, click, boundaryTolerance, force, ring, error, openings))
    return false;
  // 14.
  if (searchHalfSize > 0 && boundarySelection.empty()) {
    // Lines entirely outside the square were never collected, so a ring that leaves it may have
    // missed some of them. Refusing it sends boundaryPick on to the next larger square.
    for (const QPointF& p : ring)
      if (p.x() < rect.left() || p.x() > rect.right() || p.y() < rect.top() ||
          p.y() > rect.bottom()) {
        if (error) *error = QStringLiteral("Contorno maior que a área de busca rápida.");
        return false;
      }
  }
  result = std::move(ring);
  return true;
}

void CadCanvas::confirmTrueBoundary() {
  // Fewer than three points enclose no area; this also covers confirming before anything was
  // found.
  if (boundaryResult.size() < 3) return;
  const Edit step(*this);
  ligarCamadaAtualSeDesligada();
  Vertices ring(boundaryResult.begin(), boundaryResult.end());
  // The traced ring is open, so its first point is repeated to close the polyline.
  ring.push_back(boundaryResult.front());
  appendPolyline(ring, QColor(0x34, 0xc7, 0x59), currentLayer, currentLineStyle);
  clearAllSelections();
  // Relies on appendPolyline having put the ring last in the list. The tool mode and
  // boundarySelection are left alone, so the next click can trace another area with the same set.
  selectedObjects.insert(int(polylines.size()) - 1);
  boundaryResult.clear();
  boundaryGaps.clear();
  update();
  say(*this,
      QStringLiteral(
          "BO — contorno fechado criado na camada %1. Clique dentro da próxima área, ou Enter/Esc "
          "pra sair")
          .arg(currentLayer));
}

void CadCanvas::forceCloseTrueBoundary() {
  std::vector<QPointF> ring;
  QString error;
  // Repeats the trace at the last clicked point with force on. Size -1 means the view, or the
  // chosen set if there is one. On failure the marked gaps stay visible.
  if (traceBoundaryAt(boundaryPoint, ring, &error, -1, nullptr, true)) {
    boundaryResult = std::move(ring);
    boundaryGaps.clear();
    say(*this, QStringLiteral("BO — perímetro fechado forçando a(s) abertura(s) marcada(s); Enter "
                              "confirma, Esc cancela"));
  } else {
    say(*this, QStringLiteral("BO — ") + error);
  }
  update();
}

namespace {
void boundaryPick(CadCanvas& c, const QPointF& click) {
  c.boundaryPoint = click;
  std::vector<QPointF> ring, gaps;
  QString error;
  bool ok = false;
  // Small squares come first because they hold fewer lines; -1 ends with the view. With a chosen
  // set the size has no influence on which lines are used, so one pass is enough.
  const std::vector<double> sizes = c.boundarySelection.empty()
                                        ? std::vector<double>{150, 600, 2400, -1}
                                        : std::vector<double>{-1};
  for (double h : sizes) {
    ring.clear();
    gaps.clear();
    // Stops at the first size that succeeds. Ring and gaps are emptied before each pass, so after
    // a total failure the gaps and the error shown are those of the last, widest search.
    if ((ok = c.traceBoundaryAt(click, ring, &error, h, &gaps, false))) break;
  }
  if (ok) {
    c.boundaryGaps.clear();
    c.boundaryResult = std::move(ring);
    say(c, QStringLiteral("BO — contorno encontrado (tracejado); Enter confirma, clique em outro "
                          "lugar tenta de novo, "
                          "Esc cancela"));
  } else {
    c.boundaryGaps = gaps;
    c.boundaryResult.clear();
    QString text = QStringLiteral("BO — ") + error;
    if (!gaps.empty())
      text += QStringLiteral(
                  " %1 abertura(s) marcada(s) em vermelho no desenho — Enter pergunta se quer "
                  "fechar mesmo "
                  "assim.")
                  .arg(gaps.size());
    say(c, text);
  }
  c.update();
}
}  // namespace

// Returns true when the mode belongs to this tool, even if the click hit nothing, so that the
// caller does not treat the click as something else.
bool EditPick::boundaryClick(CadCanvas& c, int mode, const QPointF& click, const QPointF& widget) {
  if (mode == ToolMode::TrueBoundarySelectSet) {
    const int i = c.hitObject(widget, false, false);
    if (i < 0) return true;
    // erase returns how many entries it removed: 0 means the polyline was not in the set, so it is
    // added. A second click on the same line takes it out again.
    if (!c.boundarySelection.erase(i)) c.boundarySelection.insert(i);
    c.update();
    return true;
  }
  if (mode == ToolMode::TrueBoundaryPick) {
    boundaryPick(c, click);
    return true;
  }
  return false;
}
