#include "mainwindow/MainWindow.h"

#include "base/EscalaTexto.h"
#include "canvas/CadCanvas.h"

// The first identification block's scale; else the scale kept with the point label sizes.
double MainWindow::mapScaleDenominatorFromInfoBlock() const {
  CadCanvas* c = canvas();
  if (!c) return 0;
  const double fallback = c->pontuacaoEscala > 0 ? c->pontuacaoEscala : 0;
  if (c->infoBlocks.isEmpty()) return fallback;
  const double d = denominadorDaEscalaTexto(c->infoBlocks[0].escala);
  return d > 0 ? d : fallback;
}
