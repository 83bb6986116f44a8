#pragma once
// The command table: one row per command, holding its menu entry, the words typed to run it,
// its glossary line and its handler. The menu bar, the command line's dispatcher and the
// glossary are all built from it. Rows of the menu bar that are no command (separators,
// submenus, the workflow steps that repeat a command, window-wide actions) keep their place
// in menu order; commands without a menu entry and the glossary's lines that are no command
// (keys, words a running tool takes) follow them.
#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class MainWindow;

namespace MenuTable {

// Typed: a command without a menu entry. Note: a glossary line of no command.
enum class Kind { Entry, Separator, Submenu, Step, WindowAction, Typed, Note };
enum class Submenu { None, Recent, FloatingBars };

struct Row {
  const char* menu = nullptr;  // the top-level menu's text; none for Typed and Note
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

  // The words that run the command, upper case, compared exactly; for a note, what the
  // glossary's first column lists (keys, or words a running tool's answers take).
  QStringList aliases;
  // The glossary line, shown when the title is set. The glossary keeps an order of its own
  // (typed commands first, keys last): lines show by this number, equal numbers in table
  // order.
  int glossaryOrder = 0;
  const char* title = nullptr;
  const char* description = nullptr;
  // The "Onde fica" column: the menu's name followed by `where`, or `where` alone for a
  // row placed outside the menu bar.
  const char* where = "";
  bool whereAfterMenu = false;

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
  Row& typed(QStringList words) {
    aliases = std::move(words);
    return *this;
  }
  // The glossary line of a row placed elsewhere: a toolbar, the command line, the keyboard.
  Row& helpElsewhere(int order, const char* t, const char* d, const char* place) {
    glossaryOrder = order;
    title = t;
    description = d;
    where = place;
    whereAfterMenu = false;
    return *this;
  }
  // The glossary line, placed in the row's menu (and `alsoWhere` after the menu's name).
  Row& help(int order, const char* t, const char* d, const char* alsoWhere = "") {
    helpElsewhere(order, t, d, alsoWhere);
    whereAfterMenu = true;
    return *this;
  }
};

// The table as the program ships it.
const std::vector<Row>& rows();
// The table windows build their menu bar, dispatcher and glossary from: rows(), then the
// rows a test added.
const std::vector<Row>& inUse();
// Adds a row at the end of inUse(), for a test that shows the table drives the window;
// windows built before it do not show it in their menus.
void appendRowForTest(const Row& row);

// Whether the row runs something, and running it.
bool runs(const Row& row);
void run(const Row& row, MainWindow& w);

// The text a menu entry is known by in the icon table: "&", "..." and "…" removed, trimmed.
QString bareText(const QString& text);

}  // namespace MenuTable
