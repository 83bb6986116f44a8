#pragma once
// The growth of the peak resident memory a call causes: the peak is reset to the current
// resident size before the call (Linux clear_refs), then read after it.
#include <QFile>

namespace PeakMemory {

inline long kb(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith(field))
      return l.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
  return 0;
}

inline void reset() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Runs `call` and returns how many MB the peak rose above the resident size before it.
template <typename F>
double growthMb(F call) {
  reset();
  const long before = kb("VmRSS:");
  call();
  return double(kb("VmHWM:") - before) / 1024.0;
}

}  // namespace PeakMemory
