// The inventory report on a generated project (25 stands, 500 plots, 20,000 trees, one in five
// with a height, three materials with 40 felled trees each, so that every sheet, section and
// chart appears; the package is built outside the timing): our PDF, DOCX and workbook beside
// LibreOffice converting the DOCX just written to PDF (first run on a fresh profile, then a
// second on the same profile); the charts alone at 1400 × 760. Each writer also reports the
// growth of the peak resident memory it caused (VmHWM, reset before the call).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/PdfPages.h"
#include "bench/WriterBench.h"
#include "forest/Motor.h"
#include "forest/Relatorio.h"
#include "tests/common/ProjetoFloresta.h"

namespace {

const Relatorio::Pacote& pacote() {
  static const Relatorio::Pacote p = ProjetoFloresta::pacote(ProjetoFloresta::grande(), 25);
  return p;
}

QTemporaryDir& pasta() {
  static QTemporaryDir d;
  return d;
}

template <typename F>
void escritor(benchmark::State& st, const QString& nome, F escrever) {
  const Relatorio::Pacote& p = pacote();
  const QString caminho = pasta().filePath(nome);
  writerBench(st, caminho, [&](QString* erro) { return escrever(caminho, p, erro); });
}

void BM_Pdf(benchmark::State& st) {
  escritor(st, QStringLiteral("r.pdf"), Relatorio::pdf);
  st.counters["paginas"] = pdfPages(pasta().filePath(QStringLiteral("r.pdf")));
}
void BM_Docx(benchmark::State& st) {
  escritor(st, QStringLiteral("r.docx"), Relatorio::docx);
}
void BM_Xlsx(benchmark::State& st) {
  escritor(st, QStringLiteral("r.xlsx"), Relatorio::xlsx);
}

// LibreOffice converting the DOCX of BM_Docx: iteration 1 on a fresh profile, then the same.
void BM_LibreOfficeDocxParaPdf(benchmark::State& st) {
  const QString docx = pasta().filePath(QStringLiteral("r.docx"));
  if (!QFile::exists(docx)) Relatorio::docx(docx, pacote());
  const QString perfil =
      QStringLiteral("-env:UserInstallation=file://") + pasta().filePath(QStringLiteral("perfil"));
  const QString saida = pasta().filePath(QStringLiteral("lo"));
  for (auto _ : st) {
    QProcess lo;
    lo.start(QStringLiteral("soffice"),
             {perfil, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
              QStringLiteral("pdf"), QStringLiteral("--outdir"), saida, docx});
    if (!lo.waitForFinished(600000)) st.SkipWithError("soffice não terminou");
  }
  st.counters["paginas"] = pdfPages(saida + QStringLiteral("/r.pdf"));
}

void BM_Graficos(benchmark::State& st) {
  const Relatorio::Pacote& p = pacote();
  int n = 0;
  for (auto _ : st) n = Relatorio::graficos(p, QSize(1400, 760)).size();
  st.counters["graficos"] = n;
}

}  // namespace

BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Docx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Xlsx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibreOfficeDocxParaPdf)
    ->Name("BM_LibreOfficeDocxParaPdf/primeira")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LibreOfficeDocxParaPdf)
    ->Name("BM_LibreOfficeDocxParaPdf/segunda")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Graficos)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
