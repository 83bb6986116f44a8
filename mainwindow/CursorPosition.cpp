#include "mainwindow/CursorPosition.h"

#include <QStatusBar>
#include <QVariant>

#include <cmath>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"

namespace {
// The text this feature put in the area last: any other text there is another feature's.
const char* const kShown = "mrvdCursorText";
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
  if (text.isEmpty())
    bar->clearMessage();
  else
    bar->showMessage(text);
}
