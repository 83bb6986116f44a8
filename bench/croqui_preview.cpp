// The location sketch preview at 1920x1080 with six 2560x1790 layers: one pan frame (the
// layers' pre-scaled copies reused) beside one QPainter::drawPixmap of the pre-scaled base
// image; and the composed sketch at 4096 px.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "bench/WindowBenchMain.h"
#include "mainwindow/imagery/CroquiPreviewWidget.h"

namespace {

// Times the sketch preview on a widget holding six layers. One run moves the view by a pixel,
// renders a frame and then draws the scaled base alone on the same target; the other asks for the
// flattened image. Both keep the shortest time seen and report it through counters, which in the
// pan run also separates two draws that the framework's own time adds together.
QPixmap pattern(int w, int h, int seed) {
  // This format holds a pixel as one 32-bit value, as the QRgb cast below needs.
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x)
      row[x] = qRgb((x + seed * 37) & 255, (y + seed * 11) & 255, (x ^ y) & 255);
  }
  return QPixmap::fromImage(img);
}

// Six layers: the base and five detail images, each over a smaller box at the centre.
std::unique_ptr<CroquiPreviewWidget> preview() {
  auto p = std::make_unique<CroquiPreviewWidget>();
  p->resize(1920, 1080);
  const QRectF base(-47.02, -23.01, 0.04, 0.02);
  p->setImage(pattern(2560, 1790, 0), base, CroquiPreviewWidget::Reset);
  for (int i = 1; i < 6; ++i) {
    // The factors fall from 0.85 to 0.25, so the last box is 0.01 by 0.005 and still covers the
    // perimeter set below.
    const double f = 1.0 - 0.15 * i;
    const QRectF b(base.center().x() - base.width() * f / 2,
                   base.center().y() - base.height() * f / 2, base.width() * f, base.height() * f);
    p->setImage(pattern(2560, 1790, i), b, CroquiPreviewWidget::Add);
  }
  p->perimeter = {{-47.001, -23.001}, {-46.999, -23.001}, {-46.999, -22.999}, {-47.001, -22.999}};
  p->addAnnotation(QStringLiteral("Rodovia SP-330"), 14);
  return p;
}

void panFrame(benchmark::State& state) {
  auto p = preview();
  QImage target(1920, 1080, QImage::Format_RGB32);
  p->render(&target);  // builds the pre-scaled copies once
  // Must follow the render that builds the copies, since scaledSize is taken from the layer.
  const QPixmap scaledBase = p->layers.front().image.scaled(
      p->layers.front().scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Far above any real time, so the first pass replaces both values.
  double frameMs = 1e300, plainMs = 1e300;
  for (auto _ : state) {
    // Only the offset changes, so the scaled copies keep their size and can be reused.
    p->offset += QPointF(1, 0);
    QElapsedTimer t;
    t.start();
    p->render(&target);
    frameMs = std::min(frameMs, t.nsecsElapsed() / 1e6);
    t.restart();
    {
      // The inner scope ends the painter, finishing its drawing before the timer is read.
      QPainter painter(&target);
      painter.drawPixmap(p->offset, scaledBase);
    }
    plainMs = std::min(plainMs, t.nsecsElapsed() / 1e6);
  }
  state.counters["frame_ms"] = frameMs;
  state.counters["drawPixmap_ms"] = plainMs;
  state.counters["ratio"] = frameMs / plainMs;
}
BENCHMARK(panFrame)->Iterations(60)->Unit(benchmark::kMillisecond);

void flattened4096(benchmark::State& state) {
  auto p = preview();
  double best = 1e300;
  QSize size;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    const QPixmap out = p->flattenedImage();
    best = std::min(best, t.nsecsElapsed() / 1e6);
    size = out.size();
  }
  state.counters["ms"] = best;
  state.counters["width"] = size.width();
  state.counters["height"] = size.height();
}
BENCHMARK(flattened4096)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // No benchmark here uses the folder, so the pointer can stay local.
  QTemporaryDir* dir = nullptr;
  return WindowBenchMain::run(argc, argv, dir);
}
