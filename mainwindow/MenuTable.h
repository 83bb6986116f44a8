#pragma once
// The window's menu bar as one table: every row is a menu entry, a separator, a submenu,
// a step of the georeferencing workflow or a window-wide action, in the order shown.
#include <QKeySequence>
#include <QString>

#include <vector>

class MainWindow;

namespace MenuTable {

enum class Kind { Entry, Separator, Submenu, Step, WindowAction };
enum class Submenu { None, Recent, FloatingBars };

struct Row {
  const char* menu = nullptr;  // the top-level menu's text
  Kind kind = Kind::Entry;
  const char* text = nullptr;
  const char* icon = nullptr;  // the menu icon's name; for a step, its key
  QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
  const char* keys = nullptr;  // a shortcut given as text
  bool applicationWide = false;
  const char* objectName = nullptr;
  const char* toolTip = nullptr;  // for a step: its description
  const char* statusTip = nullptr;
  Submenu submenu = Submenu::None;
  void (MainWindow::*run)() = nullptr;
  void (*call)(MainWindow&) = nullptr;

  Row& key(QKeySequence::StandardKey k) {
    standardKey = k;
    return *this;
  }
  Row& shortcut(const char* k, bool wide = false) {
    keys = k;
    applicationWide = wide;
    return *this;
  }
  Row& named(const char* n) {
    objectName = n;
    return *this;
  }
  Row& tip(const char* t) {
    toolTip = t;
    return *this;
  }
  Row& status(const char* t) {
    statusTip = t;
    return *this;
  }
};

const std::vector<Row>& rows();

// The text a menu entry is known by in the icon table: "&", "..." and "…" removed, trimmed.
QString bareText(const QString& text);

}  // namespace MenuTable
