// Criar Pontos: survey points from typed easting and northing pairs, in the mode of command
// CP or from a UTM-looking pair typed while no tool runs.
#include "base/CoordConvert.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/points/TypedPointPair.h"

void MainWindow::activateCreatePoints() {
  if (!canvas()) return;
  criandoPontos = true;
  lastCommand = QStringLiteral("CP");
  // Only shown here: the zone is asked for at the first point when the drawing has none.
  const int zone = knownUtmZone();
  const QString crs = isValidUtmZone(zone) ? QStringLiteral("SIRGAS 2000 / UTM %1S").arg(zone)
                                           : QStringLiteral("SIRGAS 2000, fuso a escolher");
  appendCommand(QStringLiteral("Criar Pontos — digite X;Y (Este;Norte) e Enter, ex.: "
                               "712345,67;7345678,90 (%1). Enter vazio termina.")
                    .arg(crs));
  focusCommandLine();
}

bool MainWindow::createPointFromCommand(const QString& text, bool requireUtm) {
  double e = 0, n = 0;
  if (!TypedPointPair::read(text, &e, &n)) return false;
  if (requireUtm && !CoordConvert::looksLikeUtm(e, n)) return false;
  if (!canvas()) return true;
  const int zone = requiredUtmZone(QStringLiteral("Criar Pontos"));
  if (zone == 0) {
    appendCommand(QStringLiteral("Criar Pontos — cancelado (fuso não escolhido)."));
    return true;
  }
  if (!canvas()) return true;
  const QString name = createSurveyPointAt(QPointF(e, n));
  CoordConvert::Utm utm;
  utm.easting = e;
  utm.northing = n;
  utm.zone = zone;
  const CoordConvert::Geo geo = CoordConvert::utmToGeo(utm);
  appendCommand(QStringLiteral("Criar Pontos — %1: E %2  N %3 (SIRGAS 2000 / UTM %4S — %5, %6)")
                    .arg(name, brGrouped(e, 3), brGrouped(n, 3))
                    .arg(zone)
                    .arg(CoordConvert::formatDms(geo.latitude, true, 2),
                         CoordConvert::formatDms(geo.longitude, false, 2)));
  if (!criandoPontos) lastCommand = QStringLiteral("CP");
  return true;
}
