// The layer-style command (a symbol for a layer, or for the selection on a layer of its
// own named after the style) and the layers command that brings the dock into view.
#include <QDockWidget>
#include <QJsonObject>
#include <QPointer>

#include "base/TextFold.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "symbology/EstiloCamadaDialog.h"
#include "symbology/Simbologia.h"

namespace {

using TextFold::folded;

// Picks the symbol the dialog opens with: the layer's own if it has any symbol layers, else the
// first library style whose first word occurs in the layer's name, else the library's first. With
// folded names "rio principal" and "rios 2020", the word "rio" matches. `styled` is true just for
// the first case.
Simbologia::Simbolo startingSymbol(const CadCanvas& c, const QString& layer, bool* styled) {
  const auto it = c.layerSymbols.constFind(layer);
  if (it != c.layerSymbols.constEnd() && !it->camadas.isEmpty()) {
    *styled = true;
    return *it;
  }
  *styled = false;
  const QList<Simbologia::Simbolo> library = Simbologia::biblioteca();
  const QString layerFolded = folded(layer);
  for (const Simbologia::Simbolo& s : library) {
    const QString word = folded(s.nome).section(QLatin1Char(' '), 0, 0);
    // The empty test matters because every string contains the empty one, so a nameless style
    // would match any layer.
    if (!word.isEmpty() && layerFolded.contains(word)) return s;
  }
  return library.isEmpty() ? Simbologia::Simbolo() : library.first();
}

// The layer the selection goes to: the style's name when free or holding the same symbol,
// else the first free numbered form.
QString styleLayerFor(const CadCanvas& c, const Simbologia::Simbolo& s) {
  const QString base = QStringLiteral("Estilo - %1")
                           .arg(s.nome.isEmpty() ? QStringLiteral("personalizado") : s.nome);
  const QStringList layers = c.orderedLayers();
  if (!layers.contains(base)) return base;
  Simbologia::Simbolo held;
  // A layer with no stored symbol is compared as a default symbol with this flag set.
  held.poligono = true;
  const auto it = c.layerSymbols.constFind(base);
  if (it != c.layerSymbols.constEnd()) held = *it;
  if (Simbologia::toJson(held) == Simbologia::toJson(s)) return base;
  // Numbering starts at 2: if "Estilo - X" holds another symbol and "Estilo - X (2)" exists, the
  // result is "Estilo - X (3)". Numbered names are tested for being free, not for holding the same
  // symbol.
  for (int n = 2;; ++n) {
    const QString numbered = QStringLiteral("%1 (%2)").arg(base).arg(n);
    if (!layers.contains(numbered)) return numbered;
  }
}

void applyStyle(MainWindow& w, const QString& layer, const Simbologia::Simbolo& s,
                bool toSelection) {
  CadCanvas* c = w.canvas();
  if (!c) return;
  // Without a movable selection, or with an empty symbol, the request falls through to the whole
  // layer, where an empty symbol restores normal drawing.
  if (toSelection && c->hasMovableSelection() && !s.camadas.isEmpty()) {
    const QString target = styleLayerFor(*c, s);
    if (!c->layerNames().contains(target)) c->addLayer(target);
    // The target takes the source layer's colour, even when it already existed.
    c->setLayerColor(target, c->layerColor(layer));
    c->setSelectedLayer(target);
    c->setLayerSymbol(target, s);
    w.appendCommand(
        QStringLiteral(
            "Estilo de Camada — objetos selecionados movidos para a camada \"%1\" com o estilo %2")
            .arg(target, s.nome));
  } else {
    c->setLayerSymbol(layer, s);
    if (s.camadas.isEmpty())
      w.appendCommand(
          QStringLiteral("Estilo de Camada — \"%1\" voltou ao desenho normal").arg(layer));
    else
      w.appendCommand(QStringLiteral("Estilo de Camada — \"%1\": %2 (%3 camada(s) do símbolo)")
                          .arg(layer, s.nome)
                          .arg(s.camadas.size()));
  }
  w.refreshLayersPanelNow();
}

}  // namespace

void MainWindow::abrirEstiloCamada(const QString& layerName) {
  CadCanvas* c = canvas();
  if (!c) return;
  const QString layer = layerName.isEmpty() ? c->currentLayer : layerName;
  if (layer.isEmpty()) return;
  bool styled = false;
  const Simbologia::Simbolo start = startingSymbol(*c, layer, &styled);
  EstiloCamadaDialog dialog(layer, c->layerItemCount(layer), start, c->hasMovableSelection(), this);
  QPointer<MainWindow> self(this);
  // Holds the layer name fixed at opening and finds the canvas again on each call, since either
  // the window or the drawing may change while the dialog runs.
  auto step = [self, layer](const Simbologia::Simbolo& s, bool toSelection) {
    if (self) applyStyle(*self, layer, s, toSelection);
  };
  dialog.aoAplicar = step;
  const int result = execOverCanvas(dialog);
  // An empty symbol is applied on OK only if the layer had a style to remove; on a plain layer it
  // would change nothing but still log a line.
  if (result == QDialog::Accepted && (styled || !dialog.simbolo.camadas.isEmpty()))
    step(dialog.simbolo, dialog.aplicarNaSelecao());
  focusCommandLine();
}

void MainWindow::openLayersDialog() {
  if (!canvas()) return;
  if (!layersDock) buildLayersDock();
  // Needed even after a fresh build, which restores the saved visibility and may leave the dock
  // hidden.
  layersDock->show();
  layersDock->raise();
  refreshLayersPanel();
}
