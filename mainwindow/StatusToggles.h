#pragma once
// The status bar's six toggles (F3-F8) are the window's state: a drawing that is created or
// becomes active takes them all.
class CadCanvas;
class MainWindow;

void copyStatusToggles(const MainWindow& window, CadCanvas& canvas);
