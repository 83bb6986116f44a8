#pragma once
// The save-changes question and the name the save dialog proposes.
#include <QString>

class CadCanvas;
class MainWindow;
class QMdiSubWindow;
class QWidget;

// The modal question before a modified drawing goes away: 0 "Salvar", 1 "Não salvar",
// 2 "Cancelar" (also Esc and the window's close button).
int askSaveChanges(QWidget* parent, bool dark, const QString& title, const QString& name);
// The file name the save dialog starts at: the drawing's own file, else its name beside the
// DXF/DWG it came from, else "Desenho" in `lastFolder` (home when empty); always native.
QString proposedSaveName(const CadCanvas& canvas, const QString& lastFolder);
// Asks before a drawing's sub-window closes; false keeps it open (cancelled or not saved).
bool askBeforeClosingSubWindow(MainWindow& window, QMdiSubWindow* subWindow);
