#pragma once
// Composing the stamp of a sheet size and a number of owner signatures: as many slots as fit
// in the stamp, more in a separate box inside the drawing frame, the rest on A4 annex
// sheets; owners split into bare owners and usufructuaries when both groups fit.
#include "mainwindow/stamps/CarimboTemplate.h"

// Sheet codes: 1 A1, 2 A2, 3 A3, 4 A4 portrait, 5 A4 landscape; any other code gives an
// empty, invalid stamp.
CarimboTemplate gerarCarimbo(int sheet, int owners, int usufructuaries);

// The stamp of a stamp key (sheet × 100 + signatures, plus usufructuaries × 10000); keys
// below 100 are the embedded templates. Composed once per key and kept for the run.
const CarimboTemplate& carimboA2PFTemplate(int key);

// What a sheet holds: slots in the stamp, in the separate box, and the main sheet's width.
struct CapacidadeCarimbo {
  int noCarimbo = 0;
  int noQuadro = 0;
  int porCondicaoTotal = 0;
  int porCondicaoColuna = 0;
  double largura = 0;
};
// Zero capacities for an unknown sheet code.
CapacidadeCarimbo capacidadeCarimbo(int sheet);
