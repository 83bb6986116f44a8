/*
 * Triangulates a point set within the constructor. It grows a seed triangle outward, taking points
 * by distance from the seed's circumcentre, joining each to the hull edges it sees and flipping
 * edges in legalize wherever the empty-circle test fails. Triangles are triples in the public
 * array, and slot t is also the half-edge from triangles[t] to the next corner, with its twin in
 * halfedges_[t], or -1 on the hull. The hull is a circular list in hullNext_ and hullPrev_, and
 * hullHash_ finds an entry near a given angle.
 */
#include "terrain/Delaunator.h"

#include "terrain/Predicados.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace Terreno {
namespace {

double dist2(double ax, double ay, double bx, double by) {
  const double dx = ax - bx, dy = ay - by;
  return dx * dx + dy * dy;
}

double circumradius2(double ax, double ay, double bx, double by, double cx, double cy) {
  const double dx = bx - ax, dy = by - ay, ex = cx - ax, ey = cy - ay;
  const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey;
  const double d = 0.5 / (dx * ey - dy * ex);
  const double x = (ey * bl - dy * cl) * d, y = (dx * cl - ex * bl) * d;
  return x * x + y * y;
}

// Grows with the angle without trigonometry and stays within 0 to 1: directions (-1,0), (0,-1),
// (1,0) and (0,1) give 0, 0.25, 0.5 and 0.75. The caller must rule out the zero vector, which
// would divide 0 by 0.
double pseudoAngle(double dx, double dy) {
  const double p = dx / (std::fabs(dx) + std::fabs(dy));
  return dy > 0 ? (3 - p) / 4 : (1 + p) / 4;
}

}  // namespace

// True when p, q, r turn counter-clockwise with y pointing up. Stored triangles and the hull run
// the other way, so in orientPt true means that the point lies outside hull edge q-r and sees it.
bool Delaunator::orient(int p, int q, int r) const {
  return Predicados::orientacao(c_[2 * p], c_[2 * p + 1], c_[2 * q], c_[2 * q + 1], c_[2 * r],
                                c_[2 * r + 1]) < 0;
}

bool Delaunator::orientPt(double px, double py, int q, int r) const {
  return Predicados::orientacao(px, py, c_[2 * q], c_[2 * q + 1], c_[2 * r], c_[2 * r + 1]) < 0;
}

int Delaunator::hashKey(double x, double y) const {
  const double dx = x - cx_, dy = y - cy_;
  if (dx == 0 && dy == 0) return 0;
  const double a = pseudoAngle(dx, dy) * hashSize_;
  int k = static_cast<int>(std::floor(a)) % hashSize_;
  if (k < 0) k += hashSize_;
  return k;
}

void Delaunator::link(int a, int b) {
  halfedges_[a] = b;
  if (b != -1) halfedges_[b] = a;
}

int Delaunator::addTriangle(int i0, int i1, int i2, int a, int b, int c) {
  const int t = trianglesLen_;
  triangles[t] = i0;
  triangles[t + 1] = i1;
  triangles[t + 2] = i2;
  link(t, a);
  link(t + 1, b);
  link(t + 2, c);
  trianglesLen_ += 3;
  return t;
}

// Restores the empty-circle rule across half-edge a, using stack_ in place of recursion. A flip
// swaps the shared edge for the one joining the two opposite corners; then a is tested again and
// br is stacked for later. The constructor records the returned ar as the hull edge leaving the
// new point.
int Delaunator::legalize(int a) {
  int i = 0;
  int ar = 0;
  for (;;) {
    const int b = halfedges_[a];
    const int a0 = a - a % 3;
    ar = a0 + (a + 2) % 3;
    if (b == -1) {
      if (i == 0) break;
      a = stack_[--i];
      continue;
    }
    const int b0 = b - b % 3;
    const int al = a0 + (a + 1) % 3;
    const int bl = b0 + (b + 2) % 3;
    const int p0 = triangles[ar], pr = triangles[a], pl = triangles[al], p1 = triangles[bl];
    const bool illegal =
        Predicados::noCirculo(c_[2 * p0], c_[2 * p0 + 1], c_[2 * pr], c_[2 * pr + 1], c_[2 * pl],
                              c_[2 * pl + 1], c_[2 * p1], c_[2 * p1 + 1]) < 0;
    if (illegal) {
      triangles[a] = p1;
      triangles[b] = p0;
      const int hbl = halfedges_[bl];
      // After the flip, a takes over the outer edge that bl had, so a hullTri_ entry naming bl
      // must follow.
      if (hbl == -1) {
        int e = hullStart_;
        do {
          if (hullTri_[e] == bl) {
            hullTri_[e] = a;
            break;
          }
          e = hullPrev_[e];
        } while (e != hullStart_);
      }
      link(a, hbl);
      // This reads the old twin of ar, so it must run before link(ar, bl) overwrites it.
      link(b, halfedges_[ar]);
      link(ar, bl);
      const int br = b0 + (b + 1) % 3;
      if (i >= static_cast<int>(stack_.size())) stack_.resize(stack_.size() * 2);
      stack_[i++] = br;
    } else {
      if (i == 0) break;
      a = stack_[--i];
    }
  }
  return ar;
}

Delaunator::Delaunator(const std::vector<double>& coords) : c_(coords) {
  const int n = static_cast<int>(coords.size() / 2);
  if (n < 3) return;
  // With at least three hull corners, n points give at most 2n - 5 triangles, for example 3 for 4
  // points, so the arrays never need to grow.
  const int maxTriangles = std::max(2 * n - 5, 0);
  triangles.assign(static_cast<size_t>(maxTriangles) * 3, 0);
  halfedges_.assign(static_cast<size_t>(maxTriangles) * 3, -1);
  hashSize_ = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))));
  hullPrev_.assign(n, 0);
  hullNext_.assign(n, 0);
  hullTri_.assign(n, 0);
  hullHash_.assign(hashSize_, -1);
  stack_.assign(512, 0);

  double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
  for (int i = 0; i < n; ++i) {
    minX = std::min(minX, coords[2 * i]);
    minY = std::min(minY, coords[2 * i + 1]);
    maxX = std::max(maxX, coords[2 * i]);
    maxY = std::max(maxY, coords[2 * i + 1]);
  }
  const double mx = (minX + maxX) / 2, my = (minY + maxY) / 2;
  int i0 = 0, i1 = -1, i2 = -1;
  double best = 1e300;
  for (int i = 0; i < n; ++i) {
    const double d = dist2(mx, my, coords[2 * i], coords[2 * i + 1]);
    if (d < best) {
      i0 = i;
      best = d;
    }
  }
  const double i0x = coords[2 * i0], i0y = coords[2 * i0 + 1];
  best = 1e300;
  for (int i = 0; i < n; ++i) {
    if (i == i0) continue;
    const double d = dist2(i0x, i0y, coords[2 * i], coords[2 * i + 1]);
    // The test d > 0 passes over duplicates of i0, which cannot form an edge with it. If all
    // points coincide, i1 stays -1 and the result is empty.
    if (d < best && d > 0) {
      i1 = i;
      best = d;
    }
  }
  if (i1 < 0) {
    triangles.clear();
    return;
  }
  double i1x = coords[2 * i1], i1y = coords[2 * i1 + 1];
  double minR = std::numeric_limits<double>::infinity();
  for (int i = 0; i < n; ++i) {
    if (i == i0 || i == i1) continue;
    // Exactly collinear candidates have no circle; the exact sign decides "exactly".
    if (Predicados::orientacao(i0x, i0y, i1x, i1y, coords[2 * i], coords[2 * i + 1]) == 0) continue;
    const double r = circumradius2(i0x, i0y, i1x, i1y, coords[2 * i], coords[2 * i + 1]);
    if (r < minR) {
      i2 = i;
      minR = r;
    }
  }
  if (i2 < 0) {
    triangles.clear();
    return;
  }
  // Gives the seed the turn that the hull tests expect. i1x and i1y must follow the swap, since
  // the circumcentre and the hash use them.
  if (orient(i0, i1, i2)) {
    std::swap(i1, i2);
    i1x = coords[2 * i1];
    i1y = coords[2 * i1 + 1];
  }
  const double i2x = coords[2 * i2], i2y = coords[2 * i2 + 1];
  {
    const double dx = i1x - i0x, dy = i1y - i0y, ex = i2x - i0x, ey = i2y - i0y;
    const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey;
    const double k = 0.5 / (dx * ey - dy * ex);
    cx_ = i0x + (ey * bl - dy * cl) * k;
    cy_ = i0y + (dx * cl - ex * bl) * k;
  }
  std::vector<double> dists(n);
  for (int i = 0; i < n; ++i) dists[i] = dist2(coords[2 * i], coords[2 * i + 1], cx_, cy_);
  std::vector<int> ids(n);
  std::iota(ids.begin(), ids.end(), 0);
  std::sort(ids.begin(), ids.end(),
            [&](int a, int b) { return dists[a] < dists[b] || (dists[a] == dists[b] && a < b); });

  hullStart_ = i0;
  hullNext_[i0] = hullPrev_[i2] = i1;
  hullNext_[i1] = hullPrev_[i0] = i2;
  hullNext_[i2] = hullPrev_[i1] = i0;
  hullTri_[i0] = 0;
  hullTri_[i1] = 1;
  hullTri_[i2] = 2;
  hullHash_[hashKey(i0x, i0y)] = i0;
  hullHash_[hashKey(i1x, i1y)] = i1;
  hullHash_[hashKey(i2x, i2y)] = i2;
  addTriangle(i0, i1, i2, -1, -1, -1);

  double xp = 0, yp = 0;
  for (int k = 0; k < n; ++k) {
    const int i = ids[k];
    const double x = coords[2 * i], y = coords[2 * i + 1];
    if (k > 0 && std::fabs(x - xp) <= 2.220446049250313e-16 &&
        std::fabs(y - yp) <= 2.220446049250313e-16)
      continue;
    xp = x;
    yp = y;
    if (i == i0 || i == i1 || i == i2) continue;

    int start = 0;
    const int key = hashKey(x, y);
    for (int j = 0; j < hashSize_; ++j) {
      start = hullHash_[(key + j) % hashSize_];
      // A point removed from the hull has hullNext_ pointing to itself, which is how stale hash
      // slots are recognised and passed over.
      if (start != -1 && start != hullNext_[start]) break;
    }
    start = hullPrev_[start];
    int e = start, q;
    bool skip = false;
    // Walks forward to the first hull edge the point sees; a full round without one drops the
    // point.
    while (q = hullNext_[e], !orientPt(x, y, e, q)) {
      e = q;
      if (e == start) {
        skip = true;
        break;
      }
    }
    if (skip) continue;

    int t = addTriangle(e, i, hullNext_[e], -1, -1, hullTri_[e]);
    hullTri_[i] = legalize(t + 2);
    hullTri_[e] = t;

    int m = hullNext_[e];
    while (q = hullNext_[m], orientPt(x, y, m, q)) {
      t = addTriangle(m, i, q, hullTri_[i], -1, hullTri_[m]);
      hullTri_[i] = legalize(t + 2);
      hullNext_[m] = m;
      m = q;
    }
    // The first edge tested was already visible, so visible edges may also lie behind it and are
    // closed backwards. Otherwise the walk has already shown that the edge before e is not
    // visible.
    if (e == start) {
      while (q = hullPrev_[e], orientPt(x, y, q, e)) {
        t = addTriangle(q, i, e, -1, hullTri_[e], hullTri_[q]);
        legalize(t + 2);
        hullTri_[q] = t;
        hullNext_[e] = e;
        e = q;
      }
    }
    hullStart_ = hullPrev_[i] = e;
    hullNext_[e] = hullPrev_[m] = i;
    hullNext_[i] = m;
    hullHash_[hashKey(x, y)] = i;
    hullHash_[hashKey(coords[2 * e], coords[2 * e + 1])] = e;
  }
  triangles.resize(trianglesLen_);
}

}  // namespace Terreno
