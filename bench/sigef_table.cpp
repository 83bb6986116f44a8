// The SIGEF table's draft and the deed traverse's typing file on large inputs, each beside
// the bare work it cannot avoid: a 5,000-row draft saved and opened next to QJsonDocument
// writing and parsing the same object plus the same cell fill, and a 10,000-leg typing file
// imported and exported next to its bytes read and written as Latin-1 split into lines and
// fields, the table fill included.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

#include "bench/WindowBenchMain.h"
#include "mainwindow/sigef/SigefDraft.h"
#include "mainwindow/sigef/SigefSpreadsheetImport.h"
#include "mainwindow/sigef/SigefTableParts.h"
#include "mainwindow/stamps/TraverseFile.h"
#include "sigef/SigefExport.h"

namespace {
// Pairs five operations with a plainer version of the same work: draft save and open, spreadsheet
// import, typing-file import and export. Generators make the inputs before the timed loops, and
// the files go in g_dir, which must be set before the benchmarks run. Tables made by table() are
// held through a raw pointer, and the benchmark that asked for one deletes it at the end. The
// hand-written fills share fill(), so they pay the same cost per cell.
QTemporaryDir* g_dir = nullptr;
constexpr int kRows = 5000;
constexpr int kLegs = 10000;

const QStringList& headers() {
  // The order fixes the column numbers used below, with the vertex code in column 0, and the plain
  // JSON versions use these same texts as keys.
  static const QStringList h = {"Vértice",     "E/Long", "Sigma long", "N/Lat",
                                "Sigma lat",   "h",      "Sigma h",    "Método Posicionamento",
                                "Tipo Limite", "CNS",    "Matrícula",  "Descritivo"};
  return h;
}

// Every cell gets short filler text made from its row and column: row 61, column 3 holds "48 41
// 1,3 W". With rows = 0 the result has headers only, ready for a draft to be opened into it.
std::unique_ptr<SigefTableParts> table(int rows) {
  auto p = std::make_unique<SigefTableParts>();
  p->headers = headers();
  p->table = new QTableWidget(rows, int(headers().size()));
  p->table->setHorizontalHeaderLabels(headers());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < headers().size(); ++c)
      p->table->setItem(r, c,
                        new QTableWidgetItem(QStringLiteral("48 41 %1,%2 W").arg(r % 60).arg(c)));
  return p;
}

// Rows added by setRowCount have no items yet, so a missing one is created and handed to the
// table, which owns it; an existing one only gets new text. The first round on an empty table
// therefore allocates items and later rounds reuse them.
void fill(QTableWidget* t, int row, int col, const QString& text) {
  QTableWidgetItem* it = t->item(row, col);
  if (!it) t->setItem(row, col, it = new QTableWidgetItem);
  it->setText(text);
}

void BM_DraftSave(benchmark::State& state) {
  auto p = table(kRows);
  const QString path = g_dir->filePath("d.mrvdsigef");
  for (auto _ : state) {
    QString error;
    // Collecting the draft from the cells is inside the timing, as the plain version below also
    // reads its cells in the loop.
    if (!SigefDraftFile::write(path, draftFromWindow(*p), &error)) state.SkipWithError("write");
  }
  delete p->table;
}

void BM_DraftSaveQJsonDocument(benchmark::State& state) {
  auto p = table(kRows);
  const QString path = g_dir->filePath("q.json");
  for (auto _ : state) {
    QJsonArray rows;
    for (int r = 0; r < kRows; ++r) {
      QJsonObject o;
      for (int c = 0; c < headers().size(); ++c)
        o.insert(headers()[c], p->table->item(r, c)->text());
      rows.append(o);
    }
    QJsonObject root{{"vertices", rows}, {"identificacao", QJsonObject()}};
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
  }
  delete p->table;
}

void BM_DraftOpen(benchmark::State& state) {
  auto source = table(kRows);
  const QString path = g_dir->filePath("o.mrvdsigef");
  SigefDraftFile::write(path, draftFromWindow(*source), nullptr);
  delete source->table;
  auto p = table(0);
  for (auto _ : state) {
    SigefDraft d;
    if (!SigefDraftFile::read(path, &d, nullptr)) state.SkipWithError("read");
    applySigefDraft(*p, d);
  }
  delete p->table;
}

void BM_DraftOpenQJsonDocument(benchmark::State& state) {
  auto source = table(kRows);
  const QString path = g_dir->filePath("o.mrvdsigef");
  SigefDraftFile::write(path, draftFromWindow(*source), nullptr);
  delete source->table;
  auto p = table(0);
  for (auto _ : state) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QJsonArray rows =
        QJsonDocument::fromJson(f.readAll()).object().value("vertices").toArray();
    // Grows the table from 0 to 5,000 rows in the first round only; later rounds keep the size and
    // overwrite the cells.
    p->table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
      const QJsonObject o = rows[r].toObject();
      for (int c = 0; c < headers().size(); ++c)
        fill(p->table, r, c, o.value(headers()[c]).toString());
    }
  }
  delete p->table;
}

// A 5,000-vertex spreadsheet written by the export, and a table of the same codes.
QString spreadsheet(QStringList* codes) {
  QList<Sigef::GeodeticPoint> pts;
  QList<SigefExport::VertexExtra> extras;
  for (int i = 0; i < kRows; ++i) {
    Sigef::GeodeticPoint p;
    // Longitude grows with each row, to -50.995001 at the last, so no two points coincide although
    // the latitude repeats every 97 rows. All lie in UTM zone 22 (54°W to 48°W), the zone passed
    // to the export.
    p.longitude = -51.0 + i * 1e-6;
    p.latitude = -16.5 + (i % 97) * 1e-5;
    p.height = 700 + i % 300;
    // Codes run from QXZA-P-10000 to QXZA-P-14999, one per row, and go back to the caller in file
    // order.
    p.name = QStringLiteral("QXZA-P-%1").arg(10000 + i);
    SigefExport::VertexExtra e;
    e.sigmaLong = e.sigmaLat = e.sigmaH = 0.02;
    e.metodoPosicionamento = QStringLiteral("PG6");
    e.tipoLimite = QStringLiteral("LA1");
    pts << p;
    extras << e;
    *codes << p.name;
  }
  SigefExport::IdentificationData ident;
  const QString path = g_dir->filePath("grande.ods");
  QString error;
  SigefExport::exportSpreadsheet(path, 22, ident, pts, extras, &error);
  return path;
}

void BM_SpreadsheetImport(benchmark::State& state) {
  QStringList codes;
  const QString path = spreadsheet(&codes);
  auto p = table(kRows);
  // table() left filler in column 0; the file's codes replace it, so table and file list the same
  // vertices in the same order.
  for (int r = 0; r < kRows; ++r) p->table->item(r, 0)->setText(codes[r]);
  for (auto _ : state)
    if (!importSigefSpreadsheet(*p, nullptr, path)) state.SkipWithError("import");
  delete p->table;
}

void BM_SpreadsheetReadAndFill(benchmark::State& state) {
  QStringList codes;
  const QString path = spreadsheet(&codes);
  auto p = table(kRows);
  for (auto _ : state) {
    SigefOdsImport::Planilha pl;
    if (!SigefOdsImport::ler(path, pl)) state.SkipWithError("ler");
    // Rows are filled by position, without looking at the codes, and kRows keeps the index inside
    // the table.
    for (int r = 0; r < pl.vertices.size() && r < kRows; ++r)
      for (int c = 0; c < headers().size(); ++c) fill(p->table, r, c, pl.vertices[r].value(c));
  }
  delete p->table;
}

// A chain in which each leg starts where the previous one ended. The azimuth is i × 7.123 brought
// under 360: leg 100 gives 712.3 - 360 × 1 = 352.3, with distance 10 + 100 % 100 = 10.
std::vector<Leg> legs() {
  std::vector<Leg> out;
  for (int i = 0; i < kLegs; ++i)
    out.push_back({QStringLiteral("P%1").arg(i), QStringLiteral("P%1").arg(i + 1),
                   (i * 7.123) - 360.0 * int(i * 7.123 / 360), 10.0 + i % 100});
  return out;
}

QString typingFile() {
  const QString path = g_dir->filePath("Digitacao.txt");
  TraverseFile::write(path, legs(), QPointF(500000, 7500000), nullptr);
  return path;
}

void BM_TypingFileImport(benchmark::State& state) {
  const QString path = typingFile();
  QTableWidget t(0, 5);
  for (auto _ : state) {
    TraverseFile::Content c;
    if (!TraverseFile::read(path, &c, nullptr)) state.SkipWithError("read");
    t.setRowCount(int(c.legs.size()));
    for (int r = 0; r < c.legs.size(); ++r) {
      fill(&t, r, 0, c.legs[r].from);
      fill(&t, r, 1, c.legs[r].to);
      fill(&t, r, 2, QString::number(c.legs[r].azimuth));
      // Column 3 stays empty here and in the plain version. The distance arrives as text, so only
      // the azimuth needs formatting.
      fill(&t, r, 4, c.legs[r].distance);
    }
  }
}

void BM_TypingFileImportLatin1Split(benchmark::State& state) {
  const QString path = typingFile();
  QTableWidget t(0, 5);
  for (auto _ : state) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    t.setRowCount(kLegs);
    int r = 0;
    for (const QString& line : lines) {
      // Lines beginning with "07=" hold the legs; the prefix is cut, and fields 0 to 3 must
      // follow, separated by commas. The empty piece after a final line break is skipped here too.
      if (!line.startsWith(QLatin1String("07="))) continue;
      const QStringList fields = line.mid(3).split(QLatin1Char(','));
      fill(&t, r, 0, fields[0]);
      fill(&t, r, 1, fields[1]);
      fill(&t, r, 2, fields[2]);
      fill(&t, r, 4, fields[3]);
      ++r;
    }
  }
}

void BM_TypingFileExport(benchmark::State& state) {
  const std::vector<Leg> l = legs();
  const QString path = g_dir->filePath("e.txt");
  for (auto _ : state)
    if (!TraverseFile::write(path, l, QPointF(500000, 7500000), nullptr))
      state.SkipWithError("write");
}

void BM_TypingFileExportLatin1Join(benchmark::State& state) {
  const std::vector<Leg> l = legs();
  const QString path = g_dir->filePath("j.txt");
  for (auto _ : state) {
    // The fields made and joined, the angle in its packed text.
    QStringList lines;
    for (const Leg& leg : l)
      lines << QStringLiteral("07=") + leg.from + ',' + leg.to + ',' +
                   TraverseFile::packedAzimuth(leg.azimuth) + ',' +
                   QString::number(leg.distance, 'f', 2);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // join() puts breaks only between lines, so the last line gets its own.
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
  }
}
}  // namespace

BENCHMARK(BM_DraftSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftSaveQJsonDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftOpenQJsonDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpreadsheetImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpreadsheetReadAndFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingFileImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingFileImportLatin1Split)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingFileExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingFileExportLatin1Join)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, g_dir);
}
