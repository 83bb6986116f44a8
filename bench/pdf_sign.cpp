// Signing a 50 MB PDF of 400 pages of incompressible streams with a .pfx key, side by side
// with `pdfsig -add-signature` and the same key in an NSS database; checking the twice-signed
// file side by side with `pdfsig -nocert`. Each run is a whole process (this program re-runs
// itself with --assinar; the check is bench_pdf_sign_check, linked with the PDF library alone,
// as pdfsig is linked with its PDF library), with its peak resident memory as a counter.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ChildPeak.h"
#include "pdf/PdfSign.h"
#include "pdf/PdfSignCrypto.h"

namespace {

// main() fills these before the benchmarks run. A process started with --assinar sets g_dir alone,
// which is all signer() reads.
std::string g_self, g_dir, g_pdf, g_twice;
const char* kPassword = "bench-senha";

// Runs the command once per iteration and keeps the highest peak. A negative result from
// ChildPeak::run means failure and ends the benchmark at once, without counters. `file` only
// supplies the size the peak is compared with.
void measure(benchmark::State& state, const std::vector<std::string>& args,
             const std::string& file) {
  long peak = 0;
  for (auto _ : state) {
    const long kb = ChildPeak::run(args);
    if (kb < 0) {
      state.SkipWithError("o processo falhou");
      return;
    }
    peak = std::max(peak, kb);
  }
  const double size = double(QFileInfo(QString::fromStdString(file)).size());
  state.counters["pico_MB"] = double(peak) / 1024.0;
  // The peak comes in KiB and the size in bytes: 102400 KiB for a file of 52428800 bytes (50 MiB)
  // gives 2.0.
  state.counters["pico_por_arquivo"] = double(peak) * 1024.0 / size;
  state.counters["arquivo_MB"] = size / (1024.0 * 1024.0);
}

void BM_signPfx(benchmark::State& s) {
  measure(s, {g_self, "--assinar", g_pdf, g_dir + "/out_ours.pdf"}, g_pdf);
}
void BM_pdfsigAddSignature(benchmark::State& s) {
  measure(s,
          {"pdfsig", "-add-signature", "-nssdir", "sql:" + g_dir + "/nss", "-nick",
           "NSS Certificate DB:BENCH:12345678901", g_pdf, g_dir + "/out_pdfsig.pdf"},
          g_pdf);
}
// The checker exits with 0 only when it finds exactly two signatures, so a wrong count makes this
// benchmark fail instead of giving a time.
void BM_inspect(benchmark::State& s) {
  measure(s, {MRVD_PDF_SIGN_CHECK, g_twice}, g_twice);
}
void BM_pdfsigNocert(benchmark::State& s) {
  measure(s, {"pdfsig", "-nocert", g_twice}, g_twice);
}

BENCHMARK(BM_signPfx)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_pdfsigAddSignature)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_inspect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_pdfsigNocert)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// g_dir must be set before this is called. The path is captured by value because the returned
// function outlives the local string.
PdfSign::Signer signer() {
  const std::string pfx = g_dir + "/bench.pfx";
  return [pfx](QIODevice& d, QString* e) {
    return PdfSignCrypto::signWithPfx(QString::fromStdString(pfx), QString::fromLatin1(kPassword),
                                      d, e);
  };
}

// 400 pages, each drawing one 128 KiB stream of random bytes as an image.
void makePaths() {
  // Apart from makePdf() because the parent process needs the same paths, and what the generating
  // child stores in its globals does not come back.
  g_dir = (QDir::tempPath() + QStringLiteral("/bench_pdf_sign")).toStdString();
  g_pdf = g_dir + "/400.pdf";
  g_twice = g_dir + "/twice.pdf";
}

bool makePdf() {
  makePaths();
  // The twice-signed file is written after the keys and 400.pdf, so it stands for all of them.
  // Delete it to have everything made again.
  if (QFile::exists(QString::fromStdString(g_twice))) return true;
  QDir().mkpath(QString::fromStdString(g_dir));
  // `set -e` stops at the first command that fails, so the failure reaches the caller. The subject
  // name must stay equal to the one in the -nick of BM_pdfsigAddSignature.
  const std::string keys =
      "set -e; cd " + g_dir +
      "; openssl req -x509 -newkey rsa:2048 -nodes -keyout k.pem -out c.pem -subj "
      "'/CN=BENCH:12345678901' -days 30 2>/dev/null;"
      " openssl pkcs12 -export -inkey k.pem -in c.pem -out bench.pfx -passout pass:" +
      kPassword +
      "; rm -rf nss; mkdir nss; certutil -N -d sql:nss --empty-password; pk12util -i bench.pfx -d "
      "sql:nss -W " +
      kPassword + " >/dev/null";
  if (ChildPeak::run({"/bin/sh", "-c", keys}) < 0) return false;
  const int pages = 400, side = 209;  // 209 x 209 x 3 bytes: about 128 KiB per page
  QByteArray pdf = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
  std::vector<qint64> offs(size_t(3 + 3 * pages) + 1, 0);
  const auto obj = [&](int n, const QByteArray& body) {
    // Recorded before appending, so the xref entry points at the start of the object.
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
    // Fills whole 32-bit words: 131043 / 4 = 32760 words, or 131040 bytes, leaving the last three
    // at zero.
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
  for (size_t i = 1; i < offs.size(); ++i)
    pdf += QByteArray::number(offs[i]).rightJustified(10, '0') + " 00000 n\r\n";
  pdf += "trailer\n<</Size " + QByteArray::number(qint64(offs.size())) +
         "/Root 1 0 R>>\nstartxref\n" + QByteArray::number(x) + "\n%%EOF\n";
  QFile f(QString::fromStdString(g_pdf));
  if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) return false;
  // Closing flushes the buffered bytes; signFileTo below opens the file by its path and must find
  // it whole.
  f.close();
  QString error;
  const QString twice = QString::fromStdString(g_twice);
  // The first call signs 400.pdf into twice.pdf and the second signs twice.pdf onto itself, which
  // gives the two signatures the checker expects. If the first fails, the second is not tried.
  return PdfSign::signFileTo(QString::fromStdString(g_pdf), twice, PdfSign::StampInfo(), signer(),
                             &error) &&
         PdfSign::signFileTo(twice, twice, PdfSign::StampInfo(), signer(), &error);
}

}  // namespace

int main(int argc, char** argv) {
  // The measured child: it signs one file and exits before any benchmark setup, so none of that
  // counts in its time or memory.
  if (argc == 4 && std::string(argv[1]) == "--assinar") {
    QString error;
    // The key lies beside the PDF, so its folder is taken from the argument instead of calling
    // makePaths().
    g_dir = QFileInfo(QString::fromLocal8Bit(argv[2])).absolutePath().toStdString();
    return PdfSign::signFileTo(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                               PdfSign::StampInfo(), signer(), &error)
               ? 0
               : 1;
  }
  if (argc == 2 && std::string(argv[1]) == "--gerar") return makePdf() ? 0 : 1;
  char buf[4096];
  // readlink does not end the text with a zero, so the length it returns bounds the string. The
  // real path is needed because /proc/self/exe means whichever process resolves it, which may be
  // another program by the time the command is started.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  g_self = n > 0 ? std::string(buf, size_t(n)) : std::string("/proc/self/exe");
  // The files are made by a child process: the measured processes start from this one, and
  // its peak memory would count in theirs.
  if (ChildPeak::run({g_self, "--gerar"}) < 0) {
    fprintf(stderr, "não foi possível gerar o PDF de teste\n");
    return 1;
  }
  // The child filled only its own copy of these globals, so this process sets them again.
  makePaths();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
