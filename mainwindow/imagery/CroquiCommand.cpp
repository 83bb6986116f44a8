// GC: the location sketch. The user clicks the property's perimeter, confirms the zone,
// refines and labels the imagery around it in a dialog that does not block the window,
// then clicks the frame the sketch fills; it is also saved as a 300-DPI PNG beside the
// drawing.
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QSaveFile>
#include <algorithm>

#include "base/AtomicFile.h"
#include "base/MrvdMsg.h"
#include "base/ZoneCheckUtm.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/imagery/CroquiDialog.h"

namespace {

// The list must not be empty, since front() is read at once; both callers have checked for three
// vertices. The smallest y becomes the rectangle's y, which for degrees is the south edge. Points
// on one line give a box without width or height.
QRectF boundingBoxOf(const std::vector<QPointF>& points) {
  double x0 = points.front().x(), x1 = x0, y0 = points.front().y(), y1 = y0;
  for (const QPointF& p : points) {
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  }
  return QRectF(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

void MainWindow::activateCroqui() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand = QStringLiteral("CROQUI");
  appendCommand(QStringLiteral("Gerar Croqui — clique no perímetro do imóvel"));
  // The pick ends long after this method has returned, so the callbacks hold a guarded pointer and
  // test it before touching the window.
  QPointer<MainWindow> self(this);
  c->startPolylinePick(
      [self](const std::vector<QPointF>& vertices, const QPointF&) {
        if (!self) return;
        MainWindow* w = self;
        if (vertices.size() < 3) {
          w->appendCommand(QStringLiteral(
              "Gerar Croqui — o perímetro clicado precisa ter pelo menos 3 vértices"));
          w->focusCommandLine();
          return;
        }
        // The zone must be settled before any vertex is converted, because the same plane
        // coordinates mean another place on the ground in another zone.
        const int zone = pickUtmZone(w, QStringLiteral("Gerar Croqui — confirmar fuso"),
                                     QStringLiteral("Fuso do perímetro selecionado:"),
                                     offeredDrawingZone(w->canvas()));
        // The window may have gone while the question was open; w is a plain pointer and is not
        // used again until this test has passed.
        if (!self) return;
        // A zone of zero or less is not passed to setDrawingUtmZone(). A zone that it refuses ends
        // the command in the same way as no answer.
        if (zone <= 0 || !w->setDrawingUtmZone(zone)) {
          w->appendCommand(QStringLiteral("Gerar Croqui — cancelado (fuso não confirmado)."));
          w->focusCommandLine();
          return;
        }
        std::vector<QPointF> geo;
        geo.reserve(vertices.size());
        for (const QPointF& v : vertices) {
          // The sketch draws the perimeter at its place: a vertex without one draws none.
          QPointF g;
          // One vertex that cannot be converted ends the whole command, before any dialog exists
          // or anything is fetched.
          if (QString why; !ZoneCheck::geographicOf(v, zone, &g, &why)) {
            w->appendCommand(QStringLiteral("Gerar Croqui — ") + why +
                             QStringLiteral(" Croqui não gerado."));
            MrvdMsg::warning(w, QStringLiteral("Gerar Croqui"),
                             why + QStringLiteral("\n\nCroqui não gerado."));
            w->focusCommandLine();
            return;
          }
          geo.push_back(g);
        }
        const QRectF search =
            computeCroquiSearchBounds(boundingBoxOf(geo), CroquiDialog::kSketchAspect);

        // Made on the heap because it outlives this callback and deletes itself on close; the
        // pointer is used just in the next few lines and not kept.
        auto* dialog = new CroquiDialog(geo, zone, w->darkTheme, w->networkManager, w);
        // Connected before the dialog is shown. The window is the context object, so the
        // connection ends with it.
        QObject::connect(dialog, &CroquiDialog::insertRequested, w, [self](const QPixmap& sketch) {
          if (self) self->insertCroquiSketch(sketch);
        });
        dialog->start(search);

        w->appendCommand(QStringLiteral("Gerar Croqui — buscando imagem de satélite (SIRGAS 2000 / "
                                        "UTM %1S, perímetro escolhido: %2 "
                                        "ponto(s))")
                             .arg(zone)
                             .arg(vertices.size()));
        w->focusCommandLine();
      },
      [self] {
        if (self) self->appendCommand(QStringLiteral("Gerar Croqui — cancelado."));
      },
      false, false);
}

void MainWindow::insertCroquiSketch(const QPixmap& sketch) {
  CadCanvas* c = canvas();
  // The dialog does not block the window: every drawing may have been closed meanwhile.
  if (!c) {
    appendCommand(
        QStringLiteral("Inserir Croqui — nenhum desenho aberto; o croqui não foi inserido."));
    focusCommandLine();
    return;
  }
  appendCommand(QStringLiteral("Inserir Croqui — clique no limite (quadro) do croqui no desenho"));
  QPointer<MainWindow> self(this);
  // Guarded apart from the window: this drawing can be closed while the window lives on. The pick
  // and the image stay with the drawing that was current when the pick began.
  QPointer<CadCanvas> drawing(c);
  // The callback keeps its own copy of the pixmap, since the dialog that composed it is closing.
  c->startPolylinePick(
      [self, drawing, sketch](const std::vector<QPointF>& vertices, const QPointF&) {
        if (!self || !drawing) return;
        if (vertices.size() < 3) {
          self->appendCommand(QStringLiteral(
              "Inserir Croqui — o limite clicado precisa ter pelo menos 3 vértices"));
          self->focusCommandLine();
          return;
        }
        const QRectF frame = boundingBoxOf(vertices);
        // The frame's bounding box gives the centre and the size. The floor of 0.01 keeps both
        // sides positive when the clicks lie on one line: (0,0), (5,0), (10,0) gives 10 by 0.01.
        drawing->addImage(sketch, frame.center(), std::max(frame.width(), 0.01),
                          std::max(frame.height(), 0.01));
        // The image is already in the drawing at this point; the PNG is an extra copy, and a
        // failure to write it leaves the inserted image in place.
        if (drawing->filePath.isEmpty()) {
          self->appendCommand(QStringLiteral(
              "Inserir Croqui — imagem inserida no desenho (salve o desenho ao menos uma "
              "vez para o croqui também ser salvo em PNG na mesma pasta)"));
        } else {
          const QFileInfo info(drawing->filePath);
          // completeBaseName() drops just the last suffix, so "lote.v2.dwg" leads to
          // "lote.v2_croqui_" plus the time to the second, in the drawing's folder.
          const QString path =
              info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
              QStringLiteral("_croqui_") +
              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
              QStringLiteral(".png");
          QImage image = sketch.toImage();
          // Qt keeps the resolution in dots per metre: 300 / 0.0254 is about 11811. It is set on
          // the copy that goes to the file, not on the inserted pixmap.
          image.setDotsPerMeterX(11811);
          image.setDotsPerMeterY(11811);
          QSaveFile file(path);
          // The chain stops at the first failure, so a file whose writing failed is not committed.
          // The inner lambda ends the sink's life before the commit.
          const bool ok = AtomicFile::open(file, QIODevice::WriteOnly) && [&] {
            AtomicFile::Sink sink(file);
            return image.save(&sink, "PNG");
          }() && AtomicFile::commit(file);
          self->appendCommand(
              ok ? QStringLiteral("Inserir Croqui — imagem inserida no desenho e salva em ") +
                       path + QStringLiteral(" (300 DPI)")
                 : QStringLiteral(
                       "Inserir Croqui — imagem inserida no desenho, mas não consegui salvar "
                       "o PNG em ") +
                       path + QStringLiteral(" (") + AtomicFile::errorText(file) +
                       QStringLiteral(")"));
        }
        self->focusCommandLine();
      },
      [self] {
        if (self)
          self->appendCommand(
              QStringLiteral("Inserir Croqui — cancelado; o croqui não foi inserido."));
      },
      false, true);
}
