// Printing the large drawing: an A1 sheet at 1:2000 through the print dialog's run (from the
// accepted dialog to the closed file under its name) beside CadCanvas::printDrawing alone with the
// same printer set-up; a preview after a scale change with the preview cache on and off; two .pfx
// signatures on the printed sheet through PrintDialog::signPdf with saved positions beside two
// `pdfsig -add-signature` runs with the same keys in an NSS database (peak memory against
// the file size as counters).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "bench/LargeDrawing.h"
#include "bench/PeakMemory.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/printing/PrintDialog.h"
#include "pdf/IcpPolicy.h"
#include "pdf/PdfSignCrypto.h"

namespace {
// Protects the .pfx files in makeKeys() and opens them again in BM_signPdfTwoPfx.
const QString kPassword = QStringLiteral("bench-senha");
// Set in main() before any benchmark runs; the keys, the NSS database and all the PDFs live under
// it.
QString g_dir;

CadCanvas& drawing() {
  // Built at the first call, which must come after QApplication exists because the canvas is a
  // widget. It is not deleted, so no widget is destroyed after the application at exit. The
  // benchmarks share it and have to leave its settings as they found them.
  static CadCanvas* c = [] {
    auto* canvas = new CadCanvas;
    canvas->resize(1200, 800);
    LargeDrawing::buildDrawing(*canvas);
    canvas->zoomExtents();
    return canvas;
  }();
  return *c;
}

QString printed() {
  // BM_printRunA1 writes this sheet, and both signing benchmarks take it as their input.
  return g_dir + QStringLiteral("/folha.pdf");
}

int sh(const QString& line) {
  // Gives the shell's exit code; QProcess returns a negative number when the shell cannot start or
  // crashes, so a test against 0 covers that too.
  return QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
}

// Two .pfx keys ("UM" and "DOIS") and the same keys in an NSS database.
bool makeKeys() {
  // With `set -e` the first failing command ends the shell with its error, which is how makeKeys()
  // learns of a missing tool. The NSS database gets an empty password, so pdfsig needs none.
  QString cmd = QStringLiteral(
                    "set -e; cd '%1'; rm -rf nss; mkdir nss; certutil -N -d sql:nss "
                    "--empty-password;")
                    .arg(g_dir);
  // The two-argument arg() fills both places in one pass. The subject chosen here returns as part
  // of the nickname in BM_pdfsigTwo, so the two must change together.
  for (const char* who : {"UM", "DOIS"})
    cmd += QStringLiteral(
               " openssl req -x509 -newkey rsa:2048 -nodes -keyout %1.key -out %1.pem -subj "
               "'/CN=BENCH %1:12345678901' -days 30 2>/dev/null; openssl pkcs12 -export -inkey "
               "%1.key -in %1.pem -out %1.pfx -passout pass:%2; pk12util -i %1.pfx -d sql:nss -W "
               "%2 >/dev/null;")
               .arg(QLatin1String(who), kPassword);
  return sh(cmd) == 0;
}

void setUpPrinter(QPrinter& printer, const QString& file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setPageSize(QPageSize(QPageSize::A1));
  printer.setPageOrientation(QPageLayout::Portrait);
  // Full page with zero margins makes the whole A1 sheet the drawing area.
  printer.setFullPage(true);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void BM_printRunA1(benchmark::State& state) {
  CadCanvas& c = drawing();
  for (auto _ : state) {
    state.PauseTiming();
    // The wait below ends as soon as this file exists, so one left from the previous iteration
    // would end it at once.
    QFile::remove(printed());
    auto* d = new PrintDialog([&c] { return &c; });
    // The boxes are found by object name; after a rename findChild returns null and this line
    // would crash.
    d->findChild<QComboBox*>(QStringLiteral("printPaper"))->setCurrentText(QStringLiteral("A1"));
    d->findChild<QComboBox*>(QStringLiteral("printScale"))->setEditText(QStringLiteral("1:2000"));
    // Turns null when the dialog is deleted, which is what the second wait looks for.
    QPointer<PrintDialog> keep(d);
    MrvdTestResponder r;
    // The file name is answered in advance, as nobody is there to choose one once accept() runs.
    r.path(printed());
    state.ResumeTiming();
    d->accept();
    // Timed up to the closed file under its chosen name; the dialog's close step (the
    // preview cache freed) is not part of it.
    while (!QFile::exists(printed())) QApplication::processEvents(QEventLoop::AllEvents, 1);
    // The rest of the closing runs with the clock stopped, and the next iteration starts only
    // after this dialog is gone.
    state.PauseTiming();
    while (keep) QApplication::processEvents(QEventLoop::AllEvents, 5);
    state.ResumeTiming();
  }
}

void BM_printDrawingA1(benchmark::State& state) {
  CadCanvas& c = drawing();
  for (auto _ : state) {
    // A new printer for each iteration, set up and released inside the timed part. Scale, sheet
    // and canvas are those of BM_printRunA1, so the difference between the two is the cost of the
    // dialog's run.
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, g_dir + QStringLiteral("/direto.pdf"));
    if (!c.printDrawing(printer, 2000, QRectF())) state.SkipWithError("printDrawing falhou");
  }
}

void preview(benchmark::State& state, bool cache) {
  CadCanvas& c = drawing();
  c.setPrintPreviewCache(cache);
  const QSize px = PrintDialog::previewPixelSize(QSizeF(594, 841));
  // One preview before the loop, so that building the cache, when it is on, is not timed. It uses
  // 2500 because the loop starts with 2000, which makes the first timed call a scale change as
  // well.
  c.renderPrintPreview(px, QSizeF(594, 841), 2500, QRectF(), nullptr);
  int i = 0;
  for (auto _ : state) {
    const double scale = (++i % 2) ? 2000 : 2500;  // a scale change each time
    benchmark::DoNotOptimize(c.renderPrintPreview(px, QSizeF(594, 841), scale, QRectF(), nullptr));
  }
  // The canvas is shared, so the cache is switched off again for whichever benchmark comes next.
  c.setPrintPreviewCache(false);
}
void BM_previewCacheOn(benchmark::State& state) {
  preview(state, true);
}
void BM_previewCacheOff(benchmark::State& state) {
  preview(state, false);
}

void BM_signPdfTwoPfx(benchmark::State& state) {
  // When this benchmark is run alone through a filter, no sheet has been printed yet, so it is
  // made here, outside the timing.
  if (!QFile::exists(printed())) {
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, printed());
    drawing().printDrawing(printer, 2000, QRectF());
  }
  // One position for each of the two signers, saved before signPdf runs.
  MrvdFile::settings()->setValue(
      QStringLiteral("Assinatura/posicoes"),
      QStringList{QStringLiteral("0.05;0.9"), QStringLiteral("0.3;0.9")});
  CadCanvas& c = drawing();
  auto* d = new PrintDialog([&c] { return &c; });
  d->hide();
  const QString in = g_dir + QStringLiteral("/entrada.pdf");
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // QFile::copy does not overwrite, so the old input has to go first; the signed file of the
    // previous iteration is removed as well.
    QFile::remove(in);
    QFile::remove(g_dir + QStringLiteral("/entrada_assinado.pdf"));
    QFile::copy(printed(), in);
    // Reading the keys and certificates is done with the clock stopped; the timed part starts with
    // the signers ready.
    QList<PrintDialog::Signer> signers;
    for (const char* who : {"UM", "DOIS"}) {
      PrintDialog::Signer s;
      s.id = QStringLiteral("pfx");
      s.pfxPath = g_dir + QLatin1Char('/') + QLatin1String(who) + QStringLiteral(".pfx");
      s.pfxPassword = PdfSignCrypto::Secret::fromString(kPassword);
      PdfSignCrypto::readPfx(s.pfxPath, s.pfxPassword, &s.certificate, nullptr);
      signers << s;
    }
    MrvdTestResponder r;
    // The answers are queued in the order in which the questions come up.
    r.button(QMessageBox::Yes).button(QMessageBox::Ok);  // signing without the policy, then done
    state.ResumeTiming();
    // Keeps the largest growth of all the iterations, not the last one.
    peak = std::max(peak, PeakMemory::growthMb([&] {
                      d->signPdf(nullptr, in, signers, true, true, QSizeF(1684, 2384), QPixmap());
                    }));
  }
  d->closeStep();
  // The size is that of the unsigned sheet. A peak of 60 MB over a sheet of 20 MB gives a ratio of
  // 3.
  const double mb = double(QFileInfo(printed()).size()) / (1024.0 * 1024.0);
  state.counters["pico_MB"] = peak;
  state.counters["arquivo_MB"] = mb;
  state.counters["pico_por_arquivo"] = peak / mb;
}

void BM_pdfsigTwo(benchmark::State& state) {
  const QString nss = QStringLiteral("sql:") + g_dir + QStringLiteral("/nss");
  for (auto _ : state) {
    state.PauseTiming();
    // Both outputs are removed, so the check after the loop can only find a file written by the
    // last iteration.
    QFile::remove(g_dir + QStringLiteral("/meio.pdf"));
    QFile::remove(g_dir + QStringLiteral("/fim.pdf"));
    state.ResumeTiming();
    QProcess::execute(
        QStringLiteral("pdfsig"),
        {QStringLiteral("-add-signature"), QStringLiteral("-nssdir"), nss, QStringLiteral("-nick"),
         QStringLiteral("NSS Certificate DB:BENCH UM:12345678901"), printed(),
         g_dir + QStringLiteral("/meio.pdf")});
    // pdfsig adds one signature a run, so the second run signs the output of the first. The start
    // of both processes is part of the time.
    QProcess::execute(
        QStringLiteral("pdfsig"),
        {QStringLiteral("-add-signature"), QStringLiteral("-nssdir"), nss, QStringLiteral("-nick"),
         QStringLiteral("NSS Certificate DB:BENCH DOIS:12345678901"),
         g_dir + QStringLiteral("/meio.pdf"), g_dir + QStringLiteral("/fim.pdf")});
  }
  if (!QFile::exists(g_dir + QStringLiteral("/fim.pdf"))) state.SkipWithError("pdfsig falhou");
}

// Wall-clock time is used because pdfsig works in processes of its own, whose CPU time would not
// count here. The order matters too: the printing comes first and leaves the sheet that the
// signing benchmarks read.
BENCHMARK(BM_printRunA1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_printDrawingA1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_previewCacheOn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_previewCacheOff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_signPdfTwoPfx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_pdfsigTwo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
}  // namespace

int main(int argc, char** argv) {
  // The platform and the home folders are set before QApplication is built, as Qt reads the
  // platform at that point; the settings then go to the temporary home, not to the user's.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Declared before the application, so it is destroyed after it and takes the keys, PDFs and
  // settings along.
  QTemporaryDir home;
  setenv("HOME", qPrintable(home.path()), 1);
  setenv("XDG_CONFIG_HOME", qPrintable(home.filePath(QStringLiteral("config"))), 1);
  QApplication app(argc, argv);
  g_dir = home.filePath(QStringLiteral("print"));
  QDir().mkpath(g_dir);
  // No policy server here: an address nobody listens on, refused at once.
  MrvdFile::settings()->setValue(QStringLiteral("Assinatura/politicaUrl"),
                                 QStringLiteral("http://127.0.0.1:9/p.der"));
  // Limits the wait for the policy to two seconds, should the address not refuse at once.
  IcpPolicy::fetchTimeoutMs = 2000;
  if (!makeKeys()) {
    fprintf(stderr, "chaves de teste não criadas (openssl, certutil, pk12util)\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
