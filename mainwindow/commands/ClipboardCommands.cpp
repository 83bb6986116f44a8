// Copy and paste through the clipboard that every open drawing shares, the drawing order
// of the selection, and erasing it.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>

#include "base/MrvdMsg.h"
#include "base/ZoneCheckUtm.h"
#include "canvas/CadCanvas.h"
#include "canvas/ClipboardZone.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/ZoneContentCarry.h"
#include "raster/Gdal.h"
#include "raster/RasterReader.h"

namespace {
const QString kColar = QStringLiteral("Colar");

// The refusal of a paste whose content lies beyond the target's widened strip: both zones
// named, as an import's refusal names them.
QString pasteRefusal(const ZoneCheck::Place& where, int zone) {
  QString text = ZoneCheck::outsideZoneUtmText(where, zone);
  text.replace(QStringLiteral("nada foi importado"), QStringLiteral("nada foi colado"));
  return text;
}

// Imagery of another zone is warped into the drawing's: each file must then lie within the
// drawing's widened strip, as an imported GeoTIFF must. Online layers cover the world.
bool rastersFitZone(int zone, int epsg, ZoneCheck::Place* where) {
  for (const CadCanvas::ClipboardRaster& r : CadCanvas::clipboardRasters_) {
    if (Gdal::isDescriptor(r.path) || r.epsg == epsg) continue;
    const std::shared_ptr<RasterReader> reader = RasterReader::shared(r.path, epsg);
    if (!reader || !reader->ok || !reader->warped) continue;  // the paste says why it fails
    const QRectF b = reader->bounds;
    if (!ZoneCheck::fitsZoneUtm({b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()}, zone,
                                where))
      return false;
  }
  return true;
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
  // The copy's zone: its drawing's, else (imagery copied from a drawing without one) the
  // image's own.
  int source = ClipboardZone::zone();
  if (!isValidUtmZone(source)) source = c->clipboardRasterSourceZone();
  const bool vectors = c->clipboardHasNonRaster();
  // An empty drawing takes the copy's zone, whatever zone it carried; one with content keeps
  // its own and the content is carried into it. One with content but no zone is not given one
  // by a guess: imagery asks for it, other content goes in as it is.
  // Empty as the zone's owner judges it: a drawing holding only an identification block holds
  // content of its zone.
  const bool empty = !c->holdsContent();
  int zone = empty && isValidUtmZone(source) ? source : knownUtmZone();
  if (!c->clipboardRasters_.empty() && !isValidUtmZone(zone)) {
    // Imagery is warped into the drawing's zone: one the drawing lacks is asked, not guessed.
    zone = requiredUtmZoneOrCancel(kColar);
    if (!target || zone == 0) return;
  }
  // Zone 26 is EPSG 5396, which the plain zone formula does not give.
  const int epsg = isValidUtmZone(zone) ? epsgOfUtmZone(zone) : Gdal::sirgasUtmEpsg(zone, true);
  ZoneCheck::Place where;
  const bool carried = vectors && isValidUtmZone(ClipboardZone::zone()) && isValidUtmZone(zone) &&
                       ClipboardZone::zone() != zone;
  const int vectorSource = ClipboardZone::zone();
  // The copy converts as FUSO Converter converts a drawing, with what it states.
  ZoneContentCarry::Outcome converted;
  const auto convert = [&converted](CadCanvas& d, int to) {
    return ZoneContentCarry::carry(d, to, nullptr, &converted);
  };
  if ((!c->clipboardRasters_.empty() && !rastersFitZone(zone, epsg, &where)) ||
      (vectors && !ClipboardZone::carryTo(zone, &where, convert))) {
    const QString why = pasteRefusal(where, zone);
    appendCommand(QStringLiteral("Colar — ") + why);
    MrvdMsg::warning(this, kColar, why);
    return;
  }
  // An empty drawing takes the copy's zone (a filled one keeps its own: no change).
  const auto takeZone = [this, source, empty] {
    if (empty && isValidUtmZone(source)) setImportedUtmZone(source);
  };
  if (!c->clipboardRasters_.empty()) {
    takeZone();
    QList<QString> failures;
    const int added = target->pasteClipboardRasters(epsg, &failures);
    refreshLayers();
    if (added > 0) {
      const int rasterSource = c->clipboardRasterSourceZone();
      const QString where =
          isValidUtmZone(rasterSource) && rasterSource != zone
              ? QStringLiteral(", convertida(s) do fuso %1S para o %2S").arg(rasterSource).arg(zone)
              : QStringLiteral(" (SIRGAS 2000 / UTM %1S)").arg(zone);
      appendCommand(
          QStringLiteral("Colar — %1 imagem(ns) na mesma coordenada%2").arg(added).arg(where));
    }
    if (!failures.isEmpty())
      MrvdMsg::warning(this, kColar,
                       QStringLiteral("Não foi possível colar:\n\n• ") +
                           QStringList(failures).join(QStringLiteral("\n• ")));
    if (!target) return;
    if (!vectors) {
      target->zoomExtents();
      return;
    }
  }
  const auto answer =
      MrvdMsg::question(this, kColar, QStringLiteral("Colar na mesma coordenada de origem?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
  // The box ran its own loop: the drawing may have been closed meanwhile.
  if (!target) return;
  if (carried)
    appendCommand(QStringLiteral("Colar — objeto(s) %1%2.")
                      .arg(convertedIntoDrawingZoneText(vectorSource, zone),
                           ZoneContentCarry::said(converted, vectorSource, zone)));
  if (answer == QMessageBox::Yes) {
    {
      // One step: undoing the paste gives an empty drawing its zone back too.
      const CadCanvas::Edit step(*target);
      takeZone();
      target->pasteAtCoordinate();
    }
    target->zoomExtents();
    refreshLayers();
    appendCommand(
        QStringLiteral("Colar — colado na coordenada de origem; zoom mostrando o desenho todo. "
                       "Para levar o desenho sem coordenada "
                       "até o perímetro: M, clique no vértice dele e depois clique no vértice do "
                       "perímetro (ou digite a coordenada "
                       "E,N e Enter)"));
  } else {
    takeZone();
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
