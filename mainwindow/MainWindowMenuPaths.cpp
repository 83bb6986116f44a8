// Menu entries found by their path ("Arquivo › Salvar como"), triggered on the next turn of
// the event loop, and the icons of the menu entries, kept shown and following the theme.
#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVariant>

#include "help/Acervo.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuTable.h"

namespace {

// Entry text (bare) to icon name: every entry of the menu table outside the workflow
// steps, and one entry that a later menu adds.
const QHash<QString, QString>& mapa() {
  // Built on the first call and kept for the rest of the run. When two rows share a bare text, the
  // later insert replaces the earlier icon name.
  static const QHash<QString, QString> table = [] {
    QHash<QString, QString> m;
    for (const MenuTable::Row& row : MenuTable::rows())
      if ((row.kind == MenuTable::Kind::Entry || row.kind == MenuTable::Kind::Submenu) && row.icon)
        m.insert(MenuTable::bareText(QString::fromUtf8(row.text)), QString::fromUtf8(row.icon));
    m.insert(QStringLiteral("Estilo de Camada"), QStringLiteral("colorswatch"));
    return m;
  }();
  return table;
}

}  // namespace

// Walks down from the menu bar, one path part per level, comparing both sides after
// Acervo::textoDeMenu. For "Arquivo › Salvar como", the first turn finds "Arquivo" and takes its
// submenu's actions, and the second returns the entry. The result is null for an empty path or a
// part not found.
QAction* MainWindow::acaoDoMenu(const QString& path) const {
  QStringList parts;
  for (const QString& part : path.split(QChar(0x203A), Qt::SkipEmptyParts))
    parts << Acervo::textoDeMenu(part);
  if (parts.isEmpty()) return nullptr;
  QList<QAction*> actions = menuBar()->actions();
  for (int i = 0; i < parts.size(); ++i) {
    const QString& key = parts[i];
    const QString prefix = key + QLatin1Char(' ');
    QAction* found = nullptr;
    for (QAction* a : std::as_const(actions))
      if (!a->isSeparator() && Acervo::textoDeMenu(a->text()) == key) {
        found = a;
        break;
      }
    // The prefix search runs only when no text matches in full, so "Salvar" finds its own entry
    // even if "Salvar como" stands before it. The space at the end of the prefix stops a key from
    // matching part of a word.
    if (!found)
      for (QAction* a : std::as_const(actions))
        if (!a->isSeparator() && Acervo::textoDeMenu(a->text()).startsWith(prefix)) {
          found = a;
          break;
        }
    if (!found) return nullptr;
    QMenu* sub = found->menu();
    // The last part must be a plain entry and every earlier part a submenu; otherwise there is
    // nothing to trigger or nowhere to go on.
    if (i + 1 == parts.size()) return sub ? nullptr : found;
    if (!sub) return nullptr;
    actions = sub->actions();
  }
  return nullptr;
}

// Asks for visibility only, while acionarMenu asks for an enabled entry, so a greyed entry passes
// here and is refused there.
bool MainWindow::temMenu(const QString& path) const {
  const QAction* a = acaoDoMenu(path);
  return a && a->isVisible();
}

bool MainWindow::acionarMenu(const QString& path) {
  QAction* a = acaoDoMenu(path);
  if (a && a->isEnabled()) {
    appendCommand(QStringLiteral("Pergunte ao Marvendo — abrindo %1").arg(path));
    // True tells the caller that the command is queued, not that it has run. With the action as
    // the timer's context, the pending call is dropped if the action is destroyed first.
    QTimer::singleShot(0, a, [a] { a->activate(QAction::Trigger); });
    return true;
  }
  appendCommand(
      QStringLiteral(
          "Pergunte ao Marvendo — \"%1\" não está disponível agora (módulo não instalado).")
          .arg(path));
  return false;
}

void MainWindow::iconesNosMenus() {
  const QHash<QString, QString>& names = mapa();
  const QColor color(darkTheme ? QStringLiteral("#aab3bc") : QStringLiteral("#454b52"));
  std::function<void(QMenu*, bool)> decorate = [&](QMenu* menu, bool descend) {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      // Entries that already have an icon are left alone, so a repeated run does not list them in
      // themedActions twice.
      if (a->icon().isNull()) {
        const auto it = names.constFind(MenuTable::bareText(a->text()));
        if (it != names.constEnd()) {
          a->setIcon(icon(*it, color));
          themedActions.append({a, *it});
        }
      }
      a->setIconVisibleInMenu(true);
      // Only the top menus pass descend as true, so decoration stops one submenu down.
      if (QMenu* sub = a->menu(); sub && descend && sub != recentMenu) decorate(sub, false);
    }
  };
  for (QAction* top : menuBar()->actions()) {
    QMenu* menu = top->menu();
    if (!menu) continue;
    decorate(menu, true);
    // The property marks a menu already connected; without it each run would add another
    // aboutToShow handler. That handler covers entries added since the last run.
    if (menu->property("iconesNoMenu").toBool()) continue;
    menu->setProperty("iconesNoMenu", true);
    connect(menu, &QMenu::aboutToShow, menu, [menu] {
      for (QAction* a : menu->actions()) a->setIconVisibleInMenu(true);
    });
  }
}
