// The zone every feature works in, the CRS cell, the FUSO command and the perimeter's
// zone confirmation with its state check.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <utility>

#include "base/MrvdMsg.h"
#include "base/SigefCalculator.h"

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/ZoneContentCarry.h"
#include "mainwindow/perimeter/FluxoDoDesenho.h"
#include "mainwindow/sigef/PlottedTableZone.h"
#include "mainwindow/stamps/UfDoCarimbo.h"
#include "sigef/SigefExport.h"

namespace {
QString crsCellText(int zone) {
  return QStringLiteral("SIRGAS 2000 / UTM %1S").arg(zone);
}

// How far the same numbers lie when read in zone `to` instead of `from`, km, the least and the
// most over the drawing's own positions. Read in either zone the same numbers keep their
// latitude and their offset from the central meridian, so the shift is the geodesic along
// the zones' longitude difference at each latitude, shortest at the one farthest from the
// equator.
std::pair<double, double> declaredShiftKm(const CadCanvas& c, int from, int to) {
  double nearest = 0, farthest = 0;
  if (!c.latitudeSpan(&nearest, &farthest)) return {-1, -1};
  const double dLon = 6.0 * (to - from);
  auto km = [dLon](double lat) {
    double metres = 0;
    Sigef::SigefCalculator::inverseGeodesic(lat, 0, lat, dLon, nullptr, &metres);
    return metres / 1000.0;
  };
  return {km(farthest), km(nearest)};
}

QString declarationText(const CadCanvas& c, int from, int to) {
  const auto [least, most] = declaredShiftKm(c, from, to);
  const QString a = brGrouped(least, 1), b = brGrouped(most, 1);
  const QString shift = least < 0
                            ? QStringLiteral(
                                  "uma distância que não se mede: nenhuma posição do conteúdo é "
                                  "um lugar do Brasil")
                        : a == b ? QStringLiteral("cerca de %1 km").arg(a)
                                 : QStringLiteral("uma distância entre %1 e %2 km").arg(a, b);
  QString text = QStringLiteral(
                     "O desenho tem conteúdo no fuso %1S.\n"
                     "Converter: cada ponto, linha, texto, hachura, tabela e imagem fica onde "
                     "está no terreno, com as coordenadas reescritas no fuso %2S.\n"
                     "Declarar: as coordenadas ficam como estão e passam a valer no fuso %2S: "
                     "cada ponto vai para outro lugar, a %3 de onde está hoje. Só declare se o "
                     "levantamento foi feito no fuso %2S e o desenho estava com o fuso errado.")
                     .arg(from)
                     .arg(to)
                     .arg(shift);
  const QStringList stale = ZoneContentCarry::staleFigures(c);
  if (!stale.isEmpty())
    text += QStringLiteral(
                "\n\nO que o desenho escreve sobre as posições não é recalculado na conversão e "
                "continua com os números do fuso %1S: %2. Gere-os de novo depois de converter.")
                .arg(from)
                .arg(stale.join(QStringLiteral("; ")));
  int tables = 0;
  for (std::size_t i = 0; i < c.tables.size(); ++i)
    if (PlottedTableZone::placesGeographic(c.tables.at(i))) ++tables;
  if (tables > 0)
    text += QStringLiteral(
                "\n\nAo declarar, as longitudes e latitudes de %1 tabela(s) são recalculadas das "
                "suas coordenadas no fuso %2S.")
                .arg(tables)
                .arg(to);
  return text;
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

bool MainWindow::setDrawingUtmZone(int zone) {
  if (!isValidUtmZone(zone)) return false;
  if (CadCanvas* c = canvas(); c && !c->takeZone(zone)) return false;
  if (crsLabel) crsLabel->setText(crsCellText(zone));
  rememberUtmZone(zone);
  return true;
}

int MainWindow::zoneForImport(int readZone) const {
  const CadCanvas* c = canvas();
  // An empty drawing takes the zone of what comes in; a filled one keeps its own.
  return c && isValidUtmZone(c->fusoUtm) && c->holdsContent() ? c->fusoUtm : readZone;
}

void MainWindow::setImportedUtmZone(int zone) {
  if (!isValidUtmZone(zone)) return;
  CadCanvas* c = canvas();
  // What is already drawn stays in the zone it was drawn in: relabelling it would move every
  // point by the distance between two zones.
  if (c && (zoneForImport(zone) != zone || !c->takeZone(zone))) return;
  if (crsLabel) crsLabel->setText(crsCellText(zone));
  rememberUtmZone(zone);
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
  CadCanvas* c = canvas();
  const int zone = pickUtmZone(this, QStringLiteral("Fuso UTM do desenho"),
                               QStringLiteral("Sistema de coordenadas (SIRGAS 2000):"),
                               offeredUtmZone(c ? c->fusoUtm : 0));
  const QString done = QStringLiteral(
                           "Fuso do desenho: SIRGAS 2000 / UTM %1S (EPSG:%2) — usado em "
                           "longitude/latitude, memorial, SIGEF, KML e croqui")
                           .arg(zone)
                           .arg(epsgOfUtmZone(zone));
  if (zone > 0 && setDrawingUtmZone(zone)) {
    appendCommand(done);
  } else if (zone > 0 && c && canvas() == c) {
    // The content lies in another zone: its numbers either follow it or keep their places.
    const int from = c->fusoUtm;
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("Fuso UTM do desenho — conteúdo no fuso %1S").arg(from));
    box.setText(declarationText(*c, from, zone));
    box.setTextFormat(Qt::PlainText);
    QPushButton* carry =
        box.addButton(QStringLiteral("Converter para o %1S").arg(zone), QMessageBox::AcceptRole);
    QPushButton* declare =
        box.addButton(QStringLiteral("Declarar o %1S").arg(zone), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(carry);
    MrvdMsg::style(&box, QMessageBox::Warning);
    MrvdMsg::exec(&box);
    QString why;
    if (canvas() != c) {
      // the drawing was closed meanwhile
    } else if (box.clickedButton() == carry) {
      // The vertex tables, COTAR's texts and the blocks' area and perimeter are written
      // again from their carried vertices, in the same step; the property workflow's
      // perimeter and tables go with them.
      const std::vector<int> fluxo = FluxoDoDesenho::tabelasNoDesenho(*this, *c);
      ZoneContentCarry::Outcome carried;
      if (ZoneContentCarry::carry(
              *c, zone, &why, &carried,
              [this, &fluxo](CadCanvas& d, const std::function<QPointF(const QPointF&)>& carry) {
                FluxoDoDesenho::converter(*this, d, carry, fluxo);
              })) {
        setDrawingUtmZone(zone);
        appendCommand(
            done + QStringLiteral(" — conteúdo convertido do fuso %1S (Ctrl+Z desfaz)").arg(from) +
            ZoneContentCarry::said(carried, from, zone));
      } else {
        appendCommand(QStringLiteral("Fuso do desenho — ") + why);
      }
    } else if (box.clickedButton() == declare) {
      // The tables' longitudes and latitudes are of their E and N: they move with them.
      int relocated = 0;
      c->declareZone(zone, [zone, &relocated](CadCanvas& d) {
        for (std::size_t i = 0; i < d.tables.size(); ++i)
          if (PlottedTableZone::relocate(d.tables[i], zone)) ++relocated;
      });
      setDrawingUtmZone(zone);
      appendCommand(done +
                    QStringLiteral(" — declarado: as coordenadas do fuso %1S valem agora "
                                   "no %2S (Ctrl+Z desfaz)")
                        .arg(from)
                        .arg(zone) +
                    (relocated > 0 ? QStringLiteral("; longitudes e latitudes de %1 tabela(s) "
                                                    "recalculadas das suas coordenadas no fuso %2S")
                                         .arg(relocated)
                                         .arg(zone)
                                   : QString()));
    } else {
      appendCommand(
          QStringLiteral("Fuso do desenho — cancelado: o desenho segue no fuso %1S.").arg(from));
    }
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
  const UtmZoneOffer offer = offeredDrawingZone(canvas());
  const int zone = offer.zone;
  int preselected = zone;
  QString prompt = QStringLiteral("Fuso do perímetro (SIRGAS 2000):");
  const QString warning = avisoFusoForaDoEstado(zone, vertices);
  if (!warning.isEmpty()) {
    QString extra = QStringLiteral("\nConfira o fuso.");
    for (const UtmZoneInfo& z : brazilUtmZones()) {
      if (!avisoFusoForaDoEstado(z.zone, vertices).isEmpty()) continue;
      // A filled drawing's zone is its answer: a survey of another zone is declared with FUSO.
      if (offer.drawingOwn) {
        extra = QStringLiteral(
                    "\nNo fuso %1 ele cai em %2: se o levantamento é do fuso %1, cancele e "
                    "declare-o com o comando FUSO.")
                    .arg(z.zone)
                    .arg(ufDoCarimbo(canvas()));
        break;
      }
      extra = QStringLiteral("\nNo fuso %1 ele cai em %2 — já deixei marcado o %1. Confira.")
                  .arg(z.zone)
                  .arg(ufDoCarimbo(canvas()));
      preselected = z.zone;
      break;
    }
    prompt = QStringLiteral("⚠ ") + warning + extra + QStringLiteral("\n\n") + prompt;
  }
  // A zone the state check found is the perimeter's own; only the last zone used is marked.
  UtmZoneOffer asked = offer;
  asked.zone = preselected;
  asked.lastUsed = offer.lastUsed && preselected == offer.zone;
  const int chosen = pickUtmZone(this, title + QStringLiteral(" — confirmar fuso"), prompt, asked);
  if (chosen > 0 && !setDrawingUtmZone(chosen)) return knownUtmZone();
  return chosen;
}
