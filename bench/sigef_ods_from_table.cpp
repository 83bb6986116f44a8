// The SIGEF spreadsheet from a 2,000-vertex SIGEF perimeter table on the real window beside
// the writer alone on the same vertices: what the table read, the checks and the messages
// (answered by the test responder) add to the file itself.
#include <benchmark/benchmark.h>

#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "base/MrvdTestResponder.h"
#include "bench/WindowBenchMain.h"
#include "sigef/SigefExport.h"
#include "tests/common/SigefIdentificationSample.h"

namespace {
QTemporaryDir* g_dir = nullptr;
constexpr int kVertices = 2000;

const QStringList& headers() {
  static const QStringList h = {"Vértice",     "E/Long", "Sigma long", "N/Lat",
                                "Sigma lat",   "h",      "Sigma h",    "Método Posicionamento",
                                "Tipo Limite", "CNS",    "Matrícula",  "Descritivo"};
  return h;
}

SigefExport::IdentificationData ident() {
  return SigefIdentificationSample::complete();
}

// A ring of vertices around Campinas, in the table's text form and as the writer takes them.
struct Ring {
  std::unique_ptr<QTableWidget> table;
  QList<Sigef::GeodeticPoint> points;
  QList<SigefExport::VertexExtra> extras;
};

QString dms(double deg, char pos, char neg) {
  return SigefExport::formatDmsSigefOds(deg, pos, neg);
}

Ring ring() {
  Ring r;
  r.table = std::make_unique<QTableWidget>(kVertices, int(headers().size()));
  for (int k = 0; k < kVertices; ++k) {
    const double a = 2 * M_PI * k / kVertices;
    Sigef::GeodeticPoint p;
    p.longitude = -47.05 + 0.01 * std::cos(a);
    p.latitude = -22.9 + 0.01 * std::sin(a);
    p.height = 612.345;
    p.name = QStringLiteral("ABCD-M-%1").arg(k + 1, 4, 10, QLatin1Char('0'));
    SigefExport::VertexExtra e;
    e.sigmaLong = 0.01;
    e.sigmaLat = 0.02;
    e.sigmaH = 0.03;
    e.metodoPosicionamento = QStringLiteral("PG1");
    e.tipoLimite = QStringLiteral("LA1");
    e.descritivo = QStringLiteral("Por Cerca");
    const QStringList cells{p.name, dms(p.longitude, 'E', 'W'),
                            "0,01", dms(p.latitude, 'N', 'S'),
                            "0,02", "612,345",
                            "0,03", "PG1",
                            "LA1",  "",
                            "",     "Por Cerca"};
    for (int c = 0; c < cells.size(); ++c) r.table->setItem(k, c, new QTableWidgetItem(cells[c]));
    r.points << p;
    r.extras << e;
  }
  return r;
}

// One window and one table for both sides, so that they run on the same heap and screen.
struct Shared {
  std::unique_ptr<MainWindow> window = WindowBenchMain::startWindow();
  Ring ring = ::ring();
};
Shared& shared() {
  static Shared* s = [] {
    auto* made = new Shared;  // left to the process's end: widgets must not outlive the application
    // The ring lies at 47°W: zone 23, given so that the export does not ask for it.
    if (made->window) made->window->setDrawingUtmZone(23);
    return made;
  }();
  return *s;
}

void BM_ExportFromTable(benchmark::State& state) {
  MainWindow* w = shared().window.get();
  Ring& r = shared().ring;
  const QString path = g_dir->filePath(QStringLiteral("tabela.ods"));
  for (auto _ : state) {
    MrvdTestResponder resp;
    resp.path(path).button(QMessageBox::Ok);
    if (!w->exportSigefOdsFromTable(r.table.get(), headers(), ident()))
      state.SkipWithError("export");
  }
}
BENCHMARK(BM_ExportFromTable)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The table read on its own, the part of the difference that grows with the rows.
void BM_CollectRows(benchmark::State& state) {
  Ring& r = shared().ring;
  for (auto _ : state) {
    QStringList invalid;
    QList<int> empty;
    QList<Sigef::GeodeticPoint> points;
    QList<SigefExport::VertexExtra> extras;
    MainWindow::collectSigefExportData(r.table.get(), headers(), &invalid, &empty, &points,
                                       &extras);
    benchmark::DoNotOptimize(points.size());
  }
}
BENCHMARK(BM_CollectRows)->Unit(benchmark::kMillisecond);

void BM_WriterAlone(benchmark::State& state) {
  Ring& r = shared().ring;
  const int zone = shared().window->currentUtmZone();
  const QString path = g_dir->filePath(QStringLiteral("escritor.ods"));
  for (auto _ : state) {
    QString error;
    if (!SigefExport::exportSpreadsheet(path, zone, ident(), r.points, r.extras, &error))
      state.SkipWithError("write");
  }
}
BENCHMARK(BM_WriterAlone)->Unit(benchmark::kMillisecond)->MinTime(3.0);
}  // namespace

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, g_dir);
}
