// Copy and paste through the clipboard that every open drawing shares, the drawing order
// of the selection, and erasing it.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>

#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"
#include "raster/Gdal.h"

namespace {
// Nothing a user drew or brought in yet: such a drawing takes the zone of pasted imagery.
bool holdsNothing(const CadCanvas& c) {
  return c.polylines.empty() && c.surveyPoints.empty() && c.tables.empty() &&
         c.textLabels.empty() && c.rasters.empty() && c.hatches.empty();
}
}  // namespace

void MainWindow::copySelectionToClipboard() {
  CadCanvas* c = canvas();
  if (!c) return;
  if (!c->hasMovableSelection()) {
    appendCommand(QStringLiteral("Copiar — nada selecionado"));
    return;
  }
  appendCommand(c->copySelection() ? QStringLiteral("Copiar — objeto(s) copiado(s)")
                                   : QStringLiteral("Copiar — nada na seleção pode ser copiado "
                                                    "(Bloco de Identificação não participa)"));
}

void MainWindow::pasteClipboard() {
  CadCanvas* c = canvas();
  if (!c) return;
  if (!CadCanvas::clipboardHasContent_) {
    appendCommand(QStringLiteral(
        "Colar — nada copiado ainda (selecione um objeto e clique em Copiar antes)"));
    return;
  }
  QPointer<CadCanvas> target(c);
  if (!c->clipboardRasters_.empty()) {
    const int source = c->clipboardRasterSourceZone();
    if (holdsNothing(*c) && isValidUtmZone(source)) setDrawingUtmZone(source);
    if (!target) return;
    // Imagery is warped into the drawing's zone: one the drawing lacks is asked, not guessed.
    const int zone = requiredUtmZoneOrCancel(QStringLiteral("Colar"));
    if (!target || zone == 0) return;
    // Zone 26 is EPSG 5396, which the plain zone formula does not give.
    const int epsg = isValidUtmZone(zone) ? epsgOfUtmZone(zone) : Gdal::sirgasUtmEpsg(zone, true);
    QList<QString> failures;
    const int added = target->pasteClipboardRasters(epsg, &failures);
    refreshLayers();
    if (added > 0) {
      const QString where =
          isValidUtmZone(source) && source != zone
              ? QStringLiteral(", convertida(s) do fuso %1S para o %2S").arg(source).arg(zone)
              : QStringLiteral(" (SIRGAS 2000 / UTM %1S)").arg(zone);
      appendCommand(
          QStringLiteral("Colar — %1 imagem(ns) na mesma coordenada%2").arg(added).arg(where));
    }
    if (!failures.isEmpty())
      MrvdMsg::warning(this, QStringLiteral("Colar"),
                       QStringLiteral("Não foi possível colar:\n\n• ") +
                           QStringList(failures).join(QStringLiteral("\n• ")));
    if (!target) return;
    if (!target->clipboardHasNonRaster()) {
      target->zoomExtents();
      return;
    }
  }
  const auto answer = MrvdMsg::question(this, QStringLiteral("Colar"),
                                        QStringLiteral("Colar na mesma coordenada de origem?"),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
  // The box ran its own loop: the drawing may have been closed meanwhile.
  if (!target) return;
  if (answer == QMessageBox::Yes) {
    target->pasteAtCoordinate();
    target->zoomExtents();
    refreshLayers();
    appendCommand(
        QStringLiteral("Colar — colado na coordenada de origem; zoom mostrando o desenho todo. "
                       "Para levar o desenho sem coordenada "
                       "até o perímetro: M, clique no vértice dele e depois clique no vértice do "
                       "perímetro (ou digite a coordenada "
                       "E,N e Enter)"));
  } else {
    target->startPaste();
    appendCommand(QStringLiteral("Colar — clique no desenho para posicionar o objeto"));
    target->setFocus();
  }
}

namespace {
// Front and back: the same checks, the line naming whether imagery or objects moved.
void moveInDrawingOrder(MainWindow& w, bool front) {
  const QString name =
      front ? QStringLiteral("Enviar para Frente") : QStringLiteral("Enviar para Trás");
  CadCanvas* c = w.canvas();
  if (!c || !c->hasMovableSelection()) {
    w.appendCommand(name + QStringLiteral(" — nada selecionado"));
    return;
  }
  const bool raster = !c->selectedRasters.empty();
  if (front)
    c->bringSelectionToFront();
  else
    c->sendSelectionToBack();
  w.refreshLayers();
  if (raster)
    w.appendCommand(
        front ? QStringLiteral("Enviar para Frente — imagem por cima do desenho (Enviar para Trás "
                               "volta para o fundo)")
              : QStringLiteral("Enviar para Trás — imagem de volta ao fundo, atrás do desenho"));
  else
    w.appendCommand(name + (front
                                ? QStringLiteral(" — objeto(s) movido(s) para cima dos demais")
                                : QStringLiteral(" — objeto(s) movido(s) para baixo dos demais")));
}
}  // namespace

void MainWindow::bringSelectionToFront() {
  moveInDrawingOrder(*this, true);
}

void MainWindow::sendSelectionToBack() {
  moveInDrawingOrder(*this, false);
}

void MainWindow::eraseSelectionCommand() {
  apagarAguardando = false;
  CadCanvas* c = canvas();
  if (c && c->hasMovableSelection()) {
    // Exactly what Delete on the drawing does, one undo step.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(c, &press);
    appendCommand(QStringLiteral("E — objeto(s) apagado(s) (Ctrl+Z desfaz)"));
  } else {
    appendCommand(QStringLiteral("E — nada selecionado, nada foi apagado"));
  }
  focusCommandLine();
}
