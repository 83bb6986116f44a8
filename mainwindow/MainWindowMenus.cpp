// The menu bar, built once from the command table: ten menus, the window-wide undo and redo,
// the recent drawings and floating bars submenus, and the georeferencing steps that the
// georeferencing toolbar shares.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVariant>

#include "mainwindow/FloatingBars.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuTable.h"

QAction* floatingBarToggle(QToolBar* bar) {
  QAction* toggle = bar->toggleViewAction();
  QString title = bar->windowTitle();
  toggle->setText(title.replace(QLatin1String("&"), QLatin1String("&&")));
  return toggle;
}

namespace {

void connectRow(MainWindow* w, QAction* a, const MenuTable::Row& row) {
  if (row.run) {
    QObject::connect(a, &QAction::triggered, w, row.run);
  } else if (row.call) {
    auto* call = row.call;
    QObject::connect(a, &QAction::triggered, w, [w, call] { call(*w); });
  }
}

void applyShortcut(QAction* a, const MenuTable::Row& row) {
  // A row with both keeps the platform's keys and adds its own, which the glossary names
  // (some desktops give a standard key no sequence at all).
  QList<QKeySequence> keys;
  if (row.standardKey != QKeySequence::UnknownKey)
    keys = QKeySequence::keyBindings(row.standardKey);
  if (row.keys) {
    const QKeySequence own(QString::fromUtf8(row.keys));
    if (!keys.contains(own)) keys << own;
  }
  if (!keys.isEmpty()) a->setShortcuts(keys);
  if (row.applicationWide) a->setShortcutContext(Qt::ApplicationShortcut);
}

}  // namespace

void MainWindow::buildMenus() {
  georrefActions.clear();
  // A row joins its menu wherever it stands in the table, so one added at the end goes to
  // the end of its menu.
  auto menuNamed = [this](const QString& title) {
    for (QAction* top : menuBar()->actions())
      if (top->menu() && top->menu()->title() == title) return top->menu();
    return menuBar()->addMenu(title);
  };
  QMenu* menu = nullptr;
  for (const MenuTable::Row& row : MenuTable::inUse()) {
    if (!row.menu) continue;  // typed only, or a glossary line
    const QString menuText = QString::fromUtf8(row.menu);
    if (!menu || menu->title() != menuText) menu = menuNamed(menuText);
    const QString text = QString::fromUtf8(row.text);
    switch (row.kind) {
      case MenuTable::Kind::Separator:
        menu->addSeparator();
        if (menuText == QLatin1String("Georreferenciamento")) georrefActions.append(nullptr);
        break;
      case MenuTable::Kind::Submenu: {
        QMenu* sub = menu->addMenu(text);
        if (row.submenu == MenuTable::Submenu::Recent) {
          recentMenu = sub;
          connect(sub, &QMenu::aboutToShow, this, [this] { rebuildRecentMenu(); });
          rebuildRecentMenu();
        } else {
          connect(sub, &QMenu::aboutToShow, this, [this, sub] {
            sub->clear();
            for (QToolBar* bar : findChildren<QToolBar*>())
              if (bar->isFloatable()) sub->addAction(floatingBarToggle(bar));
          });
        }
        break;
      }
      case MenuTable::Kind::Step: {
        auto* a = new QAction(text, this);
        a->setIconVisibleInMenu(false);
        a->setData(QString::fromUtf8(row.icon));
        const QString description = QString::fromUtf8(row.toolTip);
        a->setToolTip(description.isEmpty() ? text : text + QStringLiteral(" — ") + description);
        connectRow(this, a, row);
        menu->addAction(a);
        georrefActions.append(a);
        break;
      }
      case MenuTable::Kind::WindowAction: {
        auto* a = new QAction(text, this);
        applyShortcut(a, row);
        connectRow(this, a, row);
        addAction(a);
        break;
      }
      case MenuTable::Kind::Entry: {
        QAction* a = menu->addAction(text);
        applyShortcut(a, row);
        if (row.objectName) a->setObjectName(QString::fromUtf8(row.objectName));
        if (row.toolTip) a->setToolTip(QString::fromUtf8(row.toolTip));
        if (row.statusTip) a->setStatusTip(QString::fromUtf8(row.statusTip));
        connectRow(this, a, row);
        break;
      }
      case MenuTable::Kind::Typed:
      case MenuTable::Kind::Note:
        break;  // rows without a menu, passed over above
    }
  }
}
