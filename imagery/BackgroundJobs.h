#pragma once
// The background work of the online imagery (test reads of new layers, offline copies):
// each job holds a ticket while it runs, so that quitting can cancel the copies and wait for
// every job before the raster pools and GDAL go away.
#include <QString>
#include <memory>

namespace BackgroundJobs {

class Ticket {
 public:
  explicit Ticket(const QString& folder = QString());
  ~Ticket();
  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;

 private:
  QString folder_;
};

// Starts a job's life: the ticket lives as long as the job's shared pointer.
std::shared_ptr<Ticket> start(const QString& folder = QString());
// Whether a job holding the folder (an offline copy being written) runs now.
bool busy(const QString& folder);
// Jobs running now.
int running();
// True once quitting began: copies stop at their next progress report.
bool cancelled();
void cancelAll();
// Waits at most `ms` milliseconds for every job to end; true when none is left.
bool waitAll(int ms);
// Connects cancelAll and a bounded waitAll to the application's end (once per process).
void installShutdown();

}  // namespace BackgroundJobs
