// The dark and classic looks switched at run time, the native title bars in the theme's
// colours, the stored view appearance read at start-up and the appearance dialog's choices
// stored and applied.
#include <QApplication>
#include <QColor>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>

#include "base/AppTheme.h"
#include "base/MrvdFile.h"
#include "base/NativeTitleBar.h"
#include "base/SettingsFile.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/AppearanceDialog.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Themes.h"
#include "mainwindow/commands/LayersPanel.h"
#include "mainwindow/commands/LineTypeButton.h"
#include "mainwindow/commands/LineWeightButton.h"

void MainWindow::applyDarkTheme(bool dark) {
  darkTheme = dark;
  applyApplicationTheme(dark);
  auto* panel = layersDock ? qobject_cast<LayersPanel*>(layersDock->widget()) : nullptr;
  // The layer rows are rebuilt below (step 13, before the next paint): dropped now, the
  // new sheets do not polish them on their way out.
  if (panel && layersTable) panel->clearRows();
  // The panel takes the theme's whole sheets before the application's, whose repolish then
  // covers them: the rebuild finds them set (two polishes of the panel instead of three).
  if (panel)
    panel->restyle(dark);
  else if (layersDock && layersDock->widget())
    layersDock->widget()->setStyleSheet(panelDialogStyleSheetBase(dark));
  // Set even when unchanged: the application sheet's repolish also settles the sizes of a
  // window just built (the classic start-up passes here with the sheet it already has).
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
  // The property workflow's step labels take the theme's colours.
  if (fluxoAtivo && fluxoBarra) fluxoAtualizarBarra();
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

// Nothing applies until "Aplicar"; then the seven keys are stored and the choices applied to
// this run even when the settings file cannot be written.
void MainWindow::openAppearanceDialog() {
  AppearanceDialog dialog(darkTheme, this);
  if (execOverCanvas(dialog) == QDialog::Accepted) {
    const bool newDark = dialog.darkChosen();
    CadCanvas::ViewAppearance next;
    next.whiteBackground = dialog.whiteBackground();
    next.selectionHighlightColor = dialog.selectionColor();
    next.snapColor = dialog.snapColor();
    next.wideSnapColor = dialog.wideSnapColor();
    next.crosshairSize = dialog.crosshairSize();
    const bool colouredIcons = dialog.colouredIcons();

    QSettings& s = *MrvdFile::settings();
    const QList<QPair<QString, QVariant>> keys{
        {QStringLiteral("Aparencia/corAderencia"), next.snapColor.name()},
        {QStringLiteral("Aparencia/corAderenciaAmpla"), next.wideSnapColor.name()},
        {QStringLiteral("Aparencia/tema"),
         newDark ? QStringLiteral("dark") : QStringLiteral("classic")},
        {QStringLiteral("Aparencia/fundo"),
         next.whiteBackground ? QStringLiteral("branco") : QStringLiteral("preto")},
        {QStringLiteral("Aparencia/corSelecao"), next.selectionHighlightColor.name()},
        {QStringLiteral("Aparencia/mira"), next.crosshairSize},
        {QStringLiteral("Aparencia/icones"),
         colouredIcons ? QStringLiteral("coloridos") : QStringLiteral("monocromaticos")}};
    for (const auto& [key, value] : keys) s.setValue(key, value);
    QString cause;
    // The choices still hold for this run; the user learns they will not come back, and why.
    if (!SettingsFile::save(s, &cause))
      appendCommand(
          QStringLiteral(
              "Aparência — não foi possível gravar as preferências em %1 (motivo: %2); valem só "
              "até fechar o programa")
              .arg(s.fileName(), cause));

    if (newDark != darkTheme) applyDarkTheme(newDark);
    CadCanvas::setViewAppearance(next);
    if (colouredIcons != gIconColors) {
      gIconColors = colouredIcons;
      refreshToolbarIconColors();
    }
    appendCommand(
        QStringLiteral("Aparência: %1 • fundo %2 • seleção %3 • mira %4 • ícones %5")
            .arg(darkTheme ? QStringLiteral("DARK") : QStringLiteral("CLASSIC"),
                 next.whiteBackground ? QStringLiteral("branco") : QStringLiteral("preto"),
                 next.selectionHighlightColor.name().toUpper(), dialog.crosshairName(),
                 gIconColors ? QStringLiteral("coloridos") : QStringLiteral("monocromáticos")));
  }
  if (commandLine) commandLine->setFocus(Qt::OtherFocusReason);
}
