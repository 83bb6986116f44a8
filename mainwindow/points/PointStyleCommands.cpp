// Estilo do Ponto: marker size, text height and label offset of every survey point of the
// drawing at once, from the current averages or from the extent of the points; and the
// point brush (MA), which copies one point's style onto the points clicked after it.
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/AppInfo.h"
#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "points/PointSizes.h"

namespace {

// A field counts as changed past this much from the average it started from.
constexpr double kChange = 0.0005;

// Decimals and range go first, because setValue rounds and clamps to whatever is in force at that
// moment.
QDoubleSpinBox* sizeField(double low, double high, double value) {
  auto* f = new MrvdDoubleSpinBox;
  f->setDecimals(3);
  f->setRange(low, high);
  f->setSuffix(QStringLiteral(" m"));
  f->setValue(value);
  return f;
}

}  // namespace

// Opens with the averages over all points and writes back only the fields the user changed, so
// points with differing values are not levelled by an untouched field.
void MainWindow::openPointStyleDialog() {
  CadCanvas* c = canvas();
  if (!c) return;
  const auto& points = c->surveyPoints;
  // Leaving early also protects the code below, which reads the first point and divides by the
  // count.
  if (points.empty()) {
    MrvdMsg::information(this, QStringLiteral("Estilo do Ponto"),
                         QStringLiteral("Não há pontos cadastrados neste desenho."));
    focusCommandLine();
    return;
  }
  double marker = 0, text = 0, spacing = 0;
  // The bounding box starts at the first point, not at zero, so drawings far from the origin get
  // their true extent.
  double minX = points.front().x, maxX = minX, minY = points.front().y, maxY = minY;
  for (const CadCanvas::SurveyPoint& p : points) {
    marker += p.markerSize;
    text += p.textHeight;
    spacing += p.labelSpacing;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const double n = double(points.size());
  marker /= n;
  text /= n;
  spacing /= n;
  // Takes the diagonal of the bounding box: points spread over 30 by 40 m give 50. A single point
  // gives 0. The pair holds the marker size first, then the text height.
  const QPair<double, double> suggested = autoPointSize(std::hypot(maxX - minX, maxY - minY));
  // The dialog runs its own event loop, during which the canvas may be destroyed; the guard then
  // turns null. Past that point use the guard, not `c` or `points`.
  QPointer<CadCanvas> guard(c);

  QDialog dlg(this);
  dlg.setWindowTitle(QStringLiteral("Estilo do Ponto — ") + AppInfo::nomeVersao());
  dlg.setModal(true);
  dlg.setMinimumWidth(420);
  auto* v = new QVBoxLayout(&dlg);
  v->setContentsMargins(16, 14, 16, 14);
  v->setSpacing(10);
  auto* form = new QFormLayout;
  QDoubleSpinBox* markerField = sizeField(0.001, 100000, marker);
  QDoubleSpinBox* textField = sizeField(0.001, 100000, text);
  QDoubleSpinBox* spacingField = sizeField(0, 1000, spacing);
  spacingField->setToolTip(QStringLiteral(
      "Distância entre o ponto e o texto do nome/cota — aplicada a todos os pontos"));
  form->addRow(QStringLiteral("Tamanho do ponto:"), markerField);
  form->addRow(QStringLiteral("Altura do texto:"), textField);
  form->addRow(QStringLiteral("Afastamento do texto:"), spacingField);
  v->addLayout(form);
  auto* suggest =
      new QPushButton(QStringLiteral("Sugerir pelo tamanho da área (%1 m / %2 m)")
                          .arg(brGrouped(suggested.first, 2), brGrouped(suggested.second, 2)));
  // Only fills two fields; the spacing is left alone, and nothing reaches the drawing until the
  // dialog is accepted.
  QObject::connect(suggest, &QPushButton::clicked, &dlg, [=] {
    markerField->setValue(suggested.first);
    textField->setValue(suggested.second);
  });
  v->addWidget(suggest);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // The button keeps its accept role under the new caption, so the accepted signal still comes
  // from it.
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setText(QStringLiteral("Aplicar a todos"));
  ok->setObjectName(QStringLiteral("primaryButton"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  v->addWidget(buttons);

  const bool accepted = execOverCanvas(dlg) == QDialog::Accepted;
  if (accepted && guard) {
    // The field shows the average rounded to three decimals, so a plain comparison would see a
    // change where none was made. An average of 1.23456 shows as 1.235, which is 0.00044 away and
    // counts as unchanged.
    const bool markerChanged = std::fabs(markerField->value() - marker) > kChange;
    const bool textChanged = std::fabs(textField->value() - text) > kChange;
    const bool spacingChanged = std::fabs(spacingField->value() - spacing) > kChange;
    if (!markerChanged && !textChanged && !spacingChanged) {
      appendCommand(QStringLiteral("Estilo do Ponto — nada mudou"));
    } else {
      // Lists the changed fields only, for the message in the command line.
      QStringList what;
      if (markerChanged)
        what << QStringLiteral("tamanho %1 m").arg(brGrouped(markerField->value(), 3));
      if (textChanged) what << QStringLiteral("texto %1 m").arg(brGrouped(textField->value(), 3));
      if (spacingChanged)
        what << QStringLiteral("afastamento %1 m").arg(brGrouped(spacingField->value(), 3));
      // A value of -1 marks a field to leave as it is. It cannot clash with a typed one, since the
      // fields start at 0.001 or 0.
      guard->setSurveyPointStyle(markerChanged ? markerField->value() : -1,
                                 textChanged ? textField->value() : -1,
                                 spacingChanged ? spacingField->value() : -1);
      appendCommand(QStringLiteral("Estilo do Ponto — %1 aplicado a %2 ponto(s) (o resto de cada "
                                   "ponto continua como estava)")
                        .arg(what.join(QStringLiteral(", ")))
                        .arg(guard->surveyPoints.size()));
    }
  }
  // Reached on cancel and on a lost canvas too, so typing goes on in the command line either way.
  focusCommandLine();
}

// Only starts the mode and shows its prompt; the clicks that follow are handled by the canvas. The
// focus goes there, and not to the command line, so that the Esc and Enter named in the prompt
// reach it.
void MainWindow::activateMatchPoint() {
  CadCanvas* c = canvas();
  if (!c) return;
  c->startMatchPoint();
  lastCommand = QStringLiteral("MA");
  appendCommand(QStringLiteral(
      "Pincel — 1º clique: o ponto MODELO (que já está com o estilo certo); depois clique em cada "
      "ponto que deve ficar igual a ele (nome/numeração, cota e posição não mudam); Esc ou Enter "
      "termina"));
  c->setFocus();
}
