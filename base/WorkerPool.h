#pragma once
// The pool for the programs' background work: reads, imports, conversions, thumbnails.
// No thread of it ends while the process lives. A thread that ends tears down its
// per-thread data (Qt's, GDAL's, PROJ's) after QThread::wait has already returned; at the
// program's end that teardown ran beside the libraries' own, a double free seen under
// AddressSanitizer when quitting. Qt's global pool ends its threads when the application
// goes (QThreadPool::waitForDone ends them too); this one is never destroyed, its threads
// never expire, and the application's end waits for the work still running without ending
// them: idle, they end with the process.
class QThreadPool;

namespace WorkerPool {

QThreadPool* shared();

// Makes a pool's threads never expire: for the other pools that run GDAL work.
void keepThreads(QThreadPool* pool);

// Waits until no job of the pool runs or waits, leaving its threads alive.
void waitForWork(QThreadPool* pool);

}  // namespace WorkerPool
