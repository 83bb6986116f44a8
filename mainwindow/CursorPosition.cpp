#include "mainwindow/CursorPosition.h"

#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QToolButton>
#include <QVariant>

#include <cmath>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"

namespace {
// The text this feature put in the area last: any other text there is another feature's.
const char* const kShown = "mrvdCursorText";
// The room the last fit left: while it is the same, a position that still does not fit is
// not fitted again on every move of the mouse (the fit lays the bar out three times).
const char* const kFittedRoom = "mrvdFittedRoom";
// The widest position of the south convention (northing up to 10.000.000 m): digits are as
// wide as one another in the program's fonts.
const char* const kWidest = "E 999.999,999  N 99.999.999,999  Z 0,000 m";

int widestPosition(const QStatusBar* bar) {
  return bar->fontMetrics().horizontalAdvance(QString::fromUtf8(kWidest));
}

// The cells that hold no information of their own.
QList<QLabel*> fixedCells(const MainWindow& w) {
  QList<QLabel*> out;
  for (QLabel* l : w.statusBar()->findChildren<QLabel*>(QStringLiteral("statusCell"),
                                                        Qt::FindDirectChildrenOnly))
    if (l != w.crsLabel) out << l;
  return out;
}
}  // namespace

int statusMessageRoom(const MainWindow& window) {
  const QStatusBar* bar = window.statusBar();
  // As QStatusBar draws its message: from 6 pixels in to 2 before the first permanent widget.
  int right = bar->width() - 12;
  for (const QWidget* c : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (c->isVisible()) right = std::min(right, c->x() - 2);
  return right - 6;
}

namespace {
void fitCells(MainWindow& w, QStatusBar* bar);
}  // namespace

void fitStatusBarToCursorPosition(MainWindow& w) {
  QStatusBar* bar = w.statusBar();
  if (!bar) return;
  fitCells(w, bar);
  bar->setProperty(kFittedRoom, statusMessageRoom(w));
}

namespace {
void fitCells(MainWindow& w, QStatusBar* bar) {
  const int need = widestPosition(bar);
  const auto settle = [bar] {
    if (QLayout* l = bar->layout()) l->activate();
  };
  const auto question = [&w](bool wide) {
    if (!w.pergunteBarra) return;
    w.pergunteBarra->setText(wide ? QStringLiteral("?  Pergunte ao Marvendo…  (F1)")
                                  : QStringLiteral("?  Pergunte (F1)"));
    w.pergunteBarra->setMinimumWidth(w.pergunteBarra->sizeHint().width());
  };
  const QList<QLabel*> fixed = fixedCells(w);
  for (QLabel* l : fixed) l->setVisible(true);
  question(w.width() >= 1300);
  settle();
  if (statusMessageRoom(w) >= need) return;
  question(false);
  settle();
  if (statusMessageRoom(w) >= need) return;
  for (QLabel* l : fixed) l->setVisible(false);
  settle();
}
}  // namespace

void showCursorPosition(MainWindow& window, const CadCanvas& canvas, const QPointF* local) {
  QStatusBar* bar = window.statusBar();
  const QString current = bar->currentMessage();
  const QString ours = bar->property(kShown).toString();
  if (!current.isEmpty() && current != ours) return;
  QString text;
  if (local) {
    const QPointF p = canvas.toWorld(*local);
    if (std::isfinite(p.x()) && std::isfinite(p.y()))
      text = QStringLiteral("E %1  N %2  Z 0,000 m").arg(brGrouped(p.x(), 3), brGrouped(p.y(), 3));
  }
  bar->setProperty(kShown, text);
  if (text.isEmpty()) {
    bar->clearMessage();
    return;
  }
  // A cell that grew since the last fit (the zone's name) may have taken the room.
  const int room = statusMessageRoom(window);
  if (room < widestPosition(bar) && bar->property(kFittedRoom) != QVariant(room))
    fitStatusBarToCursorPosition(window);
  bar->showMessage(text);
}
