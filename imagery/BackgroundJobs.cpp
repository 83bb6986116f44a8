/*
 * Counts live jobs and the folders they hold through the lifetime of tickets, all under one mutex:
 * a ticket's constructor adds, its destructor removes and wakes waitAll. Cancelling just raises a
 * flag that jobs have to poll through cancelled(). At the application's end the flag goes up
 * before the wait starts, so jobs can stop while it lasts.
 */
#include "imagery/BackgroundJobs.h"

#include <QCoreApplication>
#include <QSet>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace BackgroundJobs {
namespace {
std::mutex gMutex;
std::condition_variable gEnded;
int gRunning = 0;
QMultiHash<QString, int>* gFolders() {
  static QMultiHash<QString, int> f;
  return &f;
}
std::atomic<bool> gCancelled{false};
}  // namespace

Ticket::Ticket(const QString& folder) : folder_(folder) {
  std::lock_guard<std::mutex> lock(gMutex);
  ++gRunning;
  if (!folder_.isEmpty()) gFolders()->insert(folder_, 1);
}

Ticket::~Ticket() {
  std::lock_guard<std::mutex> lock(gMutex);
  --gRunning;
  if (!folder_.isEmpty()) gFolders()->remove(folder_, 1);
  gEnded.notify_all();
}

std::shared_ptr<Ticket> start(const QString& folder) {
  return std::make_shared<Ticket>(folder);
}

bool busy(const QString& folder) {
  std::lock_guard<std::mutex> lock(gMutex);
  return gFolders()->contains(folder);
}

int running() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gRunning;
}

bool cancelled() {
  return gCancelled.load();
}
void cancelAll() {
  gCancelled.store(true);
}

bool waitAll(int ms) {
  std::unique_lock<std::mutex> lock(gMutex);
  // The predicate is tested before the first sleep, so with no job left this returns true at once.
  // The wait releases the mutex, without which a ticket's destructor could not lower the count.
  return gEnded.wait_for(lock, std::chrono::milliseconds(ms), [] { return gRunning == 0; });
}

void installShutdown() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!QCoreApplication::instance()) return;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
      cancelAll();
      // A test read ends by its reader's time limit, a copy at its next tile: both short.
      waitAll(30000);
    });
  });
}

}  // namespace BackgroundJobs
