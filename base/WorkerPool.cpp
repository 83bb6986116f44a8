#include "base/WorkerPool.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

namespace WorkerPool {

QThreadPool* shared() {
  // Held by a plain pointer on purpose: no destructor runs at exit (see the header).
  static QThreadPool* const pool = [] {
    auto* p = new QThreadPool;
    keepThreads(p);
    // As Qt does for its own pool, the application's end waits for the work still running,
    // while the libraries it uses are alive.
    qAddPostRoutine([] { waitForWork(shared()); });
    return p;
  }();
  return pool;
}

void keepThreads(QThreadPool* pool) {
  pool->setExpiryTimeout(-1);
}

void waitForWork(QThreadPool* pool) {
  // Active threads count those running a job and those about to take a queued one.
  while (pool->activeThreadCount() > 0) QThread::msleep(2);
}

}  // namespace WorkerPool
