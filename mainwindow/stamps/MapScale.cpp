#include "mainwindow/MainWindow.h"
#include "mainwindow/stamps/MapScaleFrom.h"

#include "base/EscalaTexto.h"
#include "canvas/CadCanvas.h"

namespace MapScaleFrom {

double denominator(const CadCanvas* c, Source* from) {
  if (from) *from = Source::None;
  if (!c) return 0;
  if (!c->infoBlocks.isEmpty()) {
    const double d = denominadorDaEscalaTexto(c->infoBlocks[0].escala);
    if (d > 0) {
      if (from) *from = Source::InfoBlock;
      return d;
    }
  }
  if (c->pontuacaoEscala > 0) {
    if (from) *from = Source::PointLabels;
    return c->pontuacaoEscala;
  }
  return 0;
}

}  // namespace MapScaleFrom

// The first identification block's scale; else the scale kept with the point label sizes.
double MainWindow::mapScaleDenominatorFromInfoBlock() const {
  return MapScaleFrom::denominator(canvas());
}
