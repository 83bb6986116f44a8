// Themes, the canvas context menu and the support dialogs. They are not built yet: these
// bodies keep the window's construction order and do the least that the rest of the
// window relies on.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "base/AppTheme.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Themes.h"

// The window follows the theme; the full appearance (native title bars, icon colours,
// view colours) comes with the appearance settings.
void MainWindow::applyDarkTheme(bool dark) {
  darkTheme = dark;
  applyApplicationTheme(dark);
  if (qApp) qApp->setStyleSheet(buildApplicationStyleSheet(dark));
  if (documentArea)
    for (QMdiSubWindow* s : documentArea->subWindowList(QMdiArea::CreationOrder)) styleSubWindow(s);
  updateSubWindowIcons();
  refreshDocumentTabs();
  refreshToolbarIconColors();
  restylePropertiesToolbar();
}

void MainWindow::applyNativeTitleBarColor(QWidget*) {}
void MainWindow::openAppearanceDialog() { writeNotAvailable(QStringLiteral("Aparência")); }
void MainWindow::showCanvasContextMenu(CadCanvas* c, const QPoint&) {
  if (c) canvasOverride = c;
}
void MainWindow::abrirPergunte() { writeNotAvailable(QStringLiteral("Pergunte ao Marvendo")); }
void MainWindow::openContactDialog() { writeNotAvailable(QStringLiteral("Fale Conosco")); }
void MainWindow::openDiagnosticsLog() { writeNotAvailable(QStringLiteral("Abrir Log de Diagnóstico")); }
void MainWindow::keepQuestionBoxInside() {}

void applyStoredViewAppearance() {}
