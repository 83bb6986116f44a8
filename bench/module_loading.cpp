// The module start-up step with nine modules (one per product) and 30 other files in the
// user's module folder, beside bare QPluginLoader load and instance of the same nine files.
// Every round copies the files to a new folder first (not timed): a library already mapped
// would cost nothing the second time.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "bench/WindowBenchMain.h"

namespace {

QTemporaryDir* gFolder = nullptr;
int gRound = 0;

const char* const kVariants[] = {"p0", "v14_1",         "p2", "p3", "v3_4", "p5", "p6",
                                 "p7", "ancoris_frozen"};

// A fresh folder with the nine modules and 30 other files; returns the module paths.
QStringList prepare(const QString& folder) {
  QDir().mkpath(folder);
  QStringList modules;
  ++gRound;
  for (const char* v : kVariants) {
    const QString target = QStringLiteral("%1/%2_%3.so").arg(folder, QLatin1String(v)).arg(gRound);
    QFile::copy(QStringLiteral(MRVD_SAMPLE_MODULES "/sample_%1.so").arg(QLatin1String(v)), target);
    modules << target;
  }
  for (int i = 0; i < 30; ++i) {
    QFile f(QStringLiteral("%1/leia-me-%2.%3").arg(folder).arg(i).arg(i % 3 ? "txt" : "so"));
    if (f.open(QIODevice::WriteOnly)) f.write("não é um módulo\n");
  }
  return modules;
}

void BM_ModuleStartup(benchmark::State& state) {
  auto w = WindowBenchMain::startWindow();
  const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/Marvendo/modules");
  MainWindow::pastaDoProgramaForTesting = gFolder->filePath(QStringLiteral("programa"));
  for (auto _ : state) {
    state.PauseTiming();
    QDir(user).removeRecursively();
    prepare(user);
    w->modulos.clear();
    state.ResumeTiming();
    w->loadModules();
    benchmark::DoNotOptimize(w->modulos.size());
  }
  state.counters["carregados"] = double(w->modulos.size());
}
BENCHMARK(BM_ModuleStartup)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BarePluginLoader(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const QString folder = gFolder->filePath(QStringLiteral("bare%1").arg(gRound));
    const QStringList modules = prepare(folder);
    state.ResumeTiming();
    int instances = 0;
    for (const QString& path : modules) {
      QPluginLoader loader(path);
      loader.setLoadHints(QLibrary::PreventUnloadHint);
      if (loader.load() && loader.instance()) ++instances;
    }
    benchmark::DoNotOptimize(instances);
  }
}
BENCHMARK(BM_BarePluginLoader)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, gFolder);
}
