// One frame of a styled drawing: 5,000 polygons of 50 vertices with "Vegetação nativa"
// and 5,000 lines with "Cerca", painted into a 1920x1080 image at three zoom levels.
// Like the canvas, items whose bounds miss the view are not handed to the painter.
// The same frame is then painted by the canvas, its layers carrying the two symbols,
// with its own painter and with the straightforward one it keeps as the reference.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "bench/SymbolDrawing.h"
#include "canvas/CadCanvas.h"
#include "symbology/Simbologia.h"

namespace {

struct Cena {
  QList<QPolygonF> poligonos, linhas;  // ground metres
  QList<QRectF> limPoligonos, limLinhas;
  Simbologia::Simbolo vegetacao, cerca;
};

const Cena& cena() {
  static Cena c = [] {
    Cena k;
    k.poligonos = SymbolDrawing::rings();
    k.linhas = SymbolDrawing::fences();
    for (const QPolygonF& p : k.poligonos) k.limPoligonos << p.boundingRect();
    for (const QPolygonF& l : k.linhas) k.limLinhas << l.boundingRect();
    k.vegetacao = SymbolDrawing::symbol(QStringLiteral("Vegetação nativa"));
    k.cerca = SymbolDrawing::symbol(QStringLiteral("Cerca"));
    return k;
  }();
  return c;
}

void quadro(benchmark::State& st) {
  static int argc = 1;
  static char nome[] = "bench";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
  (void)app;
  const Cena& c = cena();
  const double pxPorMetro = st.range(0) / 1000.0;
  QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  // The view centred on the middle of the 10 km x 5 km block.
  const QPointF centro(5000, 2500);
  const QRectF vista(centro.x() - 960 / pxPorMetro, centro.y() - 540 / pxPorMetro,
                     1920 / pxPorMetro, 1080 / pxPorMetro);
  auto paraTela = [&](const QPolygonF& p) {
    QPolygonF r;
    r.reserve(p.size());
    for (const QPointF& q : p)
      r << QPointF((q.x() - vista.left()) * pxPorMetro, (vista.bottom() - q.y()) * pxPorMetro);
    return r;
  };
  for (auto _ : st) {
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < c.poligonos.size(); ++i)
      if (c.limPoligonos[i].intersects(vista))
        Simbologia::desenhar(p, paraTela(c.poligonos[i]), c.vegetacao, true, 3.78, pxPorMetro,
                             false);
    for (int i = 0; i < c.linhas.size(); ++i)
      if (c.limLinhas[i].intersects(vista))
        Simbologia::desenhar(p, paraTela(c.linhas[i]), c.cerca, false, 3.78, pxPorMetro, false);
    p.end();
    benchmark::DoNotOptimize(img.constBits());
  }
}

void ensureApp() {
  static int argc = 1;
  static char nome[] = "bench";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
  (void)app;
}

// Arguments: pixels per metre x 1000, and 0 for the canvas's painter, 1 for the reference.
void quadroCanvas(benchmark::State& st) {
  ensureApp();
  static CadCanvas* c = [] {
    auto* canvas = new CadCanvas();
    canvas->setAttribute(Qt::WA_DontShowOnScreen, true);
    canvas->resize(1920, 1080);
    SymbolDrawing::build(*canvas);
    return canvas;
  }();
  SymbolDrawing::setView(*c, st.range(0) / 1000.0);
  c->scenePainter =
      st.range(1) ? CadCanvas::ScenePainter::Reference : CadCanvas::ScenePainter::Fast;
  QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : st) {
    QPainter p(&img);
    c->paintScene(p);
    p.end();
    benchmark::DoNotOptimize(img.constBits());
  }
}

}  // namespace

// Pixels per ground metre x 1000: the whole block (0.19), a district (1) and a close view (5).
BENCHMARK(quadro)->Arg(190)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

BENCHMARK(quadroCanvas)
    ->ArgNames({"px_per_km", "reference"})
    ->Args({190, 0})
    ->Args({190, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
