// The zone every feature works in, the CRS cell, the FUSO command and the perimeter's
// zone confirmation with its state check.
#include <QLabel>
#include <QLineEdit>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/stamps/UfDoCarimbo.h"
#include "sigef/SigefExport.h"

namespace {
QString crsCellText(int zone) {
  return QStringLiteral("SIRGAS 2000 / UTM %1S").arg(zone);
}

// Anything drawn or brought in: its coordinates are written in the drawing's zone.
bool holdsContent(const CadCanvas& c) {
  return !c.polylines.empty() || !c.surveyPoints.empty() || !c.tables.empty() ||
         !c.textLabels.empty() || !c.hatches.empty() || !c.images.empty() || !c.rasters.empty() ||
         !c.infoBlocks.empty();
}
}  // namespace

int MainWindow::currentUtmZone() const {
  if (CadCanvas* c = canvas(); c && isValidUtmZone(c->fusoUtm)) return c->fusoUtm;
  int fallback = savedUtmZone();
  if (fallback == 0) fallback = 22;
  return utmZoneFromText(crsLabel ? crsLabel->text() : QString(), fallback);
}

int MainWindow::knownUtmZone() const {
  // The status bar's zone and the last one used may come from another drawing: they are
  // offered in the question, never taken for this drawing's.
  if (CadCanvas* c = canvas(); c && isValidUtmZone(c->fusoUtm)) return c->fusoUtm;
  return 0;
}

int MainWindow::requiredUtmZone(const QString& title) {
  if (const int known = knownUtmZone(); isValidUtmZone(known)) return known;
  const int chosen = pickUtmZone(
      this, title + QStringLiteral(" — fuso UTM"),
      QStringLiteral("O desenho ainda não tem fuso UTM.\nSistema de coordenadas (SIRGAS 2000):"),
      offeredUtmZone(0));
  if (chosen > 0) setDrawingUtmZone(chosen);
  return chosen;
}

int MainWindow::requiredUtmZoneOrCancel(const QString& title) {
  const int zone = requiredUtmZone(title);
  if (zone == 0) appendCommand(title + QStringLiteral(" — cancelado (fuso não escolhido)."));
  return zone;
}

void MainWindow::setDrawingUtmZone(int zone) {
  if (!isValidUtmZone(zone)) return;
  if (crsLabel) crsLabel->setText(crsCellText(zone));
  rememberUtmZone(zone);
  if (CadCanvas* c = canvas(); c && c->fusoUtm != zone) c->setZoneOutsideHistory(zone);
}

int MainWindow::zoneForImport(int readZone) const {
  const CadCanvas* c = canvas();
  // An empty drawing takes the zone of what comes in; a filled one keeps its own.
  return c && isValidUtmZone(c->fusoUtm) && holdsContent(*c) ? c->fusoUtm : readZone;
}

void MainWindow::setImportedUtmZone(int zone) {
  if (!isValidUtmZone(zone)) return;
  CadCanvas* c = canvas();
  // What is already drawn stays in the zone it was drawn in: relabelling it would move every
  // point by the distance between two zones.
  if (c && zoneForImport(zone) != zone) return;
  if (crsLabel) crsLabel->setText(crsCellText(zone));
  rememberUtmZone(zone);
  if (c) c->fusoUtm = zone;
}

void MainWindow::syncCrsLabelFromCanvas() {
  CadCanvas* c = canvas();
  if (!c || !crsLabel) return;
  // A drawing without a zone shows none: another drawing's zone or the last one used is
  // only offered when a command asks, so the cell would name a zone nothing works in.
  crsLabel->setText(isValidUtmZone(c->fusoUtm) ? crsCellText(c->fusoUtm)
                                               : QStringLiteral("SIRGAS 2000 / escolher fuso"));
}

void MainWindow::chooseUtmZone() {
  const int zone = pickUtmZone(this, QStringLiteral("Fuso UTM do desenho"),
                               QStringLiteral("Sistema de coordenadas (SIRGAS 2000):"),
                               offeredUtmZone(canvas() ? canvas()->fusoUtm : 0));
  if (zone > 0) {
    setDrawingUtmZone(zone);
    appendCommand(QStringLiteral("Fuso do desenho: SIRGAS 2000 / UTM %1S (EPSG:%2) — usado em "
                                 "longitude/latitude, memorial, SIGEF, KML e croqui")
                      .arg(zone)
                      .arg(epsgOfUtmZone(zone)));
  }
  focusCommandLine();
}

QString MainWindow::avisoFusoForaDoEstado(int zone, const std::vector<QPointF>& vertices) const {
  const QString uf = ufDoCarimbo(canvas());
  if (uf.isEmpty() || vertices.empty() || !isValidUtmZone(zone)) return QString();
  double sx = 0, sy = 0;
  for (const QPointF& v : vertices) {
    sx += v.x();
    sy += v.y();
  }
  const QPointF mean(sx / double(vertices.size()), sy / double(vertices.size()));
  const QPointF geo = utmSouthToGeographic(mean, zone);
  if (dentroDaUf(uf, geo.x(), geo.y())) return QString();
  const QString state = estadoDaLongLat(geo.x(), geo.y());
  const QString place =
      state.isEmpty() ? QStringLiteral("fora do Brasil") : QStringLiteral("em ") + state;
  const QString coords =
      QStringLiteral("%1, %2").arg(SigefExport::formatDmsSigefOds(geo.x(), 'E', 'W'),
                                   SigefExport::formatDmsSigefOds(geo.y(), 'N', 'S'));
  return QStringLiteral("O carimbo diz %1, mas no fuso %2 o perímetro cai %3 (%4).")
      .arg(uf)
      .arg(zone)
      .arg(place, coords);
}

int MainWindow::confirmarFusoDoPerimetro(const QString& title,
                                         const std::vector<QPointF>& vertices) {
  const UtmZoneOffer offer = offeredUtmZone(knownUtmZone());
  const int zone = offer.zone;
  int preselected = zone;
  QString prompt = QStringLiteral("Fuso do perímetro (SIRGAS 2000):");
  const QString warning = avisoFusoForaDoEstado(zone, vertices);
  if (!warning.isEmpty()) {
    QString extra = QStringLiteral("\nConfira o fuso.");
    for (const UtmZoneInfo& z : brazilUtmZones()) {
      if (avisoFusoForaDoEstado(z.zone, vertices).isEmpty()) {
        extra = QStringLiteral("\nNo fuso %1 ele cai em %2 — já deixei marcado o %1. Confira.")
                    .arg(z.zone)
                    .arg(ufDoCarimbo(canvas()));
        preselected = z.zone;
        break;
      }
    }
    prompt = QStringLiteral("⚠ ") + warning + extra + QStringLiteral("\n\n") + prompt;
  }
  // A zone the state check found is the perimeter's own; only the last zone used is marked.
  const int chosen =
      pickUtmZone(this, title + QStringLiteral(" — confirmar fuso"), prompt,
                  UtmZoneOffer{preselected, offer.lastUsed && preselected == offer.zone});
  if (chosen > 0) setDrawingUtmZone(chosen);
  return chosen;
}
