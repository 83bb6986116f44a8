// The memorial of a large perimeter (40 stretches, letterhead on), models 0 and 2: our DOCX
// and our PDF, beside LibreOffice converting that DOCX to PDF (first run on a fresh profile,
// then a second on the same profile); 2,000 and 8,000 vertices. Each writer reports the growth
// of the peak resident memory it caused and the pages. Then the neighbours sheet of 20,000
// rows read by ConfrontantesIO::importCsv beside Python's csv reading the same file.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/PdfPages.h"
#include "bench/WriterBench.h"
#include "documents/ConfrontantesIO.h"
#include "documents/Memorial.h"

namespace {

QTemporaryDir& folder() {
  // Created at the first use and removed with its content at exit. Documents, letterhead, CSV
  // sheet and the LibreOffice profile share it, which lets one benchmark use the files of another.
  static QTemporaryDir d;
  return d;
}

QString letterhead() {
  // Drawn and saved once; later memorials reuse the same file.
  static const QString path = [] {
    QImage img(1240, 1754, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(40, 40, 1160, 120, QColor(20, 120, 200));
    // The painter has to finish before the image is saved, so that all its drawing is in the file.
    p.end();
    const QString f = folder().filePath(QStringLiteral("timbrado.png"));
    img.save(f);
    return f;
  }();
  return path;
}

Memorial::Data memorial(int vertices, int modelo) {
  Memorial::Data d;
  d.imovel = QStringLiteral("Fazenda Grande");
  d.proprietario = QStringLiteral("Fulano de Tal");
  d.area = QStringLiteral("1.234,5678 ha");
  d.perimetro = QStringLiteral("45.678,90 m");
  d.meridianoCentral = QStringLiteral("45°00'");
  d.fuso = QStringLiteral("-23");
  d.cidadeUf = QStringLiteral("Lavras/MG");
  d.data = QStringLiteral("26 de dezembro de 2026");
  d.responsavelTecnico = QStringLiteral("Maria Lima");
  d.credenciais = {QStringLiteral("Engenheira Agrimensora"), QStringLiteral("CREA 123")};
  d.timbrado = letterhead();
  d.modelo = modelo;
  d.proprietarios = {{QStringLiteral("Fulano de Tal"), QStringLiteral("123.456.789-00")}};
  // 2,000 vertices give a new stretch every 50 vertices and 8,000 every 200, so there are 40 in
  // both cases. Fewer than 40 vertices would make this 0 and the remainder below a division by
  // zero.
  const int every = vertices / 40;
  // All texts come from the index, so the same arguments give the same memorial. For i = 125 of
  // 2,000 the code is ABC1-M-00126, the neighbour is empty because 125 is not a multiple of 50,
  // the angle is 125°05'35" and the next value 45,25.
  for (int i = 0; i < vertices; ++i)
    d.vertices << Memorial::Vertex{
        QStringLiteral("ABC1-M-%1").arg(i + 1, 5, 10, QLatin1Char('0')),
        i % every == 0
            ? QStringLiteral("Imóvel de Matrícula nº %1, propriedade de Vizinho %1").arg(i / every)
            : QString(),
        QStringLiteral("%1°%2'%3\"")
            .arg(i % 360)
            .arg(i % 60, 2, 10, QLatin1Char('0'))
            .arg(i * 7 % 60, 2, 10, QLatin1Char('0')),
        QStringLiteral("%1,%2").arg(10 + i % 90).arg(i % 100, 2, 10, QLatin1Char('0')),
        QStringLiteral("-44°59'%1,%2\"")
            .arg(i % 60, 2, 10, QLatin1Char('0'))
            .arg(i % 10000, 4, 10, QLatin1Char('0')),
        QStringLiteral("-21°14'%1,%2\"")
            .arg(i * 3 % 60, 2, 10, QLatin1Char('0'))
            .arg(i * 7 % 10000, 4, 10, QLatin1Char('0')),
        QStringLiteral("%1,%2").arg(900 + i % 50).arg(i % 100, 2, 10, QLatin1Char('0'))};
  return d;
}

QString name(const char* kind, int vertices, int modelo) {
  // For example m0_2000.docx. The writers and BM_LibreOffice build their paths here, which is how
  // the converter finds the DOCX that BM_MemorialDocx left.
  return QStringLiteral("m%1_%2.%3").arg(modelo).arg(vertices).arg(QLatin1String(kind));
}

template <typename F>
void writer(benchmark::State& st, const char* kind, F write) {
  const int vertices = int(st.range(0)), modelo = int(st.range(1));
  // The memorial and its letterhead are made before writerBench starts, so the measurement covers
  // the writer alone.
  const Memorial::Data d = memorial(vertices, modelo);
  const QString path = folder().filePath(name(kind, vertices, modelo));
  writerBench(st, path, [&](QString* err) { return write(path, d, err); });
  // Pages are counted in the finished file, after the measurement, and only for PDF.
  if (QLatin1String(kind) == QLatin1String("pdf")) st.counters["paginas"] = pdfPages(path);
}

void BM_MemorialDocx(benchmark::State& st) {
  writer(st, "docx", [](const QString& p, const Memorial::Data& d, QString* e) {
    return Memorial::generateDocx(p, d, e);
  });
}
void BM_MemorialPdf(benchmark::State& st) {
  writer(st, "pdf", [](const QString& p, const Memorial::Data& d, QString* e) {
    return Memorial::generatePdf(p, d, e);
  });
}

// One iteration per run; the profile of the first run is kept for the second.
void BM_LibreOffice(benchmark::State& st) {
  const int vertices = int(st.range(0)), modelo = int(st.range(1));
  const QString docx = folder().filePath(name("docx", vertices, modelo));
  // Written here only when a filter left BM_MemorialDocx out; in a full run the file already
  // exists.
  if (!QFile::exists(docx)) Memorial::generateDocx(docx, memorial(vertices, modelo));
  const QString out = folder().filePath(QStringLiteral("lo"));
  for (auto _ : st) {
    QProcess lo;
    // The profile lies in the temporary folder, apart from the user's own. The first run has to
    // create it and later runs find it there, which is the difference between "primeira" and
    // "segunda". Starting the program is part of the time.
    lo.start(QStringLiteral("soffice"),
             {QStringLiteral("-env:UserInstallation=file://") +
                  folder().filePath(QStringLiteral("perfil")),
              QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
              QStringLiteral("--outdir"), out, docx});
    // Waits up to 20 minutes; Qt's default of 30 seconds could cut off a long conversion.
    if (!lo.waitForFinished(1200000)) st.SkipWithError("soffice não terminou");
  }
  // soffice keeps the base name and changes the extension, so m0_2000.docx becomes m0_2000.pdf.
  // The folder "lo" keeps it apart from our own PDF of the same name.
  st.counters["paginas"] = pdfPages(out + QLatin1Char('/') + name("pdf", vertices, modelo));
}

QStringList sheetNames() {
  QStringList names;
  // One name more than there are rows: row i joins vertices i + 1 and i + 2, so the last row needs
  // V-20001.
  for (int i = 1; i <= 20001; ++i) names << QStringLiteral("V-%1").arg(i);
  return names;
}

QString sheet() {
  static const QString path = [] {
    std::vector<DrawingRecords::ConfrontanteEntry> v(20000);
    for (int i = 0; i < 20000; ++i) {
      // Vertex numbers count from 1: row 0 goes from V-1 to V-2.
      v[i].vertexStart = i + 1;
      v[i].vertexEnd = i + 2;
      // The semicolon inside the names, documents and addresses is also the delimiter that the
      // Python reader is given, so both readers have to deal with delimiters inside fields.
      v[i].nome = QStringLiteral("Fulano %1 de Tal; Beltrana %1 de Tal").arg(i);
      v[i].cpfCnpj =
          QStringLiteral("123.456.789-%1; 987.654.321-%1").arg(i % 100, 2, 10, QLatin1Char('0'));
      v[i].endereco = QStringLiteral("Rua %1, nº %2; Rua %1, nº %2").arg(i).arg(i % 500);
      v[i].estadoCivil = QStringLiteral("casado; casada");
      v[i].imovelNumero = QString::number(1000 + i);
      v[i].divisaTipo = i % 3;
    }
    const QString f = folder().filePath(QStringLiteral("confrontantes.csv"));
    // Written with the same vertex names that BM_ImportCsv passes when reading, so the names in
    // the file can be matched to vertices again.
    ConfrontantesIO::exportCsv(f, v, sheetNames());
    return f;
  }();
  return path;
}

void BM_ImportCsv(benchmark::State& st) {
  // The sheet is written at this call, before the loop, so the export is not timed.
  const QString f = sheet();
  const QStringList names = sheetNames();
  std::vector<DrawingRecords::ConfrontanteEntry> out;
  for (auto _ : st) {
    QString err;
    if (!ConfrontantesIO::importCsv(f, names, out, &err)) st.SkipWithError(qPrintable(err));
  }
  // The rows of the last import; a complete one gives 20,000.
  st.counters["linhas"] = double(out.size());
}

// Python's csv reading the same file; the time is measured inside Python (no start-up).
void BM_PythonCsv(benchmark::State& st) {
  const QString f = sheet();
  for (auto _ : st) {
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import csv, sys, time\nt = time.perf_counter()\n"
                             "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', "
                             "newline=''), delimiter=';'))\n"
                             "print(time.perf_counter() - t, len(rows))"),
              f});
    py.waitForFinished(600000);
    // Python prints the seconds and the number of rows, split by a space: "0.05 20001" gives 0.05
    // s.
    const QStringList out = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char(' '));
    // Replaces the measured time by Python's own figure; it takes effect because the benchmark is
    // registered with UseManualTime.
    st.SetIterationTime(out.value(0).toDouble());
    // The header row is taken off, so that the count can be set beside that of BM_ImportCsv.
    st.counters["linhas"] = out.value(1).toDouble() - 1;
  }
}

}  // namespace

// Registered first, so in a full run its DOCX files are ready when BM_LibreOffice needs them.
BENCHMARK(BM_MemorialDocx)
    ->Args({2000, 0})
    ->Args({2000, 2})
    ->Args({8000, 0})
    ->Args({8000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_MemorialPdf)
    ->Args({2000, 0})
    ->Args({2000, 2})
    ->Args({8000, 0})
    ->Args({8000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
// One iteration only: a second would already find the profile in place and no longer measure a
// first run.
BENCHMARK(BM_LibreOffice)
    ->Name("BM_LibreOffice/primeira")
    ->Args({2000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Must stay after "primeira", which leaves the profile that these runs rely on.
BENCHMARK(BM_LibreOffice)
    ->Name("BM_LibreOffice/segunda")
    ->Args({2000, 0})
    ->Args({2000, 2})
    ->Args({8000, 0})
    ->Args({8000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PythonCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  // Set before the application is built, because Qt chooses its platform there; the benchmarks
  // then run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
