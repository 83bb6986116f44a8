// "Hachura": one dialog chooses the pattern, scale and colour for the canvas's hatch tool;
// the same dialog edits or deletes a hatch that is double-clicked.
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

#include <cmath>

#include "base/AppInfo.h"
#include "base/MrvdDoubleSpinBox.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/EntityDialogParts.h"

namespace {

// One row of the pattern list. The name is what the user reads in the box, the code travels as the
// item's data and is what the canvas receives. A new row also needs its own branch in
// patternPreview, where a code without one is drawn as SWAMP.
struct Pattern {
  const char* name;
  const char* code;
};
// Row order is the order in the box, and the first row is also the fallback when a hatch carries a
// code that is not listed.
const Pattern kPatterns[] = {
    {"Sólido", "SOLIDO"}, {"Net", "NET"}, {"Swamp", "SWAMP"}, {"Steel", "STEEL"}};

// Parallel lines x = v (steps of `step`) in a frame turned by `degrees` about its centre.
void turnedLines(QPainter& p, const QRectF& frame, double degrees, double step) {
  // The whole diagonal plus 10 is used as the reach on both sides of the centre, so the lines
  // cover the frame at any angle. A frame of 28 by 18 gives about 43.3. The surplus is cut by the
  // caller's clip.
  const double d = std::hypot(frame.width(), frame.height()) + 10;
  p.save();
  p.translate(frame.center());
  p.rotate(degrees);
  // The step must be above zero or the loop never ends. The 1e-9 keeps a last line that rounding
  // would push just past d.
  for (double v = -d; v <= d + 1e-9; v += step) p.drawLine(QPointF(v, -d), QPointF(v, d));
  p.restore();
}

QIcon patternPreview(const QString& code) {
  QPixmap pixmap(30, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF frame(1, 1, 28, 18);
  const QColor ink(0xd7, 0xdd, 0xe5);
  p.save();
  // Both the turned lines and the reeds run past the frame, so the clip has to be in force before
  // they are drawn. It is lifted by the restore before the border is drawn, whose pen would
  // otherwise lose its outer half.
  p.setClipRect(frame);
  p.setPen(QPen(ink, 1));
  if (code == QLatin1String("SOLIDO")) {
    p.fillRect(frame, ink);
  } else if (code == QLatin1String("NET")) {
    turnedLines(p, frame, 45, 5);
    turnedLines(p, frame, -45, 5);
  } else if (code == QLatin1String("STEEL")) {
    turnedLines(p, frame, 45, 2.5);
  } else {  // SWAMP: ground lines with short reeds rising from them
    // With the frame from 1 to 19 the ground lines fall at y = 1, 6, 11 and 16, each with reeds at
    // x = 1, 8, 15, 22 and 29. The reeds of the top line rise to -1.5 and are clipped away.
    for (double y = frame.top(); y <= frame.bottom() + 1e-9; y += 5) {
      p.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
      for (double x = frame.left(); x <= frame.right() + 1e-9; x += 7)
        p.drawLine(QPointF(x, y), QPointF(x, y - 2.5));
    }
  }
  p.restore();
  p.setPen(QPen(QColor(0x6b, 0x74, 0x80), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame);
  // Painting must be finished before the pixmap is handed to the icon.
  p.end();
  return QIcon(pixmap);
}

// The reference arguments supply the starting values and take the result. True means the dialog
// was accepted, which includes a deletion, so the caller must look at deleteRequested too. On
// cancel the pattern and scale keep their values, but the colour may already have changed.
bool execHatchDialog(QWidget* parent, const QString& title, QString& pattern, double& scale,
                     QColor& color, bool allowDelete, bool& deleteRequested, bool dark) {
  deleteRequested = false;
  QDialog dialog(parent);
  QVBoxLayout* layout = EntityDialogParts::frame(&dialog, title, 420);
  auto* group = new QGroupBox(QStringLiteral("Hachura"), &dialog);
  auto* form = new QFormLayout(group);

  auto* kind = new QComboBox(group);
  kind->setObjectName(QStringLiteral("hachuraTipo"));
  kind->setMinimumHeight(30);
  kind->setIconSize(QSize(30, 20));
  // Stays 0 when no code equals the given pattern, so the box then opens on "Sólido".
  int current = 0;
  for (int i = 0; i < int(std::size(kPatterns)); ++i) {
    const QString code = QString::fromLatin1(kPatterns[i].code);
    kind->addItem(patternPreview(code), QString::fromUtf8(kPatterns[i].name), code);
    if (code == pattern) current = i;
  }
  kind->setCurrentIndex(current);
  form->addRow(QStringLiteral("Tipo:"), kind);

  auto* scaleBox = new MrvdDoubleSpinBox(group);
  scaleBox->setObjectName(QStringLiteral("hachuraEscala"));
  scaleBox->setRange(0.01, 1000);
  scaleBox->setDecimals(3);
  // A scale of zero or less opens as 1.0. Range and decimals are set first so that the value is
  // fitted to the final limits.
  scaleBox->setValue(scale > 0 ? scale : 1.0);
  scaleBox->setMinimumHeight(30);
  form->addRow(QStringLiteral("Escala:"), scaleBox);

  // The colour button writes through this pointer while the dialog runs, so the variable has to
  // live until the dialog has ended.
  QColor chosen = color;
  form->addRow(QStringLiteral("Cor:"), EntityDialogParts::colorButton(&dialog, &chosen, dark));
  layout->addWidget(group);
  QDialog* d = &dialog;
  EntityDialogParts::addButtonRow(layout, d, allowDelete, &deleteRequested, [d] { d->accept(); });

  const int result = execOverCanvas(dialog);
  color = chosen;
  if (result != QDialog::Accepted) return false;
  // A deletion leaves pattern and scale as the caller passed them, whatever was changed in the
  // fields.
  if (!deleteRequested) {
    pattern = kind->currentData().toString();
    scale = scaleBox->value();
  }
  return true;
}

}  // namespace

// Every activation starts again from a solid pattern, scale 1 and the drawing's current colour.
// The choice is passed to the canvas, which waits for the click inside the area.
void MainWindow::activateHatch() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand = QStringLiteral("H");
  QString pattern = QStringLiteral("SOLIDO");
  double scale = 1.0;
  QColor color = c->currentColor;
  bool deleteRequested = false;
  // The dialog runs its own event loop, in which the drawing can be closed. The guarded pointer
  // then turns null, where the plain pointer would dangle.
  QPointer<CadCanvas> target(c);
  const bool accepted = execHatchDialog(this, QStringLiteral("Hachura — ") + AppInfo::nomeVersao(),
                                        pattern, scale, color, false, deleteRequested, darkTheme);
  if (!target) return;  // the drawing was closed while the dialog was open
  if (!accepted) {
    focusCommandLine();
    return;
  }
  target->startHatch(pattern, scale, color);
  appendCommand(QStringLiteral(
      "Hachura (H) — clique DENTRO da área a hachurar (ou na linha do contorno). ESC encerra."));
  target->setFocus(Qt::OtherFocusReason);
}

void MainWindow::editHatch(CadCanvas* c, int index) {
  if (!c) return;
  const bool known = index >= 0 && index < int(c->hatches.size());
  // A copy, not a reference into the vector, because the list may change while the dialog is open.
  // An unknown index starts from a default hatch.
  const CadCanvas::HatchEntity old =
      known ? c->hatches[std::size_t(index)] : CadCanvas::HatchEntity();
  QString pattern = old.pattern;
  double scale = old.scale;
  QColor color = old.color;
  bool deleteRequested = false;
  QPointer<CadCanvas> target(c);
  const bool accepted =
      execHatchDialog(this, QStringLiteral("Editar Hachura — ") + AppInfo::nomeVersao(), pattern,
                      scale, color, true, deleteRequested, darkTheme);
  if (!target) return;
  if (!accepted) {
    focusCommandLine();
    return;
  }
  // The size is read again after the dialog. Index 4 of five hatches was known at the start, but
  // is refused here once only four are left.
  if (!known || index >= int(target->hatches.size())) {
    // The canvas would ignore the change: say so instead of reporting one.
    appendCommand(QStringLiteral("Editar Hachura — a hachura não existe mais; nada foi alterado."));
    focusCommandLine();
    return;
  }
  // One call serves both outcomes: the last argument tells the canvas to delete the hatch instead
  // of storing the new values.
  target->updateHatch(index, pattern, scale, color, deleteRequested);
  appendCommand(deleteRequested ? QStringLiteral("Hachura excluída.")
                                : QStringLiteral("Hachura atualizada."));
  focusCommandLine();
}
