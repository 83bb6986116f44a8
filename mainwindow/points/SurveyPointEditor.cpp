// Editar Ponto: a double click on a survey point opens everything of that one point; OK
// replaces it as one undo step and reports the change.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "base/AppInfo.h"
#include "base/MrvdDoubleSpinBox.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/points/PositionPicker.h"

namespace {

// The field has no parent yet; the form layout it is added to gives it one.
QDoubleSpinBox* numberField(int decimals, double low, double high, double value,
                            const QString& suffix = QString()) {
  auto* f = new MrvdDoubleSpinBox;
  // Decimals come first because setValue() rounds to the decimals in force, two by default: 1.2345
  // would already be 1.23 before four decimals were asked for.
  f->setDecimals(decimals);
  f->setRange(low, high);
  // A value outside the range is clamped, so a marker size of 0 shows as 0.001, and OK writes back
  // what the field shows.
  f->setValue(value);
  f->setSuffix(suffix);
  f->setMinimumHeight(30);
  return f;
}

}  // namespace

// Edits a copy of the point and writes it back whole in a single update, so Cancel has nothing to
// undo. The index counts from 0, and one out of range returns before a dialog is built.
void MainWindow::editSurveyPoint(CadCanvas* canvas, int index) {
  if (!canvas || index < 0 || std::size_t(index) >= canvas->surveyPoints.size()) return;
  // Turns null by itself if the canvas is destroyed while the dialog runs; the raw pointer would
  // dangle.
  QPointer<CadCanvas> guard(canvas);
  CadCanvas::SurveyPoint point = canvas->surveyPoint(index);

  QDialog dlg(this);
  dlg.setWindowTitle(QStringLiteral("Editar Ponto — ") + AppInfo::nomeVersao());
  dlg.setModal(true);
  dlg.setMinimumWidth(440);
  auto* v = new QVBoxLayout(&dlg);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(10);

  auto* data = new QGroupBox(QStringLiteral("Dados do ponto"));
  auto* dataForm = new QFormLayout(data);
  auto* name = new QLineEdit(point.name);
  dataForm->addRow(QStringLiteral("Nome:"), name);
  // The count includes the point itself, so only 2 or more means a shared name. The row then tells
  // the points apart by position: index 4 of 10 points, with three of that name, reads "ponto 5 de
  // 10 (nome repetido em 3 pontos)".
  qsizetype sameName = 0;
  for (const CadCanvas::SurveyPoint& p : canvas->surveyPoints)
    if (p.name == point.name) ++sameName;
  if (sameName > 1) {
    auto* order = new QLabel(QStringLiteral("ponto %1 de %2 (nome repetido em %3 pontos)")
                                 .arg(index + 1)
                                 .arg(canvas->surveyPoints.size())
                                 .arg(sameName));
    order->setObjectName(QStringLiteral("ordemPonto"));
    dataForm->addRow(QStringLiteral("Ordem:"), order);
  }
  QDoubleSpinBox* elevation = numberField(3, -1e8, 1e8, point.elevation);
  QDoubleSpinBox* east = numberField(4, -1e8, 1e8, point.x);
  QDoubleSpinBox* north = numberField(4, -1e8, 1e8, point.y);
  dataForm->addRow(QStringLiteral("Cota Z:"), elevation);
  dataForm->addRow(QStringLiteral("Este (E):"), east);
  dataForm->addRow(QStringLiteral("Norte (N):"), north);
  v->addWidget(data);

  // Both boxes are made before the picker, which ticks and unticks them, although they are laid
  // out in the group below it.
  auto* showName = new QCheckBox(QStringLiteral("Mostrar nome"));
  showName->setChecked(point.showName);
  auto* showElevation = new QCheckBox(QStringLiteral("Mostrar cota Z"));
  showElevation->setChecked(point.showElevation);
  // The picker changes these two numbers at each menu choice, before OK or Cancel is known, so it
  // works on locals and not on the point's own fields.
  int names = point.namePositions & 0xff;
  int elevations = point.elevationPositions & 0xff;
  auto* places = new QGroupBox(QStringLiteral("Posição dos dados"));
  auto* placesLayout = new QVBoxLayout(places);
  addPositionPicker(&dlg, placesLayout, names, elevations, showName, showElevation);
  v->addWidget(places);

  auto* look = new QGroupBox(QStringLiteral("Exibição"));
  auto* lookForm = new QFormLayout(look);
  // Marker and text sizes stay above zero; the spacing alone may be 0.
  QDoubleSpinBox* marker = numberField(3, 0.001, 1e8, point.markerSize, QStringLiteral(" m"));
  QDoubleSpinBox* text = numberField(3, 0.001, 1e8, point.textHeight, QStringLiteral(" m"));
  QDoubleSpinBox* spacing = numberField(3, 0, 1e8, point.labelSpacing, QStringLiteral(" m"));
  QDoubleSpinBox* rotation = numberField(1, -360, 360, point.textRotation, QStringLiteral("°"));
  rotation->setToolTip(QStringLiteral("90° corresponde ao texto horizontal normal"));
  lookForm->addRow(QStringLiteral("Tamanho do ponto:"), marker);
  lookForm->addRow(QStringLiteral("Tamanho do texto:"), text);
  lookForm->addRow(QStringLiteral("Afastamento:"), spacing);
  lookForm->addRow(QStringLiteral("Rotação do texto:"), rotation);
  lookForm->addRow(showName);
  lookForm->addRow(showElevation);
  v->addWidget(look);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  v->addWidget(buttons);

  // Blocks until the dialog closes, while the rest of the program can still change the drawing.
  // The fields stay readable afterwards because the dialog lives until the function ends.
  const bool accepted = execOverCanvas(dlg) == QDialog::Accepted;
  // A name made only of spaces becomes empty, and then the point is left as it was, just as after
  // Cancel.
  const QString newName = name->text().trimmed();
  // The drawing may have closed, or lost points through an undo, while the dialog was open.
  if (accepted && !newName.isEmpty() && guard && std::size_t(index) < guard->surveyPoints.size()) {
    point.name = newName;
    point.elevation = elevation->value();
    point.x = east->value();
    point.y = north->value();
    point.markerSize = marker->value();
    point.textHeight = text->value();
    point.labelSpacing = spacing->value();
    point.textRotation = rotation->value();
    // Only the low eight bits are replaced: a stored 0x102 with a picked 0x08 becomes 0x108, so
    // higher bits survive the edit.
    point.namePositions = (point.namePositions & ~0xff) | names;
    point.elevationPositions = (point.elevationPositions & ~0xff) | elevations;
    point.showName = showName->isChecked();
    point.showElevation = showElevation->isChecked();
    guard->updateSurveyPoint(index, point);
    appendCommand(QStringLiteral("Ponto %1 atualizado — nome: %2; cota: %3; afastamento %4 m")
                      .arg(newName, positionNames(names), positionNames(elevations),
                           brGrouped(point.labelSpacing, 3)));
  }
  // Reached after OK and Cancel alike.
  focusCommandLine();
}
