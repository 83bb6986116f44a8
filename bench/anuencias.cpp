// Consent letters for 200 neighbours of a 2,000-vertex perimeter over 50,000 survey points
// (point lookups, coordinates, 200 DOCX files), beside 200 Anuencia::generateDocx calls on
// prepared records.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>

#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "documents/Anuencia.h"
#include "mainwindow/MainWindow.h"

namespace {
// Times the letters twice: once through the window, which gathers each neighbour's data from the
// canvas, and once from records filled in beforehand, so the gap between the two is the cost of
// the gathering. prepare() loads the ring, points and neighbours for the first benchmark; the
// second uses no canvas. Both write under g_folder, which is null until main hands it to
// WindowBenchMain::run and is dereferenced unchecked, so it must be set before a benchmark starts.
QTemporaryDir* g_folder = nullptr;
constexpr int kVertices = 2000, kNeighbours = 200, kPoints = 50000;

std::vector<QPointF> ring() {
  std::vector<QPointF> r;
  for (int i = 0; i < kVertices; ++i) {
    const double a = 2 * M_PI * i / kVertices;
    // Rounded to centimetres; consecutive vertices are about 3.14 m apart, so rounding never
    // merges two.
    r.emplace_back(std::round((300000 + 1000 * std::cos(a)) * 100) / 100,
                   std::round((7400000 + 1000 * std::sin(a)) * 100) / 100);
  }
  return r;
}

void prepare(CadCanvas& c) {
  c.takeZone(23);
  const std::vector<QPointF> r = ring();
  std::vector<QPointF> closed = r;
  // Only the copy repeats the first vertex; r stays open so that indexes modulo kVertices work
  // below.
  closed.push_back(r.front());
  c.addPolylines({closed}, QStringLiteral("0"), false);
  std::vector<CadCanvas::SurveyPoint> points;
  for (int i = 0; i < kPoints; ++i) {
    CadCanvas::SurveyPoint p;
    p.name = QStringLiteral("P%1").arg(i);
    // The first 2,000 points lie exactly on the vertices. The rest form a 16 m by 20 m grid: i =
    // 2000 gives column 0, row 8, at (298000, 7398160).
    if (i < kVertices) {
      p.x = r[std::size_t(i)].x();
      p.y = r[std::size_t(i)].y();
    } else {
      p.x = 298000 + (i % 250) * 16.0;
      p.y = 7398000 + (i / 250) * 20.0;
    }
    p.layer = QStringLiteral("Pontos_Importados");
    points.push_back(p);
  }
  c.addSurveyPoints(points);
  for (int k = 0; k < kNeighbours; ++k) {
    CadCanvas::ConfrontanteEntry e;
    e.perimeterObjectIndex = 0;
    e.vertexStart = 1 + k * 10;
    // Vertex numbers count from 1 and the last stretch wraps: k = 199 runs from 1991 back to 1.
    e.vertexEnd = 1 + ((k + 1) * 10) % kVertices;
    e.nome = QStringLiteral("Proprietário %1; Coproprietária %1").arg(k);
    e.imovelNumero = QString::number(10000 + k);
    // Eleven positions bound ten sides; the last one is also the next neighbour's first.
    for (int v = 0; v <= 10; ++v)
      e.trechoVertexPositions.append(r[std::size_t((k * 10 + v) % kVertices)]);
    c.confrontantes.push_back(e);
  }
}

void BM_GenerateLetters(benchmark::State& state) {
  auto w = WindowBenchMain::startWindow();
  prepare(*w->canvas());
  MainWindow::AnuenciaHeaderData header;
  header.imovel = QStringLiteral("Fazenda");
  const QString folder = g_folder->filePath(QStringLiteral("cartas"));
  for (auto _ : state) {
    state.PauseTiming();
    // Emptied with the clock stopped, so each iteration writes all its files anew.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    state.ResumeTiming();
    w->generateAnuenciaFiles(0, header, folder);
  }
}
BENCHMARK(BM_GenerateLetters)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PreparedDocx(benchmark::State& state) {
  std::vector<Anuencia::Data> records(kNeighbours);
  for (int k = 0; k < kNeighbours; ++k) {
    Anuencia::Data& d = records[std::size_t(k)];
    d.imovel = QStringLiteral("Fazenda");
    d.proprietarios = {Anuencia::Owner{QStringLiteral("Proprietário %1").arg(k)},
                       Anuencia::Owner{QStringLiteral("Coproprietária %1").arg(k)}};
    for (int v = 0; v <= 10; ++v)
      d.vertices.append(Anuencia::VertexRow{
          QStringLiteral("P%1").arg(v), QStringLiteral("45°0'0.000\"W"),
          QStringLiteral("23°0'0.000\"S"), QStringLiteral("0,00"), QStringLiteral("P%1").arg(v + 1),
          QStringLiteral("10°00'"), QStringLiteral("3,14")});
  }
  const QString folder = g_folder->filePath(QStringLiteral("prontas"));
  for (auto _ : state) {
    state.PauseTiming();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    state.ResumeTiming();
    for (int k = 0; k < kNeighbours; ++k)
      Anuencia::generateDocx(
          folder + QStringLiteral("/%1_Declaracao_%2.docx").arg(k + 1).arg(10000 + k),
          records[std::size_t(k)]);
  }
}
BENCHMARK(BM_PreparedDocx)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, g_folder);
}
