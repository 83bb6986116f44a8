#pragma once
// A stand-in for the SIGEF perimeter table window: the table with its twelve headers, the
// program's identification page and auto-fill banner, the undo and split buttons, with
// the table services installed.
#include <memory>

#include "mainwindow/sigef/SigefTableParts.h"

class MainWindow;

namespace SigefTableFixture {

// Rows named V-01, V-02...; the dialog is not shown and belongs to the caller
// (delete parts->dialog). Split screen is installed only with a main window.
std::shared_ptr<SigefTableParts> make(int rows, bool dark = true, MainWindow* window = nullptr);

// The same window as it stands before the advance filling runs: the lookups of the learned
// memory are not wired yet.
std::shared_ptr<SigefTableParts> makeUnfilled(int rows, bool dark = true,
                                              MainWindow* window = nullptr);

}  // namespace SigefTableFixture
