// The bases window with 20,000 parcels of 40 vertices (500 marked) over a 2560 x 1790
// background: one paint of the map pane at 1600 x 1000 beside a bare QPainter pass drawing
// the same polygons with the same pens into the same image (rings mapped in advance, no
// sort); and one click that toggles a parcel (hit test, list, summary, side panel, the
// paint left out) beside a fresh fill of a table of 20,000 rows of four items.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>

#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/bases/BasesJanela.h"
#include "mainwindow/bases/ParcelSelectionPreviewWidget.h"

namespace {

// Measures the map pane's painting and its response to a click, each against a plain Qt equivalent
// timed in the same iteration. fill() gives both benchmarks the same parcels: paint() renders a
// standalone preview widget, while toggle() builds the whole bases window and sends mouse events
// to its preview. Each side keeps its quickest iteration, and the ratio counter divides the two.
// Parcel indexes follow the grid row by row, which toggle() relies on when it picks its target.
constexpr int kParcels = 20000;
// Longitude and latitude in degrees. Latitude grows northwards, so y() is the south edge and
// bottom(), -22.86, the north one.
const QRectF kBounds(-47.6, -23.0, 0.2, 0.14);

QPixmap pattern(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
  }
  return QPixmap::fromImage(img);
}

// A grid of 40-vertex rings (circles) over the bounds, in both systems.
void fill(ParcelSelectionPreviewWidget& p) {
  // 200 columns by 100 rows, which makes a cell 0.001 by 0.0014 degrees.
  const int cols = 200, rows = kParcels / cols;
  const double dx = kBounds.width() / cols, dy = kBounds.height() / rows;
  std::vector<std::vector<QPointF>> geo, utm;
  QStringList labels, details;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      std::vector<QPointF> g, u;
      const QPointF centre(kBounds.x() + (c + 0.5) * dx, kBounds.y() + (r + 0.5) * dy);
      for (int k = 0; k <= 40; ++k) {
        // k = 40 wraps to angle 0, so the 41st point equals the first exactly and the ring is
        // closed.
        const double a = 2 * M_PI * (k % 40) / 40;
        // A radius of 0.45 of the cell leaves a gap between neighbouring parcels, so a point
        // inside one ring lies in no other.
        g.emplace_back(centre.x() + 0.45 * dx * std::cos(a), centre.y() + 0.45 * dy * std::sin(a));
        u.emplace_back(200000 + c * 100 + 45 * std::cos(a), 7460000 + r * 100 + 45 * std::sin(a));
      }
      geo.push_back(std::move(g));
      utm.push_back(std::move(u));
      const int n = r * cols + c;
      labels << QStringLiteral("Parcela %1").arg(n);
      details << QStringLiteral(
                     "<b>Nome da área:</b> Fazenda %1<br><b>Área certificada:</b> "
                     "12,3456 ha<br><b>Matrícula:</b> %2<br><b>Status:</b> CERTIFICADA")
                     .arg(n)
                     .arg(1000 + n);
    }
  p.addPolygons(QStringLiteral("SIGEF Particular"), QColor(0xff, 0, 0), geo, utm, labels, details);
  // Every 40th parcel, 0 to 19960, is marked. The indexes assume the widget held no polygons
  // before the call.
  for (int i = 0; i < kParcels; i += kParcels / 500) p.polygons[std::size_t(i)].selected = true;
}

void paint(benchmark::State& state) {
  ParcelSelectionPreviewWidget p;
  p.resize(1600, 1000);
  p.geoBounds = kBounds;
  p.background = pattern(2560, 1790);
  p.fitToWidget();
  fill(p);
  QImage target(1600, 1000, QImage::Format_RGB32);
  // The peer's rings, mapped once.
  std::vector<QPolygonF> mapped;
  // Mapped after fitToWidget(), with the view that render() will use; changing the view later
  // would leave these rings out of step with the pane.
  for (const auto& s : p.polygons) {
    QPolygonF poly;
    for (const QPointF& q : s.geoRing) poly << p.geoToScreen(q);
    mapped.push_back(poly);
  }
  // The north-west and south-east corners, which are the top left and bottom right of the
  // background on screen.
  const QPointF a = p.geoToScreen({kBounds.x(), kBounds.bottom()});
  const QPointF b = p.geoToScreen({kBounds.right(), kBounds.y()});
  double paneMs = 1e300, plainMs = 1e300;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    p.render(&target);
    paneMs = std::min(paneMs, t.nsecsElapsed() / 1e6);
    t.restart();
    {
      // The inner block ends the painter before the time is read, and frees the image for the next
      // render(), since a QImage takes one active painter at a time.
      QPainter painter(&target);
      painter.fillRect(target.rect(), Qt::black);
      painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
      painter.drawPixmap(QRectF(a, b).normalized(), p.background, QRectF(p.background.rect()));
      for (std::size_t i = 0; i < mapped.size(); ++i) {
        const auto& s = p.polygons[i];
        painter.setPen(
            QPen(s.color, s.selected ? 3 : 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(s.selected ? QBrush(QColor(255, 0, 0, 90)) : QBrush(Qt::NoBrush));
        painter.drawPolygon(mapped[i], Qt::OddEvenFill);
      }
    }
    plainMs = std::min(plainMs, t.nsecsElapsed() / 1e6);
  }
  state.counters["pane_ms"] = paneMs;
  state.counters["bare_ms"] = plainMs;
  state.counters["ratio"] = paneMs / plainMs;
}
BENCHMARK(paint)->Iterations(8)->Unit(benchmark::kMillisecond);

void toggle(benchmark::State& state) {
  auto w = WindowBenchMain::startWindow();
  auto ctx = std::make_shared<BasesContext>();
  ctx->main = w.get();
  ctx->canvas = w->canvas();
  ctx->uf = QStringLiteral("SP");
  ctx->zone = 23;
  ctx->extent = kBounds;
  ctx->centre = QPointF(210000, 7467000);
  ctx->perimeterGeo = {{-47.5, -22.93}, {-47.49, -22.93}, {-47.49, -22.92}};
  buildBasesWindow(ctx);
  ParcelSelectionPreviewWidget* p = ctx->preview;
  fill(*p);
  refreshParcelList(ctx);
  // Lets pending layout and paint events run first, because the click position below depends on
  // the preview's final size.
  QApplication::processEvents();
  // Points 0 and 20 are opposite each other on the circle, so their midpoint is the parcel's
  // centre. Parcel 12345 is row 61, column 145; it is not a multiple of 40, so it starts unmarked.
  const QPoint at =
      p->geoToScreen(p->polygons[12345].geoRing[0] * 0.5 + p->polygons[12345].geoRing[20] * 0.5)
          .toPoint();
  double clickMs = 1e300, fillMs = 1e300;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    {  // a left click; its paint waits for the event loop
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(p->mapToGlobal(at)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(p, &press);
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(p->mapToGlobal(at)),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(p, &release);
    }
    clickMs = std::min(clickMs, t.nsecsElapsed() / 1e6);
    // Built before the clock restarts and destroyed after it is read, so only setting the rows and
    // creating the items count.
    QTableWidget table(0, 4);
    t.restart();
    table.setRowCount(kParcels);
    for (int r = 0; r < kParcels; ++r)
      for (int c = 0; c < 4; ++c) table.setItem(r, c, new QTableWidgetItem(QString::number(r)));
    fillMs = std::min(fillMs, t.nsecsElapsed() / 1e6);
  }
  // The parts of a click.
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < 10; ++i) (void)p->hitTest(at);
  // Ten calls were timed, so dividing nanoseconds by 1e7 gives milliseconds per call: 50,000,000
  // ns is 5 ms.
  state.counters["hit_ms"] = t.nsecsElapsed() / 1e7;
  t.restart();
  for (int i = 0; i < 10; ++i) refreshParcelList(ctx);
  state.counters["list_ms"] = t.nsecsElapsed() / 1e7;
  t.restart();
  for (int i = 0; i < 10; ++i) showParcelInFocus(ctx, 12345);
  state.counters["panel_ms"] = t.nsecsElapsed() / 1e7;
  state.counters["click_ms"] = clickMs;
  state.counters["table_fill_ms"] = fillMs;
  state.counters["ratio"] = clickMs / fillMs;
  // Deleted while the main window is still alive, as ctx holds plain pointers to that window and
  // its canvas.
  if (ctx->dialog) delete ctx->dialog.data();
}
BENCHMARK(toggle)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir* dir = nullptr;
  // Neither benchmark here uses the folder; the pointer only fills the argument of run().
  return WindowBenchMain::run(argc, argv, dir);
}
