// Survey-point commands. Create Points takes typed coordinate pairs; the dialogs and tools
// of the other point commands are not built yet.
#include <QRegularExpression>

#include <cmath>

#include "base/CoordConvert.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"

namespace {
// Farther than this from any zone's origin a typed pair is a typing error, not a place.
constexpr double kMaxTypedCoordinate = 1e9;

QString nextPointName(const CadCanvas& c) {
  static const QRegularExpression re(QStringLiteral("^P(\\d+)$"));
  long long highest = 0;
  for (const CadCanvas::SurveyPoint& p : c.surveyPoints) {
    const QRegularExpressionMatch m = re.match(p.name);
    if (m.hasMatch()) highest = std::max(highest, m.captured(1).toLongLong());
  }
  return QStringLiteral("P%1").arg(highest + 1);
}
}  // namespace

void MainWindow::activateCreatePoints() {
  if (!canvas()) return;
  criandoPontos = true;
  lastCommand = QStringLiteral("CP");
  appendCommand(QStringLiteral("Criar Pontos — digite X,Y (ex.: 712345.67,7345678.90) e Enter; Enter vazio termina"));
  focusCommandLine();
}

bool MainWindow::createPointFromCommand(const QString& text, bool requireUtm) {
  double e = 0, n = 0;
  if (!CoordConvert::parseCoordinatePair(text, &e, &n)) return false;
  if (std::fabs(e) > kMaxTypedCoordinate || std::fabs(n) > kMaxTypedCoordinate) return false;
  if (requireUtm && !CoordConvert::looksLikeUtm(e, n)) return false;
  if (CadCanvas* c = canvas()) {
    CadCanvas::SurveyPoint p;
    p.name = nextPointName(*c);
    p.x = e;
    p.y = n;
    p.layer = c->currentLayer;
    c->addSurveyPoints({p});
    const int zone = currentUtmZone();
    const QPointF geo = utmSouthToGeographic(QPointF(e, n), zone);
    appendCommand(QStringLiteral("Criar Pontos — %1: E %2  N %3 (SIRGAS 2000 / UTM %4S — %5, %6)")
                      .arg(p.name, brGrouped(e, 3), brGrouped(n, 3))
                      .arg(zone)
                      .arg(degreesMinutesSeconds(geo.y(), QLatin1Char('N'), QLatin1Char('S')),
                           degreesMinutesSeconds(geo.x(), QLatin1Char('E'), QLatin1Char('W'))));
    if (!criandoPontos) lastCommand = QStringLiteral("CP");
  }
  return true;
}

void MainWindow::activateMatchPoint() { if (canvas()) writeNotAvailable(QStringLiteral("Pincel Pontos")); }
void MainWindow::editSurveyPoint(CadCanvas*, int) { writeNotAvailable(QStringLiteral("Editar Ponto")); }
void MainWindow::openPointStyleDialog() { writeNotAvailable(QStringLiteral("Estilo do Ponto")); }

void MainWindow::guardarSitioDoDesenho(CadCanvas* c, const QString& site) {
  const QString name = site.trimmed();
  if (!c || name.isEmpty()) return;
  if (c->pontuacaoSitio != name) {
    c->pontuacaoSitio = name;
    c->modified = true;
  }
}
