// The state base query of a 10 km box over 500,000 parcels of 40 vertices (warm page cache),
// in one run beside ogrinfo on the same parcels as a shapefile with its .qix spatial index
// (built by ogrinfo's CREATE SPATIAL INDEX) and python3-gdal's SetSpatialFilterRect timed in
// its own process.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "bench/PeakMemory.h"
#include "sigef/SigefStateBase.h"

namespace {

// The grid spans 4 by 2 degrees, from -49 to -45 and from -24 to -22, so the query box lies well
// inside it and covers roughly 24 by 22 cells.
constexpr int kCols = 1000, kRows = 500;  // 500,000 cells of 0.004 degree
constexpr double kCell = 0.004, kLon0 = -49.0, kLat0 = -24.0;
// About 10 km by 10 km at -23 degrees.
const QRectF kBox(-48.0, -23.0, 0.0977, 0.0899);

// Shapefiles mix byte orders: file code, lengths and record headers are big-endian, the rest
// little-endian. Here 9994 (0x270A) becomes 00 00 27 0A. Going through quint32 keeps the shifts
// free of sign extension.
void be32(QByteArray& b, qint32 v) {
  const quint32 u = quint32(v);
  b.append(char(u >> 24)).append(char(u >> 16)).append(char(u >> 8)).append(char(u));
}
void le32(QByteArray& b, qint32 v) {
  const quint32 u = quint32(v);
  b.append(char(u)).append(char(u >> 8)).append(char(u >> 16)).append(char(u >> 24));
}
// Copies the host's own byte order, which matches the little-endian doubles of a shapefile only on
// a little-endian machine.
void f64(QByteArray& b, double v) {
  char c[8];
  std::memcpy(c, &v, 8);
  b.append(c, 8);
}

// A cell's ring: 10 points on each side, counter-clockwise, 40 in all.
std::vector<QPointF> ring(int c, int r) {
  const double x0 = kLon0 + c * kCell, y0 = kLat0 + r * kCell;
  const QPointF corners[4] = {
      {x0, y0}, {x0 + kCell, y0}, {x0 + kCell, y0 + kCell}, {x0, y0 + kCell}};
  std::vector<QPointF> out;
  // k stops at 9, so each corner appears once, as the start of its side, and the ring stays open.
  // Index 0 is the south-west corner and index 20 the north-east one; the record's bounding box
  // relies on both.
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < 10; ++k)
      out.push_back(corners[s] + (corners[(s + 1) % 4] - corners[s]) * (k / 10.0));
  return out;
}

struct Files {
  QTemporaryDir dir;
  QString state, shp;
  // One loop feeds both formats, so the state base and the shapefile hold the same rings under the
  // same identifiers. The work is done before any timing starts.
  Files() {
    std::vector<SigefBase::Parcel> parcels;
    parcels.reserve(std::size_t(kCols) * kRows);
    QByteArray recs, shx, dbf;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const int n = r * kCols + c;
        SigefBase::Parcel p;
        p.featureId = QStringLiteral("sigef_geo.%1-54aa-4bbb-8ccc-%2")
                          .arg(n, 8, 16, QChar('0'))
                          .arg(n * 7919, 12, 16, QChar('0'));
        p.parcelaCodigo = QStringLiteral("P%1").arg(n, 7, 10, QChar('0'));
        p.nomeArea = p.name = QStringLiteral("Sítio %1").arg(n);
        p.natureza = QStringLiteral("Particular");
        p.status = QStringLiteral("CERTIFICADA");
        p.codigoImovel = QString::number(9500000000000LL + n);
        p.municipio = QStringLiteral("3550308");
        p.dataSubmissao = QStringLiteral("10/05/2023");
        p.rt = QStringLiteral("Técnica");
        // A fixed figure, not computed from the ring.
        p.areaHectares = 18.2743;
        p.ring = ring(c, r);
        // The same ring, closed, as a shapefile polygon.
        be32(shx, int((100 + recs.size()) / 2));
        const int points = int(p.ring.size()) + 1;
        // In bytes: 44 for type, box and two counts, 4 for the single part's start, 16 per point.
        // With 41 points that is 704, written as 352 because shapefile lengths count 16-bit words.
        // The index offset above has to be taken before this record grows recs: the first is 50,
        // the second (100 + 712) / 2 = 406.
        const int content = 44 + 4 + 16 * points;
        be32(shx, content / 2);
        be32(recs, n + 1);
        be32(recs, content / 2);
        le32(recs, 5);
        f64(recs, p.ring[0].x());
        f64(recs, p.ring[0].y());
        f64(recs, p.ring[20].x());
        f64(recs, p.ring[20].y());
        le32(recs, 1);
        le32(recs, points);
        le32(recs, 0);
        // Shapefile outer rings run clockwise.
        for (int k = points - 1; k >= 0; --k) {
          // With 41 points, k = 40 and k = 0 both give vertex 0, which closes the ring, and
          // counting down reverses the counter-clockwise source.
          f64(recs, p.ring[std::size_t(k % (points - 1))].x());
          f64(recs, p.ring[std::size_t(k % (points - 1))].y());
        }
        // A space marks a live row, followed by the 48-byte field. leftJustified pads but doesn't
        // cut, so identifiers must fit in 48 bytes or later rows shift.
        dbf += ' ' + p.featureId.toLatin1().leftJustified(48, ' ');
        // The move comes last because the shapefile and table rows above still read p.
        parcels.push_back(std::move(p));
      }
    state = dir.filePath("sigef_sp.mvsb");
    SigefStateBase::writeFile(state, "SP", parcels, QDateTime::currentDateTime());
    // The main header must come to exactly 100 bytes, the figure the offsets above assume: 4 + 20
    // + 4 + 4 + 4, then 32 for the box and 32 of zeros for the unused Z and M ranges.
    QByteArray h;
    be32(h, 9994);
    h += QByteArray(20, '\0');
    be32(h, int((100 + recs.size()) / 2));
    le32(h, 1000);
    le32(h, 5);
    f64(h, kLon0);
    f64(h, kLat0);
    f64(h, kLon0 + kCols * kCell);
    f64(h, kLat0 + kRows * kCell);
    h += QByteArray(32, '\0');
    // The index shares this header except for the length at byte 24, which must be its own:
    // 500,000 entries of 8 bytes plus 100 give 2,000,050 words.
    QByteArray hx = h;
    hx.replace(24, 4, [&] {
      QByteArray b;
      be32(b, int((100 + shx.size()) / 2));
      return b;
    }());
    QByteArray dh;
    dh.append(char(3)).append(char(126)).append(char(1)).append(char(1));
    le32(dh, kCols * kRows);
    // Two little-endian 16-bit sizes: the header's 65 bytes (32 fixed, 32 for the one field, 1
    // terminator) and the row's 49 (flag plus field). Changing the field width means changing 49,
    // the 48 below and the padding above.
    dh.append(char(65)).append(char(0)).append(char(49)).append(char(0));
    dh += QByteArray(20, '\0');
    QByteArray d("ID");
    d += QByteArray(9, '\0');
    d.append('C');
    d += QByteArray(4, '\0');
    d.append(char(48)).append(char(0));
    d += QByteArray(14, '\0');
    dh += d;
    dh.append(char(0x0D));
    shp = dir.filePath("parcelas.shp");
    // The file closes when the lambda returns, so its contents are on disk before ogrinfo starts.
    const auto put = [&](const QString& n, const QByteArray& b) {
      QFile f(dir.filePath(n));
      if (f.open(QIODevice::WriteOnly)) f.write(b);
    };
    put("parcelas.shp", h + recs);
    put("parcelas.shx", hx + shx);
    put("parcelas.dbf", dh + dbf + char(0x1A));
    put("parcelas.prj",
        "GEOGCS[\"SIRGAS 2000\",DATUM[\"Sistema_de_Referencia_Geocentrico_para_las_AmericaS_2000\","
        "SPHEROID[\"GRS "
        "1980\",6378137,298.257222101]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]"
        "]");
    QProcess p;
    p.start("ogrinfo", {"-q", "-sql", "CREATE SPATIAL INDEX ON parcelas", shp});
    p.waitForFinished(-1);
    // Without the index the GDAL queries can still run, but their times no longer stand for an
    // indexed search, hence the message.
    if (!QFile::exists(dir.filePath("parcelas.qix"))) fprintf(stderr, "sem .qix\n");
  }
};

Files& files() {
  static Files f;
  return f;
}

QStringList spat() {
  // The order is xmin, ymin, xmax, ymax. QRectF calls the smaller y top, so top() is the southern
  // edge here.
  return {QString::number(kBox.left(), 'f', 6), QString::number(kBox.top(), 'f', 6),
          QString::number(kBox.right(), 'f', 6), QString::number(kBox.bottom(), 'f', 6)};
}

void BM_StateBaseQuery(benchmark::State& state) {
  Files& f = files();
  SigefStateBase::queryFile(f.state, kBox, QString());  // the page cache warm
  std::size_t found = 0;
  double grew = 0;
  for (auto _ : state) {
    // The result lives and dies inside the measured call, and the largest growth of the runs is
    // kept. The process-wide maximum below also includes building the input.
    grew = std::max(grew, PeakMemory::growthMb([&] {
                      const SigefBase::Result r =
                          SigefStateBase::queryFile(f.state, kBox, QString());
                      found = r.parcels.size();
                      benchmark::DoNotOptimize(r);
                    }));
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["parcels"] = double(found);
  state.counters["peak_growth_MB"] = grew;
  state.counters["maxrss_MB"] = double(ru.ru_maxrss) / 1024.0;
  state.counters["file_MB"] = double(QFile(f.state).size()) / 1048576.0;
}
BENCHMARK(BM_StateBaseQuery)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OgrinfoSpat(benchmark::State& state) {
  Files& f = files();
  QStringList args{"-ro", "-so", "-al", "-spat"};
  args << spat() << f.shp;
  QProcess warm;
  warm.start("ogrinfo", args);
  warm.waitForFinished(-1);
  // This untimed run both warms the cache and supplies the count. The label is 15 characters long,
  // so the number starts at at + 15 and ends at the line break; -1 means the label was not found.
  const QByteArray out = warm.readAllStandardOutput();
  const int at = int(out.indexOf("Feature Count: "));
  state.counters["parcels"] = at < 0 ? -1 : out.mid(at + 15, 12).split('\n').first().toDouble();
  for (auto _ : state) {
    QProcess p;
    p.start("ogrinfo", args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0) state.SkipWithError("ogrinfo falhou");
  }
}
BENCHMARK(BM_OgrinfoSpat)->Unit(benchmark::kMillisecond)->Iterations(20);

// python3-gdal in its own process: opening the layer, SetSpatialFilterRect and reading every
// feature's geometry and identifier, timed inside Python (the interpreter's start left out).
void BM_PythonGdalSpatialFilter(benchmark::State& state) {
  Files& f = files();
  const QString code = QStringLiteral(
      "import sys, time\n"
      "from osgeo import ogr\n"
      "ogr.UseExceptions()\n"
      "x0, y0, x1, y1 = map(float, sys.argv[2:6])\n"
      "best = []\n"
      "for i in range(int(sys.argv[6]) + 1):\n"
      "    t = time.perf_counter()\n"
      "    ds = ogr.Open(sys.argv[1])\n"
      "    lyr = ds.GetLayer(0)\n"
      "    lyr.SetSpatialFilterRect(x0, y0, x1, y1)\n"
      "    n = 0\n"
      "    for feat in lyr:\n"
      "        g = feat.GetGeometryRef().GetGeometryRef(0).GetPoints()\n"
      "        feat.GetField(0)\n"
      "        n += 1\n"
      "    ds = None\n"
      "    if i: best.append(time.perf_counter() - t)\n"
      "print(n, *best)\n");
  // Must equal the Iterations(20) below. The script makes 21 passes and drops the first as a
  // warm-up, then prints the count and 20 times, hence the check for 21 values.
  const int runs = 20;
  QProcess p;
  QStringList args{"-c", code, f.shp};
  args << spat() << QString::number(runs);
  p.start("/usr/bin/python3", args);
  p.waitForFinished(-1);
  const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
  if (out.size() < runs + 1) {
    state.SkipWithError("python3-gdal falhou");
    for (auto _ : state) {
    }
    return;
  }
  int i = 1;
  // Times start at index 1, after the count; the clamp keeps the index inside the list.
  for (auto _ : state) state.SetIterationTime(out[std::min(i++, runs)].toDouble());
  state.counters["parcels"] = out[0].toDouble();
}
BENCHMARK(BM_PythonGdalSpatialFilter)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
