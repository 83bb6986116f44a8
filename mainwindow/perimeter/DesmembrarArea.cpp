// "Desmembrar Área": a closed perimeter picked on the drawing is divided in the command's
// dialog, the parts previewed on that drawing while the values change, and added as closed
// polylines on the layer "Desmembramento" on "Aplicar". The dialog and its callbacks keep
// the drawing they started on; that drawing closed cancels the command.
#include <QLineEdit>
#include <QPointer>

#include <cmath>
#include <memory>

#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/perimeter/AreaText.h"
#include "mainwindow/perimeter/DesmembrarAreaDialog.h"
#include "perimeter/PolygonSplitRings.h"

namespace {

const QString kLayer = QStringLiteral("Desmembramento");

// The drawing the command started on. A widget announces its end from its own destructor,
// before a QPointer to it clears: `gone` is set then, and nothing touches it afterwards.
struct Drawing {
  QPointer<CadCanvas> canvas;
  // Shared, not copied: each callback holds its own Drawing, and all of them must see the flag
  // once it is set.
  std::shared_ptr<bool> gone = std::make_shared<bool>(false);
  CadCanvas* get() const { return *gone ? nullptr : canvas.data(); }
};

// Accepts the null that Drawing::get() returns for a closed drawing. Clearing a preview that is
// already empty is skipped, which saves a repaint.
void setPreview(CadCanvas* c, const std::vector<std::vector<QPointF>>& parts) {
  if (!c || (parts.empty() && c->previewPolylines.empty())) return;
  c->previewPolylines = parts;
  c->update();
}

void focusCommandLine(MainWindow* w) {
  if (w->commandLine) w->commandLine->setFocus(Qt::OtherFocusReason);
}

void showAgain(QDialog* d) {
  d->show();
  d->raise();
  d->activateWindow();
}

// Two point picks with the dialog hidden; the division lines run along the two points.
void pickDirection(MainWindow* w, const Drawing& drawing, const QPointer<DesmembrarAreaDialog>& d) {
  CadCanvas* cv = drawing.get();
  if (!cv || !d) return;
  // Hiding does not close the dialog, so it is not deleted and its values and preview remain
  // during the picks.
  d->hide();
  w->appendCommand(
      QStringLiteral("Desmembrar Área — clique no 1º ponto do sentido de divisão; Esc cancela"));
  // Serves both picks. It captures by value because it runs after this function has returned.
  const auto cancel = [w, d] {
    if (!d) return;
    w->appendCommand(QStringLiteral("Desmembrar Área — definição de sentido cancelada."));
    showAgain(d);
  };
  cv->startPointPick(
      [w, drawing, d, cancel](const QPointF& p1) {
        CadCanvas* cv = drawing.get();
        if (!cv || !d) return;
        w->appendCommand(QStringLiteral(
            "Desmembrar Área — clique no 2º ponto do sentido de divisão; Esc cancela"));
        // The second pick starts from within the first one's callback, with the drawing and the
        // dialog tested again, as either may have gone between the clicks.
        cv->startPointPick(
            [d, p1](const QPointF& p2) {
              if (!d) return;
              // A division line has no sense of travel, so opposite directions must give one
              // angle. From (0,0) to (-1,-1) atan2 gives -135, plus 360 is 225, and modulo 180 is
              // 45; clicked the other way round, 405 also becomes 45. The 360 keeps fmod() from
              // returning a negative value.
              const double degrees =
                  std::atan2(p2.y() - p1.y(), p2.x() - p1.x()) * 180 / M_PI + 360;
              d->setClickedDirection(std::fmod(degrees, 180));
              showAgain(d);
            },
            cancel, QSizeF(-1, -1), CadCanvas::PointPickGhostTemplate());
      },
      cancel, QSizeF(-1, -1), CadCanvas::PointPickGhostTemplate());
  cv->setFocus(Qt::OtherFocusReason);
}

// Turns the result into polylines, drops the preview that lies over them, reports the areas, and
// closes the dialog.
void applyParts(MainWindow* w, CadCanvas* cv, DesmembrarAreaDialog* d,
                const PolygonSplit::Result& result) {
  std::vector<CadCanvas::ImportedObject> parcels;
  parcels.reserve(result.parts.size());
  for (const std::vector<QPointF>& part : result.parts)
    parcels.push_back({part, QColor(QStringLiteral("#ffb84d")), kLayer, 1});
  cv->addImportedObjects(parcels, false);
  setPreview(cv, {});
  QStringList labels;
  for (std::size_t i = 0; i < result.areas.size(); ++i)
    labels << QStringLiteral("%1: %2").arg(PolygonSplitRings::label(result, i),
                                           fmtAreaHaM2(result.areas[i]));
  // A parcel that a cut leaves in several pieces counts once here but has several entries in
  // result.parts. When the two counts differ, the message also gives the number of polylines and
  // the note on the pieces.
  const std::size_t requested = PolygonSplitRings::requestedCount(result);
  const QString where = requested == result.parts.size()
                            ? QStringLiteral("na camada \"%1\".").arg(kLayer)
                            : QStringLiteral("na camada \"%1\", em %2 polilinhas. %3")
                                  .arg(kLayer)
                                  .arg(result.parts.size())
                                  .arg(PolygonSplitRings::note(result));
  w->appendCommand(QStringLiteral("Desmembrar Área — %1 parcela(s) criada(s) %2 %3")
                       .arg(requested)
                       .arg(where, labels.join(QStringLiteral(" | "))));
  // Comes last because it emits finished, whose handler in openDialog() clears the preview and
  // moves the focus to the command line.
  d->accept();
}

void openDialog(MainWindow* w, CadCanvas* canvas, const std::vector<QPointF>& picked) {
  // A triangle with its first point repeated has four points, hence more than three. The ends may
  // lie up to 0.01 drawing units apart: offsets of 0.006 in x and y (0.0085) pass, 0.008 (0.0113)
  // do not.
  const bool closed =
      picked.size() > 3 && std::hypot(picked.front().x() - picked.back().x(),
                                      picked.front().y() - picked.back().y()) <= 0.01;
  if (!closed) {
    w->appendCommand(QStringLiteral(
        "Desmembrar Área — a poligonal clicada não está fechada. Selecione um contorno fechado "
        "com coordenadas conhecidas."));
    focusCommandLine(w);
    return;
  }
  auto* dialog = new DesmembrarAreaDialog(picked, w->darkTheme, w);
  // The dialog deletes itself on closing, so the callbacks test this pointer instead of keeping
  // the raw one.
  QPointer<DesmembrarAreaDialog> d(dialog);
  Drawing drawing;
  drawing.canvas = canvas;
  dialog->preview = [drawing](const std::vector<std::vector<QPointF>>& parts) {
    setPreview(drawing.get(), parts);
  };
  dialog->apply = [w, drawing, d](const PolygonSplit::Result& result) {
    if (drawing.get() && d) applyParts(w, drawing.get(), d, result);
  };
  dialog->pickDirection = [w, drawing, d] { pickDirection(w, drawing, d); };
  // The flag is set before reject(), because reject() emits finished and that handler asks the
  // drawing for its canvas. With the dialog as context the connection ends with it, so the raw
  // pointer is valid whenever this runs.
  QObject::connect(canvas, &QObject::destroyed, dialog, [dialog, gone = drawing.gone] {
    *gone = true;
    dialog->reject();
  });
  // Runs for "Aplicar" and for cancelling alike; after the drawing has closed, get() gives null
  // and just the focus moves.
  QObject::connect(dialog, &QDialog::finished, w, [w, drawing] {
    setPreview(drawing.get(), {});
    focusCommandLine(w);
  });
  QObject::connect(dialog, &QDialog::rejected, w,
                   [w] { w->appendCommand(QStringLiteral("Desmembrar Área — cancelado.")); });
  // The constructor computes nothing, so the first preview comes from here, once the callbacks
  // above are set.
  dialog->recompute();
  showOverCanvas(dialog);
}

}  // namespace

// Starts the pick and returns; the dialog opens later from the callback, if the canvas still
// exists by then.
void MainWindow::activateDesmembrarArea() {
  CadCanvas* c = canvas();
  if (!c) return;
  appendCommand(
      QStringLiteral("Desmembrar Área — selecione a poligonal fechada a dividir; Esc cancela"));
  QPointer<CadCanvas> cv(c);
  c->startPolylinePick(
      [this, cv](const std::vector<QPointF>& vertices, const QPointF&) {
        if (cv) openDialog(this, cv, vertices);
      },
      [this] {
        appendCommand(QStringLiteral("Desmembrar Área — seleção cancelada."));
        focusCommandLine();
      },
      false, false);
  c->setFocus(Qt::OtherFocusReason);
}
