#include "base/MappedFile.h"

#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <atomic>
#include <cstdint>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/syscall.h>
#endif
#endif

namespace {

std::function<void(const QString&)>& afterMapHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

#ifdef Q_OS_UNIX
// The mappings held, read by the signal handler: only atomics, no locks.
struct Slot {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> changed{false};
};
constexpr int kSlots = 64;
Slot g_slots[kSlots];
std::atomic<bool> g_used[kSlots];
std::uintptr_t g_page = 4096;
struct sigaction g_previous;
QMutex g_installLock;

void* mapZeros(std::uintptr_t from, std::uintptr_t len) {
  // A plain system call: nothing a signal handler must not call.
#ifdef Q_OS_LINUX
  return reinterpret_cast<void*>(syscall(SYS_mmap, reinterpret_cast<void*>(from), len, PROT_READ,
                                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0));
#else
  return mmap(reinterpret_cast<void*>(from), len, PROT_READ,
              MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
#endif
}

void onBusError(int sig, siginfo_t* info, void* context) {
  const auto a = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Slot& s : g_slots) {
    const std::uintptr_t b = s.begin.load(std::memory_order_acquire);
    const std::uintptr_t e = s.end.load(std::memory_order_acquire);
    if (b == 0 || a < b || a >= e) continue;
    // The file ends before this page now: this page and all after it are gone.
    const std::uintptr_t from = a / g_page * g_page;
    if (mapZeros(from, e - from) != MAP_FAILED) {
      s.changed.store(true, std::memory_order_release);
      return;  // the read is made again, over zeros
    }
  }
  // Not one of these mappings: whoever handled the signal before does.
  if (g_previous.sa_flags & SA_SIGINFO) {
    if (g_previous.sa_sigaction) g_previous.sa_sigaction(sig, info, context);
    return;
  }
  if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(sig);
    return;
  }
  // The default action: the fault happens again once this handler returns.
  struct sigaction dfl;
  sigemptyset(&dfl.sa_mask);
  dfl.sa_flags = 0;
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGBUS, &dfl, nullptr);
}

// Installed on each mapping unless it is there already, so that a handler installed later
// (the crash log's) is put behind this one rather than in its place.
void installHandler() {
  QMutexLocker lock(&g_installLock);
  struct sigaction now;
  if (sigaction(SIGBUS, nullptr, &now) != 0) return;
  if ((now.sa_flags & SA_SIGINFO) && now.sa_sigaction == onBusError) return;
  g_page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  g_previous = now;
  struct sigaction sa;
  sigemptyset(&sa.sa_mask);
  sa.sa_sigaction = onBusError;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigaction(SIGBUS, &sa, nullptr);
}
#endif

}  // namespace

bool MappedFile::map(QFile& file) {
  unmap();
  const qint64 n = file.size();
  if (n <= 0) return false;
#ifdef Q_OS_UNIX
  if (quint64(n) > quint64(SIZE_MAX) / 2) return false;
  int slot = -1;
  for (int i = 0; i < kSlots && slot < 0; ++i) {
    bool expected = false;
    if (g_used[i].compare_exchange_strong(expected, true)) slot = i;
  }
  if (slot < 0) return false;
  installHandler();
  void* m = mmap(nullptr, std::size_t(n), PROT_READ, MAP_SHARED, file.handle(), 0);
  if (m == MAP_FAILED) {
    g_used[slot].store(false);
    return false;
  }
  const auto b = reinterpret_cast<std::uintptr_t>(m);
  Slot& s = g_slots[slot];
  s.changed.store(false);
  s.end.store((b + std::uintptr_t(n) + g_page - 1) / g_page * g_page, std::memory_order_release);
  s.begin.store(b, std::memory_order_release);
  slot_ = slot;
  fd_ = dup(file.handle());
  data_ = static_cast<const char*>(m);
  size_ = n;
#else
  uchar* m = file.map(0, n);
  if (!m) {
    file.unsetError();  // a refused mapping is no read error
    return false;
  }
  qtMapped_ = &file;
  data_ = reinterpret_cast<const char*>(m);
  size_ = n;
#endif
  if (afterMapHook()) afterMapHook()(file.fileName());
  return true;
}

void MappedFile::unmap() {
  if (!data_) return;
#ifdef Q_OS_UNIX
  Slot& s = g_slots[slot_];
  s.begin.store(0, std::memory_order_release);
  s.end.store(0, std::memory_order_release);
  munmap(const_cast<char*>(data_), std::size_t(size_));
  g_used[slot_].store(false);
  slot_ = -1;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
#else
  qtMapped_->unmap(reinterpret_cast<uchar*>(const_cast<char*>(data_)));
  qtMapped_ = nullptr;
#endif
  data_ = nullptr;
  size_ = 0;
}

void MappedFile::giveBack(qint64 from, qint64 to) const {
#ifdef Q_OS_UNIX
  if (!data_ || to <= from) return;
  constexpr std::uintptr_t kWindow = 1 << 16;
  const auto lo = reinterpret_cast<std::uintptr_t>(data_);
  const std::uintptr_t hi = (lo + std::uintptr_t(size_)) / g_page * g_page;
  const std::uintptr_t b = lo + std::uintptr_t(qMax<qint64>(0, from));
  const std::uintptr_t e = lo + std::uintptr_t(qMin(to, size_));
  const std::uintptr_t start = std::max(lo, b / kWindow * kWindow);
  const std::uintptr_t end = std::min(hi, (e + kWindow - 1) / kWindow * kWindow);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
#else
  Q_UNUSED(from);
  Q_UNUSED(to);
#endif
}

bool MappedFile::changed() const {
#ifdef Q_OS_UNIX
  if (slot_ < 0) return false;
  if (g_slots[slot_].changed.load(std::memory_order_acquire)) return true;
  // Shortened within the last page, which stays mapped and reads zeros past the end.
  struct stat st;
  return fd_ >= 0 && fstat(fd_, &st) == 0 && qint64(st.st_size) < size_;
#else
  return false;
#endif
}

QString MappedFile::changedText(const QString& path) {
  return QStringLiteral("O arquivo %1 mudou durante a leitura.").arg(QFileInfo(path).fileName());
}

void MappedFile::setAfterMapHook(std::function<void(const QString&)> hook) {
  afterMapHook() = std::move(hook);
}
