// The dark and classic looks switched at run time, the native title bars in the theme's
// colours and the stored view appearance read at start-up.
#include <QApplication>
#include <QColor>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>

#include "base/AppTheme.h"
#include "base/MrvdFile.h"
#include "base/NativeTitleBar.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Themes.h"
#include "mainwindow/commands/LineTypeButton.h"
#include "mainwindow/commands/LineWeightButton.h"

void MainWindow::applyDarkTheme(bool dark) {
  darkTheme = dark;
  applyApplicationTheme(dark);
  if (layersDock && layersDock->widget())
    layersDock->widget()->setStyleSheet(panelDialogStyleSheetBase(dark));
  if (qApp) qApp->setStyleSheet(buildApplicationStyleSheet(dark));
  if (colorButton) colorButton->setStyleSheet(accentToolButtonStyle(dark));
  if (lineTypeButton) {
    lineTypeButton->setStyleSheet(accentToolButtonStyle(dark));
    if (canvas()) refreshLineStyleButtonsForSelection();
  }
  if (lineWeightButton) lineWeightButton->setStyleSheet(accentToolButtonStyle(dark));
  // The box sizes (and their "styleBoxDark" mark) come with the bar's restyle below.
  refreshToolbarIconColors();
  applyNativeTitleBarColor(nullptr);
  // Hidden or never shown windows get their colours from the event filter when they show.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top != this && top->isWindow() && top->isVisible() &&
        top->testAttribute(Qt::WA_WState_Created))
      applyNativeTitleBarColor(top);
  if (documentArea)
    for (QMdiSubWindow* s : documentArea->subWindowList(QMdiArea::CreationOrder)) styleSubWindow(s);
  updateSubWindowIcons();
  // The tabs' close buttons and the bar's own buttons are drawn in the theme's colours too;
  // the bar's restyle ends with the layers panel's rebuild.
  refreshDocumentTabs();
  restylePropertiesToolbar();
}

void MainWindow::applyNativeTitleBarColor(QWidget* widget) {
  QWidget* window = widget ? widget->window() : this;
  window->winId();
  const QColor caption(darkTheme ? QStringLiteral("#17191c") : QStringLiteral("#cbcbcb"));
  const QColor text(darkTheme ? QStringLiteral("#d9dee4") : QStringLiteral("#202225"));
  NativeTitleBar::apply(window, darkTheme, caption, text);
}

namespace {
void readColor(const QSettings& s, const char* key, const char* fallback, QColor& into) {
  const QColor c =
      QColor::fromString(s.value(QLatin1String(key), QLatin1String(fallback)).toString());
  if (c.isValid()) into = c;
}
}  // namespace

void applyStoredViewAppearance() {
  const QSettings& s = *MrvdFile::settings();
  CadCanvas::ViewAppearance a;
  a.whiteBackground =
      s.value(QStringLiteral("Aparencia/fundo"), QStringLiteral("preto")).toString() ==
      QLatin1String("branco");
  readColor(s, "Aparencia/corSelecao", "#1683c5", a.selectionHighlightColor);
  a.crosshairSize = s.value(QStringLiteral("Aparencia/mira"), 50).toString().toInt();
  readColor(s, "Aparencia/corAderencia", "#44c767", a.snapColor);
  readColor(s, "Aparencia/corAderenciaAmpla", "#ff9f0a", a.wideSnapColor);
  CadCanvas::setViewAppearance(a);
  gIconColors =
      s.value(QStringLiteral("Aparencia/icones"), QStringLiteral("coloridos")).toString() !=
      QLatin1String("monocromaticos");
}
