#pragma once
// Pieces of RasterReader shared by its source files: the window of a request, the turn at an
// online source's tile cache and the deadline check of GDAL's progress callbacks.
#include <QDeadlineTimer>
#include <algorithm>
#include <climits>

#include "raster/RasterReader.h"
#include "raster/TurnLock.h"

// Holds a source's cache turn for one read; with a deadline, waits no longer than it.
class RasterReader::CacheTurn {
 public:
  CacheTurn(TurnLock* m, const QDeadlineTimer* deadline) {
    if (!m) return;
    if (m->lock(deadline))
      m_ = m;
    else
      failed_ = true;
  }
  ~CacheTurn() { release(); }
  bool held() const { return !failed_; }
  void release() {
    if (m_) m_->unlock();
    m_ = nullptr;
  }

 private:
  TurnLock* m_ = nullptr;
  bool failed_ = false;
};

struct RasterReader::Window {
  int left = 0, top = 0, cw = 0, ch = 0;
  double lox = 0, hix = 0, loy = 0, hiy = 0;  // exact source window
  int xoff = 0, yoff = 0, xsize = 0, ysize = 0;
};

namespace RasterReaderParts {
// GDAL progress callback: stops the work once the deadline passed.
inline int stopAtDeadline(double, const char*, void* data) {
  return static_cast<const QDeadlineTimer*>(data)->hasExpired() ? 0 : 1;
}
inline const char* timedOut() {
  return "o servidor não respondeu a tempo";
}
}  // namespace RasterReaderParts
