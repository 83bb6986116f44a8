// One frame of the smart perimeter's minimap, 800 x 650 px, with 100,000 coded points, 2,000
// feature objects of 20 vertices, 300 closed areas (one chosen) and 500 adjustment markers,
// beside a bare QPainter pass into an image of that size drawing the same polylines with the
// same pen and one drawPoints of the points.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "bench/OffscreenBenchMain.h"
#include "mainwindow/perimeter/MinimapaFeicoes.h"

namespace {

struct Cena {
  MinimapaFeicoes m;
  QList<QPolygonF> linhasTela;
  QPolygonF pontosTela;
  Cena() {
    m.resize(800, 650);
    m.centro = QPointF(500, 400);
    m.escala = 0.75;
    QRandomGenerator r(50);
    for (int i = 0; i < 100000; ++i)
      m.pontosComCodigo << QPointF(r.bounded(1000.0), r.bounded(800.0));
    for (int k = 0; k < 2000; ++k) {
      Feicoes::Objeto o;
      QPointF p(r.bounded(1000.0), r.bounded(800.0));
      for (int i = 0; i < 20; ++i) {
        o.pontos << p;
        p += QPointF(r.bounded(20.0) - 10, r.bounded(20.0) - 10);
      }
      o.cor = QColor(0xd7, 0xdd, 0xe5);
      o.eixo = k % 40 == 0;
      m.objetosMapa << o;
    }
    for (int k = 0; k < 300; ++k) {
      const double x = (k % 20) * 50.0, y = (k / 20) * 50.0;
      m.areasMapa << QList<QPointF>{
          {x, y + 45}, {x + 45, y + 45}, {x + 45, y}, {x, y}, {x, y + 45}};
    }
    m.areaEscolhida = 17;
    for (int k = 0; k < 500; ++k) {
      const QPointF a(r.bounded(1000.0), r.bounded(800.0));
      m.marcasAjuste << MarcaAjuste{{a, a + QPointF(3, 2)}, k % 2 == 0, k % 3, k + 1};
    }
    for (const Feicoes::Objeto& o : m.objetosMapa) {
      QPolygonF q;
      for (const QPointF& p : o.pontos) q << m.tela(p);
      linhasTela << q;
    }
    for (const QPointF& p : m.pontosComCodigo) pontosTela << m.tela(p);
  }
};

Cena& cena() {
  static Cena* c = new Cena;
  return *c;
}

void quadroDoMinimapa(benchmark::State& state) {
  Cena& c = cena();
  QImage img(800, 650, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) c.m.render(&img);
}
BENCHMARK(quadroDoMinimapa)->Unit(benchmark::kMillisecond);

void passagem(benchmark::State& state, double largura) {
  Cena& c = cena();
  QImage img(800, 650, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), QColor(0x16, 0x1b, 0x20));
    p.setPen(QPen(QColor(0xd7, 0xdd, 0xe5), 1.8, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (const QPolygonF& q : c.linhasTela) p.drawPolyline(q);
    p.setPen(QPen(QColor(0xe9, 0xed, 0xf2), largura));
    p.drawPoints(c.pontosTela);
  }
}
// The points as wide as the minimap's dots, and as single pixels.
void passagemSimples(benchmark::State& state) {
  passagem(state, 4.4);
}
BENCHMARK(passagemSimples)->Unit(benchmark::kMillisecond);
void passagemSimplesPontoFino(benchmark::State& state) {
  passagem(state, 1.0);
}
BENCHMARK(passagemSimplesPontoFino)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return OffscreenBenchMain::run(argc, argv);
}
