// Opening a DXF of 100,000 block insertions (tools/gen_dxf_blocks_bench.py: blocks of
// circles, arcs, bulged polylines and BYBLOCK colours, half of them nesting another block)
// beside ezdxf's recursive_decompose of the same file, each side a whole process with its
// peak memory:
//   ours:  DxfDrawing::read and apply into a drawing, as the window opens a file
//   ezdxf: ezdxf.readfile and the whole stream of ezdxf.disassemble.recursive_decompose
//
//   /usr/bin/python3 tools/gen_dxf_blocks_bench.py /tmp/blocks.dxf
//   MRVD_DXF_BLOCKS_BENCH=/tmp/blocks.dxf build/bench/bench_dxf_blocks
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "canvas/CadCanvas.h"
#include "gis/DxfDrawing.h"

namespace {

std::string g_self;

struct Run {
  bool ok = false;
  double seconds = 0;
  long peakKb = 0;
};

Run spawn(const std::vector<std::string>& args) {
  Run r;
  QElapsedTimer t;
  t.start();
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage ru {};
  wait4(pid, &status, 0, &ru);
  r.seconds = double(t.nsecsElapsed()) / 1e9;
  r.peakKb = ru.ru_maxrss;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

const char* file() {
  return std::getenv("MRVD_DXF_BLOCKS_BENCH");
}

void report(benchmark::State& state, const std::vector<std::string>& args) {
  if (!file()) {
    state.SkipWithError(
        "MRVD_DXF_BLOCKS_BENCH não definido (arquivo de tools/gen_dxf_blocks_bench.py)");
    return;
  }
  for (auto _ : state) {
    const Run r = spawn(args);
    if (!r.ok) {
      state.SkipWithError("o processo falhou");
      return;
    }
    state.SetIterationTime(r.seconds);
    state.counters["peak_MB"] = double(r.peakKb) / 1024.0;
    state.counters["file_MB"] =
        double(QFileInfo(QString::fromLocal8Bit(file())).size()) / 1048576.0;
  }
}

void BM_OpenDxfDrawing(benchmark::State& s) {
  report(s, {g_self, "--open", file() ? file() : ""});
}
void BM_EzdxfRecursiveDecompose(benchmark::State& s) {
  report(s, {"/usr/bin/python3", "-c",
             "import sys, ezdxf\n"
             "from ezdxf.disassemble import recursive_decompose\n"
             "doc = ezdxf.readfile(sys.argv[1])\n"
             "n = sum(1 for _ in recursive_decompose(doc.modelspace()))\n"
             "print('entities=%d' % n)\n",
             file() ? file() : ""});
}

BENCHMARK(BM_OpenDxfDrawing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EzdxfRecursiveDecompose)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The child side: the file read and the drawing built from it, as the window opens it.
int child(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const QString path = QString::fromLocal8Bit(argv[2]);
  DxfDrawing::Opened o;
  QString error;
  if (!DxfDrawing::read(path, &o, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  CadCanvas c;
  c.resize(1600, 900);
  const DxfDrawing::Report rep = DxfDrawing::apply(c, o, path);
  std::printf("polylines=%d texts=%d unsupported=%d\n", rep.polylines, rep.texts,
              rep.unsupportedCount);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--open") return child(argc, argv);
  g_self = argv[0];
  std::printf("núcleos: %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
