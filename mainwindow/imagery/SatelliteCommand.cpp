// The satellite imagery command: free satellite scenes or a saved image link behind the drawing.
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "imagery/ImageLinks.h"
#include "imagery/LinkList.h"
#include "imagery/Satellite.h"
#include "imagery/SatelliteDialog.h"
#include "imagery/SavedServer.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/imagery/SatelliteLinks.h"
#include "raster/Gdal.h"
#include "raster/OnlineSource.h"

namespace {

// A view that shows a Brazilian UTM area, not a local or empty drawing.
bool plausibleUtmView(const QRectF& v) {
  // Tests the view in metres. One at x 350000, y 7400000 and a few kilometres wide passes; one
  // around the origin fails on the first comparison, and one 200 km wide or more fails on the
  // last.
  return v.x() > 100000 && v.x() + v.width() < 900000 && v.y() > 1000000 &&
         v.y() + v.height() < 10000000 && v.width() < 200000;
}

// Puts the refresh of the bar off to the next turn of the event loop, so that it runs after the
// calling callback has returned, and drops it if the window is gone by then.
void refreshBarLater(MainWindow* w) {
  QPointer<MainWindow> self(w);
  QTimer::singleShot(0, w, [self] {
    if (self) self->atualizarBarraImagemFundo();
  });
}

}  // namespace

namespace SatelliteLinks {

// Accepts an address read as a WMS link or one that normalizes to a non-empty tile URL. The list
// import passes it to the reader as its filter.
bool usableAddress(const QString& address) {
  return fonteWmsDoLink(address, nullptr) || !Gdal::normalizeXyzUrl(address).url.isEmpty();
}

// Builds the callbacks through which the satellite dialog lists, places, imports and removes
// links. They hold the window through a guarded pointer, so the returned object does not keep it
// alive and those that use it test it first.
SatelliteDialog::LinkSupport support(MainWindow* window) {
  using ImageLink = SatelliteDialog::ImageLink;
  QPointer<MainWindow> self(window);
  SatelliteDialog::LinkSupport s;
  s.listLinks = [self] {
    QList<ImageLink> links;
    // Only saved servers of kind 2 are image links, and this file saves them with the same kind.
    // They come before the state's own images, which are added only for a drawing in São Paulo.
    for (const SavedServer& server : userServers())
      if (server.kind == 2) links << ImageLink{server.name, server.address, server.maxZoom};
    if (self && self->desenhoEmSP())
      for (const ImagemSP& sp : kImagensSP)
        links << ImageLink{
            QStringLiteral("Estado de São Paulo (DataGeo) · ") + QString::fromUtf8(sp.title),
            urlImagemSP(QString::fromLatin1(sp.layer)), 19};
    return links;
  };
  s.placeLink = [self](const ImageLink& link, QString* error) {
    if (!self) return false;
    // The link is placed first, so one that fails to load is never saved.
    if (!self->ligarMeuLink(link.name, link.url, link.maxZoom, error)) return false;
    // A saved link counts as known only if name, address and zoom all match; the same address
    // under another name is saved again. The built-in state images are recognised by address
    // alone, so they are not copied into the user's list.
    bool known = false;
    for (const SavedServer& server : userServers())
      known = known || (server.kind == 2 && server.address == link.url &&
                        server.name == link.name && server.maxZoom == link.maxZoom);
    for (const ImagemSP& sp : kImagensSP)
      known = known || urlImagemSP(QString::fromLatin1(sp.layer)) == link.url;
    if (!known) saveUserServer(SavedServer{2, link.name, link.url, link.maxZoom});
    self->atualizarBarraImagemFundo();
    return true;
  };
  s.importList = [self](const QString& path, QString* error) {
    QList<ImageLink> links;
    QList<LinkList::Entry> entries;
    if (!LinkList::readFile(path, usableAddress, &entries, error)) return links;
    // Saved from last to first, while the returned list keeps the order of the file.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
      saveUserServer(SavedServer{2, it->name, it->url, it->maxZoom});
    // An import also switches the image bar on, and the refresh after it then reads the new
    // setting.
    MrvdFile::settings()->setValue(QStringLiteral("ImagemFundo/barra"), true);
    if (self) refreshBarLater(self);
    for (const LinkList::Entry& e : entries) links << ImageLink{e.name, e.url, e.maxZoom};
    return links;
  };
  s.pickListFile = [](QWidget* parent) {
    return MrvdFile::getOpenFileName(
        parent, QStringLiteral("Importar lista de links"), QString(),
        QStringLiteral("Lista de links (*.txt);;Todos os arquivos (*)"));
  };
  s.removeLink = [self](const QString& url) {
    removeImageLink(url);
    if (self) refreshBarLater(self);
  };
  s.clearLinks = [self] {
    removeAllImageLinks();
    if (self) refreshBarLater(self);
  };
  return s;
}

}  // namespace SatelliteLinks

// Prepares the zone and search area, shows the satellite dialog and, if the user asked for it
// there, goes on to the raster crop. A drawing is created first when none is open.
void MainWindow::satelliteImagery() {
  if (!canvas()) newDrawing();
  CadCanvas* c = canvas();
  if (!c) return;
  const QString title = QStringLiteral("Imagens de satélite");
  // The scenes come in already warped into the drawing's zone.
  const int zone = requiredUtmZoneOrCancel(title);
  if (zone == 0 || !canvas()) return;
  const std::vector<QPolygonF> perimeters = drawingPerimeters();
  QRectF area = c->visibleWorldRect();
  // The visible area is used only when it looks like real UTM coordinates. Otherwise the drawing's
  // perimeters must guide the search and the area is passed empty; with neither, there is nothing
  // to search for.
  if (!plausibleUtmView(area)) {
    if (perimeters.empty()) {
      MrvdMsg::warning(
          this, title,
          QStringLiteral(
              "Desenhe o perímetro (ou importe o imóvel) primeiro: a busca procura as imagens "
              "que cobrem o desenho."));
      return;
    }
    area = QRectF();
  }
  QPointer<MainWindow> self(this);
  // Called by the dialog for a chosen scene: it wraps the scene as an online tile source and adds
  // it as a layer. False tells the dialog that it was not added.
  auto onScene = [self](const Satellite::Scene& scene, QString* error) {
    if (!self) return false;
    OnlineSource source;
    source.kind = 2;
    source.url = Satellite::tileTemplate(scene);
    source.title = Satellite::title(scene);
    source.maxZoom = Satellite::info(scene.satellite).maxZoom;
    source.transparent = true;
    return self->addOnlineLayerSource(source, 1.0, error, QStringLiteral("Satélite - "));
  };
  SatelliteDialog dialog(this, darkTheme, zone, perimeters, area, networkManager, onScene);
  dialog.setLinkSupport(SatelliteLinks::support(this));
  const int result = dialog.exec();
  const bool crop = result == QDialog::Accepted && dialog.saveCropRequested;
  if (!self) return;
  // Runs after exec() has returned, so the crop's own dialog does not open on top of a running
  // satellite dialog.
  if (crop) perimeterImage();
  focusCommandLine();
}
