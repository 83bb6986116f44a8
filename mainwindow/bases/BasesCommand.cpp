// "Importar Bases": the state and zone dialog, the perimeter pick and the hand-over to the
// bases window.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/AppTheme.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/bases/BasesJanela.h"
#include "sigef/UfLookup.h"

// Takes the user from a state and zone dialog to a click on a perimeter, then turns that perimeter
// into the shared context the bases window is built from. The zone has to be accepted by the
// drawing before the pick starts, since every later conversion to degrees uses it. The pick's
// callback carries the state and zone along and ends in onBasesPerimeterPicked, which settles the
// state, computes the extent and opens the window. An empty state text means "detect it from the
// position" all the way through.
void MainWindow::importBaseSigef() {
  if (!canvas()) {
    commandLine->setFocus();
    return;
  }
  lastCommand = QStringLiteral("Importar Base SIGEF");
  auto* dlg = new QDialog(this);
  dlg->setWindowTitle(QStringLiteral("Importar Bases"));
  dlg->setStyleSheet(panelDialogStyleSheet(darkTheme));
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(dlg);

  auto* ufRow = new QHBoxLayout;
  ufRow->addWidget(new QLabel(QStringLiteral("Estado (UF):"), dlg));
  auto* ufCombo = new QComboBox(dlg);
  ufCombo->setObjectName(QStringLiteral("basesUfCombo"));
  // The empty user data is what the pick's end reads as automatic; the other items carry their UF
  // as data.
  ufCombo->addItem(QStringLiteral("Automático (pela posição)"), QString());
  for (const QString& uf : UfLookup::allUfs()) ufCombo->addItem(uf, uf);
  ufCombo->setCurrentIndex(0);
  ufCombo->setToolTip(
      QStringLiteral("Automático: o Marvendo descobre o estado pelo perímetro clicado. Escolha "
                     "a UF só se o perímetro estiver bem na divisa."));
  ufRow->addWidget(ufCombo);
  layout->addLayout(ufRow);

  auto* zoneRow = new QHBoxLayout;
  zoneRow->addWidget(new QLabel(QStringLiteral("Fuso UTM:"), dlg));
  auto* zoneCombo = new QComboBox(dlg);
  // A filled drawing answers with its own zone; an empty one may take the zone picked.
  const UtmZoneOffer offer = offeredDrawingZone(canvas());
  fillUtmZoneCombo(zoneCombo, offer.zone);
  zoneRow->addWidget(zoneCombo);
  layout->addLayout(zoneRow);

  auto* go = new QPushButton(QStringLiteral("Continuar"), dlg);
  // The enable callback must exist before confirmOfferedUtmZone returns the check it depends on.
  // The shared holder breaks that circle: it starts empty, and enable tests for that before
  // calling it.
  auto confirmed = std::make_shared<std::function<bool()>>();
  const auto enable = [zoneCombo, go, confirmed] {
    go->setEnabled(zoneCombo->currentData().toInt() > 0 && (!*confirmed || (*confirmed)()));
  };
  const UtmZoneConfirmation confirmation = confirmOfferedUtmZone(zoneCombo, dlg, offer, enable);
  *confirmed = confirmation.confirmed;
  layout->addWidget(confirmation.mark);
  layout->addWidget(confirmation.confirm);
  layout->addWidget(go);
  // Sets the button's first state, now that the holder has its check.
  enable();
  connect(go, &QPushButton::clicked, this, [this, dlg, ufCombo, zoneCombo] {
    const QString uf = ufCombo->currentData().toString();
    const int zone = zoneCombo->currentData().toInt();
    if (zone <= 0) return;
    if (!setDrawingUtmZone(zone)) {
      // Filled in another zone while the box was open: that zone is the answer.
      appendCommand(QStringLiteral("Importar Base SIGEF — o desenho já tem conteúdo no fuso %1S; "
                                   "para mudá-lo, use o comando FUSO.")
                        .arg(knownUtmZone()));
      return;
    }
    dlg->close();
    CadCanvas* c = canvas();
    if (!c) {
      commandLine->setFocus();
      return;
    }
    appendCommand(QStringLiteral("Importar Base SIGEF — clique no perímetro (aberto ou fechado) a "
                                 "partir de onde buscar as parcelas vizinhas (SIRGAS 2000 / UTM "
                                 "%1S)")
                      .arg(zone));
    // The pick ends later, after this handler has returned, so the drawing is held by a guarded
    // pointer that turns null if it is destroyed first.
    QPointer<CadCanvas> guard(c);
    c->startPolylinePick(
        [this, guard, uf, zone](const std::vector<QPointF>& vertices, const QPointF&) {
          onBasesPerimeterPicked(this, guard, uf, zone, vertices);
        },
        {}, false, false);
  });
  dlg->show();
}

// Runs when the pick ends. A null main window, no open drawing or fewer than two vertices stops it
// before any context exists; an open polyline is enough, as nothing here needs a closed ring.
void onBasesPerimeterPicked(MainWindow* main, CadCanvas* canvas, const QString& chosenUf, int zone,
                            const std::vector<QPointF>& vertices) {
  if (!main || !main->canvas()) return;
  if (vertices.size() < 2) {
    main->appendCommand(
        QStringLiteral("Importar Base SIGEF — a polilinha clicada precisa ter pelo menos 2 "
                       "vértices"));
    main->commandLine->setFocus();
    return;
  }
  // The centre is the plain mean of the vertices, so a repeated closing vertex weighs twice: a
  // square from (0,0) to (10,10) listed with five points gives (4,4), not (5,5). It serves to find
  // the state and to place the extent.
  double sx = 0, sy = 0;
  for (const QPointF& v : vertices) {
    sx += v.x();
    sy += v.y();
  }
  const QPointF centre(sx / double(vertices.size()), sy / double(vertices.size()));
  const QPointF geo = utmSouthToGeographic(centre, zone);
  const QString detected = UfLookup::ufAt(geo.x(), geo.y());
  // The list's choice wins, but the detected state is still worked out so that a disagreement can
  // be reported.
  const QString uf = chosenUf.isEmpty() ? detected : chosenUf;
  if (uf.isEmpty()) {
    main->appendCommand(
        QStringLiteral("Importar Bases — não consegui descobrir o estado pela posição do "
                       "perímetro. Confira o fuso UTM ou escolha a UF na lista."));
    main->commandLine->setFocus();
    return;
  }
  if (chosenUf.isEmpty())
    main->appendCommand(QStringLiteral("Importar Bases — estado ") + detected +
                        QStringLiteral(" (detectado pela posição do perímetro)"));
  else if (!detected.isEmpty() && detected != chosenUf)
    main->appendCommand(QStringLiteral("Importar Bases — usando ") + chosenUf +
                        QStringLiteral(" (escolhido na lista); a posição do perímetro indica ") +
                        detected + QStringLiteral("."));
  // Opposite corners of a square reaching 7000 m each way from the centre: a centre at (500000,
  // 8000000) gives (493000, 7993000) and (507000, 8007000), a side of 14 km. Each corner is
  // converted to longitude and latitude on its own.
  const QPointF a = utmSouthToGeographic(centre - QPointF(7000, 7000), zone);
  const QPointF b = utmSouthToGeographic(centre + QPointF(7000, 7000), zone);
  const double west = std::min(a.x(), b.x()), south = std::min(a.y(), b.y());
  std::vector<QPointF> lonLat;
  lonLat.reserve(vertices.size());
  for (const QPointF& v : vertices) lonLat.push_back(utmSouthToGeographic(v, zone));
  if (!main->canvas()) return;
  auto ctx = std::make_shared<BasesContext>();
  ctx->main = main;
  ctx->canvas = canvas ? canvas : main->canvas();
  ctx->uf = uf;
  ctx->zone = zone;
  ctx->perimeterUtm = vertices;
  ctx->centre = centre;
  // The rectangle starts at the south edge and its height runs north, so top() is the southern
  // latitude.
  ctx->extent = QRectF(west, south, std::max(a.x(), b.x()) - west, std::max(a.y(), b.y()) - south);
  ctx->perimeterGeo = std::move(lonLat);
  ctx->dark = main->darkTheme;
  buildBasesWindow(ctx);
}
