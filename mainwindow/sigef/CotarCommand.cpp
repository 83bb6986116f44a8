// COT: distance, azimuth or bearing written along every side of a closed perimeter and
// the area in the middle, with options remembered between uses.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include <algorithm>
#include <cmath>

#include "base/AppTheme.h"
#include "base/LastFolder.h"
#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdFile.h"
#include "canvas/CadCanvas.h"
#include "canvas/Cotas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/sigef/PerimeterChecks.h"

namespace {
// The proposed height: 2.5 mm on the sheet at the drawing's scale, else from the ring's size.
double proposedHeight(double denominator, const std::vector<QPointF>& ring) {
  // At 1:1000 the text is 1000 * 2.5 / 1000 = 2.5 m high. Without a scale, a ring with a 500 m
  // diagonal gets 1 m, and the clamp takes over below 200 m and above 3000 m. That second way
  // reads ring.front(), so the ring must not be empty.
  double h = 0;
  if (denominator > 0) {
    h = denominator * 2.5 / 1000.0;
  } else {
    double x0 = ring.front().x(), x1 = x0, y0 = ring.front().y(), y1 = y0;
    for (const QPointF& p : ring) {
      x0 = std::min(x0, p.x());
      x1 = std::max(x1, p.x());
      y0 = std::min(y0, p.y());
      y1 = std::max(y1, p.y());
    }
    h = std::clamp(0.002 * std::hypot(x1 - x0, y1 - y0), 0.4, 6.0);
  }
  // A tiny scale denominator would go under 0.01, the smallest height the dialog's field accepts.
  return std::max(0.01, h);
}
}  // namespace

// Only starts the pick and returns; the questions and the labels come later, when the canvas hands
// the chosen points to finishCotarPick.
void MainWindow::activateCotar() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand = QStringLiteral("COT");
  appendCommand(QStringLiteral(
      "COTAR — clique no perímetro fechado (em cima da linha ou dentro dele); Esc cancela"));
  c->startPolylinePick(
      [this](const std::vector<QPointF>& points, const QPointF&) { finishCotarPick(points); },
      [this] { appendCommand(QStringLiteral("COTAR — cancelado")); }, true, false);
  c->setFocus(Qt::OtherFocusReason);
}

// Runs once the pick is done: closes and checks the perimeter, asks for the options, then builds
// the labels. Every way out gives the focus back to the command line, which the pick had moved to
// the canvas.
void MainWindow::finishCotarPick(const std::vector<QPointF>& points) {
  CadCanvas* c = canvas();
  if (!c) {
    focusCommandLine();
    return;
  }
  // ensureClosedPerimeter may append the closing point or drop repeated vertices, so it works on a
  // copy.
  std::vector<QPointF> copy = points;
  if (!ensureClosedPerimeter(copy, QStringLiteral("Cotar")) || copy.size() < 2) {
    appendCommand(QStringLiteral("COTAR — perímetro aberto; nada foi feito"));
    focusCommandLine();
    return;
  }
  // The sides run clockwise, as the vertex tables do, so each label reads as its table row.
  std::vector<QPointF> ring(copy.begin(), copy.end() - 1);
  // The reversal starts at the second vertex so that the first one stays first: A, B, C, D becomes
  // A, D, C, B. The ring no longer has its closing point here, otherwise that copy of A would end
  // up second.
  if (PerimeterRing::signedDoubleArea(ring) > 0) std::reverse(ring.begin() + 1, ring.end());
  QSettings* s = MrvdFile::settings();
  QDialog dlg(this);
  dlg.setWindowTitle(QStringLiteral("Cotar perímetro"));
  dlg.setStyleSheet(panelDialogStyleSheet(darkTheme));
  auto* form = new QFormLayout(&dlg);
  // The position in this list is what gets saved and what Cotas::build receives, so reordering the
  // entries changes the meaning of stored settings.
  const QStringList kinds{"Nada", "Distância", "Azimute", "Rumo"};
  auto* above = new QComboBox(&dlg);
  above->setObjectName(QStringLiteral("cotarCima"));
  above->addItems(kinds);
  // The clamp keeps a stored number outside the list from leaving the box without a selection.
  above->setCurrentIndex(std::clamp(s->value(QStringLiteral("Cotar/above"), 1).toInt(), 0, 3));
  auto* below = new QComboBox(&dlg);
  below->setObjectName(QStringLiteral("cotarBaixo"));
  below->addItems(kinds);
  below->setCurrentIndex(std::clamp(s->value(QStringLiteral("Cotar/below"), 2).toInt(), 0, 3));
  auto* height = new MrvdDoubleSpinBox(&dlg);
  height->setObjectName(QStringLiteral("cotarAltura"));
  // The range is set before the value because a spin box cuts a value to its current range; at
  // 1:50000 the proposed 125 m would not fit the default maximum.
  height->setRange(0.01, 1000);
  height->setDecimals(2);
  height->setSuffix(QStringLiteral(" m"));
  // The height is proposed afresh on each use and is the one option not saved, since it depends on
  // the scale and the size of the perimeter.
  height->setValue(proposedHeight(mapScaleDenominatorFromInfoBlock(), ring));
  auto* area = new QCheckBox(QStringLiteral("Área em m² no meio do perímetro"), &dlg);
  area->setObjectName(QStringLiteral("cotarArea"));
  area->setChecked(s->value(QStringLiteral("Cotar/area"), true).toBool());
  auto* layer = new QLineEdit(
      s->value(QStringLiteral("Cotar/layer"), QStringLiteral("Cotas")).toString(), &dlg);
  layer->setObjectName(QStringLiteral("cotarCamada"));
  form->addRow(QStringLiteral("Linha de cima:"), above);
  form->addRow(QStringLiteral("Linha de baixo:"), below);
  form->addRow(QStringLiteral("Altura do texto:"), height);
  form->addRow(area);
  form->addRow(QStringLiteral("Camada:"), layer);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Cotar"));
  connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  form->addRow(box);
  if (execOverCanvas(dlg) != QDialog::Accepted) {
    appendCommand(QStringLiteral("COTAR — cancelado"));
    focusCommandLine();
    return;
  }
  // Saved only after the dialog is accepted, so cancelling leaves the remembered options as they
  // were.
  s->setValue(QStringLiteral("Cotar/above"), above->currentIndex());
  s->setValue(QStringLiteral("Cotar/below"), below->currentIndex());
  s->setValue(QStringLiteral("Cotar/area"), area->isChecked());
  s->setValue(QStringLiteral("Cotar/layer"), layer->text().trimmed());
  Cotas::Options o;
  o.above = above->currentIndex();
  o.below = below->currentIndex();
  o.area = area->isChecked();
  o.textHeight = height->value();
  // A blank layer name falls back to "Cotas" for the labels only; the setting above keeps the
  // blank.
  o.layer = layer->text().trimmed().isEmpty() ? QStringLiteral("Cotas") : layer->text().trimmed();
  const std::vector<CadCanvas::TextLabel> labels = Cotas::build(ring, o);
  if (labels.empty()) {
    appendCommand(QStringLiteral(
        "COTAR — nada para inserir (as duas linhas estão em \"Nada\" e a área desmarcada)"));
  } else {
    // The dialog ran its own event loop since the first check, so the active canvas is asked for
    // again.
    CadCanvas* target = canvas();
    if (target) {
      target->addTextLabels(labels);
      refreshLayers();
      appendCommand(
          QStringLiteral("COTAR — %1 lado(s) cotado(s) (cima: %2, baixo: %3%4) na camada \"%5\"")
              .arg(ring.size())
              .arg(above->currentText(), below->currentText(),
                   o.area ? QStringLiteral(", área no meio") : QString(), o.layer));
    }
  }
  focusCommandLine();
}
