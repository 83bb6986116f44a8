// Runs a program to its end with its standard output on /dev/null and prints its peak
// resident memory in KiB, as /usr/bin/time's %M does. A benchmark cannot read that of its own
// children: the kernel gives a child at least the resident size of the process it was forked
// (or vforked) from, so a child smaller than the benchmark reads as the benchmark's size. This
// program is small, so what its child gets from it is a few hundred KiB.
//
//   bench_peak_of PROGRAM [ARGS...]   exit status 0 only when PROGRAM exited with 0
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: bench_peak_of PROGRAMA [ARGUMENTOS...]\n");
    return 2;
  }
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    const int nulo = open("/dev/null", O_WRONLY);
    if (nulo >= 0) dup2(nulo, 1);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage uso{};
  pid_t got;
  while ((got = wait4(pid, &status, 0, &uso)) < 0 && errno == EINTR) {
  }
  if (got != pid) return 1;
  std::printf("%ld\n", uso.ru_maxrss);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
