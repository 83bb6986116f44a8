// DXF exchange on a large file (tools/gen_dxf_bench.py: 500,000 bulged LWPOLYLINE, 250,000
// TEXT, 200,000 POINT with our data, 50,000 INSERT of 20 blocks), each side a whole process
// with its peak memory:
//   read:  importDxf | ezdxf.readfile | ogrinfo -al -so
//   write: DxfExport::write | ezdxf saveas | ogr2ogr -f DXF from a GeoPackage of the geometry
// (the writers' documents are built before their clocks start).
//
//   /usr/bin/python3 tools/gen_dxf_bench.py /tmp/big.dxf /tmp/big.gpkg
//   MRVD_DXF_BENCH=/tmp/big.dxf MRVD_DXF_BENCH_GPKG=/tmp/big.gpkg build/bench/bench_dxf_exchange
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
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
#include "gis/DxfExport.h"
#include "gis/DxfImport.h"

namespace {

std::string g_self;

struct Run {
  bool ok = false;
  double seconds = 0;  // the child's own figure when it prints one, else wall time
  long peakKb = 0;
};

// Runs argv to its end; the child may print "seconds=N" for a time measured inside it.
Run spawn(const std::vector<std::string>& args) {
  Run r;
  int pipefd[2];
  if (pipe(pipefd) != 0) return r;
  QElapsedTimer t;
  t.start();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    close(pipefd[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipefd[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
  close(pipefd[0]);
  int status = 0;
  struct rusage ru {};
  wait4(pid, &status, 0, &ru);
  r.seconds = double(t.nsecsElapsed()) / 1e9;
  r.peakKb = ru.ru_maxrss;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const auto at = out.find("seconds=");
  if (at != std::string::npos) r.seconds = std::atof(out.c_str() + at + 8);
  return r;
}

const char* file() {
  return std::getenv("MRVD_DXF_BENCH");
}

void report(benchmark::State& state, const std::vector<std::string>& args) {
  if (!file()) {
    state.SkipWithError("MRVD_DXF_BENCH não definido (arquivo de tools/gen_dxf_bench.py)");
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

void BM_ReadImportDxf(benchmark::State& s) {
  report(s, {g_self, "--import", file() ? file() : ""});
}
void BM_ReadEzdxf(benchmark::State& s) {
  report(s, {"/usr/bin/python3", "-c", "import sys, ezdxf; ezdxf.readfile(sys.argv[1])",
             file() ? file() : ""});
}
void BM_ReadOgrinfo(benchmark::State& s) {
  report(s, {"ogrinfo", "-ro", "-al", "-so", file() ? file() : ""});
}

void BM_WriteDxfExport(benchmark::State& s) {
  report(s, {g_self, "--export", file() ? file() : "", "/tmp/mrvd_bench_out.dxf"});
}
void BM_WriteEzdxf(benchmark::State& s) {
  report(s, {"/usr/bin/python3", "-c",
             "import sys, time, ezdxf\n"
             "doc = ezdxf.readfile(sys.argv[1])\n"
             "t = time.perf_counter(); doc.saveas('/tmp/mrvd_bench_ezdxf.dxf')\n"
             "print('seconds=%f' % (time.perf_counter() - t))",
             file() ? file() : ""});
}
void BM_WriteOgr2ogr(benchmark::State& s) {
  const char* gpkg = std::getenv("MRVD_DXF_BENCH_GPKG");
  if (!gpkg) {
    s.SkipWithError("MRVD_DXF_BENCH_GPKG não definido");
    return;
  }
  std::remove("/tmp/mrvd_bench_ogr.dxf");
  report(s, {"ogr2ogr", "-f", "DXF", "/tmp/mrvd_bench_ogr.dxf", gpkg});
}

BENCHMARK(BM_ReadImportDxf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEzdxf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOgrinfo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDxfExport)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteEzdxf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOgr2ogr)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The child sides: our reader alone, and our writer of the drawing built from the file.
int child(int argc, char** argv) {
  const QString path = QString::fromLocal8Bit(argv[2]);
  if (std::string(argv[1]) == "--import") {
    DxfImport::Result r;
    QString error;
    if (!DxfImport::importDxf(path, r, &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
    std::printf("polylines=%zu texts=%zu points=%zu\n", r.polylines.size(), r.texts.size(),
                r.points.size());
    return 0;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  DxfDrawing::Opened o;
  if (!DxfDrawing::read(path, &o)) return 1;
  CadCanvas c;
  DxfDrawing::apply(c, o, path);
  o = DxfDrawing::Opened();
  QElapsedTimer t;
  t.start();
  QString error;
  if (!DxfExport::write(c, QString::fromLocal8Bit(argv[3]), false, &error)) return 1;
  std::printf("seconds=%f\n", double(t.nsecsElapsed()) / 1e9);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && (std::string(argv[1]) == "--import" || std::string(argv[1]) == "--export"))
    return child(argc, argv);
  g_self = argv[0];
  std::printf("núcleos: %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
