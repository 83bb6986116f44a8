// executeCommand: the typed line is recorded, offered to the answers a running tool waits
// for, echoed, then looked up in the command table's words and among the module commands.
#include <QApplication>
#include <QLineEdit>

#include "canvas/CadCanvas.h"
#include "mainwindow/CommandVocabulary.h"
#include "mainwindow/MainWindow.h"

namespace {
constexpr int kTypedHistory = 50;
}  // namespace

const std::vector<DispatcherAlias>& dispatcherAliasTable() {
  static const std::vector<DispatcherAlias> table = [] {
    std::vector<DispatcherAlias> out;
    for (const MenuTable::Row& row : MenuTable::rows())
      if (MenuTable::runs(row) && !row.aliases.isEmpty())
        out.push_back({row.aliases, [&row](MainWindow& w) { MenuTable::run(row, w); }});
    return out;
  }();
  return table;
}

QStringList dispatcherStageWords() {
  return {QStringLiteral("C"),
          QStringLiteral("FECHAR"),
          QStringLiteral("CLOSE"),
          QStringLiteral("ZE"),
          QStringLiteral("ZA"),
          QStringLiteral("E"),
          QStringLiteral("ERASE"),
          QStringLiteral("APAGAR"),
          QStringLiteral("DR"),
          QStringLiteral("DRAWORDER"),
          QStringLiteral("ORDEMDEDESENHO"),
          QStringLiteral("MID"),
          QStringLiteral("PONTOMEDIO"),
          QStringLiteral("PONTOMÉDIO")};
}

// In table order; no two rows share a word (tst_glossary checks it), so the order decides
// nothing.
bool MainWindow::runAliasTable(const QString& word) {
  for (const MenuTable::Row& row : MenuTable::inUse()) {
    if (!MenuTable::runs(row) || !row.aliases.contains(word)) continue;
    MenuTable::run(row, *this);
    return true;
  }
  return false;
}

void MainWindow::executeCommand() {
  if (!commandLine) return;
  // The lines of one typed command reach the view together: one layout instead of one
  // per line.
  struct HistoryBatch {
    MainWindow* w;
    explicit HistoryBatch(MainWindow* window) : w(window) { ++w->historyBatchDepth; }
    ~HistoryBatch() {
      if (--w->historyBatchDepth == 0) w->flushHistory();
    }
  } batch(this);
  const QString typed = commandLine->text().trimmed();
  if (!typed.isEmpty()) {
    typedCommands.removeAll(typed);
    typedCommands.append(typed);
    while (typedCommands.size() > kTypedHistory) typedCommands.removeFirst();
  }
  typedCommandsIndex = -1;
  commandLine->clear();
  QString word = typed.toUpper();

  if (runTypedAnswersBeforeEcho(word)) return;
  appendCommand(QStringLiteral("Comando: ") + word);
  if (runTypedAnswersAfterEcho(word)) return;
  if (runAliasTable(word) || executarComandoDePlugin(word)) {
    // A tool that now waits for clicks keeps the focus its command gave the drawing. The
    // window's own focus widget counts: after a dialog the window is not active again yet.
    if (!canvas() || focusWidget() != canvas()) focusCommandLine();
    return;
  }
  appendCommand(QStringLiteral("Comando desconhecido: ") + word);
  focusCommandLine();
}
