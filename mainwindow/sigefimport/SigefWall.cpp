// "Parede SIGEF": a new set of survey points and one polyline through vertices clicked on
// the perimeters of the drawing, reusing the point already at each clicked node.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/sigef/SurveyPointGrid.h"
#include "mainwindow/sigefimport/SigefWallScaleDialog.h"

namespace {
// Equal to twelve significant digits; a coordinate that is exactly 0 allows 1e-12.
bool mesmo(double a, double b) {
  if (a == 0 || b == 0) return std::fabs(a - b) <= 1e-12;
  return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}
bool mesmoPonto(const QPointF& a, const QPointF& b) {
  return mesmo(a.x(), b.x()) && mesmo(a.y(), b.y());
}
}  // namespace

void MainWindow::generateSigefWall() {
  CadCanvas* c = canvas();
  if (!c) return;
  appendCommand(QStringLiteral(
      "PAREDE SIGEF — clique nos vértices dos perímetros importados, em qualquer ordem e em "
      "quantos perímetros quiser; Enter/Backspace volta um vértice, Espaço termina aberto, botão "
      "direito/C fecha; ESC cancela"));
  c->startSigefWallPick(
      [this](const std::vector<QPointF>& picked, bool closed) { finishSigefWall(picked, closed); });
  c->setFocus(Qt::OtherFocusReason);
}

void MainWindow::finishSigefWall(const std::vector<QPointF>& picked, bool closed) {
  CadCanvas* c = canvas();
  if (!c) {
    focusCommandLine();
    return;
  }
  if (picked.size() < 2) {
    appendCommand(QStringLiteral("PAREDE SIGEF — cancelada (menos de 2 vértices escolhidos)"));
    focusCommandLine();
    return;
  }
  std::vector<QPointF> pos = picked;
  if (closed && pos.size() >= 2 && mesmoPonto(pos.back(), pos.front())) pos.pop_back();

  // The point at each node: the nearest within 1 cm, the later one in the drawing on equal
  // distances.
  const SurveyPointGrid grade = SurveyPointGrid::ofSurveyPoints(*c);
  std::vector<CadCanvas::SurveyPoint> pontos;
  pontos.reserve(pos.size());
  int copiados = 0, novos = 0;
  for (const QPointF& q : pos) {
    int melhor = -1;
    double melhorD = 0;
    for (const int i : grade.within(q, 0.01)) {
      const QPointF& s = grade.positions()[std::size_t(i)];
      const double d = std::hypot(s.x() - q.x(), s.y() - q.y());
      if (melhor < 0 || d <= melhorD) {
        melhor = i;
        melhorD = d;
      }
    }
    if (melhor >= 0) {
      pontos.push_back(c->surveyPoint(melhor));
      ++copiados;
    } else {
      CadCanvas::SurveyPoint s;
      s.name = QStringLiteral("V%1").arg(++novos);
      s.x = q.x();
      s.y = q.y();
      pontos.push_back(s);
    }
  }
  if (novos > 0)
    appendCommand(
        QStringLiteral("PAREDE SIGEF — %1 vértice(s) sem ponto cadastrado no nó: criado(s) "
                       "ponto(s) novo(s) V1-V%2 (edite o nome/cota depois se quiser)")
            .arg(novos)
            .arg(novos));

  SigefWallScaleDialog d(this, int(pos.size()), closed, copiados, novos);
  if (execOverCanvas(d) != QDialog::Accepted) {
    appendCommand(QStringLiteral("PAREDE SIGEF — cancelada na escolha de escala"));
    focusCommandLine();
    return;
  }
  QString camada = d.camada->text().trimmed();
  if (camada.isEmpty()) camada = QStringLiteral("Parede_SIGEF");
  const double ponto = d.tamanhoPonto->value();
  const double texto = d.tamanhoTexto->value();
  for (CadCanvas::SurveyPoint& s : pontos) {
    s.layer = camada;
    s.markerSize = ponto;
    s.textHeight = texto;
  }
  c->addSurveyPoints(pontos);
  bool linha = false;
  if (pontos.size() >= 2) {
    std::vector<QPointF> poly;
    poly.reserve(pontos.size() + 1);
    for (const CadCanvas::SurveyPoint& s : pontos) poly.emplace_back(s.x, s.y);
    if (closed && !mesmoPonto(poly.back(), poly.front())) poly.push_back(poly.front());
    // The points just added already fitted the view, and the line runs through them: a
    // second fit over a large drawing would give the same view.
    c->addPolylines({poly}, camada, false);
    linha = true;
  }
  refreshLayers();
  appendCommand(QStringLiteral("PAREDE SIGEF — %1 ponto(s)%2 gerado(s) na camada \"%3\" (trecho "
                               "%4), pontos %5 m / texto %6 m")
                    .arg(QString::number(pontos.size()),
                         linha ? QStringLiteral(" + 1 polilinha") : QString(), camada,
                         closed ? QStringLiteral("fechado") : QStringLiteral("aberto"),
                         fmtBr(ponto, 2), fmtBr(texto, 2)));
  focusCommandLine();
}
