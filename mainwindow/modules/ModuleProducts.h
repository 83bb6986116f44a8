#pragma once
// The product table of the modules: one key word per product id 0 to 8 (matched trimmed and
// without regard to case), and the rank that orders the loading.
#include <QList>
#include <QString>

#include "mainwindow/MainWindow.h"

namespace ModuleProducts {

// The product id of a key word; -1 for an unknown or empty one.
int idOf(const QString& key);
// The key word of a product id; empty for -1 and anything outside the table.
QString keyOf(int id);
// Files load in ascending rank: 0, 4, 5, 1, 2, 3, 6, 7, 8, then the unknown ones (99).
double rank(int id);
bool known(int id);
// The list holds a loaded entry of that product.
bool loaded(const QList<MainWindow::ModuleEntry>& list, int id);

}  // namespace ModuleProducts
