#include "base/CrashHandler.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {
// Everything the handler reads is prepared beforehand in plain static storage.
#ifdef Q_OS_WIN
wchar_t g_path[4096];
#else
// The log's name in its folder, held open (O_PATH) since the folder was reached: the crash
// lines never go by a path another account could change.
char g_path[4096];
int g_folder = -1;
#endif
QBasicMutex* g_mutex = nullptr;
std::atomic<int> g_utcOffset{0};
std::atomic<int64_t> g_fixedMs{0};

// Small append-only text buffer without allocation.
struct Buf {
  char data[1024];
  size_t len = 0;
  void add(const char* s) {
    while (*s && len < sizeof(data)) data[len++] = *s++;
  }
  void addDec(uint64_t v, int width) {
    char tmp[24];
    int n = 0;
    do {
      tmp[n++] = char('0' + v % 10);
      v /= 10;
    } while (v && n < 24);
    while (n < width && n < 24) tmp[n++] = '0';
    while (n > 0 && len < sizeof(data)) data[len++] = tmp[--n];
  }
  void addHex(uint64_t v) {
    char tmp[16];
    int n = 0;
    do {
      tmp[n++] = "0123456789abcdef"[v & 15];
      v >>= 4;
    } while (v);
    while (n > 0 && len < sizeof(data)) data[len++] = tmp[--n];
  }
};

// "yyyy-MM-dd HH:mm:ss.zzz  " for the local time, from the offset noted by the last normal line.
void addTimeStamp(Buf& b, int64_t secs, int ms) {
  secs += g_utcOffset.load(std::memory_order_relaxed);
  int64_t days = secs / 86400;
  int64_t rem = secs % 86400;
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  b.addDec(uint64_t(y), 4);
  b.add("-");
  b.addDec(uint64_t(m), 2);
  b.add("-");
  b.addDec(uint64_t(d), 2);
  b.add(" ");
  b.addDec(uint64_t(rem / 3600), 2);
  b.add(":");
  b.addDec(uint64_t(rem / 60 % 60), 2);
  b.add(":");
  b.addDec(uint64_t(rem % 60), 2);
  b.add(".");
  b.addDec(uint64_t(ms), 3);
  b.add("  ");
}

const char kSecondLine[] =
    "*** Veja as linhas ANTERIORES a esta pra saber o que estava acontecendo no programa bem "
    "antes do travamento. ***";

#ifndef Q_OS_WIN
int64_t nowSeconds(int* ms) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  *ms = int(ts.tv_nsec / 1000000);
  return int64_t(ts.tv_sec);
}
#endif

// Writes both crash lines in one append. Only tries the log mutex: when another writer holds it
// for a while (or this very thread crashed inside the writer) the lines go out anyway, since one
// append of a whole buffer does not split an earlier line.
void writeCrashLines(const char* what, uint64_t code, uint64_t address) {
  if (!g_path[0]) return;
  bool locked = false;
#ifndef Q_OS_WIN
  for (int i = 0; i < 50 && !(locked = g_mutex && g_mutex->tryLock()); ++i) {
    timespec pause{0, 2000000};
    nanosleep(&pause, nullptr);
  }
#else
  for (int i = 0; i < 50 && !(locked = g_mutex && g_mutex->tryLock()); ++i) Sleep(2);
#endif
  Buf b;
#ifndef Q_OS_WIN
  int ms = 0;
  int64_t secs = nowSeconds(&ms);
#else
  // FILETIME counts 100 ns steps since 1601-01-01.
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const uint64_t ticks = (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  int64_t secs = int64_t(ticks / 10000000ULL) - 11644473600LL;
  int ms = int(ticks / 10000ULL % 1000ULL);
#endif
  if (const int64_t fixed = g_fixedMs.load(std::memory_order_relaxed); fixed != 0) {
    secs = fixed / 1000;
    ms = int(fixed % 1000);
  }
  addTimeStamp(b, secs, ms);
  b.add("*** O PROGRAMA TRAVOU — ");
  b.add(what);
  b.add(", código=0x");
  b.addHex(code);
  b.add(", endereço=0x");
  b.addHex(address);
  b.add(" ***\n");
  addTimeStamp(b, secs, ms);
  b.add(kSecondLine);
#ifndef Q_OS_WIN
  b.add("\n");
  const int fd =
      openat(g_folder, g_path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    // Lines the disk takes only in part are taken back (fstat and ftruncate are safe here; a
    // lock is not, as this thread may hold the log's own): the log keeps whole lines only.
    struct stat st {};
    const bool sized = fstat(fd, &st) == 0;
    size_t done = 0;
    while (done < b.len) {
      const ssize_t n = write(fd, b.data + done, b.len - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    if (done < b.len && sized) (void)!ftruncate(fd, st.st_size);
    close(fd);
  }
#else
  b.add("\r\n");
  HANDLE h = CreateFileW(g_path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(h, b.data, DWORD(b.len), &written, nullptr);
    CloseHandle(h);
  }
#endif
  if (locked) g_mutex->unlock();
}

#ifdef Q_OS_WIN
LONG WINAPI crashHandler(EXCEPTION_POINTERS* info) {
  uint64_t code = 0, address = 0;
  if (info && info->ExceptionRecord) {
    code = uint32_t(info->ExceptionRecord->ExceptionCode);
    address = uint64_t(reinterpret_cast<uintptr_t>(info->ExceptionRecord->ExceptionAddress));
  }
  writeCrashLines("exceção do Windows", code, address);
  return EXCEPTION_CONTINUE_SEARCH;
}
#else
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

const char* signalText(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "sinal SIGSEGV";
    case SIGBUS:
      return "sinal SIGBUS";
    case SIGFPE:
      return "sinal SIGFPE";
    case SIGILL:
      return "sinal SIGILL";
    case SIGABRT:
      return "sinal SIGABRT";
    default:
      return "sinal";
  }
}

void crashHandler(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  // The code is the signal number; the address is the faulting one the kernel reports.
  const uint64_t address = info ? uint64_t(reinterpret_cast<uintptr_t>(info->si_addr)) : 0;
  writeCrashLines(signalText(sig), uint64_t(sig), address);
  // Hand the signal back to the default action: it is blocked while we run, so it is delivered
  // (and the process ends as it would have) as soon as the handler returns.
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  errno = savedErrno;
  raise(sig);
}

// A stack overflow leaves no room on the thread's own stack, so the handler runs on its own.
alignas(16) char g_altStack[64 * 1024];
#endif
}  // namespace

namespace CrashHandler {
void setFixedTime(qint64 msSinceEpoch) {
  g_fixedMs.store(int64_t(msSinceEpoch), std::memory_order_relaxed);
}

void setUtcOffset(int seconds) {
  g_utcOffset.store(seconds, std::memory_order_relaxed);
}

void install(const QString& logPath, QBasicMutex* mutex, int folder) {
  // A path that does not fit is left out rather than cut into another file's name.
  g_path[0] = 0;
#ifdef Q_OS_WIN
  if (size_t(logPath.size()) < sizeof(g_path) / sizeof(g_path[0])) {
    const int n = QDir::toNativeSeparators(logPath).toWCharArray(g_path);
    g_path[n] = 0;
  }
#else
  g_folder = folder;
  const QByteArray enc = folder < 0 ? QByteArray() : QFile::encodeName(logPath).split('/').last();
  if (!enc.isEmpty() && size_t(enc.size()) < sizeof(g_path)) {
    std::memcpy(g_path, enc.constData(), size_t(enc.size()));
    g_path[enc.size()] = '\0';
  }
#endif
  g_mutex = mutex;
#ifdef Q_OS_WIN
  SetUnhandledExceptionFilter(crashHandler);
#else
  stack_t ss;
  std::memset(&ss, 0, sizeof ss);
  ss.ss_sp = g_altStack;
  ss.ss_size = sizeof g_altStack;
  ss.ss_flags = 0;
  sigaltstack(&ss, nullptr);
  for (int sig : kSignals) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = crashHandler;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
  // Past a file-size limit (ulimit -f) a write is to come back short, so the save reports it
  // and keeps the old file; the signal's default would end the program there.
  signal(SIGXFSZ, SIG_IGN);
#endif
}
}  // namespace CrashHandler
