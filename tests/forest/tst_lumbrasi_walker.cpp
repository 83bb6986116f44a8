// Lumbrasi as it starts (its locale, Qt's Portuguese texts, the theme of the shared setting)
// on a screen of 1366 × 768, in both themes: the window on each step of the wizard, and every
// window its menu entries show, each checked (texts whole, no widgets over each other,
// 4.5:1 contrast, none of Qt's English texts) and closed.
#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QSettings>
#include <QtTest>

#include "forest/Inicio.h"
#include "forest/JanelaDuduridez.h"
#include "tests/common/WalkWindows.h"

namespace {
// Entries that end the program: not run.
const QStringList kNotRun{"Sair"};
}  // namespace

class TstLumbrasiWalker : public QObject {
  Q_OBJECT
 private slots:
  void walk_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("escuro") << true;
    QTest::newRow("classico") << false;
  }
  void walk() {
    QFETCH(bool, dark);
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
              QStringLiteral("Marvendo"))
        .setValue(QStringLiteral("Aparencia/tema"), dark ? "dark" : "classic");
    QCOMPARE(Inicio::prepararAplicacao(), dark);
    auto w = std::make_unique<JanelaDuduridez>();
    w->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(w.get(), TimeScale::timeout(5000)));
    QTRY_COMPARE_WITH_TIMEOUT(w->frameGeometry().size(), QSize(1366, 768),
                              TimeScale::timeout(5000));
    const QSet<QWidget*> keep{w.get()};
    WalkWindows::Result result;
    for (int i = 0; i < w->passos->count(); ++i) {
      w->passos->setCurrentRow(i);
      QTest::qWait(TimeScale::ms(150));
      const QString step =
          QStringLiteral("passo %1 (%2)").arg(i + 1).arg(w->passos->item(i)->text());
      result.walked << step;
      result.findings << DialogWalk::check(w.get(), step);
    }
    for (QAction* menu : w->menuBar()->actions()) {
      if (!menu->menu()) continue;
      for (QAction* a : menu->menu()->actions()) {
        const QString name = a->text().remove(QLatin1Char('&')).remove(QStringLiteral("..."));
        if (a->isSeparator() || a->menu() || kNotRun.contains(name)) continue;
        WalkWindows::run(
            menu->text() + QStringLiteral(" / ") + name, [a] { a->trigger(); }, keep, &result);
      }
    }
    qInfo("%lld janelas e passos percorridos (tema %s); %lld achados",
          qlonglong(result.walked.size()), dark ? "escuro" : "clássico",
          qlonglong(result.findings.size()));
    for (const QString& t : result.walked) qInfo("  %s", qPrintable(t));
    for (const QString& f : result.findings) qWarning("%s", qPrintable(f));
    QVERIFY(result.walked.size() > 10);
    QCOMPARE(result.findings, QStringList());
  }
};

int main(int argc, char** argv) {
  WalkWindows::screenConfig(argv[0]);
  QApplication app(argc, argv);
  TstLumbrasiWalker t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_lumbrasi_walker.moc"
