// The questions of the perimeter checks, over the active drawing.
#include <QPushButton>

#include <cmath>

#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/sigef/PerimeterChecks.h"

namespace {
CadCanvas::Vertices asVertices(const std::vector<QPointF>& p) {
  return CadCanvas::Vertices(p.begin(), p.end());
}
}  // namespace

// True means the caller may go on: there is no canvas, nothing was found, or the user kept or
// repaired the perimeter. Only the repair changes `points`; cancelling returns false and leaves
// them alone.
bool MainWindow::checkRepeatedPerimeter(std::vector<QPointF>& points, const QString& title) {
  CadCanvas* c = canvas();
  if (!c) return true;
  const RepeatedPerimeterReport report = repeatedPerimeterReport(c, points);
  if (report.repeatedPairs.isEmpty() && report.duplicateObject == -1) return true;
  const QString text = repeatedPerimeterText(report, points, c);
  appendCommand(QStringLiteral("%1 — atenção: %2")
                    .arg(title, QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
  // The pairs of the report count positions in this list, without the closing point, so the marks
  // must be looked up here and not in `points`.
  const std::vector<QPointF> v = PerimeterRing::vertices(points);
  c->markedPoints.clear();
  for (const auto& pr : report.repeatedPairs)
    if (pr.first >= 0 && pr.first < int(v.size()))
      c->markedPoints.push_back(v[std::size_t(pr.first)]);
  c->update();

  QMessageBox box(this);
  box.setWindowTitle(title);
  box.setText(
      QStringLiteral("Perímetro com repetição encontrada (marcado com X vermelho no desenho)."));
  QString info = text;
  if (!report.repeatedPairs.isEmpty())
    info +=
        QStringLiteral("\n\nVértice repetido conta duas vezes na tabela, SIGEF, memorial e TXT.");
  box.setInformativeText(info);
  // The repair is offered only when all repeated pairs are neighbours in the ring.
  // withoutConsecutiveRepeats cannot join vertices that meet again further along, as where a
  // perimeter touches itself.
  QPushButton* remove = nullptr;
  if (!report.repeatedPairs.isEmpty() && report.onlyConsecutive)
    remove =
        box.addButton(QStringLiteral("Remover repetidos e continuar"), QMessageBox::AcceptRole);
  QPushButton* keep = box.addButton(QStringLiteral("Continuar assim"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
  box.setEscapeButton(cancel);
  box.setDefaultButton(remove ? remove : keep);
  box.setIcon(QMessageBox::Warning);
  MrvdMsg::style(&box, QMessageBox::Warning);
  MrvdMsg::exec(&box);
  QAbstractButton* clicked = box.clickedButton();
  if (clicked == keep) return true;
  // `remove` is null when its button was not offered; whatever is neither of the two accepting
  // buttons counts as cancelling.
  if (!remove || clicked != remove) return false;

  c->markedPoints.clear();
  c->update();
  // The object is found by its geometry, so this comes before `points` and the drawing take the
  // repaired shape.
  const int index = c->objectIndexForGeometry(asVertices(points));
  const int taken = int(v.size());
  const std::vector<QPointF> repaired = PerimeterRing::withoutConsecutiveRepeats(points);
  if (index >= 0) c->setObjectGeometry(index, asVertices(repaired));
  // The repaired list ends on a copy of its first vertex, which is not counted. Five vertices with
  // one repeat come back as five entries, so 4 are kept and 1 is reported as removed.
  const int kept = repaired.empty() ? 0 : int(repaired.size()) - 1;
  appendCommand(QStringLiteral(
                    "%1 — %2 vértice(s) repetido(s) removido(s): agora %3 vértices (Ctrl+Z desfaz)")
                    .arg(title)
                    .arg(taken - kept)
                    .arg(kept));
  points = repaired;
  return true;
}

// On true, `points` is closed and has passed the repetition questions; the caller's list may have
// grown by the closing point or been repaired.
bool MainWindow::ensureClosedPerimeter(std::vector<QPointF>& points, const QString& title) {
  // Four entries are the least for a closed perimeter: a triangle and its closing point.
  if (points.size() >= 4 && PerimeterRing::endsOnStart(points))
    return checkRepeatedPerimeter(points, title);
  if (points.size() <= 2) {
    MrvdMsg::warning(
        this, title,
        QStringLiteral("A polilinha escolhida tem menos de 3 vértices — não é um perímetro."));
    return false;
  }
  const double gap =
      std::hypot(points.back().x() - points.front().x(), points.back().y() - points.front().y());
  const auto answer = MrvdMsg::question(
      this, title,
      QStringLiteral(
          "O perímetro escolhido está ABERTO: o último vértice fica a %1 m do primeiro.\n\n"
          "Fechar a polilinha agora (ligando o último vértice ao primeiro) e continuar?\n"
          "(Dá pra desfazer com Ctrl+Z.)")
          .arg(brGrouped(gap, 3)),
      QMessageBox::Yes | QMessageBox::No);
  if (answer != QMessageBox::Yes) return false;
  if (CadCanvas* c = canvas()) {
    // Looked up while `points` still matches the open polyline on the canvas; after the push_back
    // below the geometry would differ. With no match only the caller's list is closed.
    const int index = c->objectIndexForGeometry(asVertices(points));
    if (index >= 0) c->closeObjectPolyline(index);
  }
  points.push_back(points.front());
  appendCommand(
      QStringLiteral("%1 — perímetro fechado (faltavam %2 m entre o último e o 1º vértice)")
          .arg(title, brGrouped(gap, 3)));
  return checkRepeatedPerimeter(points, title);
}

// One name for each entry of `points`, so a list passed with its closing point gets a name for
// that too.
QStringList MainWindow::perimeterVertexCodes(const std::vector<QPointF>& points) const {
  const CadCanvas* c = canvas();
  if (!c) return {};
  return perimeterVertexNames(*c, points);
}
