#pragma once
// Orientation and in-circle signs that are always right: a double evaluation with an error
// bound, and exact floating-point expansions when the bound cannot decide.
namespace Terreno::Predicados {
// Sign of (q.y - p.y)(r.x - q.x) - (q.x - p.x)(r.y - q.y).
int orientacao(double px, double py, double qx, double qy, double rx, double ry);
// Sign of the in-circle value of (p0, pr, pl) against p1, written with d = p0 - p1,
// e = pr - p1, f = pl - p1 as d.x(e.y|f|^2 - |e|^2 f.y) - d.y(e.x|f|^2 - |e|^2 f.x) + |d|^2(e.x f.y
// - e.y f.x).
int noCirculo(double p0x, double p0y, double prx, double pry, double plx, double ply, double p1x,
              double p1y);
}  // namespace Terreno::Predicados
