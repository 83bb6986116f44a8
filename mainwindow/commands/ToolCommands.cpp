// The commands that start a drawing or editing tool of the active canvas: each records its
// word for an empty Enter, writes the prompt and, where the outcome comes back to the
// window, writes it.
#include <QPointer>
#include <QStringList>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "symbology/PincelFormatacaoDialog.h"

// Without an active canvas nothing is recorded or written. The focus goes to the canvas at the end
// because the first point is expected there.
void MainWindow::activatePolyline() {
  CadCanvas* c = canvas();
  if (!c) return;
  c->startPolyline();
  lastCommand = QStringLiteral("PL");
  appendCommand(QStringLiteral("PL — especifique o primeiro ponto"));
  c->setFocus();
}

void MainWindow::activateMove() {
  CadCanvas* c = canvas();
  if (!c) return;
  // False when the user declined to move survey points: nothing recorded, nothing written.
  if (!c->startMove()) {
    // A refusal leaves lastCommand as it was, so an empty Enter does not repeat the declined move.
    // The flag stays set until a later call gets past startMove() and clears it.
    moveRecusado = true;
    appendCommand(QStringLiteral(
        "MOVE — cancelado: nada foi movido (os pontos de levantamento ficam onde estão)"));
    return;
  }
  moveRecusado = false;
  lastCommand = QStringLiteral("M");
  appendCommand(
      c->hasMovableSelection()
          ? QStringLiteral(
                "MOVE — clique no ponto base (ex.: um vértice conhecido); depois clique no "
                "destino ou digite a coordenada E,N e Enter")
          : QStringLiteral("MOVE — selecione os objetos e pressione Enter ou Espaço"));
  c->setFocus();
}

namespace {
// Copy and rotate: the tool starts either way; the prompt says whether it waits for the
// selection or for the base point.
void startSelectionTool(MainWindow& w, void (CadCanvas::*start)(), const QString& word,
                        const QString& withSelection) {
  CadCanvas* c = w.canvas();
  if (!c) return;
  // Read before the tool starts, so the prompt describes the selection the command was given and
  // not whatever starting it may leave behind.
  const bool selected = c->hasMovableSelection();
  (c->*start)();
  // The word serves twice: it is what an empty Enter repeats, and it opens the prompt that asks
  // for a selection.
  w.lastCommand = word;
  w.appendCommand(
      selected ? withSelection
               : word + QStringLiteral(" — selecione os objetos e pressione Enter ou Espaço"));
  c->setFocus();
}
}  // namespace

void MainWindow::activateCopy() {
  startSelectionTool(
      *this, &CadCanvas::startCopy, QStringLiteral("CO"),
      QStringLiteral(
          "CO — clique no ponto base; depois clique quantas vezes quiser pra criar cópias "
          "(ponto base e originais não mudam) — ESC, Enter ou botão direito encerra"));
}

void MainWindow::activateRotate() {
  startSelectionTool(
      *this, &CadCanvas::startRotate, QStringLiteral("RO"),
      QStringLiteral("RO — clique no ponto base/eixo; o objeto já gira ao vivo seguindo o cursor; "
                     "clique de novo pra confirmar o ângulo"));
}

void MainWindow::activateScale() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand = QStringLiteral("SC");
  // The selection decides both the prompt and the focus: with objects selected the next input is a
  // typed factor, without them it is picking on the canvas.
  const bool selected = c->hasMovableSelection();
  c->startScale();
  if (selected) {
    appendCommand(QStringLiteral(
        "SC — digite o fator na linha de comando e Enter (0.5 = metade, 1.5, 2 = "
        "dobro...) — escala a partir do centro da seleção; ou clique antes no ponto base"));
    focusCommandLine();  // the factor is typed there
  } else {
    appendCommand(QStringLiteral("SC — selecione os objetos e pressione Enter ou Espaço"));
    c->setFocus();
  }
}

void MainWindow::activateRectangle() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand = QStringLiteral("REC");
  appendCommand(
      QStringLiteral("RETÂNGULO — segure no 1º canto e arraste (ou clique nos 2 cantos); Shift: "
                     "quadrado; Esc cancela"));
  // The callbacks keep the drawing the command began on; closed meanwhile, they do nothing.
  QPointer<CadCanvas> target(c);
  // Returns at once; the first callback runs when the rectangle is finished and the second when it
  // is cancelled. Both hold the QPointer by value because they outlive this call.
  c->startRectangleDraw(
      [this, target](const QRectF& r) {
        if (!target) return;
        const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
        // The first corner is repeated at the end to close the ring. A rectangle at (10, 20), 5
        // wide and 3 high, gives (10,20), (15,20), (15,23), (10,23), (10,20), reported with an
        // area of 15.
        const std::vector<QPointF> ring{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
        target->addPolylines({ring}, target->currentLayer, false);
        // The "0" is only for the message; addPolylines() receives the current layer name as it
        // is, even when empty.
        const QString layer =
            target->currentLayer.isEmpty() ? QStringLiteral("0") : target->currentLayer;
        appendCommand(QStringLiteral("RETÂNGULO — %1 × %2 m, área %3 m², camada %4")
                          .arg(brGrouped(w, 2), brGrouped(h, 2), brGrouped(w * h, 2), layer));
        focusCommandLine();
      },
      [this, target] {
        if (target) appendCommand(QStringLiteral("RETÂNGULO — cancelado"));
      });
  c->setFocus();
}

void MainWindow::activateClosePolyline() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand = QStringLiteral("FP");
  appendCommand(QStringLiteral("FP — clique em cima da polilinha que será fechada"));
  QPointer<CadCanvas> target(c);
  c->startPolylinePick(
      [this, target](const std::vector<QPointF>& vertices, const QPointF&) {
        if (!target) return;
        // Two vertices would close into a line drawn back over itself, so at least three are
        // required before the object is looked up.
        if (vertices.size() <= 2) {
          appendCommand(
              QStringLiteral("FP — a polilinha clicada precisa ter pelo menos 3 vértices"));
        } else {
          // The pick hands over vertices, not an object index, so the object is found again by its
          // geometry.
          const int index =
              target->objectIndexForGeometry(CadCanvas::Vertices(vertices.begin(), vertices.end()));
          // The index is tested first, so closeOpenPolyline() is not called for an object that was
          // not found. A negative index and a refusal by that method end in the same message.
          if (index >= 0 && target->closeOpenPolyline(index))
            appendCommand(QStringLiteral("FP — polilinha fechada (1º vértice repetido no fim)"));
          else
            appendCommand(
                QStringLiteral("FP — essa polilinha já está fechada (ou não foi encontrada)"));
        }
        focusCommandLine();
      },
      nullptr, false, false);
  c->setFocus();
}

void MainWindow::activateMatchObject() {
  // Checked before the dialog so that it does not open without a drawing. No canvas pointer is
  // kept across the dialog; it is fetched afresh afterwards.
  if (!canvas()) return;
  PincelFormatacaoDialog dialog(darkTheme, this);
  if (dialog.exec() != QDialog::Accepted) {
    focusCommandLine();
    return;
  }
  // The dialog ran its own loop: the drawing may be gone.
  CadCanvas* c = canvas();
  if (!c) return;
  const PincelFormatacaoDialog::Escolha e = dialog.escolha();
  CadCanvas::MatchObjectFlags flags;
  // These flags and the list of names below are filled from the same choices and have to stay in
  // step: an option added to one but not the other would make the prompt disagree with what the
  // tool copies.
  flags.color = e.cor;
  flags.weight = e.espessura;
  flags.layer = e.camada;
  flags.lineType = e.tipoLinha;
  flags.textHeight = e.texto;
  c->startMatchObject(flags);
  // Recorded only once the tool has started, so cancelling the dialog keeps the previous command
  // for an empty Enter.
  lastCommand = QStringLiteral("PO");
  QStringList chosen;
  if (e.cor) chosen << QStringLiteral("cor");
  if (e.espessura) chosen << QStringLiteral("espessura");
  if (e.camada) chosen << QStringLiteral("camada");
  if (e.tipoLinha) chosen << QStringLiteral("tipo de linha");
  if (e.texto) chosen << QStringLiteral("altura do texto");
  // With only colour and layer ticked, the prompt begins "Pincel Objetos (cor, camada)".
  appendCommand(
      QStringLiteral(
          "Pincel Objetos (%1) — 1º clique: o objeto MODELO; depois clique nos que devem ficar "
          "iguais (a forma não muda); Enter/Esc termina")
          .arg(chosen.join(QStringLiteral(", "))));
  c->setFocus();
}
