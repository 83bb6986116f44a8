// Text extraction of a 300-page memorial-like PDF (reportlab, about 20 MB: vertex rows and a
// vector sketch on every page) side by side with pdftotext on the same file, and the same
// over the producers' corpus of the reader's tests (every file once per iteration). Both are timed
// as whole processes (this program re-runs itself with --extrair), with each process's peak
// resident memory as a counter.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ChildPeak.h"
#include "pdf/PdfText.h"

namespace {

std::string g_self;
std::string g_pdf;

// Keeps the highest peak over the iterations; a failed process ends the benchmark without
// counters. The ratio is always against g_pdf, so the commands passed here must read that file.
void medir(benchmark::State& state, const std::vector<std::string>& args) {
  long pico = 0;
  for (auto _ : state) {
    const long kb = ChildPeak::run(args);
    if (kb < 0) {
      state.SkipWithError("o processo falhou");
      return;
    }
    pico = std::max(pico, kb);
  }
  const double arquivo = double(QFileInfo(QString::fromStdString(g_pdf)).size());
  state.counters["pico_MB"] = double(pico) / 1024.0;
  state.counters["pico_por_arquivo"] = double(pico) * 1024.0 / arquivo;
  state.counters["arquivo_MB"] = arquivo / (1024.0 * 1024.0);
}

void BM_extractText(benchmark::State& s) {
  // The word after --extrair picks the extractor in main(): "paginas" runs extractTextToUnicode,
  // anything else extractText.
  medir(s, {g_self, "--extrair", "texto", g_pdf});
}
void BM_extractTextToUnicode(benchmark::State& s) {
  medir(s, {g_self, "--extrair", "paginas", g_pdf});
}
void BM_pdftotext(benchmark::State& s) {
  // The "-" sends the text to standard output, as --extrair does, so both sides pay for writing
  // it.
  medir(s, {"pdftotext", g_pdf, "-"});
}

std::vector<std::string> g_corpus;

// One process per file, so an iteration includes as many process starts as the corpus has files.
// The first file that fails ends the benchmark and is named in the message. The peaks are used
// only to detect failure.
void medirCorpus(benchmark::State& state, bool nosso) {
  for (auto _ : state) {
    for (const std::string& f : g_corpus) {
      const long kb = nosso ? ChildPeak::run({g_self, "--extrair", "paginas", f})
                            : ChildPeak::run({"pdftotext", f, "-"});
      if (kb < 0) {
        state.SkipWithError(("o processo falhou em " + f).c_str());
        return;
      }
    }
  }
  state.counters["arquivos"] = double(g_corpus.size());
}

void BM_corpus_extractTextToUnicode(benchmark::State& s) {
  medirCorpus(s, true);
}
void BM_corpus_pdftotext(benchmark::State& s) {
  medirCorpus(s, false);
}

BENCHMARK(BM_corpus_extractTextToUnicode)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_corpus_pdftotext)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_extractText)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_extractTextToUnicode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_pdftotext)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Sets g_pdf even when the file already exists, so it must run before the benchmarks. An existing
// file is reused; delete it after changing the generator. The script is found from this source
// file's path, so the source tree must still be there at run time.
bool gerarPdf() {
  g_pdf = (QDir::tempPath() + QStringLiteral("/bench_pdftext_memorial300.pdf")).toStdString();
  if (QFile::exists(QString::fromStdString(g_pdf))) return true;
  const QString script = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                         QStringLiteral("/../tests/data/sigef/pdf/gerar_pdf.py");
  return ChildPeak::run(
             {"/usr/bin/python3", script.toStdString(), "memorial", g_pdf, "300", "esboco"}) >= 0;
}

void listarCorpus() {
  const QDir dir(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                 QStringLiteral("/../tests/data/sigef/pdf/corpus"));
  // Sorted by name, so both programs read the files in the same order. An empty folder leaves the
  // list empty, and the "arquivos" counter then shows 0.
  for (const QString& f : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
    g_corpus.push_back(dir.filePath(f).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  // The measured child, handled before any benchmark setup so that its time and memory are those
  // of the extraction.
  if (argc == 4 && std::string(argv[1]) == "--extrair") {
    const QString p = QString::fromLocal8Bit(argv[3]);
    const QString t = std::string(argv[2]) == "paginas" ? PdfText::extractTextToUnicode(p)
                                                        : PdfText::extractText(p);
    const QByteArray u = t.toUtf8();
    fwrite(u.constData(), 1, size_t(u.size()), stdout);
    // Empty text counts as failure, so an extraction that finds nothing stops the benchmark
    // instead of looking fast.
    return t.isEmpty() ? 1 : 0;
  }
  // Used only if readlink fails. The resolved path is preferred because this name means a
  // different program when another process opens it.
  g_self = "/proc/self/exe";
  {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) g_self.assign(buf, size_t(n));
  }
  if (!gerarPdf()) {
    fprintf(stderr, "não foi possível gerar o PDF de teste (python3-reportlab)\n");
    return 1;
  }
  listarCorpus();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
