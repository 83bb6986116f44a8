// The deed traverse window with a typing file of 10,000 legs: the import into the legs table
// and the export from it, beside reading and writing the same bytes as Latin-1 split into
// lines and fields (the least any reader or writer of the file does). BM_WindowImportExport
// is the round trip set against BM_Latin1LinesAndFields, the table fill included; the others
// show where its time goes.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

#include "base/MrvdTestResponder.h"
#include "bench/WindowBenchMain.h"
#include "mainwindow/stamps/TraverseFile.h"
#include "mainwindow/stamps/TraverseWindow.h"

namespace {

QTemporaryDir* folder = nullptr;
constexpr int kLegs = 10000;

QString inputPath() {
  const QString path = folder->filePath(QStringLiteral("Digitacao10k.txt"));
  if (!QFile::exists(path)) {
    QByteArray text =
        "01=AZIMUTE\r\n02=2\r\n03=\r\n04=512345.678\r\n05=8123456.789\r\n06=De,Para,\xc2ngulo,"
        "Dist\xe2ncia\r\n";
    for (int i = 0; i < kLegs; ++i) {
      const int d = (i * 37) % 360, m = (i * 7) % 60, s = (i * 13) % 60;
      text += QStringLiteral("07=V-%1,V-%2,%3.%4%5,%6.%7\r\n")
                  .arg(i + 1, 5, 10, QLatin1Char('0'))
                  .arg(i + 2, 5, 10, QLatin1Char('0'))
                  .arg(d)
                  .arg(m, 2, 10, QLatin1Char('0'))
                  .arg(s, 2, 10, QLatin1Char('0'))
                  .arg(10 + i % 900)
                  .arg(i % 100, 2, 10, QLatin1Char('0'))
                  .toLatin1();
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
  }
  return path;
}

void BM_WindowImport(benchmark::State& state) {
  const QString path = inputPath();
  auto w = WindowBenchMain::startWindow();
  TraverseWindow win(w.get(), w->canvas());
  MrvdTestResponder r;
  for (auto _ : state) {
    r.path(path);
    win.importDigitacao();
    benchmark::DoNotOptimize(win.table->rowCount());
  }
  state.counters["legs"] = win.table->rowCount();
}
BENCHMARK(BM_WindowImport)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WindowExport(benchmark::State& state) {
  auto w = WindowBenchMain::startWindow();
  TraverseWindow win(w.get(), w->canvas());
  MrvdTestResponder r;
  r.path(inputPath());
  win.importDigitacao();
  const QString out = folder->filePath(QStringLiteral("saida.txt"));
  for (auto _ : state) {
    r.path(out);
    win.exportDigitacao();
  }
  state.counters["bytes"] = double(QFile(out).size());
}
BENCHMARK(BM_WindowExport)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WindowImportExport(benchmark::State& state) {
  const QString path = inputPath();
  const QString out = folder->filePath(QStringLiteral("ida-e-volta.txt"));
  auto w = WindowBenchMain::startWindow();
  TraverseWindow win(w.get(), w->canvas());
  MrvdTestResponder r;
  r.path(path);
  win.importDigitacao();  // the table to replace, as in every later round
  for (auto _ : state) {
    r.path(path);
    win.importDigitacao();
    r.path(out);
    win.exportDigitacao();
  }
  state.counters["legs"] = win.table->rowCount();
  state.counters["bytes"] = double(QFile(out).size());
}
BENCHMARK(BM_WindowImportExport)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Latin1LinesAndFields(benchmark::State& state) {
  const QString path = inputPath();
  const QString out = folder->filePath(QStringLiteral("bytes.txt"));
  for (auto _ : state) {
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    const QStringList lines =
        QString::fromLatin1(in.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QList<QStringList> fields;
    fields.reserve(lines.size());
    for (const QString& l : lines) fields.append(l.mid(3).split(QLatin1Char(',')));
    QString text;
    for (int i = 0; i < lines.size(); ++i)
      text += lines[i].left(3) + fields[i].join(QLatin1Char(',')) + QStringLiteral("\r\n");
    QFile o(out);
    o.open(QIODevice::WriteOnly);
    o.write(text.toLatin1());
    benchmark::DoNotOptimize(fields.size());
  }
}
BENCHMARK(BM_Latin1LinesAndFields)->Unit(benchmark::kMillisecond)->Iterations(5);

// The share of the import that is the file reader, and of the export that is reading the table.
void BM_FileReaderOnly(benchmark::State& state) {
  const QString path = inputPath();
  for (auto _ : state) {
    TraverseFile::Content c;
    QString e;
    TraverseFile::read(path, &c, &e);
    benchmark::DoNotOptimize(c.legs.size());
  }
}
BENCHMARK(BM_FileReaderOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_TableReadOnly(benchmark::State& state) {
  auto w = WindowBenchMain::startWindow();
  TraverseWindow win(w.get(), w->canvas());
  MrvdTestResponder r;
  r.path(inputPath());
  win.importDigitacao();
  for (auto _ : state) {
    std::vector<Leg> legs;
    win.collectLegs(legs);
  }
}
BENCHMARK(BM_TableReadOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, folder);
}
