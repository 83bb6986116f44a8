#pragma once
// Runs an action and checks every window it shows (modal or not, one after another) with
// DialogWalk, then closes each: a dialog is rejected, any other window closed. The program
// under test runs on an offscreen screen of 1366 × 768, or of 1360 × 860 (screenConfig).
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "tests/common/DialogWalk.h"
#include "tests/common/TimeScale.h"

namespace WalkWindows {

// Points QT_QPA_PLATFORM at offscreen screens of the sizes users have, before the application
// exists: the first (primary) of 1366 × 768, a second of 1360 × 860 beside it.
inline void screenConfig(const char* argv0) {
  const QString path =
      QStringLiteral("%1/telas-1366x768-1360x860.json").arg(qEnvironmentVariable("TMPDIR", "/tmp"));
  QFile f(path);
  if (f.open(QIODevice::WriteOnly))
    f.write(R"({"screens":[)"
            R"({"name":"tela","x":0,"y":0,"width":1366,"height":768,"logicalDpi":96},)"
            R"({"name":"tela2","x":1366,"y":0,"width":1360,"height":860,"logicalDpi":96}]})");
  f.close();
  qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(path).toLocal8Bit());
  Q_UNUSED(argv0);
}

// A system set to the C locale, before the application exists: whatever the program shows
// in Portuguese and in the Brazilian number form, it sets itself.
inline void systemLocaleC() {
  qputenv("LC_ALL", "C");
  qputenv("LANG", "C");
  qunsetenv("LANGUAGE");
}

struct Result {
  QStringList walked;    // the windows checked, by title
  QStringList findings;  // DialogWalk lines
};

// Runs `action`; every top-level window that shows meanwhile or within `settleMs` after it
// (other than those in `keep`) is checked once it has been up for a moment, then closed.
inline void run(const QString& name, const std::function<void()>& action,
                const QSet<QWidget*>& keep, Result* out, int settleMs = 250) {
  QSet<QWidget*> before;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) before.insert(w);
  QHash<QWidget*, int> seenTicks;
  auto poll = [&] {
    // Closing one window may delete others: each is looked at through a guard.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) windows << w;
    for (const QPointer<QWidget>& guard : windows) {
      QWidget* w = guard.data();
      if (!w || !w->isVisible() || before.contains(w) || keep.contains(w)) continue;
      if (qobject_cast<QMenu*>(w) || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
        continue;
      // A window is checked after two ticks: its layout and first paint settle.
      if (++seenTicks[w] < 3) continue;
      before.insert(w);
      const QString title = w->windowTitle().isEmpty()
                                ? QString::fromLatin1(w->metaObject()->className())
                                : w->windowTitle();
      out->walked << QStringLiteral("%1 → %2").arg(name, title);
      out->findings << DialogWalk::check(w, QStringLiteral("%1 → %2").arg(name, title));
      QPointer<QWidget> p(w);
      if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
      else
        w->close();
      // A window that refuses to close (it asks first) is hidden so the walk goes on.
      if (p && p->isVisible()) p->hide();
    }
  };
  QTimer timer;
  timer.setInterval(40);
  QObject::connect(&timer, &QTimer::timeout, poll);
  timer.start();
  action();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < TimeScale::ms(settleMs)) QTest::qWait(20);
  timer.stop();
  poll();
  poll();
  poll();
}

}  // namespace WalkWindows
