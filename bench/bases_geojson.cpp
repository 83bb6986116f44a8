// The public bases' GeoJSON answers read by the SIGEF and the CAR readers: a real-shaped
// answer of about 250 MB (SIGEF parcels of 200 vertices with their attributes) and two
// hostile ones of the same size ("features" of 62 million one-element arrays; features of
// 1,000 positions each, past the readers' position limit). The answer is made in memory
// before the measured run; peak memory is the growth of the resident peak during one read
// (run one benchmark alone, e.g. under /usr/bin/time -v, for a figure of its own).
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "bench/OffscreenBenchMain.h"
#include "bench/PeakMemory.h"
#include "sigef/CarBase.h"
#include "sigef/SigefBaseInterno.h"

namespace {

constexpr qsizetype kAlvo = 250LL * 1000 * 1000;

QByteArray realShaped() {
  QByteArray out;
  out.reserve(kAlvo + (1 << 20));
  out += R"({"type":"FeatureCollection","totalFeatures":0,"features":[)";
  for (int f = 0; out.size() < kAlvo; ++f) {
    if (f) out += ',';
    out += R"({"type":"Feature","id":"sigef_geo.)" + QByteArray::number(f) +
           R"(","properties":{"parcela_codigo":"a1b2c3d4-0000-4000-8000-)" +
           QByteArray::number(100000000000LL + f) +
           R"(","rt":"RT","situacao_informada":"Certificada","codigo_imovel":"95085000)" +
           QByteArray::number(f) +
           R"(","data_submissao":"2019-05-14T10:22:31","data_aprovacao":"2019-06-01T08:00:00",)"
           R"("status":"ATIVA","nome_area":"Fazenda )" +
           QByteArray::number(f) +
           R"(","registro_matricula":"12345","municipio_id":3550308,"natureza":"Particular",)"
           R"("area_hectares":123.4567},"geometry":{"type":"MultiPolygon","coordinates":[[[)";
    const double x0 = -47.0 + (f % 1000) * 0.01, y0 = -23.0 + (f / 1000) * 0.01;
    for (int k = 0; k < 200; ++k) {
      if (k) out += ',';
      out += '[' + QByteArray::number(x0 + (k % 50) * 1e-5, 'f', 9) + ',' +
             QByteArray::number(y0 + (k / 50) * 1e-5, 'f', 9) + ']';
    }
    out += "]]]}}";
  }
  return out + "]}";
}

QByteArray arrays() {
  QByteArray out;
  out.reserve(kAlvo + 64);
  out += R"({"type":"FeatureCollection","features":[)";
  while (out.size() < kAlvo) out += "[0],";
  out += "[0]]}";
  return out;
}

QByteArray positions() {
  QByteArray ring;
  for (int k = 0; k < 1000; ++k) ring += k ? ",[0,0]" : "[0,0]";
  const QByteArray feature =
      R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[[)" + ring +
      "]]}}";
  QByteArray out;
  out.reserve(kAlvo + feature.size() + 64);
  out += R"({"type":"FeatureCollection","features":[)";
  for (int f = 0; out.size() < kAlvo; ++f) out += (f ? "," : "") + feature;
  return out + "]}";
}

template <typename Read>
void run(benchmark::State& state, QByteArray (*make)(), Read read) {
  const QByteArray answer = make();
  double growth = 0;
  for (auto _ : state) growth = PeakMemory::growthMb([&] { read(answer); });
  state.counters["answer_MB"] = double(answer.size()) / (1024.0 * 1024.0);
  state.counters["peak_growth_MB"] = growth;
}

void sigef(const QByteArray& b, benchmark::State& state) {
  const SigefBase::Result r = SigefBase::interno::parseGeoJson(b, nullptr);
  state.counters["parcels"] = double(r.parcels.size());
  state.counters["ok"] = r.ok;
}

void car(const QByteArray& b, benchmark::State& state) {
  const CarBase::Result r = CarBase::parseGeoJson(b);
  state.counters["parcels"] = double(r.properties.size());
  state.counters["ok"] = r.ok;
}

#define MRVD_GEOJSON_BENCH(name, make, reader)                        \
  void name(benchmark::State& state) {                                \
    run(state, make, [&](const QByteArray& b) { reader(b, state); }); \
  }                                                                   \
  BENCHMARK(name)->Iterations(1)->Unit(benchmark::kMillisecond);

MRVD_GEOJSON_BENCH(BM_SigefRealShaped, realShaped, sigef)
MRVD_GEOJSON_BENCH(BM_SigefArrays, arrays, sigef)
MRVD_GEOJSON_BENCH(BM_SigefPositions, positions, sigef)
MRVD_GEOJSON_BENCH(BM_CarRealShaped, realShaped, car)
MRVD_GEOJSON_BENCH(BM_CarArrays, arrays, car)

}  // namespace

int main(int argc, char** argv) {
  return OffscreenBenchMain::run(argc, argv);
}
