// PDF sheet pictures and batch signing, side by side with poppler's own tools:
// - an A1 sheet printed from the large drawing, drawn at the placement picture size through
//   PdfRender (the document opened each time) beside `pdftocairo -png -scale-to-x -scale-to-y`;
// - sheet n + 1 after sheet n of a 400-page 50 MB PDF (the document kept open) beside
//   pdftocairo of sheet n + 1 alone;
// - 100 PDFs of 2 MB signed invisibly with a .pfx key through the batch window's run beside
//   100 `pdfsig -add-signature` runs with the same key in an NSS database, with the run's
//   peak memory growth against the largest file.
// Settings live in a folder of the benchmark; the signature policy address is one nobody
// listens on.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <cmath>
#include <vector>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "bench/LargeDrawing.h"
#include "bench/PeakMemory.h"
#include "mainwindow/printing/PrintDialog.h"
#include "mainwindow/signing/AssinarPdfDialog.h"
#include "pdf/IcpPolicy.h"
#include "pdf/PdfRender.h"

namespace {
// Shared by nearly all the functions below. prepare() sets it, so prepare() has to succeed before
// the signing settings are written and before a benchmark runs.
QString g_dir;
// Used three times: to lock the .pfx, to import it into the NSS database, and as the answer to the
// batch window's prompt. It goes unquoted into a shell command, so keep it free of shell
// characters.
const char* kPassword = "bench-senha";
// The sheet size is in points: 1684 x 2384 is A1, 595 x 842 is A4. Both sides of a comparison take
// their pixel size from the same constant, so they draw equally large pictures. These are computed
// before main() creates the QApplication.
const QSize kA1Picture = PrintDialog::placementPreviewSize(QSizeF(1684, 2384));
const QSize kA4Picture = PrintDialog::placementPreviewSize(QSizeF(595, 842));

bool sh(const QString& cmd) {
  return QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), cmd}) == 0;
}

// The first item is the program and the rest go to it without a shell, so paths need no quoting.
// The list must not be empty. A program that cannot start or crashes gives a negative code and so
// counts as failed, like a non-zero exit.
bool tool(const QStringList& args) {
  return QProcess::execute(args.first(), args.mid(1)) == 0;
}

// A PDF of `pages` sheets, each drawing one stream of random bytes of about `kb` KiB.
bool noisePdf(const QString& path, int pages, int kb) {
  // Three bytes per RGB pixel: for kb = 128, sqrt(131072 / 3) is 209.02, cut to 209, and 209 x 209
  // x 3 = 131043 bytes.
  const int side = int(std::sqrt(kb * 1024.0 / 3));
  QByteArray pdf = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
  // Indexed by object number: 0 is the free entry, 1 the catalog, 2 the page tree, then three
  // objects per sheet (page, content, image). With 400 sheets that is 1203 entries, the last being
  // object 1202.
  std::vector<qint64> offs(size_t(3 + 3 * pages), 0);
  const auto obj = [&](int n, const QByteArray& body) {
    // The offset is taken before the object is appended, so it points at its "n 0 obj" line. Each
    // number from 1 up needs one call, or its xref entry stays at 0.
    offs[size_t(n)] = pdf.size();
    pdf += QByteArray::number(n) + " 0 obj\n" + body + "\nendobj\n";
  };
  QByteArray kids;
  for (int i = 0; i < pages; ++i) kids += QByteArray::number(3 + 3 * i) + " 0 R ";
  obj(1, "<</Type/Catalog/Pages 2 0 R>>");
  obj(2, "<</Type/Pages/Count " + QByteArray::number(pages) + "/Kids[" + kids +
             "]/MediaBox[0 0 595 842]>>");
  QByteArray noise(side * side * 3, '\0');
  for (int i = 0; i < pages; ++i) {
    const int p = 3 + 3 * i;
    // Random bytes keep the stream incompressible, and new ones per sheet keep the images
    // different. Only whole 32-bit words are filled: 131043 / 4 gives 32760 words, so the last 3
    // bytes stay zero.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.data()),
                                          noise.size() / 4);
    const QByteArray content = "q 400 0 0 400 100 200 cm /Im0 Do Q\n";
    obj(p, "<</Type/Page/Parent 2 0 R/Contents " + QByteArray::number(p + 1) +
               " 0 R/Resources<</XObject<</Im0 " + QByteArray::number(p + 2) + " 0 R>>>>>>");
    obj(p + 1,
        "<</Length " + QByteArray::number(content.size()) + ">>\nstream\n" + content + "endstream");
    obj(p + 2, "<</Type/XObject/Subtype/Image/Width " + QByteArray::number(side) + "/Height " +
                   QByteArray::number(side) + "/ColorSpace/DeviceRGB/BitsPerComponent 8/Length " +
                   QByteArray::number(noise.size()) + ">>\nstream\n" + noise + "\nendstream");
  }
  const qint64 x = pdf.size();
  pdf += "xref\n0 " + QByteArray::number(qint64(offs.size())) + "\n0000000000 65535 f\r\n";
  // A classic xref entry must be exactly 20 bytes: 10 digits, a space, 5 digits, a space, the
  // letter and a two-byte line end. Hence the zero padding and the \r\n.
  for (size_t i = 1; i < offs.size(); ++i)
    pdf += QByteArray::number(offs[i]).rightJustified(10, '0') + " 00000 n\r\n";
  pdf += "trailer\n<</Size " + QByteArray::number(qint64(offs.size())) +
         "/Root 1 0 R>>\nstartxref\n" + QByteArray::number(x) + "\n%%EOF\n";
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(pdf) == pdf.size();
}

// Makes whatever is missing in the temporary folder and reuses the rest, so only the first run is
// slow. To rebuild a file after changing how it is made, delete it. It needs the QApplication,
// because it prints through QPrinter.
bool prepare() {
  g_dir = QDir::tempPath() + QStringLiteral("/bench_pdf_render");
  QDir().mkpath(g_dir + QStringLiteral("/lote"));
  const QString a1 = g_dir + QStringLiteral("/a1.pdf");
  if (!QFile::exists(a1)) {
    CadCanvas c;
    LargeDrawing::buildDrawing(c);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(a1);
    printer.setPageSize(QPageSize(QPageSize::A1));
    printer.setFullPage(true);
    // The window is centred on (450000, 7050000). At scale 2000 its sides are 1188 / 2000 = 0.594
    // and 1682 / 2000 = 0.841, an A1 sheet in metres, so with setFullPage the drawing fills the
    // paper.
    if (!c.printDrawing(printer, 2000, QRectF(450000 - 594, 7050000 - 841, 1188, 1682)))
      return false;
  }
  // QFile::copy does not overwrite, so the old copy goes first and a1b.pdf always matches a1.pdf.
  QFile::remove(g_dir + QStringLiteral("/a1b.pdf"));
  QFile::copy(a1, g_dir + QStringLiteral("/a1b.pdf"));
  if (!QFile::exists(g_dir + QStringLiteral("/400.pdf")) &&
      !noisePdf(g_dir + QStringLiteral("/400.pdf"), 400, 128))
    return false;
  for (int i = 0; i < 100; ++i) {
    // lot() builds the same names, doc000.pdf to doc099.pdf, so change both together.
    const QString p = g_dir + QStringLiteral("/lote/doc%1.pdf").arg(i, 3, 10, QLatin1Char('0'));
    if (!QFile::exists(p) && !noisePdf(p, 16, 128)) return false;
  }
  // The .pfx stands for the whole key set: one key is exported to it and then imported into the
  // NSS database, so both signers use the same one. The subject name appears again in the nickname
  // BM_pdfsig100 passes.
  if (!QFile::exists(g_dir + QStringLiteral("/bench.pfx")))
    return sh(QStringLiteral(
                  "set -e; cd '%1'; openssl req -x509 -newkey rsa:2048 -nodes -keyout k.pem -out "
                  "c.pem -subj '/CN=BENCH:12345678901' -days 30 2>/dev/null; openssl pkcs12 "
                  "-export -inkey k.pem -in c.pem -out bench.pfx -passout pass:%2; rm -rf nss; "
                  "mkdir nss; certutil -N -d sql:nss --empty-password; pk12util -i bench.pfx -d "
                  "sql:nss -W %2 >/dev/null")
                  .arg(g_dir, QString::fromLatin1(kPassword)));
  return true;
}

void BM_renderA1(benchmark::State& state) {
  int turn = 0;
  for (auto _ : state) {
    // Two copies taken in turn: the document is opened at every picture.
    const QString f = g_dir + (turn++ % 2 ? QStringLiteral("/a1b.pdf") : QStringLiteral("/a1.pdf"));
    const QImage img = PdfRender::renderPage(f, 0, kA1Picture);
    // SkipWithError marks the run as failed but does not leave the body; the loop ends at its next
    // check.
    if (img.isNull()) state.SkipWithError("sem imagem");
    benchmark::DoNotOptimize(img.constBits());
  }
  state.counters["px"] = double(kA1Picture.width()) * kA1Picture.height();
}

// The time includes starting the process and encoding and writing the PNG, which renderPage does
// not do.
void BM_pdftocairoA1(benchmark::State& state) {
  for (auto _ : state)
    if (!tool({"pdftocairo", "-png", "-singlefile", "-scale-to-x",
               QString::number(kA1Picture.width()), "-scale-to-y",
               QString::number(kA1Picture.height()), g_dir + "/a1.pdf", g_dir + "/a1_cairo"}))
      state.SkipWithError("pdftocairo falhou");
}

void BM_nextSheet(benchmark::State& state) {
  const QString f = g_dir + QStringLiteral("/400.pdf");
  int n = 200;
  for (auto _ : state) {
    state.PauseTiming();
    // Untimed: it brings the reader to sheet n with the document open, so that only the step to n
    // + 1 is measured.
    PdfRender::renderPage(f, n, kA4Picture);
    state.ResumeTiming();
    const QImage img = PdfRender::renderPage(f, n + 1, kA4Picture);
    if (img.isNull()) state.SkipWithError("sem imagem");
    // Steps by two through 200, 202 ... 298 and back to 200 (298 + 2 = 300, 300 % 100 = 0), so n +
    // 1 never passes 299 and consecutive turns time different sheets.
    n = 200 + (n + 2) % 100;
  }
}

void BM_pdftocairoSheet(benchmark::State& state) {
  // pdftocairo counts from 1, so its sheet 202 is index 201, the first one BM_nextSheet times.
  for (auto _ : state)
    if (!tool({"pdftocairo", "-png", "-singlefile", "-f", "202", "-l", "202", "-scale-to-x",
               QString::number(kA4Picture.width()), "-scale-to-y",
               QString::number(kA4Picture.height()), g_dir + "/400.pdf", g_dir + "/p_cairo"}))
      state.SkipWithError("pdftocairo falhou");
}

QStringList lot(int n = 100) {
  QStringList out;
  for (int i = 0; i < n; ++i)
    out << g_dir + QStringLiteral("/lote/doc%1.pdf").arg(i, 3, 10, QLatin1Char('0'));
  return out;
}

// Removes the results of both signers, so each iteration starts from the unsigned lot. The
// docNNN.pdf inputs match neither pattern.
void clearOutputs() {
  for (const QString& f : QDir(g_dir + "/lote").entryList({"*_assinado.pdf", "*_pdfsig.pdf"}))
    QFile::remove(g_dir + "/lote/" + f);
}

// Argument: how many PDFs of the lot (1 shows the run's fixed cost).
void BM_signAll(benchmark::State& state) {
  const int n = int(state.range(0));
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clearOutputs();
    AssinarPdfDialog d;
    d.addFiles(lot(n));
    d.setStampModeForTesting(2);
    MrvdTestResponder r;
    // Nobody is there to answer prompts in an offscreen run, so the password and the Ok are given
    // before signAll() starts.
    r.text(QString::fromLatin1(kPassword)).button(QMessageBox::Ok);
    state.ResumeTiming();
    peak = std::max(peak, PeakMemory::growthMb([&] { d.signAll(); }));
    if (d.signedPathsForTesting().size() != n) state.SkipWithError("não assinou todos");
  }
  // The files of the lot are all made with the same sheet count and image size, so the first one's
  // size serves as the largest.
  const double largest = QFileInfo(lot().first()).size() / (1024.0 * 1024.0);
  state.counters["pico_MB"] = peak;
  state.counters["arquivo_MB"] = largest;
  state.counters["pico_por_arquivo"] = peak / largest;
}

void BM_pdfsig100(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    clearOutputs();
    state.ResumeTiming();
    for (const QString& f : lot())
      if (!tool({"pdfsig", "-add-signature", "-nssdir", "sql:" + g_dir + "/nss", "-nick",
                 "NSS Certificate DB:BENCH:12345678901", f,
                 QString(f).replace(".pdf", "_pdfsig.pdf")}))
        state.SkipWithError("pdfsig falhou");
  }
}

// Real time is needed because the pdftocairo and pdfsig work happens in child processes, which
// this process's CPU time leaves out.
BENCHMARK(BM_renderA1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_pdftocairoA1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_nextSheet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_pdftocairoSheet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_signAll)
    ->Arg(100)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_pdfsig100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  // The platform plugin is chosen when QApplication is constructed, so this must come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QString home = QDir::tempPath() + QStringLiteral("/bench_pdf_render/home");
  QDir().mkpath(home);
  // Moves the home and configuration folders into the benchmark's folder, so the settings written
  // below do not replace the user's own.
  qputenv("HOME", home.toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
  QApplication app(argc, argv);
  // A value already in the environment wins, which lets another build of the library be measured
  // without recompiling.
  if (qEnvironmentVariableIsEmpty("MARVENDO_PDFIUM"))
    qputenv("MARVENDO_PDFIUM", MRVD_PDFRENDER_LIB);
  if (!prepare()) {
    fprintf(stderr, "não foi possível preparar os arquivos\n");
    return 1;
  }
  QSettings* s = MrvdFile::settings();
  s->setValue("Assinatura/politicaUrl", "http://127.0.0.1:9/p.der");
  s->setValue("Assinatura/certificado", "pfx");
  s->setValue("Assinatura/pfx", g_dir + "/bench.pfx");
  IcpPolicy::fetchTimeoutMs = 2000;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
