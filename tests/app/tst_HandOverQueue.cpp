// What a served line does: every line brings the window forward at once; "ABRIR " paths
// wait, in order, while a dialog holds the window.
#include <QtTest>

#include "app/SingleInstance.h"
#include "tests/common/TimeScale.h"

// Checks how received lines are queued and how a start turns its arguments into such a line. The
// queue test drives `HandOverQueue` through callbacks that record into local variables; the table
// test feeds `SingleInstance` argument lists.
class TestHandOverQueue : public QObject {
  Q_OBJECT
 private slots:
  void linesWhileBusy();
  void commandLinePath_data();
  void commandLinePath();
};

void TestHandOverQueue::linesWhileBusy() {
  int forward = 0;
  QStringList opened;
  bool busy = true;
  HandOverQueue q([&] { ++forward; }, [&](const QString& p) { opened << p; }, [&] { return busy; });
  // Only the two lines with upper-case "ABRIR " and a path may queue a file.
  for (const char* line :
       {"ABRIR /a b.mrvd", "ATIVAR", "abrir /c.mrvd", "ABRIR", "ABRIR /d.mrvd", "qualquer"})
    q.handle(QString::fromUtf8(line));
  QCOMPARE(forward, 6);
  // Gives the queue time to open something wrongly while `busy` still holds.
  QTest::qWait(TimeScale::ms(300));
  QCOMPARE(opened, QStringList());
  QCOMPARE(q.pending(), QStringList({"/a b.mrvd", "/d.mrvd"}));
  // Nothing tells the queue that `busy` changed, so the check below waits for it to notice by
  // itself.
  busy = false;
  QTRY_COMPARE_WITH_TIMEOUT(opened, QStringList({"/a b.mrvd", "/d.mrvd"}),
                            TimeScale::timeout(5000));
  QCOMPARE(q.pending(), QStringList());
}

void TestHandOverQueue::commandLinePath_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("path");
  QTest::newRow("relativo") << QStringList({"marvendo", "sub/a.mrvd"}) << "/pasta/sub/a.mrvd";
  QTest::newRow("traço pulado, só o primeiro")
      << QStringList({"marvendo", "-x", "a.mrvd", "b.mrvd"}) << "/pasta/a.mrvd";
  QTest::newRow("absoluto") << QStringList({"marvendo", "/x/y.mrvd"}) << "/x/y.mrvd";
  // An option alone gives an empty path, which must produce the "ATIVAR" message.
  QTest::newRow("nenhum") << QStringList({"marvendo", "--nova-instancia"}) << QString();
}

void TestHandOverQueue::commandLinePath() {
  QFETCH(QStringList, args);
  QFETCH(QString, path);
  QCOMPARE(SingleInstance::commandLinePath(args, QStringLiteral("/pasta")), path);
  QCOMPARE(SingleInstance::startMessage(path),
           path.isEmpty() ? QByteArray("ATIVAR\n") : QByteArray("ABRIR ") + path.toUtf8() + '\n');
}

QTEST_MAIN(TestHandOverQueue)
#include "tst_HandOverQueue.moc"
