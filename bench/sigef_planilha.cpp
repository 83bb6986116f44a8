// The SIGEF spreadsheet side: export of a 2,000-vertex perimeter into the official model
// (goal under 1 s), 10,000 municipality look-ups (goal under 50 ms in all) and 1,000,000
// state look-ups over Brazil's box (goal under 2 s).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <random>
#include <vector>

#include "sigef/SigefAutofill.h"
#include "sigef/SigefExport.h"
#include "sigef/SigefMunicipios.h"
#include "sigef/UfLookup.h"

namespace {

// Times the spreadsheet writer, the municipality matcher and the state look-up by calling them
// directly, with no window. Inputs are built before the timed loops from formulas or fixed random
// seeds, so runs are comparable, and the two look-ups are called once beforehand to keep their
// one-time preparation out of the figures. Look-up hits are counted and passed to DoNotOptimize so
// that the results count as used.
void BM_ExportModel2000(benchmark::State& state) {
  QTemporaryDir dir;
  SigefExport::IdentificationData d;
  d.naturezaServico = "Particular";
  d.tipoPessoa = QString::fromUtf8("Física");
  d.nome = "Fulano";
  d.cpfCnpj = "123.456.789-09";
  d.denominacao = "Fazenda";
  d.municipios = "Campinas-SP";
  d.lado = "Externo";
  QList<Sigef::GeodeticPoint> pts;
  QList<SigefExport::VertexExtra> extras;
  for (int i = 0; i < 2000; ++i) {
    Sigef::GeodeticPoint p;
    // A diagonal line of distinct points: the last one, i = 1999, is at -22.91999, -47.04001 with
    // height 619.99.
    p.latitude = -22.9 - i * 1e-5;
    p.longitude = -47.06 + i * 1e-5;
    p.height = 600 + i * 0.01;
    p.name = QStringLiteral("ABCD-M-%1").arg(i + 1);
    pts << p;
    SigefExport::VertexExtra e;
    e.sigmaLong = e.sigmaLat = 0.02;
    e.sigmaH = 0.05;
    e.metodoPosicionamento = "PG6";
    e.tipoLimite = "LA1";
    extras << e;
  }
  const QString path = dir.filePath("bench.ods");
  for (auto _ : state) {
    QString err;
    // A message in err counts as a failure even when the call returns true.
    if (!SigefExport::exportSpreadsheet(path, 23, d, pts, extras, &err) || !err.isEmpty())
      state.SkipWithError("falha na exportação");
  }
}
BENCHMARK(BM_ExportModel2000)->Unit(benchmark::kMillisecond);

void BM_MunicipioOficial10k(benchmark::State& state) {
  std::vector<std::pair<QString, QString>> queries;
  std::mt19937 rng(7);
  const QStringList& list = Sigef::kMunicipios;
  std::uniform_int_distribution<int> pick(0, int(list.size()) - 1);
  for (int i = 0; i < 10000; ++i) {
    const QString e = list[pick(rng)];
    // The state follows the last hyphen, since a name can hold others: "Ji-Paraná-RO" splits into
    // "Ji-Paraná" and "RO".
    const int dash = int(e.lastIndexOf('-'));
    // Three forms in turn, shown for "Campinas-SP": "campinas" with "SP" apart, "Município de
    // Campinas/SP" with no state apart, and "Campinas" alone.
    switch (i % 3) {
      case 0:
        queries.emplace_back(e.left(dash).toLower(), e.mid(dash + 1));
        break;
      case 1:
        queries.emplace_back(QStringLiteral("Município de ") + e.left(dash) + "/" + e.mid(dash + 1),
                             QString());
        break;
      default:
        queries.emplace_back(e.left(dash), QString());
        break;
    }
  }
  SigefAutofill::municipioOficial("x", "SP", list);  // the list folded once, as in use
  for (auto _ : state) {
    int found = 0;
    for (const auto& q : queries)
      found += !SigefAutofill::municipioOficial(q.first, q.second, list).isEmpty();
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_MunicipioOficial10k)->Unit(benchmark::kMillisecond);

void BM_UfAt1M(benchmark::State& state) {
  std::vector<std::pair<double, double>> pts;
  pts.reserve(1000000);
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> lon(-74.0, -32.4), lat(-33.75, 5.27);
  for (int i = 0; i < 1000000; ++i) pts.emplace_back(lon(rng), lat(rng));
  UfLookup::ufAt(-47.9, -15.8);  // the index is built once, at first use
  for (auto _ : state) {
    int inState = 0;
    // The box also covers sea and neighbouring countries, so points with an empty answer are timed
    // too and inState stays below 1,000,000.
    for (const auto& p : pts) inState += !UfLookup::ufAt(p.first, p.second).isEmpty();
    benchmark::DoNotOptimize(inState);
  }
}
BENCHMARK(BM_UfAt1M)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
