// scripts/run configures the tree exactly as scripts/test does and builds only the program it
// starts: the commands Ninja would run for `marvendo` and `lumbrasi` are the same after either
// script configured the tree, so a scripts/test after a scripts/run compiles none of them again.
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

namespace {

QString root() {
  return TestPaths::sourceDir();
}

// Runs one of the scripts with the tree configured only (no build, no window).
bool configure(const QString& buildDir, const QStringList& command, QString* log) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("MRVD_CONFIGURE_ONLY"), QStringLiteral("1"));
  env.insert(QStringLiteral("MRVD_BUILD_DIR"), buildDir);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(root() + QLatin1Char('/') + command.first(), command.mid(1));
  const bool done = p.waitForFinished(int(TimeScale::ms(600000)));
  *log = QString::fromUtf8(p.readAll());
  return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList commandsOf(const QString& buildDir, const QString& target) {
  QProcess p;
  p.start(QStringLiteral("ninja"), {QStringLiteral("-C"), buildDir, QStringLiteral("-t"),
                                    QStringLiteral("commands"), target});
  if (!p.waitForFinished(int(TimeScale::ms(120000))) || p.exitCode() != 0) return {};
  QStringList commands =
      QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Ninja reruns a step when its own command changes, not when the order in which it lists
  // the steps does (a fresh configure may walk the code generators of two libraries the
  // other way round).
  commands.sort();
  return commands;
}

}  // namespace

class TstBuildScripts : public QObject {
  Q_OBJECT
 private slots:
  void runBuildsWhatTestReuses();
};

void TstBuildScripts::runBuildsWhatTestReuses() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString build = dir.filePath(QStringLiteral("build"));
  const QStringList programs{QStringLiteral("marvendo"), QStringLiteral("lumbrasi")};
  QString log;

  // As scripts/run and scripts/run lumbrasi configure it.
  QVERIFY2(configure(build, {QStringLiteral("scripts/run")}, &log), qPrintable(log));
  QVERIFY2(configure(build, {QStringLiteral("scripts/run"), QStringLiteral("lumbrasi")}, &log),
           qPrintable(log));
  QHash<QString, QStringList> afterRun;
  for (const QString& t : programs) afterRun[t] = commandsOf(build, t);
  const QStringList all = commandsOf(build, QStringLiteral("all"));
  QVERIFY(!all.isEmpty());
  for (const QString& t : programs) {
    const QStringList& own = afterRun[t];
    QVERIFY2(!own.isEmpty(), qPrintable(t));
    // Only the program and what it links: well under half of everything the tests build.
    QVERIFY2(own.size() * 2 < all.size(),
             qPrintable(QStringLiteral("%1: %2 of %3").arg(t).arg(own.size()).arg(all.size())));
    const QSet<QString> everything(all.begin(), all.end());
    for (const QString& c : own) QVERIFY2(everything.contains(c), qPrintable(c));
  }

  // Then as scripts/test's build step configures it: not one of those commands changes.
  QVERIFY2(configure(build, {QStringLiteral("scripts/build.sh")}, &log), qPrintable(log));
  for (const QString& t : programs) QCOMPARE(commandsOf(build, t), afterRun[t]);
}

QTEST_GUILESS_MAIN(TstBuildScripts)
#include "tst_build_scripts.moc"
