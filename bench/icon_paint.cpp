// The icon set: every name (106 drawn, seven pictures) in the coloured and the monochrome
// style with the dark theme's colour, beside decoding one 40 x 40 PNG from memory per
// name into an icon (what a cached, file-based set would pay at least).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPixmap>

#include <cstdlib>

#include "mainwindow/IconOutlines.h"
#include "mainwindow/IconSet.h"

namespace {

const QColor kInk(0xaa, 0xb3, 0xbc);

QStringList allNames() {
  QStringList names = IconOutlines::names();
  names << QStringLiteral("retornotabela") << QStringLiteral("print") << QStringLiteral("kmlimport")
        << QStringLiteral("kmlexport") << QStringLiteral("carbase") << QStringLiteral("acabamento")
        << QStringLiteral("dwgdxf");
  return names;
}

void BM_PaintAllNames(benchmark::State& state) {
  const QStringList names = allNames();
  gIconColors = state.range(0) == 1;
  for (auto _ : state)
    for (const QString& n : names) benchmark::DoNotOptimize(icon(n, kInk).cacheKey());
  gIconColors = true;
  state.counters["icones"] = names.size();
}

void BM_DecodePngPerName(benchmark::State& state) {
  const QStringList names = allNames();
  QList<QByteArray> pngs;
  for (const QString& n : names) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    icon(n, kInk).pixmap(40, 40).toImage().save(&buf, "PNG");
    pngs << bytes;
  }
  for (auto _ : state)
    for (const QByteArray& b : pngs)
      benchmark::DoNotOptimize(QIcon(QPixmap::fromImage(QImage::fromData(b, "PNG"))).cacheKey());
  state.counters["icones"] = pngs.size();
}

}  // namespace

BENCHMARK(BM_PaintAllNames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngPerName)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
