// Opening files past what the readers take whole: a drawing of one polyline of 3,000,000
// vertices (about 51 MB, the streaming path), a drawing of 15,000,000 points written "[1,2]"
// (90 MB) and a 90 MB forest project, each opened in a child process under the same
// address-space limit the program may meet (3 GB). Each reports the file's size, the
// child's peak resident memory and its ratio to the file, and what the opening said.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/OffscreenBenchMain.h"
#include "canvas/CadCanvas.h"
#include "forest/Projeto.h"

namespace {

// Writes `count` copies of `item` between `head` and `tail`, a few MB at a time.
bool writeRepeated(const QString& path, const QByteArray& head, const QByteArray& item,
                   qint64 count, const QByteArray& tail) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(head);
  const qint64 chunk = 100000;
  QByteArray block = (item + ',').repeated(int(chunk));
  for (qint64 done = 0; done < count; done += chunk) {
    const qint64 n = std::min(chunk, count - done);
    if (n < chunk) block = (item + ',').repeated(int(n));
    if (done + n == count) block.chop(1);
    f.write(block);
  }
  f.write(tail);
  return f.error() == QFileDevice::NoError;
}

struct Outcome {
  long peakKiB = -1;
  std::string said;
};

// Runs `open` in a child limited to 3 GB of address space; its peak and what it said.
template <class F>
Outcome inChild(F open) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const rlimit lim{rlim_t(3000000) * 1024, rlim_t(3000000) * 1024};
    setrlimit(RLIMIT_AS, &lim);
    const QByteArray said = open().toUtf8();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const QByteArray out = QByteArray::number(qint64(u.ru_maxrss)) + ' ' + said;
    if (write(fds[1], out.constData(), size_t(out.size())) < 0) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome o;
  const auto space = out.find(' ');
  if (space == std::string::npos) {
    o.said = WIFSIGNALED(status) ? "terminou pelo sinal " + std::to_string(WTERMSIG(status))
                                 : "sem resposta";
    return o;
  }
  o.peakKiB = std::stol(out.substr(0, space));
  o.said = out.substr(space + 1);
  return o;
}

void report(benchmark::State& state, const QString& path, const Outcome& o) {
  const double mb = double(QFileInfo(path).size()) / (1 << 20);
  state.counters["file_MB"] = mb;
  state.counters["peak_MB"] = double(o.peakKiB) / 1024;
  state.counters["peak_per_file"] = o.peakKiB < 0 ? 0 : double(o.peakKiB) / 1024 / mb;
  state.SetLabel(o.said);
}

void openDrawing(benchmark::State& state, const QByteArray& point, qint64 count) {
  QTemporaryDir dir;
  const QString path = dir.filePath("grande.mrvd");
  writeRepeated(path,
                "{\"version\": 1, \"fusoUtm\": 23, \"layers\": [{\"name\": \"0\", \"visible\": "
                "true}], \"polylines\": [{\"layer\": \"0\", \"points\": [",
                point, count, "]}]}\n");
  CadCanvas canvas;
  for (auto _ : state) {
    const Outcome o = inChild([&] {
      QString error;
      if (!canvas.loadFromFile(path, &error)) return error;
      return QStringLiteral("aberto: %1 vértices")
          .arg(canvas.polylines.empty() ? 0 : canvas.polylines[0].size());
    });
    report(state, path, o);
  }
}

void BM_OnePolylineOf3MillionVertices(benchmark::State& state) {
  openDrawing(state, "[650123.456, 7412345.678]", 3000000);
}
BENCHMARK(BM_OnePolylineOf3MillionVertices)->Iterations(1)->Unit(benchmark::kSecond);

void BM_FifteenMillionShortPoints(benchmark::State& state) {
  openDrawing(state, "[1,2]", 15000000);
}
BENCHMARK(BM_FifteenMillionShortPoints)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Project90MB(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("grande.lmbs");
  writeRepeated(path, "{\"formato\": \"LUMBRASI\", \"versao\": 1, \"inventario\": {\"x\": [",
                "[1,2]", 15000000, "]}}\n");
  for (auto _ : state) {
    const Outcome o = inChild([&] {
      QString error;
      Lumbrasi::Projeto p;
      return Lumbrasi::abrir(path, &p, &error) ? QStringLiteral("aberto") : error;
    });
    report(state, path, o);
  }
}
BENCHMARK(BM_Project90MB)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// "--abrir FILE" opens one drawing in this process and prints its peak, for a heap profiler.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--abrir") {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CadCanvas canvas;
    QString error;
    const bool ok = canvas.loadFromFile(QString::fromLocal8Bit(argv[2]), &error);
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("%s; pico %ld MB\n", ok ? "aberto" : qPrintable(error), u.ru_maxrss / 1024);
    return ok ? 0 : 1;
  }
  return OffscreenBenchMain::run(argc, argv);
}
