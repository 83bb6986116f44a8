// The document area: new drawings in framed sub-windows, the drawing commands act on,
// tiling ("Dividir Tela"), the colours of active and inactive frames, and the panels
// kept in step when the active drawing changes or one closes.
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include "base/CrashLog.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/StatusToggles.h"
#include "mainwindow/SubTitleBar.h"
#include "mainwindow/SubWrapper.h"
#include "mainwindow/Tiling.h"

namespace {
// Creates drawings inside framed sub-windows and decides which one commands act on. newDrawing
// wires a canvas to the window through callbacks, wraps it with its title bar and activates it.
// Activation records the canvas in canvasOverride, which canvas() prefers over the area's own
// active sub-window. Activating or closing a drawing then refreshes the layers, colour and line
// style controls and the document tabs, and tiling is redone while up to four drawings are
// visible.
const QColor kActiveIcon(0x37, 0x94, 0xff);
const QColor kInactiveIcon(0xe7, 0xeb, 0xef);

// Null for a null sub-window and for one whose widget is not a SubWrapper.
SubWrapper* frameOf(QMdiSubWindow* w) {
  return w ? dynamic_cast<SubWrapper*>(w->widget()) : nullptr;
}

}  // namespace

// Accepts null, so callers can pass activeSubWindow() without testing it.
CadCanvas* canvasOf(QMdiSubWindow* subWindow) {
  SubWrapper* f = frameOf(subWindow);
  return f ? f->canvas : nullptr;
}

void MainWindow::buildWorkspace() {
  documentArea = new QMdiArea(this);
  documentArea->setObjectName(QStringLiteral("documentArea"));
  documentArea->setViewMode(QMdiArea::SubWindowView);
  setCentralWidget(documentArea);
  // The event filter needs the viewport's resize events to refit or retile the drawings.
  documentArea->viewport()->installEventFilter(this);
  connect(documentArea, &QMdiArea::subWindowActivated, this,
          [this](QMdiSubWindow* w) { onSubWindowActivated(w); });
}

namespace {
// Refreshes the layers panel when the drawing's content changed since the panel last looked
// (its entity counts or its undo history), so a rebuild does not follow every focus change.
void refreshLayersIfContentChanged(MainWindow& w, CadCanvas* c) {
  if (!c || c != w.canvas()) return;
  // Joins eight numbers into one stamp, such as "3 0 1 0 0 0 5 0". An edit that keeps the entity
  // counts but adds an undo step still changes the seventh number. The stamp is stored on the
  // canvas itself, so switching drawings does not mix them up.
  const QString seen = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                           .arg(c->polylines.size())
                           .arg(c->surveyPoints.size())
                           .arg(c->textLabels.size())
                           .arg(c->hatches.size())
                           .arg(c->tables.size())
                           .arg(c->images.size())
                           .arg(c->undoDepth())
                           .arg(c->redoDepth());
  if (c->property("mrvdLayerCountsSeen").toString() == seen) return;
  c->setProperty("mrvdLayerCountsSeen", seen);
  w.refreshLayers();
}
}  // namespace

// The callbacks are set before the canvas is shown, and the sub-window is shown before tiling,
// because tiling considers what is visible.
void MainWindow::newDrawing() {
  auto* c = new CadCanvas(nullptr);
  c->installEventFilter(this);
  copyStatusToggles(*this, *c);
  // A tool that ends (a polyline drawn, a point placed) changes what the layers hold: their
  // counts in the layers panel follow.
  c->pointNameCallback = [this, c](const QString& name) {
    pointNamed(c, name);
    refreshLayersIfContentChanged(*this, c);
  };
  c->focusCommandLineCallback = [this, c] {
    focusCommandLine();
    refreshLayersIfContentChanged(*this, c);
  };
  c->textCallback = [this](const QString& text) { appendCommand(text); };
  c->scaleRequestCallback = [this] {
    // Acts on the active drawing, not on a captured one as the edit callbacks below do.
    if (CadCanvas* active = canvas()) {
      active->startScale();
      appendCommand(QStringLiteral(
          "SC — digite o fator na linha de comando e Enter (0.5 = metade, 1.5, 2 = dobro...) — "
          "escala a partir do centro da seleção; ou clique antes no ponto base"));
      focusCommandLine();
    }
  };
  c->joinRequestCallback = [this] { performJoin(); };
  c->blockDefineRequestCallback = [this] { promptBlockNameAndDefine(); };
  // The index means something only within the drawing that reported it, so that canvas travels
  // with it.
  c->editSurveyPointCallback = [this, c](int i) { editSurveyPoint(c, i); };
  c->editTableCallback = [this, c](int i) { editPlottedTable(c, i); };
  c->perimeterInfoCallback = [this, c](int i) { showPerimeterInfo(c, i); };
  c->editTextLabelCallback = [this, c](int i) { editTextLabel(c, i); };
  c->editHatchCallback = [this, c](int i) { editHatch(c, i); };
  c->editInfoBlockCallback = [this, c](int i) { editInfoBlock(c, i); };
  c->selectionChangedCallback = [this, c] {
    // An undo or redo step, which clears the selection, may take the drawing's zone back.
    if (canvas() == c) syncCrsLabelFromCanvas();
    refreshColorButtonForSelection();
    refreshLineStyleButtonsForSelection();
    refreshLayerComboForSelection();
  };
  c->contextMenuCallback = [this, c](const QPoint& pos) { showCanvasContextMenu(c, pos); };
  // The layers panel's counts follow every edit of the drawing it shows.
  c->documentEditedCallback = [this, c] {
    if (canvas() == c) refreshLayersPanel();
  };

  // Closing a drawing does not give its number back: after Desenho1 and Desenho2, the next is
  // Desenho3 even if Desenho2 was closed.
  ++drawingCounter;
  c->setObjectName(QStringLiteral("Desenho%1").arg(drawingCounter));

  auto* bar = new SubTitleBar();
  auto* frame = new SubWrapper(c, bar);
  // Frameless, because SubTitleBar takes the place of the native title.
  QMdiSubWindow* sub = documentArea->addSubWindow(frame, Qt::SubWindow | Qt::FramelessWindowHint);
  connect(sub, &QObject::destroyed, this, [this] { onSubWindowDestroyed(); });
  sub->setWindowTitle(c->objectName());
  sub->setWindowIcon(icon(QStringLiteral("tabdrawing"), kActiveIcon));
  // The bar and the frame exist before the sub-window, so their links back to it can be set only
  // now.
  bar->subWindow = sub;
  // The title and icon were set before the signals below were connected, so the bar gets these
  // first values by hand and later changes through the signals.
  bar->setTitle(sub->windowTitle());
  bar->setIcon(sub->windowIcon());
  connect(sub, &QWidget::windowTitleChanged, bar, &SubTitleBar::setTitle);
  connect(sub, &QWidget::windowIconChanged, bar, &SubTitleBar::setIcon);
  frame->subWindow = sub;
  frame->setMouseTracking(true);
  bar->onSplitRequested = [this] { arrangeSideBySide(); };
  styleSubWindow(sub);
  const QWidget* vp = documentArea->viewport();
  // The floor matters while the viewport is still small: 100 x 30 gives a 400 x 300 sub-window.
  // The event filter uses the same floor when a single drawing is refitted.
  sub->setGeometry(0, 0, std::max(vp->width(), 400), std::max(vp->height(), 300));
  sub->show();
  documentArea->setActiveSubWindow(sub);
  // Counted after show(), since hidden sub-windows do not count. From the fifth drawing on, the
  // new one keeps the full area and the others stay where they are.
  const int n = visibleDrawingCount();
  if (n >= 2 && n <= 4) tileDrawings(false);
  refreshLayers();
  updateSplitButtonVisibility();
  // Comes last because showing and activating the sub-window can move the focus.
  if (commandLine) commandLine->setFocus(Qt::OtherFocusReason);
}

// Qt also sends null when no sub-window is active. canvasOverride then keeps its value, so
// commands still reach the last active drawing.
void MainWindow::onSubWindowActivated(QMdiSubWindow* w) {
  if (CadCanvas* c = canvasOf(w)) {
    if (canvasOverride.data() != c)
      CrashLog::log(QStringLiteral("Janela ativa mudou — ativo agora: %1").arg(c->objectName()));
    canvasOverride = c;
    syncCrsLabelFromCanvas();
    copyStatusToggles(*this, *c);
  }
  refreshLayers();
  refreshColorButtonForSelection();
  refreshLineStyleButtonsForSelection();
  updateSubWindowIcons();
  // Every frame is restyled because the one that lost activation must change colours too.
  if (documentArea)
    for (QMdiSubWindow* s : documentArea->subWindowList(QMdiArea::CreationOrder)) styleSubWindow(s);
  refreshDocumentTabs();
}

void MainWindow::onSubWindowDestroyed() {
  // On the next turn the area no longer lists the closed drawing.
  QTimer::singleShot(0, this, [this] {
    if (documentArea) {
      const int n = visibleDrawingCount();
      if (n >= 1 && n <= 4) tileDrawings(false);
      const QList<QMdiSubWindow*> subs = documentArea->subWindowList(QMdiArea::CreationOrder);
      if (subs.isEmpty()) {
        canvasOverride.clear();
      } else if (!canvasOverride) {
        // The recorded canvas is gone, so the active sub-window's drawing takes over, or failing
        // that the most recently created one.
        CadCanvas* next = canvasOf(documentArea->activeSubWindow());
        canvasOverride = next ? next : canvasOf(subs.last());
      }
    }
    refreshLayers();
    refreshColorButtonForSelection();
    refreshLineStyleButtonsForSelection();
    refreshDocumentTabs();
  });
}

// The recorded canvas comes first because the area may report no active sub-window while a drawing
// is still in use.
CadCanvas* MainWindow::canvas() const {
  if (canvasOverride) return canvasOverride.data();
  if (documentArea) return canvasOf(documentArea->activeSubWindow());
  return nullptr;
}

QMdiSubWindow* MainWindow::subWindowFor(CadCanvas* c) const {
  if (!c || !documentArea) return nullptr;
  for (QMdiSubWindow* s : documentArea->subWindowList(QMdiArea::CreationOrder))
    if (canvasOf(s) == c) return s;
  return nullptr;
}

int MainWindow::visibleDrawingCount() const {
  if (!documentArea) return 0;
  int n = 0;
  for (QMdiSubWindow* s : documentArea->subWindowList())
    if (s->isVisible() && !s->isMinimized()) ++n;
  return n;
}

// Automatic tiling passes false and stays silent; the split button's request passes true and
// reports the layout in the history.
void MainWindow::tileDrawings(bool announce) {
  if (!documentArea) return;
  const QList<QMdiSubWindow*> shown = Tiling::shown(*documentArea);
  const int n = int(shown.size());
  if (n == 0) return;
  // Read before the windows are changed, so the same one can be activated again afterwards. If it
  // is not among the tiled windows, the last tiled one is activated.
  QMdiSubWindow* active = documentArea->activeSubWindow();
  const QList<QRect> rects = Tiling::rects(n, documentArea->viewport()->size());
  for (int i = 0; i < n; ++i) {
    // A maximised window has to return to its normal state before its own geometry can apply.
    if (shown[i]->isMaximized()) shown[i]->showNormal();
    shown[i]->setGeometry(rects[i]);
  }
  documentArea->setActiveSubWindow(shown.contains(active) ? active : shown.last());
  if (!announce) return;
  if (n == 3)
    appendCommand(QStringLiteral(
        "Dividir Tela — 3 desenhos: o 1º à esquerda, os outros 2 empilhados à direita"));
  else if (n == 4)
    appendCommand(QStringLiteral("Dividir Tela — 4 desenhos em grade 2×2"));
  else
    appendCommand(QStringLiteral("Dividir Tela — %1 desenho(s) lado a lado, do mais antigo "
                                 "(esquerda) ao mais novo (direita)")
                      .arg(n));
}

void MainWindow::arrangeSideBySide() {
  if (!documentArea) return;
  if (visibleDrawingCount() > 1)
    tileDrawings(true);
  else
    appendCommand(QStringLiteral(
        "Dividir Tela — é preciso ter pelo menos 2 desenhos abertos (e não minimizados)"));
}

// Counts minimised sub-windows as well, unlike arrangeSideBySide. With two drawings, one of them
// minimised, the button is visible and a click gives the message that two are needed.
void MainWindow::updateSplitButtonVisibility() {
  if (!documentArea) return;
  const QList<QMdiSubWindow*> subs = documentArea->subWindowList();
  for (QMdiSubWindow* s : subs)
    if (SubWrapper* f = frameOf(s); f && f->titleBar)
      f->titleBar->splitButton->setVisible(subs.size() > 1);
}

void MainWindow::styleSubWindow(QMdiSubWindow* subWindow) {
  SubWrapper* f = frameOf(subWindow);
  if (!f || !f->titleBar) return;
  const bool active = documentArea && documentArea->activeSubWindow() == subWindow;
  f->titleBar->setActiveAppearance(active, darkTheme);
  const QColor bg(darkTheme ? (active ? "#3a4046" : "#20242a") : (active ? "#9e9e9e" : "#b0b0b0"));
  // Makes Qt fill the frame with the palette's Window colour, which is set just below.
  f->setAutoFillBackground(true);
  QPalette pal = f->palette();
  pal.setColor(QPalette::All, QPalette::Window, bg);
  f->setPalette(pal);
}

void MainWindow::updateSubWindowIcons() {
  if (!documentArea) return;
  QMdiSubWindow* active = documentArea->activeSubWindow();
  // Setting the icon emits windowIconChanged, which newDrawing connected to the title bar, so the
  // bar's icon follows.
  for (QMdiSubWindow* s : documentArea->subWindowList(QMdiArea::CreationOrder))
    s->setWindowIcon(icon(QStringLiteral("tabdrawing"), s == active ? kActiveIcon : kInactiveIcon));
}
