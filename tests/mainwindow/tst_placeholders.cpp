// The commands that are not built yet, found by running them: every menu entry and every
// typed word of the real window is started once, and those that answer with "… — ainda não
// disponível nesta versão" must be exactly the ones the README lists under "Commands not
// built yet" (and no other), so the README cannot fall behind the program.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QtTest>

#include <set>

#include "base/MrvdTestResponder.h"
#include "mainwindow/CommandVocabulary.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

const QString kPlaceholder = QStringLiteral(" — ainda não disponível nesta versão");

// Closes whatever a started command opens (boxes, dialogs, menus) so the next one starts on
// the bare window.
class Closer : public QObject {
 public:
  explicit Closer(MainWindow* w) : w_(w) {
    timer_.setInterval(15);
    connect(&timer_, &QTimer::timeout, this, [this] { closeAll(); });
    timer_.start();
  }
  void closeAll() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top == w_ || !top->isVisible() || !top->isWindow()) continue;
      if (auto* d = qobject_cast<QDialog*>(top))
        d->reject();
      else if (top->windowType() == Qt::Dialog || top->windowType() == Qt::Tool || top->isModal())
        top->close();
    }
  }

 private:
  MainWindow* w_;
  QTimer timer_;
};

// The menu entries as "Menu › Entry" paths, submenus walked, the recent files left out.
void collect(QMenu* menu, const QString& path, QList<QPair<QString, QAction*>>& out) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || a->text().isEmpty()) continue;
    const QString text = a->text().remove(QLatin1Char('&'));
    const QString here = path + QStringLiteral(" › ") + text;
    if (a->menu()) {
      collect(a->menu(), here, out);
      continue;
    }
    out << qMakePair(here, a);
  }
}

// The list the README gives: lines "- Menu › Entry" and "- typed: WORD" between the heading
// "### Commands not built yet" and the next heading.
void readmeList(QStringList* menus, QStringList* words) {
  QFile f(TestPaths::sourceDir() + QStringLiteral("/README.md"));
  QVERIFY(f.open(QIODevice::ReadOnly));
  bool inside = false;
  for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('#'))) {
      inside = line == QStringLiteral("### Commands not built yet");
      continue;
    }
    if (!inside || !line.startsWith(QStringLiteral("- "))) continue;
    const QString item = line.mid(2).remove(QLatin1Char('`')).trimmed();
    if (item.startsWith(QStringLiteral("typed: ")))
      *words << item.mid(7).trimmed();
    else
      *menus << item;
  }
}

QStringList sorted(QStringList l) {
  l.removeDuplicates();
  l.sort();
  return l;
}

// What the program writes the placeholder for and the README does not list, and the other
// way round.
QByteArray difference(const QStringList& program, const QStringList& readme) {
  QStringList missing, stale;
  for (const QString& s : program)
    if (!readme.contains(s)) missing << s;
  for (const QString& s : readme)
    if (!program.contains(s)) stale << s;
  return QStringLiteral("not in the README: [%1]; listed but built: [%2]")
      .arg(missing.join(QStringLiteral(" | ")), stale.join(QStringLiteral(" | ")))
      .toUtf8();
}

}  // namespace

class TstPlaceholders : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QStringList menus, words;
    readmeList(&menus, &words);
    readmeMenus = sorted(menus);
    readmeWords = sorted(words);
  }

  // Each menu entry started on a window with an empty drawing.
  void menuEntries() {
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    MrvdTestResponder responder;  // every box and file dialog answered "cancel"
    Closer closer(w.get());
    QList<QPair<QString, QAction*>> entries;
    for (QAction* top : w->menuBar()->actions())
      if (top->menu()) collect(top->menu(), top->text().remove(QLatin1Char('&')), entries);
    QVERIFY(entries.size() > 50);
    QStringList found;
    for (const auto& [path, action] : entries) {
      // Quitting, and the entries that list recent files or switch drawings, are not commands.
      if (path.endsWith(QStringLiteral("› Sair")) || path.contains(QStringLiteral("Recentes")))
        continue;
      if (!w->canvas()) {
        WindowTest::type(*w, QStringLiteral("NOVO"));
        QTRY_VERIFY(w->canvas());
      }
      const int before = WindowTest::history(*w).size();
      if (QPointer<QAction> alive = action) alive->trigger();
      QTest::qWait(20);
      closer.closeAll();
      if (CadCanvas* c = w->canvas()) c->cancelCommand();
      for (const QString& line : WindowTest::newLines(*w, before))
        if (line.endsWith(kPlaceholder)) found << path;
    }
    QVERIFY2(sorted(found) == readmeMenus, difference(sorted(found), readmeMenus).constData());
  }

  // Each word of the dispatcher's table typed into the command line.
  void typedWords() {
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    MrvdTestResponder responder;
    Closer closer(w.get());
    QStringList found;
    for (const DispatcherAlias& alias : dispatcherAliasTable()) {
      for (const QString& word : alias.words) {
        if (word == QStringLiteral("SAIR") || word == QStringLiteral("QUIT") ||
            word == QStringLiteral("EXIT"))
          continue;
        if (!w->canvas()) {
          WindowTest::type(*w, QStringLiteral("NOVO"));
          QTRY_VERIFY(w->canvas());
        }
        const int before = WindowTest::history(*w).size();
        WindowTest::type(*w, word);
        QTest::qWait(20);
        closer.closeAll();
        if (CadCanvas* c = w->canvas()) c->cancelCommand();
        QTest::keyClick(w->commandLine, Qt::Key_Escape);
        for (const QString& line : WindowTest::newLines(*w, before))
          if (line.endsWith(kPlaceholder)) found << word;
      }
    }
    QVERIFY2(sorted(found) == readmeWords, difference(sorted(found), readmeWords).constData());
  }

 private:
  QStringList readmeMenus, readmeWords;
};

QTEST_MAIN(TstPlaceholders)
#include "tst_placeholders.moc"
