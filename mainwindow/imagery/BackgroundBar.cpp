// The background-image bar: one click puts a saved image link (or, in the state of São Paulo,
// one of the state portal's layers) behind the drawing, takes it away, sets its opacity and
// crops it. The bar keeps no list of its own: it is rebuilt from the settings and the drawing.
#include <QActionGroup>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <cmath>

#include "base/CoordConvert.h"
#include "base/LogRedaction.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "imagery/ImageLinks.h"
#include "imagery/ImagemFundo.h"
#include "imagery/SavedServer.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/UtmZone.h"

namespace {

// Ties a source to its layer: a source named "Orto" is looked up on layer "Online - Orto". Finding
// the active image, opacity, crop and removal all rely on this name, so a changed prefix would no
// longer match layers already in a drawing.
const QString kPrefixo = QStringLiteral("Online - ");

QList<SavedServer> imagensSP() {
  QList<SavedServer> out;
  // Kind 2 is the same kind that `linksDoUsuario` keeps, so portal layers and user links can share
  // one list and one switching path.
  for (const ImagemSP& i : kImagensSP)
    out.append({2, QString::fromUtf8(i.title), urlImagemSP(QString::fromUtf8(i.layer)), 19});
  return out;
}

QList<SavedServer> linksDoUsuario() {
  QList<SavedServer> out;
  for (const SavedServer& s : userServers())
    if (s.kind == 2) out.append(s);
  return out;
}

// The sources that switching and the active-source test consider.
QList<SavedServer> linksImagemFundo(const MainWindow* w) {
  // User links come before the portal layers, and `imagemFundoAtiva` returns the first match, so a
  // user link wins if both have a layer in the drawing.
  QList<SavedServer> out = linksDoUsuario();
  if (w->desenhoEmSP()) out += imagensSP();
  return out;
}

// Both conditions must hold on the same raster: a local image placed on a layer with this name
// does not make the source active.
bool hasOnlineLayer(const CadCanvas* c, const QString& layer) {
  for (int i = 0; i < int(c->rasters.size()); ++i)
    if (c->rasterIsOnline(i) && c->rasterLayer(i) == layer) return true;
  return false;
}

// Whether anything but online rasters lies on the layer.
bool holdsOtherThings(const CadCanvas* c, const QString& layer) {
  // Polyline layers are kept in a list of their own, so they are compared directly; the other
  // lists hold items with a `layer` member and go through the generic lambda.
  for (std::size_t i = 0; i < c->polylineLayers.size(); ++i)
    if (c->polylineLayers.at(i) == layer) return true;
  auto any = [&layer](const auto& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list.at(i).layer == layer) return true;
    return false;
  };
  if (any(c->surveyPoints) || any(c->tables) || any(c->textLabels) || any(c->hatches) ||
      any(c->images) || any(c->infoBlocks))
    return true;
  for (int i = 0; i < int(c->rasters.size()); ++i)
    if (!c->rasterIsOnline(i) && c->rasterLayer(i) == layer) return true;
  return false;
}

// Takes a bar source's online rasters out of the drawing. The layer goes with them only when
// nothing else lies on it: what the user drew there stays.
void removeOnlineRasters(CadCanvas* c, const QString& layer) {
  // Does nothing when the source is not shown, which lets the switch call this for each of the
  // other sources without checking first.
  if (!hasOnlineLayer(c, layer)) return;
  if (!holdsOtherThings(c, layer)) {
    c->forceDeleteLayer(layer);
    return;
  }
  const CadCanvas::Edit step(*c);
  // Runs backwards because erasing shifts the later items down: with matches at 1 and 2, a forward
  // loop would erase 1 and then step over the other.
  for (int i = int(c->rasters.size()) - 1; i >= 0; --i)
    if (c->rasterIsOnline(i) && c->rasterLayer(i) == layer)
      c->rasters.erase(c->rasters.cbegin() + i);
  // The selection was made against the list as it stood before the removal, so it is dropped
  // rather than left pointing at rasters that moved or went.
  c->selectedRasters.clear();
  c->update();
}

QIcon cropIcon() {
  QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor(QStringLiteral("#1e88e5")), 2.4);
  // Dash lengths are in units of the pen width: at 2.4 wide, the dashes are about 5.3 pixels and
  // the gaps about 3.8.
  pen.setDashPattern({2.2, 1.6});
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(5, 5, 22, 22));
  // The painter must let go of the image before it is converted to a pixmap.
  p.end();
  return QIcon(QPixmap::fromImage(img));
}

// Qt reads a single & in an action's text as a shortcut marker, so "A&B" has to be passed as
// "A&&B" to show as typed.
QString escapedAmpersands(QString t) {
  return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

QIcon MainWindow::iconeImagemFundo(const QString& title, const QString& address) {
  return ImagemFundo::iconeImagemFundo(title, address);
}

// A non-negative `desenhoEmSPForcado` decides the answer outright, 1 for yes and other values for
// no. Otherwise the centre of the online layer area is converted to degrees and tested; without a
// drawing, an area or a valid zone the answer is no.
bool MainWindow::desenhoEmSP() const {
  if (desenhoEmSPForcado >= 0) return desenhoEmSPForcado == 1;
  if (!canvas()) return false;
  const QRectF a = onlineLayerArea();
  if (a.width() <= 0 || a.height() <= 0) return false;
  // Without a zone the drawing's place is unknown: no state's imagery is offered.
  const int zone = knownUtmZone();
  if (!isValidUtmZone(zone)) return false;
  const CoordConvert::Geo g = CoordConvert::utmToGeo(
      {a.x() + a.width() / 2, a.y() + a.height() / 2, zone}, CoordConvert::Sirgas2000);
  // A plain rectangle in degrees with its edges excluded: a centre at longitude -46.6, latitude
  // -23.5 passes, while -43.2, -22.9 fails on longitude.
  return g.longitude > -53.2 && g.longitude < -44.1 && g.latitude > -25.4 && g.latitude < -19.7;
}

// Cheap enough to call repeatedly: the bar is rebuilt only when the answer differs from the one
// `atualizarBarraImagemFundo` stored at its last rebuild.
void MainWindow::conferirImagensSP() {
  if (!imagemFundoBar) return;
  const int state = desenhoEmSP() ? 1 : 0;
  if (state == ultimoDesenhoEmSP) return;
  atualizarBarraImagemFundo();
}

QString MainWindow::imagemFundoAtiva() const {
  const CadCanvas* c = canvas();
  if (!c) return {};
  for (const SavedServer& s : linksImagemFundo(this))
    if (hasOnlineLayer(c, kPrefixo + s.name)) return s.name;
  return {};
}

// Rebuilds the bar from scratch out of the settings and the drawing. The setting hides only the
// buttons of the user links, not the portal's, and `imagemFundoAtiva` ignores it, so opacity and
// crop still work on a user link that is in the drawing without a button.
void MainWindow::atualizarBarraImagemFundo() {
  if (!imagemFundoBar) return;
  QList<SavedServer> links = linksDoUsuario();
  if (!MrvdFile::settings()->value(QStringLiteral("ImagemFundo/barra"), false).toBool())
    links.clear();
  const QList<SavedServer> sp = desenhoEmSP() ? imagensSP() : QList<SavedServer>();
  ultimoDesenhoEmSP = sp.isEmpty() ? 0 : 1;
  // The list is copied first because `clear()` empties it without deleting the bar's own actions.
  // The label and slider added with `addWidget` are wrapped in such actions too, so they go the
  // same way.
  const QList<QAction*> old = imagemFundoBar->actions();
  imagemFundoBar->clear();
  for (QAction* a : old)
    if (a->parent() == imagemFundoBar) {
      // Deletion is deferred because this rebuild can be running inside the `triggered` signal of
      // one of these actions. The name is cleared so that a search by object name finds the new
      // action and not the one waiting to be deleted.
      a->setObjectName(QString());
      a->deleteLater();
    }
  delete imagemFundoGrupo;
  imagemFundoGrupo = new QActionGroup(this);
  imagemFundoGrupo->setExclusive(true);
  // The old slider goes with its action, and `trocarImagemFundo` tests this pointer before reading
  // the opacity. It stays null when the bar ends up empty.
  imagemFundoOpacidade = nullptr;
  if (links.isEmpty() && sp.isEmpty()) {
    imagemFundoBar->hide();
    imagemFundoBar->toggleViewAction()->setVisible(false);
    return;
  }
  imagemFundoBar->toggleViewAction()->setVisible(true);
  const QString active = imagemFundoAtiva();
  const QString host = portalSPHost();
  // `active` and `host` are captured by reference, which holds only because the lambda is used
  // within this method. The click handler runs later and therefore copies the title, address and
  // zoom.
  auto addSource = [this, &active, &host](const SavedServer& s) {
    auto* a =
        new QAction(iconeImagemFundo(s.name, s.address), escapedAmpersands(s.name), imagemFundoBar);
    QString tip = s.name;
    if (s.address.contains(host, Qt::CaseInsensitive))
      tip += QStringLiteral(" — Estado de São Paulo (DataGeo)");
    // A source name is free text: addresses in it are masked, and it is escaped so that a name
    // with markup such as "<b>" is shown literally.
    a->setToolTip(LogRedaction::redactAddresses(tip).toHtmlEscaped());
    a->setCheckable(true);
    // `setChecked` does not emit `triggered`, so marking the active source during a rebuild does
    // not start a switch.
    a->setChecked(s.name == active);
    a->setObjectName(QStringLiteral("imagemFundo:") + s.name);
    imagemFundoGrupo->addAction(a);
    const QString title = s.name, address = s.address;
    const int zoom = s.maxZoom;
    connect(a, &QAction::triggered, this,
            [this, title, address, zoom] { trocarImagemFundo(title, address, zoom); });
    imagemFundoBar->addAction(a);
  };
  for (const SavedServer& s : links) addSource(s);
  if (!links.isEmpty() && !sp.isEmpty()) imagemFundoBar->addSeparator();
  for (const SavedServer& s : sp) addSource(s);

  imagemFundoBar->addSeparator();
  auto* sem = new QAction(iconeImagemFundo(QString(), QString()), QStringLiteral("Sem imagem"),
                          imagemFundoBar);
  sem->setObjectName(QStringLiteral("imagemFundoSem"));
  sem->setToolTip(QStringLiteral("Sem imagem (desliga o fundo)"));
  // An empty title is the request to turn the background off.
  connect(sem, &QAction::triggered, this, [this] { trocarImagemFundo(QString(), QString(), 0); });
  imagemFundoBar->addAction(sem);

  imagemFundoBar->addSeparator();
  auto* rotulo = new QLabel(QStringLiteral(" opacidade "));
  rotulo->setObjectName(QStringLiteral("imagemFundoOpacRotulo"));
  imagemFundoBar->addWidget(rotulo);
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setObjectName(QStringLiteral("imagemFundoOpacidade"));
  slider->setRange(10, 100);
  slider->setFixedWidth(80);
  CadCanvas* c = canvas();
  const QString layer = kPrefixo + active;
  // Set before the signal is connected, so a rebuild never writes an opacity back. The range also
  // clamps: a layer at 0.05 shows as 10% yet keeps its 0.05 until the slider is moved.
  slider->setValue(c && !active.isEmpty() ? int(std::lround(100.0 * c->rasterOpacityOfLayer(layer)))
                                          : 100);
  auto* valor = new QLabel(QStringLiteral(" %1%").arg(slider->value()));
  valor->setMinimumWidth(36);
  imagemFundoBar->addWidget(slider);
  imagemFundoBar->addWidget(valor);
  imagemFundoOpacidade = slider;
  // The layer is fixed at build time, while the canvas is looked up on each change. That is why a
  // switch of source has to end with a rebuild: an old slider would go on addressing the former
  // layer.
  connect(slider, &QSlider::valueChanged, this,
          [this, valor, layer, hasActive = !active.isEmpty()](int v) {
            valor->setText(QStringLiteral(" %1%").arg(v));
            CadCanvas* cv = canvas();
            if (!cv || !hasActive) return;
            cv->setRasterOpacityOfLayer(layer, v / 100.0);
            refreshLayersPanel();
          });

  // A rectangle without width or height means that the image is not cropped.
  const QRectF clip = c && !active.isEmpty() ? c->rasterClipOfLayer(layer) : QRectF();
  const bool cropped = clip.width() > 0 && clip.height() > 0;
  auto* recorte = new QAction(cropIcon(), QStringLiteral("Recortar imagem"), imagemFundoBar);
  recorte->setObjectName(QStringLiteral("imagemFundoRecorte"));
  recorte->setCheckable(true);
  recorte->setChecked(cropped);
  recorte->setEnabled(!active.isEmpty());
  recorte->setToolTip(
      cropped
          ? QStringLiteral("Recortar imagem — clique para mostrar a imagem inteira")
          : QStringLiteral("Recortar imagem — arraste um retângulo (ou clique em dois cantos); a "
                           "imagem fica só dentro dele e, ao salvar o desenho, é gravada como "
                           "GeoTIFF na pasta do desenho"));
  // The active source and its crop are read again at the click. The drawing and window are held by
  // `QPointer` because the rectangle is finished or cancelled later, when either may be gone.
  connect(recorte, &QAction::triggered, this, [this] {
    QPointer<CadCanvas> cv = canvas();
    const QString act = imagemFundoAtiva();
    if (!cv || act.isEmpty()) return;
    const QString L = kPrefixo + act;
    const QRectF r = cv->rasterClipOfLayer(L);
    if (r.width() <= 0 || r.height() <= 0) {
      appendCommand(
          QStringLiteral("Recortar imagem: segure no 1º canto e arraste (ou clique nos 2 cantos); "
                         "Shift: quadrado; Esc cancela"));
      QPointer<MainWindow> self(this);
      cv->startRectangleDraw(
          [self, cv, L](const QRectF& rect) {
            if (!self || !cv) return;
            cv->setRasterClipOfLayer(L, rect);
            self->appendCommand(QStringLiteral("Imagem de fundo recortada: %1 × %2 m")
                                    .arg(brGrouped(rect.width(), 1), brGrouped(rect.height(), 1)));
            self->atualizarBarraImagemFundo();
          },
          [self] {
            if (!self) return;
            self->appendCommand(QStringLiteral("Recortar imagem: cancelado"));
            // The click has already checked the button though no crop was made; the rebuild sets
            // it back from the layer's real state.
            self->atualizarBarraImagemFundo();
          });
    } else {
      cv->setRasterClipOfLayer(L, QRectF());
      appendCommand(QStringLiteral("Imagem de fundo: imagem inteira"));
      atualizarBarraImagemFundo();
    }
  });
  imagemFundoBar->addAction(recorte);
  imagemFundoBar->show();
}

// Shows one source and removes the others, or removes them all when the title is empty. Returns
// false when there is no drawing, the zone question is cancelled or the link fails. The order
// matters: zone, then the old crop, then removal, then the new image.
bool MainWindow::trocarImagemFundo(const QString& title, const QString& address, int maxZoom) {
  if (!canvas()) newDrawing();
  QPointer<CadCanvas> c = canvas();
  if (!c) return false;
  // The image comes warped into the drawing's zone: asked before anything is switched.
  if (!title.isEmpty() && !hasOnlineLayer(c, kPrefixo + title)) {
    QPointer<MainWindow> self(this);
    const int zone = requiredUtmZoneOrCancel(QStringLiteral("Imagem de fundo"));
    if (!self || !c) return false;
    if (zone == 0) {
      // The click has already moved the check mark to the new source; the rebuild puts it back on
      // the one still shown.
      atualizarBarraImagemFundo();
      return false;
    }
  }
  const QList<SavedServer> sources = linksImagemFundo(this);
  // The crop is read before the removal, since it is looked up by layer and the old layer may be
  // deleted. The first cropped source found passes its rectangle on to the new image.
  QRectF carried;
  for (const SavedServer& s : sources) {
    const QRectF r = c->rasterClipOfLayer(kPrefixo + s.name);
    if (r.width() > 0 && r.height() > 0) {
      carried = r;
      break;
    }
  }
  for (const SavedServer& s : sources)
    if (s.name != title) removeOnlineRasters(c, kPrefixo + s.name);
  if (title.isEmpty()) {
    appendCommand(QStringLiteral("Imagem de fundo: sem imagem"));
  } else {
    const QString layer = kPrefixo + title;
    // A source that is already shown is not linked again and keeps its own opacity and crop.
    if (!hasOnlineLayer(c, layer)) {
      QPointer<MainWindow> self(this);
      QString error;
      const bool ok = ligarMeuLink(title, address, maxZoom, &error);
      if (!self) return false;
      if (!ok) {
        if (!error.isEmpty()) {
          const QString safe = LogRedaction::redactAddresses(error);
          appendCommand(QStringLiteral("Imagem de fundo — %1: %2").arg(title, safe));
          MrvdMsg::warning(this, QStringLiteral("Imagem de fundo"), safe);
        }
        // The other sources are out of the drawing by now, so the layer list and the bar are
        // refreshed on failure as well.
        refreshLayers();
        atualizarBarraImagemFundo();
        return false;
      }
      if (!c) return false;
      // The slider still shows the value of the former background because the bar is rebuilt only
      // at the end, so a setting of 40 gives the new image 0.4.
      if (imagemFundoOpacidade)
        c->setRasterOpacityOfLayer(layer, imagemFundoOpacidade->value() / 100.0);
      if (carried.width() > 0) c->setRasterClipOfLayer(layer, carried);
    }
    appendCommand(QStringLiteral("Imagem de fundo: %1").arg(title));
  }
  refreshLayers();
  atualizarBarraImagemFundo();
  return true;
}
