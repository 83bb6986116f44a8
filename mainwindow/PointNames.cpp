// A point placed by the individual-point tool: the next name of its kind is proposed, and
// its code goes to the point-code register when the user chose a site for it.
#include <QRegularExpression>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "points/PointControl.h"

namespace {

// The decimal text one above `digits`, as long as `digits` unless it carries over (99 ->
// 100). Counted on the text itself so that a run of any length never overflows.
QString countUp(const QString& digits) {
  QString next = digits;
  for (qsizetype i = next.size() - 1; i >= 0; --i) {
    if (next[i] != QLatin1Char('9')) {
      next[i] = QChar(next[i].unicode() + 1);
      return next;
    }
    next[i] = QLatin1Char('0');
  }
  return QLatin1Char('1') + next;
}

}  // namespace

void MainWindow::pointNamed(CadCanvas* c, const QString& name) {
  if (!c) return;
  static const QRegularExpression trailingDigits(QStringLiteral("^(.*?)([0-9]+)$"));
  static const QRegularExpression vertexLetter(QStringLiteral("-([PVMpvm])-[0-9]+$"));
  const QString t = name.trimmed();
  if (const QRegularExpressionMatch m = trailingDigits.match(t); m.hasMatch()) {
    const QRegularExpressionMatch letter = vertexLetter.match(t);
    const QString key = letter.hasMatch() ? letter.captured(1).toUpper() : QStringLiteral("N");
    c->individualProximo.insert(key, m.captured(1) + countUp(m.captured(2)));
  }

  if (pointControlSite.isEmpty()) return;
  const std::optional<PointControl::ParsedPoint> code = PointControl::parsePoint(name);
  if (!code) return;
  bool unreadable = false;
  QList<PointControl::Site> sites = PointControl::load(&unreadable);
  if (unreadable) {
    // Saving now would replace the whole register by this one site.
    appendCommand(
        QStringLiteral(
            "Controle de Pontuação — o cadastro de pontos não pôde ser lido; %1 não foi registrado")
            .arg(name));
    return;
  }
  const PointControl::RegisterResult r =
      PointControl::registerPoints(sites, pointControlSite, {*code}, pointControlStatus);
  if (r.siteIndex < 0) return;
  QString error;
  if (!PointControl::save(sites, &error)) {
    appendCommand(
        QStringLiteral("Controle de Pontuação — %1 não foi registrado. %2").arg(name, error));
    return;
  }
  const QString site = sites[r.siteIndex].name;
  guardarSitioDoDesenho(c, site);
  if (!r.ranges.isEmpty())
    appendCommand(
        QStringLiteral("Controle de Pontuação — %1 gravado no sítio \"%2\"").arg(name, site));
}
