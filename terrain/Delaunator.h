#pragma once
// Sweep-hull Delaunay triangulation over local coordinates, with exact predicates.
#include <vector>

namespace Terreno {

class Delaunator {
 public:
  // coords: x0, y0, x1, y1, ...; the result lists three point numbers per triangle.
  explicit Delaunator(const std::vector<double>& coords);
  std::vector<int> triangles;

 private:
  int legalize(int a);
  int hashKey(double x, double y) const;
  int addTriangle(int i0, int i1, int i2, int a, int b, int c);
  void link(int a, int b);
  bool orient(int p, int q, int r) const;
  bool orientPt(double px, double py, int q, int r) const;

  const std::vector<double>& c_;
  std::vector<int> halfedges_, hullPrev_, hullNext_, hullTri_, hullHash_, stack_;
  int hullStart_ = 0, hashSize_ = 1, trianglesLen_ = 0;
  double cx_ = 0, cy_ = 0;
};

}  // namespace Terreno
