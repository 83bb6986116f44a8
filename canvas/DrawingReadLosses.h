#pragma once
// What reading a drawing file dropped because a coordinate lay beyond the limit a drawing
// holds (MrvdJson::kMaxCoordinate, or not finite): counted by the reader, said on opening.
#include <QString>

struct DrawingReadLosses {
  int vertices = 0;  // of polylines and hatch outlines, with the rest of an outline dropped for it
  int points = 0;
  int texts = 0;
  int tables = 0;
  int images = 0;
  int infoBlocks = 0;

  bool any() const { return vertices + points + texts + tables + images + infoBlocks > 0; }
  // "2 vértice(s), 1 ponto(s) fora do limite de coordenadas foram descartados.", the other
  // kinds named when some were dropped; empty when nothing was.
  QString sentence() const;
};
