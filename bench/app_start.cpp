// Start-up costs of the program:
// - hand-over: a second `marvendo` start, from exec to exit, while a first copy serves it,
//   beside a minimal QApplication program (this benchmark re-run with --cliente-minimo) that
//   only connects to the same socket and writes one line;
// - dialog fitting: 1,000,000 mouse moves sent to a plain widget with and without the
//   application-wide WindowFit filter.
// The program is found beside the build's bench folder, or through MRVD_MARVENDO.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/SingleInstance.h"
#include "app/WindowFit.h"

namespace {

QString marvendoPath() {
  const QByteArray env = qgetenv("MRVD_MARVENDO");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return QDir(QCoreApplication::applicationDirPath())
      .absoluteFilePath(QStringLiteral("../marvendo"));
}

std::unique_ptr<QProcess> g_first;

// The first copy, started once and kept until the program ends.
QProcess* firstCopy() {
  std::unique_ptr<QProcess>& p = g_first;
  if (p) return p.get();
  p = std::make_unique<QProcess>();
  p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p->setStandardOutputFile(QProcess::nullDevice());
  p->start(marvendoPath(), {});
  if (!p->waitForStarted(10000)) {
    std::fprintf(stderr, "marvendo não iniciou: %s\n", qPrintable(marvendoPath()));
    std::exit(1);
  }
  // Serving once a hand-over gets through; then past the splash, so the window is up.
  QElapsedTimer t;
  t.start();
  while (!SingleInstance::handOver(SingleInstance::serverName(),
                                   SingleInstance::startMessage(QString()))) {
    if (t.elapsed() > 60000) {
      std::fprintf(stderr, "a primeira cópia não atendeu\n");
      std::exit(1);
    }
    QThread::msleep(50);
  }
  while (t.elapsed() < 6000) QThread::msleep(50);
  return p.get();
}

void runToExit(benchmark::State& state, const QString& program, const QStringList& args) {
  firstCopy();
  for (auto _ : state) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
      state.SkipWithError("a partida não terminou com 0");
      return;
    }
  }
}

void BM_SecondStartHandOver(benchmark::State& state) {
  runToExit(state, marvendoPath(), {});
}
BENCHMARK(BM_SecondStartHandOver)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void BM_MinimalClient(benchmark::State& state) {
  runToExit(state, QCoreApplication::applicationFilePath(),
            {QStringLiteral("--cliente-minimo"), SingleInstance::serverName()});
}
BENCHMARK(BM_MinimalClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void BM_MouseMoves(benchmark::State& state) {
  WindowFit::install();
  if (state.range(0))
    qApp->installEventFilter(WindowFit::instance());
  else
    qApp->removeEventFilter(WindowFit::instance());
  QWidget w;
  w.resize(400, 300);
  w.show();
  QApplication::processEvents();
  QMouseEvent e(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
  for (auto _ : state)
    for (int i = 0; i < 1000000; ++i) QApplication::sendEvent(&w, &e);
  state.SetLabel(state.range(0) ? "com WindowFit" : "sem filtro");
}
BENCHMARK(BM_MouseMoves)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer of the hand-over: a GUI application that only connects and writes one line.
int minimalClient(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocalSocket s;
  s.connectToServer(QString::fromLocal8Bit(argv[2]));
  if (!s.waitForConnected(500)) return 1;
  s.write("ATIVAR\n");
  if (!s.waitForBytesWritten(1000)) return 1;
  s.disconnectFromServer();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--cliente-minimo") == 0) return minimalClient(argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A private home and runtime folder: the copies serve each other, never the user's.
  QTemporaryDir dir;
  const QString runtime = dir.filePath(QStringLiteral("run"));
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  setenv("HOME", qPrintable(dir.path()), 1);
  setenv("XDG_RUNTIME_DIR", qPrintable(runtime), 1);
  setenv("XDG_CONFIG_HOME", qPrintable(dir.filePath(QStringLiteral("config"))), 1);
  setenv("XDG_DATA_HOME", qPrintable(dir.filePath(QStringLiteral("data"))), 1);
  {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_first && g_first->state() != QProcess::NotRunning) {
      g_first->terminate();
      if (!g_first->waitForFinished(10000)) g_first->kill();
      g_first->waitForFinished(10000);
    }
    g_first.reset();
  }
  return 0;
}
