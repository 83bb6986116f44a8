// The command dock: document tabs, the history of every command's prompts and results,
// the prompt and the command line; the history of typed lines browsed with Up and Down.
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "base/CrashLog.h"
#include "mainwindow/MainWindow.h"

namespace {
// Builds the bottom dock and feeds its history view. Lines given to appendCommand go straight to
// the view or, while historyBatchDepth is above zero, wait in pendingHistory until flushHistory
// adds them in one append. Return in the command line leads to executeCommand, and
// browseTypedCommands brings earlier lines back through typedCommandsIndex, where -1 means that no
// entry is being browsed.
constexpr int kHistoryLines = 2000;

// With a line spacing of 16 this gives 2 * 16 + 70 = 102 pixels. The dock's minimum height and the
// height requested by scheduleDockSizing both come from here, so they agree.
int dockMinimumHeight(const QPlainTextEdit* history) {
  return 2 * history->fontMetrics().lineSpacing() + 70;
}
}  // namespace

void MainWindow::buildCommandArea() {
  auto* dock = new QDockWidget(this);
  // The name is a lookup key: scheduleDockSizing finds the dock by it and the event filter
  // compares it on resize.
  dock->setObjectName(QStringLiteral("commandDock"));
  dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  dock->setTitleBarWidget(new QWidget(dock));
  auto* body = new QWidget(dock);
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  auto* header = new QWidget(body);
  header->setObjectName(QStringLiteral("commandHeader"));
  header->setFixedHeight(31);
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  openDrawingsTabs = new QTabBar(header);
  openDrawingsTabs->setObjectName(QStringLiteral("openDrawingsTabs"));
  openDrawingsTabs->setDrawBase(false);
  openDrawingsTabs->setExpanding(false);
  openDrawingsTabs->setUsesScrollButtons(true);
  openDrawingsTabs->setElideMode(Qt::ElideNone);
  // A click on a tab must not take the keyboard away from the command line.
  openDrawingsTabs->setFocusPolicy(Qt::NoFocus);
  h->addWidget(openDrawingsTabs, 1);

  commandHistory = new QPlainTextEdit(body);
  commandHistory->setObjectName(QStringLiteral("commandHistory"));
  commandHistory->setReadOnly(true);
  commandHistory->setMaximumBlockCount(kHistoryLines);
  commandHistory->setMinimumHeight(2 * commandHistory->fontMetrics().lineSpacing() + 12);
  commandHistory->setPlainText(QStringLiteral("Marvendo 1.0 — Sistema CAD\nPronto"));

  auto* row = new QWidget(body);
  row->setObjectName(QStringLiteral("commandRow"));
  row->setFixedHeight(34);
  auto* r = new QHBoxLayout(row);
  r->setContentsMargins(10, 3, 10, 3);
  r->setSpacing(7);
  auto* prompt = new QLabel(QStringLiteral(">"), row);
  prompt->setObjectName(QStringLiteral("commandPrompt"));
  r->addWidget(prompt, 0);
  commandLine = new QLineEdit(row);
  commandLine->setObjectName(QStringLiteral("commandLine"));
  commandLine->setPlaceholderText(QStringLiteral("Digite um comando"));
  // Lets routeKey see Space, Up, Down and Esc before the line edit consumes them.
  commandLine->installEventFilter(this);
  r->addWidget(commandLine, 1);

  v->addWidget(header, 0);
  v->addWidget(commandHistory, 0);
  v->addWidget(row, 0);
  dock->setWidget(body);
  dock->setMinimumHeight(dockMinimumHeight(commandHistory));
  addDockWidget(Qt::BottomDockWidgetArea, dock);

  // The index is -1 when the click lands beside the tabs.
  connect(openDrawingsTabs, &QTabBar::tabBarClicked, this, [this](int i) { onTabClicked(i); });
  auto* tabsTimer = new QTimer(this);
  tabsTimer->setInterval(700);
  connect(tabsTimer, &QTimer::timeout, this, [this] { refreshDocumentTabs(); });
  tabsTimer->start();
  connect(commandLine, &QLineEdit::returnPressed, this, [this] { executeCommand(); });
  scheduleDockSizing();
}

// Makes one attempt on the next event loop turn, then polls until the window is visible and tries
// three more times while the layout settles.
void MainWindow::scheduleDockSizing() {
  auto sizeDock = [this] {
    auto* dock = findChild<QDockWidget*>(QStringLiteral("commandDock"));
    if (dock && commandHistory)
      resizeDocks({dock}, {dockMinimumHeight(commandHistory)}, Qt::Vertical);
  };
  QTimer::singleShot(0, this, sizeDock);
  // The layout settles only once the window is shown: size the dock again then.
  auto* waitShown = new QTimer(this);
  waitShown->setInterval(100);
  connect(waitShown, &QTimer::timeout, this, [this, waitShown, sizeDock] {
    if (!isVisible()) return;
    // The timer is emitting its own timeout here, so it is stopped at once and deleted later.
    waitShown->stop();
    waitShown->deleteLater();
    for (int ms : {0, 250, 800}) QTimer::singleShot(ms, this, sizeDock);
  });
  waitShown->start();
}

// The crash log gets the text first, even when there is no history view yet.
void MainWindow::appendCommand(const QString& text) {
  CrashLog::log(text);
  if (!commandHistory) return;
  if (historyBatchDepth > 0) {
    // A command that runs a local event loop (progress, a dialog) shows its lines there.
    if (pendingHistory.isEmpty()) QTimer::singleShot(0, this, [this] { flushHistory(); });
    // The emptiness test comes before this insertion, so the first waiting line posts a flush and
    // the following ones share it.
    pendingHistory << text;
    return;
  }
  commandHistory->appendPlainText(text);
  commandHistory->moveCursor(QTextCursor::End);
}

// Reached from the end of a batch, from the posted timer and from a window being shown. Whichever
// comes first empties the list, and the others return at once.
void MainWindow::flushHistory() {
  if (pendingHistory.isEmpty() || !commandHistory) return;
  const QString text = pendingHistory.join(QLatin1Char('\n'));
  pendingHistory.clear();
  commandHistory->appendPlainText(text);
  commandHistory->moveCursor(QTextCursor::End);
}

void MainWindow::focusCommandLine() {
  if (commandLine) commandLine->setFocus(Qt::OtherFocusReason);
}

// With three typed lines, Up from -1 gives 2, 1, 0 and then stays at 0. Down from 2 reaches 3,
// which is past the last entry, so the index returns to -1 and the line becomes empty.
void MainWindow::browseTypedCommands(bool up) {
  if (!commandLine || typedCommands.isEmpty()) return;
  const int last = int(typedCommands.size()) - 1;
  if (up) {
    typedCommandsIndex = typedCommandsIndex == -1 ? last : std::max(0, typedCommandsIndex - 1);
  } else if (typedCommandsIndex != -1) {
    ++typedCommandsIndex;
    if (typedCommandsIndex > last) typedCommandsIndex = -1;
  }
  commandLine->setText(typedCommandsIndex >= 0 ? typedCommands.at(typedCommandsIndex) : QString());
  commandLine->end(false);
}
