// One survey point at a given position, named after the drawing's highest "P" number.
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

#include <QRegularExpression>

// Returns the name given to the point, or an empty string when there is no canvas.
QString MainWindow::createSurveyPointAt(const QPointF& position) {
  CadCanvas* c = canvas();
  if (!c) return {};
  // Matches the whole name with a capital P. Example: P2, P7 and P9A give P8; the gap after P2 is
  // not filled.
  static const QRegularExpression re(QStringLiteral("^P(\\d+)$"));
  long long highest = 0;
  for (std::size_t i = 0; i < c->surveyPoints.size(); ++i) {
    const QRegularExpressionMatch m = re.match(c->surveyPoints[i].name);
    if (!m.hasMatch()) continue;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    // Numbers too large for int are skipped.
    if (ok) highest = std::max<long long>(highest, n);
  }
  CadCanvas::SurveyPoint p;
  p.name = QStringLiteral("P%1").arg(highest + 1);
  p.x = position.x();
  p.y = position.y();
  p.markerSize = c->pointMarkerSize;
  p.textHeight = c->pointTextHeight;
  p.layer = c->currentLayer;
  p.color = QColor(QStringLiteral("#d7dde5"));
  c->addSurveyPoints({p});
  return p.name;
}
