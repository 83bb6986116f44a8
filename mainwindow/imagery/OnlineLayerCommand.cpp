// "Adicionar camada online": a layer of a WMS or WMTS server chosen from its capabilities,
// probed with one small map image in the middle of the drawing before it is added.
#include <QPointer>

#include "base/MrvdMsg.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/imagery/OnlineLayerDialog.h"
#include "raster/Gdal.h"

namespace {

// Guards the way into the online layer dialog: it opens only with a drawing, a usable Gdal, a
// non-empty area around the drawing and a UTM zone. The dialog works on the window through the
// three callbacks in Support.
const QString kTitle = QStringLiteral("Adicionar camada online");

}  // namespace

void MainWindow::addOnlineLayer() {
  if (!canvas()) newDrawing();
  // newDrawing() may leave no canvas, so it is asked for again.
  if (!canvas()) return;
  QString reason;
  if (!Gdal::available(&reason)) {
    MrvdMsg::warning(
        this, kTitle,
        reason + QStringLiteral(
                     "\n\nComo resolver: reinstale o Marvendo com o instalador mais recente (ele "
                     "já traz o componente) Depois feche e abra o Marvendo."));
    return;
  }
  if (onlineLayerArea().isEmpty()) {
    MrvdMsg::warning(
        this, kTitle,
        QStringLiteral(
            "Desenhe ou importe algo primeiro (o perímetro, pontos ou um GeoTIFF).\n\nA camada "
            "online é carregada em volta do desenho, já no fuso dele."));
    return;
  }
  const int zone = requiredUtmZoneOrCancel(kTitle);
  if (zone == 0) return;
  QPointer<MainWindow> self(this);
  OnlineLayerDialog::Support support;
  // The callbacks hold a QPointer because the dialog runs its own event loops; with the window
  // gone they return an empty area, false or nothing.
  support.area = [self] { return self ? self->onlineLayerArea() : QRectF(); };
  support.addLayer = [self](const OnlineSource& source, double opacity, QString* error) {
    return self && self->addOnlineLayerSource(source, opacity, error, QStringLiteral("Online - "));
  };
  support.note = [self](const QString& line) {
    if (self) self->appendCommand(line);
  };
  auto* dialog = new OnlineLayerDialog(zone, networkManager, support, this);
  QPointer<QDialog> guard(dialog);
  dialog->exec();
  // The dialog is a child of the window and may have died with it during exec(); the guard is then
  // null and the delete does nothing.
  delete guard.data();
  if (self) focusCommandLine();
}
