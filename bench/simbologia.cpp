// One frame of a styled drawing: 5,000 polygons of 50 vertices with "Vegetação nativa"
// and 5,000 lines with "Cerca", painted into a 1920x1080 image at three zoom levels.
// Like the canvas, items whose bounds miss the view are not handed to the painter.
// The same frame is then painted by the canvas, its layers carrying the two symbols,
// with its own painter and with the straightforward one it keeps as the reference.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>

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
    // 100 x 50 cells of 100 m; a wobbly 50-vertex ring in each, a 12-vertex fence beside it.
    for (int j = 0; j < 50; ++j)
      for (int i = 0; i < 100; ++i) {
        const double cx = i * 100 + 50, cy = j * 100 + 50;
        QPolygonF p;
        for (int v = 0; v < 50; ++v) {
          const double a = 2 * M_PI * v / 50;
          const double r = 38 + 6 * std::sin(5 * a + i);
          p << QPointF(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        p << p.first();
        k.poligonos << p;
        k.limPoligonos << p.boundingRect();
        QPolygonF l;
        for (int v = 0; v < 12; ++v) l << QPointF(i * 100 + v * 8.0, j * 100 + 95 + 3 * std::sin(v + j));
        k.linhas << l;
        k.limLinhas << l.boundingRect();
      }
    for (const Simbologia::Simbolo& s : Simbologia::biblioteca()) {
      if (s.nome == QStringLiteral("Vegetação nativa")) k.vegetacao = s;
      if (s.nome == QStringLiteral("Cerca")) k.cerca = s;
    }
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
  const QRectF vista(centro.x() - 960 / pxPorMetro, centro.y() - 540 / pxPorMetro, 1920 / pxPorMetro,
                     1080 / pxPorMetro);
  auto paraTela = [&](const QPolygonF& p) {
    QPolygonF r;
    r.reserve(p.size());
    for (const QPointF& q : p) r << QPointF((q.x() - vista.left()) * pxPorMetro, (vista.bottom() - q.y()) * pxPorMetro);
    return r;
  };
  for (auto _ : st) {
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < c.poligonos.size(); ++i)
      if (c.limPoligonos[i].intersects(vista))
        Simbologia::desenhar(p, paraTela(c.poligonos[i]), c.vegetacao, true, 3.78, pxPorMetro, false);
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
  const Cena& k = cena();
  static CadCanvas* c = [&] {
    auto* canvas = new CadCanvas();
    canvas->setAttribute(Qt::WA_DontShowOnScreen, true);
    canvas->resize(1920, 1080);
    canvas->addLayer(QStringLiteral("Vegetacao"));
    canvas->addLayer(QStringLiteral("Cerca"));
    auto add = [&](const QList<QPolygonF>& list, const QString& layer) {
      for (const QPolygonF& p : list) {
        canvas->polylines.push_back(CadCanvas::Vertices(p.begin(), p.end()));
        canvas->polylineColors.push_back(QColor(20, 120, 40));
        canvas->polylineLayers.push_back(layer);
        canvas->polylineStyles.push_back({1, 0.25});
      }
    };
    add(k.poligonos, QStringLiteral("Vegetacao"));
    add(k.linhas, QStringLiteral("Cerca"));
    canvas->setLayerSymbol(QStringLiteral("Vegetacao"), k.vegetacao);
    canvas->setLayerSymbol(QStringLiteral("Cerca"), k.cerca);
    return canvas;
  }();
  const double s = st.range(0) / 1000.0;
  c->viewScale = s;
  c->panX = -5000 * s;
  c->panY = 2500 * s;
  c->scenePainter = st.range(1) ? CadCanvas::ScenePainter::Reference : CadCanvas::ScenePainter::Fast;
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
