// The drawing interface: clicks asked of the user (a point, a closed or any polyline, a
// road trace) and the overlays drawn over the drawing (highlight, lot preview, selection,
// the road's reference). None of them is part of the document.
#include "mainwindow/modules/DesenhoHost.h"

// Relays a module's requests for clicks to the drawing and sets what is drawn over it. The result
// travels back through the callbacks the module hands in. Without a drawing, the four click slots
// call cancelado at once, so a waiting module still gets an answer, while the road and overlay
// slots simply return. The lot preview is the one overlay written here field by field; the others
// go through a call on the canvas.
void DesenhoHost::clicarPonto(std::function<void(const QPointF&)> resultado,
                              std::function<void()> cancelado) {
  CadCanvas* c = canvas();
  if (!c) {
    if (cancelado) cancelado();
    return;
  }
  c->startPointPick(std::move(resultado), std::move(cancelado), QSizeF(-1, -1),
                    CadCanvas::PointPickGhostTemplate());
}

void DesenhoHost::clicarPoligono(std::function<void(const std::vector<QPointF>&)> resultado,
                                 std::function<void()> cancelado) {
  CadCanvas* c = canvas();
  if (!c) {
    if (cancelado) cancelado();
    return;
  }
  // The drawing reports the vertices and the clicked point; this adapter drops the point. It holds
  // its own copy of resultado, and tests it because calling an empty std::function throws.
  c->startPolylinePick(
      [resultado](const std::vector<QPointF>& vertices, const QPointF&) {
        if (resultado) resultado(vertices);
      },
      std::move(cancelado), false, false);
}

void DesenhoHost::clicarPolilinha(std::function<void(const std::vector<QPointF>&)> resultado,
                                  std::function<void()> cancelado) {
  CadCanvas* c = canvas();
  if (!c) {
    if (cancelado) cancelado();
    return;
  }
  // Same adapter as in clicarPoligono, but on the pick that also accepts open lines.
  c->startOpenPolylinePick(
      [resultado](const std::vector<QPointF>& vertices, const QPointF&) {
        if (resultado) resultado(vertices);
      },
      std::move(cancelado));
}

void DesenhoHost::clicarPoligonoNoPonto(
    std::function<void(const std::vector<QPointF>&, const QPointF&)> resultado,
    std::function<void()> cancelado) {
  CadCanvas* c = canvas();
  if (!c) {
    if (cancelado) cancelado();
    return;
  }
  // Keyboard focus moves to the canvas before the pick starts, so keys typed during it reach the
  // drawing and not the module's window. The pick is the one clicarPoligono uses, with the clicked
  // point passed on too.
  c->setFocus();
  c->startPolylinePick(
      [resultado](const std::vector<QPointF>& vertices, const QPointF& click) {
        if (resultado) resultado(vertices, click);
      },
      std::move(cancelado), false, false);
}

void DesenhoHost::destacar(const std::vector<std::vector<QPointF>>& contornos, const QColor& cor,
                           bool enquadrar) {
  if (CadCanvas* c = canvas()) c->setHighlight(contornos, cor, enquadrar);
}

void DesenhoHost::limparDestaque() {
  if (CadCanvas* c = canvas()) c->clearHighlight();
}

void DesenhoHost::previaDeLotes(const MarvPreviaLotes& previa) {
  CadCanvas* c = canvas();
  if (!c) return;
  CadCanvas::LotPreview& p = c->lotPreview;
  // The lists are copied without comparing their lengths; MarvPreviaLotes allows flags, texts or
  // positions to be missing. Writing these fields does not repaint by itself, hence the update()
  // at the end.
  p.lots = previa.lotes;
  p.lotFlags = previa.destacados;
  p.labels = previa.rotulos;
  p.labelPositions = previa.posicoesRotulos;
  p.arrowStart = previa.setaInicio;
  p.arrowEnd = previa.setaFim;
  p.active = true;
  c->update();
}

void DesenhoHost::limparPrevia() {
  CadCanvas* c = canvas();
  // Without an active preview there is nothing to erase, so no repaint is requested.
  if (!c || !c->lotPreview.active) return;
  c->lotPreview = CadCanvas::LotPreview();
  c->update();
}

void DesenhoHost::selecionar(const std::vector<int>& indices, bool enquadrar) {
  if (CadCanvas* c = canvas())
    c->selectObjects(std::set<int>(indices.begin(), indices.end()), enquadrar);
}

void DesenhoHost::desenharTracado(std::function<void(const std::vector<QPointF>&)> resultado,
                                  const QColor& cor, const QString& aviso, double largura,
                                  bool opcao1, bool opcao2) {
  CadCanvas* c = canvas();
  // There is no cancel callback in this slot, so without a drawing it returns without calling the
  // module back.
  if (!c) return;
  c->setFocus();
  c->startRoadDraw(std::move(resultado), cor, aviso, largura, opcao1, opcao2);
}

void DesenhoHost::referenciaDoTracado(const std::vector<std::vector<QPointF>>& linhas,
                                      const std::vector<QPointF>& tracado, double distancia) {
  if (CadCanvas* c = canvas()) c->setRoadReference(linhas, tracado, distancia);
}

void DesenhoHost::desenharEstrada(
    std::function<void(const std::vector<QPointF>&, const std::vector<int>&)> resultado) {
  CadCanvas* c = canvas();
  if (!c) return;
  c->setFocus();
  c->startRoadDrawMixed(std::move(resultado));
}
