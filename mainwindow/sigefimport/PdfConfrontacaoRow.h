#pragma once
// One confrontation stretch of a SIGEF memorial, in the memorial's order.
#include <QString>

struct PdfConfrontacaoRow {
  double azimute = 0;    // degrees + minutes / 60
  double distancia = 0;  // metres
  QString texto;         // never empty
};
