// The background work pool at the program's end: the work still running is waited for while
// the application goes, and no thread of the pool ends during the process's exit (what a
// thread tears down as it ends would run beside the libraries' own teardown).
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <cstdlib>

#include "base/WorkerPool.h"
#include "tests/common/TimeScale.h"

namespace {

void touch(const QByteArray& path) {
  QFile f(QString::fromLocal8Bit(path));
  if (f.open(QIODevice::WriteOnly)) f.write("x");
}

// Written by the worker thread as it ends, after its job.
struct EndOfThread {
  QByteArray path;
  ~EndOfThread() {
    if (!path.isEmpty()) touch(path);
  }
};
thread_local EndOfThread endOfThread;

// The child's side: one job on the pool, then the application's end and the process's exit.
int child(const char* mode) {
  const QByteArray folder = qgetenv("MRVD_POOL_FOLDER");
  // Registered before anything else, so it runs last in the exit: a thread woken during the
  // exit has had the time to end before the process does.
  std::atexit([] { usleep(500000); });
  {
    int argc = 1;
    char name[] = "tst_worker_pool";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    if (qstrcmp(mode, "parado") == 0) {
      // A job done long before the end: its thread sits idle in the pool.
      // (Waited for by a semaphore: QThreadPool::waitForDone would end the thread.)
      QSemaphore done;
      WorkerPool::shared()->start([folder, &done] {
        endOfThread.path = folder + "/fim-da-thread";
        done.release();
      });
      done.acquire();
    } else {
      // A job still running when the application ends.
      WorkerPool::shared()->start([folder] {
        usleep(1000000);  // longer than the exit's own pause above
        touch(folder + "/feito");
      });
    }
  }
  return 0;
}

}  // namespace

class TstWorkerPool : public QObject {
  Q_OBJECT

 private slots:
  void atTheEnd_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("absent");
    QTest::newRow("idle thread not ended during the exit") << "parado"
                                                           << ""
                                                           << "fim-da-thread";
    QTest::newRow("running job waited for") << "rodando"
                                            << "feito"
                                            << "";
  }

  void atTheEnd() {
    QFETCH(QString, mode);
    QFETCH(QString, present);
    QFETCH(QString, absent);
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MRVD_POOL_CHILD"), mode);
    env.insert(QStringLiteral("MRVD_POOL_FOLDER"), dir.path());
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(p.waitForFinished(TimeScale::timeout(20000)));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    if (!present.isEmpty()) QVERIFY(QFile::exists(dir.filePath(present)));
    if (!absent.isEmpty()) QVERIFY(!QFile::exists(dir.filePath(absent)));
  }
};

int main(int argc, char** argv) {
  const QByteArray mode = qgetenv("MRVD_POOL_CHILD");
  if (!mode.isEmpty()) return child(mode.constData());
  QCoreApplication app(argc, argv);
  TstWorkerPool t;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&t, argc, argv);
}

#include "tst_worker_pool.moc"
