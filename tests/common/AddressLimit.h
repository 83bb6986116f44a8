#pragma once
// A piece of work run in a child process whose address space may grow only so far, for the
// readers that must refuse a hostile input before it exhausts memory: the child's answer, or
// a text saying how it ended ("sem memória" when an allocation failed).
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <new>

#include "tests/common/TimeScale.h"

namespace AddressLimit {

// Whether the build runs under a sanitizer that reserves far more address space than any
// such limit allows.
inline bool sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

// The address space this process holds now, from the kernel's count.
inline qint64 espacoDeEnderecos() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith("VmSize:")) return l.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}

// Runs `trabalho` in a child process whose address space may grow by `folga` bytes at most;
// what it returns, or a text saying how the child ended.
inline QString comLimite(qint64 folga, const std::function<QByteArray()>& trabalho) {
  int canal[2];
  if (pipe(canal) != 0) return QStringLiteral("sem pipe");
  const pid_t filho = fork();
  if (filho == 0) {
    ::close(canal[0]);
    const rlimit lim{rlim_t(espacoDeEnderecos() + folga), rlim_t(espacoDeEnderecos() + folga)};
    if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(3);
    QByteArray r;
    try {
      r = trabalho();
    } catch (const std::bad_alloc&) {
      r = "sem memória";
    }
    if (::write(canal[1], r.constData(), size_t(r.size())) != r.size()) _exit(4);
    _exit(0);
  }
  ::close(canal[1]);
  if (filho < 0) {
    ::close(canal[0]);
    return QStringLiteral("sem fork");
  }
  QByteArray saida;
  int estado = 0;
  QElapsedTimer relogio;
  relogio.start();
  for (;;) {
    const pid_t w = waitpid(filho, &estado, WNOHANG);
    if (w == filho) break;
    if (relogio.elapsed() > TimeScale::timeout(120000)) {
      ::kill(filho, SIGKILL);
      waitpid(filho, &estado, 0);
      ::close(canal[0]);
      return QStringLiteral("sem fim");
    }
    QThread::msleep(20);
  }
  char buf[4096];
  for (ssize_t n; (n = ::read(canal[0], buf, sizeof buf)) > 0;) saida.append(buf, n);
  ::close(canal[0]);
  if (WIFSIGNALED(estado)) return QStringLiteral("sinal %1").arg(WTERMSIG(estado));
  if (WEXITSTATUS(estado) != 0) return QStringLiteral("saída %1").arg(WEXITSTATUS(estado));
  return QString::fromUtf8(saida);
}

}  // namespace AddressLimit
