#pragma once
// A stand-in for the SIGEF perimeter table window: the same widgets in the same layouts
// (table with its twelve headers, the identification tab's groups and form rows, the
// auto-fill summary and undo, the split button), with the table services installed.
#include <memory>

#include "mainwindow/sigef/SigefTableParts.h"

class MainWindow;

namespace SigefTableFixture {

// Rows named V-01, V-02...; the dialog is not shown and belongs to the caller
// (delete parts->dialog). Split screen is installed only with a main window.
std::shared_ptr<SigefTableParts> make(int rows, bool dark = true, MainWindow* window = nullptr);

}  // namespace SigefTableFixture
