// Trim, extend and cut tip: lines shortened at their crossings with chosen cutting
// lines or at their ends, and line ends carried to the nearest boundary line ahead.
#include <algorithm>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/EditPick.h"
#include "canvas/ToolMode.h"

using EditPick::dist;
using EditPick::say;

namespace {
using V = CadCanvas::Vertices;

// Edits line ends and stretches from a press given in widget pixels. Picking compares screen
// distances, while crossings and new vertices are worked out in world coordinates. The start
// methods set the tool mode; trimAt cuts at the lines in trimEdges, or falls back to
// tryQuickEndTrim when there are none, extendAt reaches for the lines in keySelection, and
// cutTipAt needs no other line. Each edit changes a copy of the vertices, opens its undo step once
// the refusals are past, and then writes the copy back.
double pickRadius(const CadCanvas& c) {
  return c.wideSnap ? 75 : 8;
}
// Ends are caught from 2.5 times as far as segments: 20 pixels against 8, or 187.5 against 75 with
// the wide snap.
double endRadius(const CadCanvas& c) {
  return c.wideSnap ? 187.5 : 20;
}

// A position along a line is the segment's index plus the fraction within it: 2.25 is a quarter of
// the way from vertex 2 to vertex 3. The index stops at n - 2, so the end position n - 1 is read
// as fraction 1 of the last segment. Needs at least two vertices.
QPointF pointAt(const V& v, double pos) {
  const int n = int(v.size());
  const int k = std::clamp(int(std::floor(pos)), 0, n - 2);
  const double f = pos - k;
  return v.at(k) + f * (v.at(k + 1) - v.at(k));
}

V pieceBetween(const V& v, double a, double b) {
  V out;
  out.push_back(pointAt(v, a));
  // Strictly between the two ends, with a small margin, so an end that falls on a vertex does not
  // double it. From 0.5 to 2 the piece is the cut point, vertex 1 and vertex 2.
  for (int i = 0; i < int(v.size()); ++i)
    if (a + 1e-9 < i && i < b - 1e-9) out.push_back(v.at(i));
  out.push_back(pointAt(v, b));
  return out;
}

// In world units, and zero for a single vertex; trimAt uses it to throw away pieces with no real
// length.
double lengthOf(const V& v) {
  double l = 0;
  for (int i = 1; i < int(v.size()); ++i) l += dist(v.at(i - 1), v.at(i));
  return l;
}

void finishEdit(CadCanvas& c) {
  c.documentEdited();
  c.update();
}
}  // namespace

void CadCanvas::startTrim() {
  // Copied before cancelCommand and put back after it, so cutting lines chosen earlier survive the
  // reset.
  const std::set<int> kept = trimEdges;
  cancelCommand();
  trimEdges = kept;
  // Set after cancelCommand, so that ending the previous command cannot undo the new mode.
  toolMode = ToolMode::TrimEdges;
  setFocus(Qt::OtherFocusReason);
  update();
}

// Begins with the choice of boundary lines; extendAt reads them later from keySelection.
void CadCanvas::startExtend() {
  cancelCommand();
  toolMode = ToolMode::ExtendEdges;
  setFocus(Qt::OtherFocusReason);
  update();
}

void CadCanvas::startCutTip() {
  cancelCommand();
  toolMode = ToolMode::CutTip;
  setFocus(Qt::OtherFocusReason);
  update();
}

// Trims without a cutting line. Line ends are tried first, within the larger radius, and segments
// only when no end was near. Returns true when something was changed; on false the document is
// untouched and trimAt shows its hint.
bool CadCanvas::tryQuickEndTrim(const QPointF& press) {
  // Three vertices are the least that still leave a line once one is removed, and a closed line
  // has no end to take.
  auto open3 = [&](int i) {
    const V& v = polylines.at(std::size_t(i));
    return v.size() >= 3 && dist(v.first(), v.last()) >= 1e-6;
  };
  // seg is the index of the segment's second vertex, so segment seg joins vertices seg - 1 and
  // seg: 1 is the first segment, size - 1 the last.
  int poly = -1, seg = -1;
  double best = endRadius(*this);
  EditPick::polylinesNear(*this, press, endRadius(*this), [&](int i) {
    if (!EditPick::editable(*this, i) || !open3(i)) return;
    const V& v = polylines.at(std::size_t(i));
    const double dl = dist(press, toScreen(v.last()));
    if (dl < best) {
      best = dl;
      poly = i;
      seg = int(v.size()) - 1;
    }
    const double df = dist(press, toScreen(v.first()));
    if (df < best) {
      best = df;
      poly = i;
      seg = 1;
    }
  });
  if (poly < 0) {
    best = pickRadius(*this);
    EditPick::segmentsNear(*this, press, pickRadius(*this), [&](int i, int j) {
      if (!EditPick::editable(*this, i)) return;
      const V& v = polylines.at(std::size_t(i));
      const double d = segmentDistance(press, toScreen(v.at(j)), toScreen(v.at(j + 1)));
      if (d < best) {
        best = d;
        poly = i;
        seg = j + 1;
      }
    });
    if (poly < 0) return false;
  }
  // The segment search above does not ask whether the line is open, so the picked line is tested
  // here.
  if (!open3(poly)) return false;
  V v = polylines.at(std::size_t(poly));
  const int n = int(v.size());
  // On the first or last segment the whole segment goes with its end vertex, wherever along it the
  // press fell. A line of three vertices has no other segments.
  if (seg == n - 1) {
    const Edit step(*this);
    v.removeLast();
    polylines[std::size_t(poly)] = v;
    say(*this, QStringLiteral("TR — último nó removido (sem linha de corte)"));
  } else if (seg == 1) {
    const Edit step(*this);
    v.removeFirst();
    polylines[std::size_t(poly)] = v;
    say(*this, QStringLiteral("TR — primeiro nó removido (sem linha de corte)"));
  } else {
    const QPointF a = v.at(seg - 1), b = v.at(seg), d = b - a;
    const double l2 = d.x() * d.x() + d.y() * d.y();
    if (l2 < 1e-12) return false;
    const QPointF w = toWorld(press);
    // The press is projected onto the segment and held within it, so the cut point lies on the
    // line even when the press was beside it.
    const double t = std::clamp(((w.x() - a.x()) * d.x() + (w.y() - a.y()) * d.y()) / l2, 0.0, 1.0);
    const QPointF p = a + t * d;
    V out;
    // The side with fewer vertices is dropped, whatever its length. With 6 vertices, segment 4
    // keeps vertices 0 to 3 and the cut point, while segment 3 keeps the cut point and vertices 3
    // to 5.
    if (seg > n / 2) {
      out = v.mid(0, seg);
      out.push_back(p);
    } else {
      out.push_back(p);
      out += v.mid(seg);
    }
    const Edit step(*this);
    polylines[std::size_t(poly)] = out;
    say(*this, QStringLiteral("TR — linha cortada no ponto clicado (sem linha de corte)"));
  }
  finishEdit(*this);
  return true;
}

// Removes the stretch under the press, between the crossings on either side of it. Crossings and
// press are expressed as positions along the line, as pointAt reads them, so finding the
// neighbours is a plain comparison of numbers.
void CadCanvas::trimAt(const QPointF& press) {
  // 1.
  if (trimEdges.empty()) {
    if (!tryQuickEndTrim(press))
      say(*this,
          QStringLiteral(
              "TR — nenhuma linha de corte escolhida (sem isso, só clicar bem na PONTA de uma "
              "polilinha aberta remove aquele nó)"));
    return;
  }
  // 2.
  int T = -1, s = -1;
  double best = pickRadius(*this);
  EditPick::segmentsNear(*this, press, pickRadius(*this), [&](int i, int j) {
    // A line chosen as a cutting edge cannot itself be trimmed.
    if (!EditPick::editable(*this, i) || trimEdges.count(i)) return;
    const V& v = polylines.at(std::size_t(i));
    const double d = segmentDistance(press, toScreen(v.at(j)), toScreen(v.at(j + 1)));
    if (d < best) {
      best = d;
      T = i;
      s = j;
    }
  });
  if (T < 0) {
    say(*this, QStringLiteral(
                   "TR — nenhum trecho perto o bastante do clique (clique bem em cima da linha)"));
    return;
  }
  const V v = polylines.at(std::size_t(T));
  const int n = int(v.size());
  // 3.
  {
    const QPointF d = v.at(s + 1) - v.at(s);
    // A segment without length has no direction, and the projection in step 6 divides by this
    // squared length.
    if (d.x() * d.x() + d.y() * d.y() < 1e-12) return;
  }
  // 4.
  std::vector<double> pos;
  // The whole line is searched, not just the clicked segment, because the nearest crossing may lie
  // several segments away.
  for (int j = 0; j + 1 < n; ++j) {
    const QPointF p = v.at(j), d = v.at(j + 1) - p;
    if (d.x() * d.x() + d.y() * d.y() < 1e-18) continue;
    for (int e : trimEdges) {
      if (e < 0 || e == T || std::size_t(e) >= polylines.size() || !EditPick::visibleLine(*this, e))
        continue;
      const V& cut = polylines.at(std::size_t(e));
      for (int k = 0; k + 1 < int(cut.size()); ++k) {
        const QPointF q = cut.at(k), f = cut.at(k + 1) - q;
        const double L = std::hypot(f.x(), f.y());
        if (L < 1e-9) continue;
        // Solves p + t·d = q + u·f by cross products; a value near zero means parallel segments.
        // For p (0, 0), d (10, 0), q (4, -5) and f (0, 10) it is 100, giving t 0.4 and u 0.5: a
        // crossing at position j + 0.4.
        const double den = d.x() * f.y() - d.y() * f.x();
        if (std::fabs(den) < 1e-9) continue;
        const QPointF w = q - p;
        const double t = (w.x() * f.y() - w.y() * f.x()) / den;
        const double u = (w.x() * d.y() - w.y() * d.x()) / den;
        // How far past its ends a cutting segment still counts, as a fraction of its length: 1
        // percent or 0.01 units, whichever is more. A segment 0.5 long gets 0.02, one 200 long
        // gets 0.01, so a cutting line that stops just short still cuts.
        const double X = std::max(0.01, 0.01 * L) / L;
        if (t >= -1e-6 && t <= 1.000001 && u >= -X && u <= 1 + X)
          pos.push_back(j + std::clamp(t, 0.0, 1.0));
      }
    }
  }
  // 5.
  std::sort(pos.begin(), pos.end());
  // A crossing on a vertex is found by both segments that meet there, as j + 1 and as the start of
  // segment j + 1. After the sort such twins are neighbours and one is kept.
  std::vector<double> xs;
  for (double x : pos)
    if (xs.empty() || !(x - xs.back() < 1e-9)) xs.push_back(x);
  if (xs.empty()) {
    say(*this, QStringLiteral("TR — essa linha não cruza nenhuma das linhas de corte escolhidas"));
    return;
  }
  // 6.
  double c = s;
  {
    const QPointF a = v.at(s), d = v.at(s + 1) - a, w = toWorld(press);
    const double l2 = d.x() * d.x() + d.y() * d.y();
    // The press on the same scale as the crossings: segment index plus projected fraction.
    c += std::clamp(((w.x() - a.x()) * d.x() + (w.y() - a.y()) * d.y()) / l2, 0.0, 1.0);
  }
  bool hasBefore = false, hasAfter = false;
  double before = 0, after = 0;
  // The crossings rise, so before ends as the last one below the press and after stays at the
  // first one above. With 1.2, 2.5 and 3.7 and a press at 2.9, they are 2.5 and 3.7.
  for (double x : xs) {
    if (x < c - 1e-7) {
      before = x;
      hasBefore = true;
    }
    if (x > c + 1e-7 && !hasAfter) {
      after = x;
      hasAfter = true;
    }
  }
  // 7.
  std::vector<V> pieces;
  // A closed line repeats its first vertex at the end, so positions 0 and n - 1 are the same
  // place.
  const bool closed = n >= 4 && dist(v.first(), v.last()) < 1e-6;
  if (closed) {
    // On a ring one crossing does not bound a stretch: both ways round lead back to it.
    if (xs.size() <= 1) {
      say(*this, QStringLiteral("TR — polilinha fechada precisa cruzar a(s) linha(s) de corte em "
                                "pelo menos 2 lugares"));
      return;
    }
    if (hasBefore && hasAfter) {
      // What remains runs from after, through the closing vertex, to before. The second part
      // starts on the vertex where the first one ends, so that vertex is dropped. On a square of 5
      // vertices with crossings at 0.5 and 1.5, the piece goes from 1.5 to 4 and on to 0.5.
      V p = pieceBetween(v, after, n - 1);
      V q = pieceBetween(v, 0, before);
      q.removeFirst();
      p += q;
      pieces.push_back(p);
    } else if (hasAfter) {
      // The press lies before the first crossing, so the removed stretch spans the closing vertex.
      // With crossings at 1.5 and 3.5 and a press at 0.2, the part from 1.5 to 3.5 stays.
      pieces.push_back(pieceBetween(v, after, xs.back()));
    } else {
      pieces.push_back(pieceBetween(v, xs.front(), hasBefore ? before : xs.back()));
    }
  } else {
    // An open line keeps its head, its tail or both; a press beyond the last crossing leaves the
    // head alone.
    if (hasBefore) pieces.push_back(pieceBetween(v, 0, before));
    if (hasAfter) pieces.push_back(pieceBetween(v, after, n - 1));
  }
  // 8.
  pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                              [](const V& p) { return p.size() < 2 || lengthOf(p) < 1e-6; }),
               pieces.end());
  // 9.
  const Edit step(*this);
  // Happens when the line is crossed right at both ends and pressed in between: both remaining
  // pieces have no length.
  if (pieces.empty()) {
    removePolylineIndices({T});
  } else {
    // Read before anything is rewritten. The first piece takes over index T, and further pieces
    // are appended as new lines with the same colour, layer, style and elevation.
    const QColor color = EditPick::colorOf(*this, T);
    const QString layer = EditPick::layerOf(*this, T);
    const LineStyle style = EditPick::styleOf(*this, T);
    const double z = LineRecords::elevation(*this, std::size_t(T));
    polylines[std::size_t(T)] = pieces.front();
    for (std::size_t k = 1; k < pieces.size(); ++k)
      appendPolyline(pieces[k], color, layer, style, z);
  }
  // 10.
  finishEdit(*this);
  say(*this, QStringLiteral("TR — trecho aparado"));
}

// Carries one end of a line straight ahead to the nearest boundary line. When no end is close to
// the press, lengthenTarget is asked to choose the line and the end.
void CadCanvas::extendAt(const QPointF& press) {
  // 1.
  int poly = -1;
  bool atEnd = true;
  double best = pickRadius(*this);
  EditPick::polylinesNear(*this, press, pickRadius(*this), [&](int i) {
    if (!EditPick::editable(*this, i)) return;
    const V& v = polylines.at(std::size_t(i));
    // A line whose ends lie within 0.01 units counts as closed and has no end to extend.
    if (v.size() < 2 || dist(v.first(), v.last()) < 0.01) return;
    const double df = dist(press, toScreen(v.first()));
    if (df < best) {
      best = df;
      poly = i;
      atEnd = false;
    }
    const double dl = dist(press, toScreen(v.last()));
    if (dl < best) {
      best = dl;
      poly = i;
      atEnd = true;
    }
  });
  // 2.
  if (poly < 0 && !lengthenTarget(press, &poly, &atEnd)) {
    say(*this, QStringLiteral("EX — clique em cima da linha que quer estender (a metade perto da "
                              "ponta que vai crescer)."));
    return;
  }
  // 3.
  const V v = polylines.at(std::size_t(poly));
  const QPointF E = atEnd ? v.last() : v.first();
  const QPointF N = atEnd ? v.at(v.size() - 2) : v.at(1);
  const double len = dist(E, N);
  if (len < 1e-9) {
    say(*this, QStringLiteral("EX — o último trecho dessa linha não tem comprimento (dois pontos "
                              "no mesmo lugar), sem "
                              "direção pra estender."));
    return;
  }
  // Unit direction pointing out of the line at the chosen end, so t below is a distance in world
  // units.
  const QPointF u = (E - N) / len;
  // 4.
  double w = -1;
  for (int e : keySelection) {
    if (e < 0 || e == poly || std::size_t(e) >= polylines.size() ||
        !EditPick::visibleLine(*this, e))
      continue;
    const V& b = polylines.at(std::size_t(e));
    for (int k = 0; k + 1 < int(b.size()); ++k) {
      const QPointF q = b.at(k), f = b.at(k + 1) - q;
      const double den = u.x() * f.y() - u.y() * f.x();
      if (std::fabs(den) < 1e-9) continue;
      const QPointF r = q - E;
      // Just the position along the ray is checked, not the one on the boundary, so a boundary
      // segment acts as an endless line. From E (10, 0) heading (1, 0), a segment from (15, 3) to
      // (15, 7) gives t 5 and the target (15, 0).
      const double t = (r.x() * f.y() - r.y() * f.x()) / den;
      // Crossings behind the end or on it are passed over, and the smallest distance ahead wins.
      if (t > 1e-6 && (w < 0 || t < w)) w = t;
    }
  }
  // 5.
  if (w < 0) {
    say(*this,
        QStringLiteral(
            "EX — a direção dessa ponta não cruza com nenhuma das linhas base escolhidas (nem "
            "estendendo a linha base como reta infinita)."));
    return;
  }
  const QPointF target = E + w * u;
  // A boundary almost parallel to the end segment passes the test above but crosses very far away.
  // Checked before the undo step opens, so a refusal leaves no step.
  if (!editablePoint(target)) {
    say(*this, QStringLiteral("EX — a linha base é quase paralela a essa ponta: o ponto estendido "
                              "cairia fora do limite "
                              "de coordenadas; nada alterado."));
    return;
  }
  // 6.
  const Edit step(*this);
  // The end vertex itself is moved, so the last segment grows in its own direction and the vertex
  // count stays the same.
  V out = v;
  if (atEnd)
    out.last() = target;
  else
    out.first() = target;
  polylines[std::size_t(poly)] = out;
  say(*this, QStringLiteral("EX — linha estendida até a linha base."));
  update();
}

// Takes the end vertex off a line of three or more vertices, and shortens a line of two, which
// could not spare one. The mode is left as it is, so further ends can be cut.
void CadCanvas::cutTipAt(const QPointF& press) {
  int poly = -1;
  bool atLast = true;
  double best = endRadius(*this);
  EditPick::polylinesNear(*this, press, endRadius(*this), [&](int i) {
    if (!EditPick::editable(*this, i)) return;
    const V& v = polylines.at(std::size_t(i));
    if (v.size() < 2 || dist(v.first(), v.last()) < 1e-6) return;
    const double dl = dist(press, toScreen(v.last()));
    const double df = dist(press, toScreen(v.first()));
    if (dl < best) {
      best = dl;
      poly = i;
      atLast = true;
    }
    // The first end must be strictly nearer than the last, so an equal distance goes to the last.
    if (df < dl && df < best) {
      best = df;
      poly = i;
      atLast = false;
    }
  });
  if (poly < 0) {
    say(*this, QStringLiteral(
                   "Cortar Ponta — nenhuma ponta de polilinha aberta perto o bastante do clique."));
    return;
  }
  V v = polylines.at(std::size_t(poly));
  const Edit step(*this);
  if (v.size() > 2) {
    if (atLast)
      v.removeLast();
    else
      v.removeFirst();
    polylines[std::size_t(poly)] = v;
    say(*this,
        QStringLiteral(
            "Cortar Ponta — nó removido. Clique outra ponta pra continuar, ou Esc pra sair."));
  } else {
    // F is the end that stays; the fraction t below is measured from it towards the tip.
    const QPointF F = atLast ? v.first() : v.last();
    const QPointF tip = atLast ? v.last() : v.first();
    const QPointF d = tip - F, w = toWorld(press);
    const double l2 = d.x() * d.x() + d.y() * d.y();
    // Two vertices in the same place give no length to divide by, so a fixed fraction is used.
    double t = l2 <= 1e-12 ? 0.05 : ((w.x() - F.x()) * d.x() + (w.y() - F.y()) * d.y()) / l2;
    // The line loses at least 5 percent and keeps at least 5 percent. From (0, 0) to (10, 0), a
    // press at x 4 puts the tip at 4, while one beyond the tip at x 12 puts it at 9.5.
    t = std::clamp(t, 0.05, 0.95);
    (atLast ? v.last() : v.first()) = F + t * d;
    polylines[std::size_t(poly)] = v;
    say(*this,
        QStringLiteral(
            "Cortar Ponta — ponta encurtada até o clique. Clique outra ponta pra continuar, ou Esc "
            "pra sair."));
  }
  finishEdit(*this);
}
