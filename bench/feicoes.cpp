// Feature lines of a large coded survey: 100,000 fence points (2,000 fences of 50 vertices
// along the sides of a grid of 200 m fields, their ends 2 m past the crossing fence or 3 m
// short of it) and 20 roads of 100 vertices across the grid. Grouping, assembly at a 50 m
// limit and the closed areas, beside a bare pass that reads every name and takes every
// segment's bounding box; and the closed areas beside GEOS's union and polygonize of the same
// lines, with the count and the total of the exterior areas checked alike. Peak memory is the
// growth of the resident peak during one run (run each alone for a figure of its own).
#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QRectF>

#include <cmath>
#include <cstdio>

#include "bench/OffscreenBenchMain.h"
#include "bench/PeakMemory.h"
#include "perimeter/Feicoes.h"

#ifdef MRVD_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

constexpr int kCampos = 31;  // fields per side
constexpr double kLado = 200.0;

struct Levantamento {
  QStringList nomes;
  QList<QPointF> pontos;
  QList<Feicoes::Codigo> codigos;
};

// Three-letter prefixes, one code per 26 lines: "qab" + line letter + vertex number
// ("qabc12"), so that 2,000 fences are 2,000 lines.
QString prefixo(int codigo) {
  return QStringLiteral("q") + QChar(u'a' + codigo / 26) + QChar(u'a' + codigo % 26);
}

const Levantamento& levantamento() {
  static const Levantamento l = [] {
    Levantamento v;
    QRandomGenerator r(2049);
    int linha = 0;
    const auto cerca = [&](QPointF a, QPointF b) {
      const int codigo = linha / 26, letra = linha % 26;
      ++linha;
      // Each end 2 m past the crossing fence or 3 m short of it.
      const QPointF u = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
      a -= u * (r.bounded(2) ? 2.0 : -3.0);
      b += u * (r.bounded(2) ? 2.0 : -3.0);
      const QPointF n(-u.y(), u.x());
      for (int k = 0; k < 50; ++k) {
        const double t = k / 49.0;
        const double lado = (k == 0 || k == 49) ? 0 : r.bounded(0.6) - 0.3;
        v.nomes << prefixo(codigo) + QChar(u'a' + letra) + QString::number(k + 1);
        v.pontos << a + (b - a) * t + n * lado;
      }
    };
    for (int j = 0; j <= kCampos; ++j)
      for (int i = 0; i < kCampos; ++i) {
        cerca({i * kLado, j * kLado}, {(i + 1) * kLado, j * kLado});
        cerca({j * kLado, i * kLado}, {j * kLado, (i + 1) * kLado});
      }
    // The last fences across a few fields, corner to corner.
    for (int k = 0; linha < 2000; ++k) {
      const double x = (k * 7 % kCampos) * kLado, y = (k * 11 % kCampos) * kLado;
      cerca({x, y}, {x + kLado, y + kLado});
    }
    for (int c = 0; c * 26 < linha; ++c) {
      Feicoes::Codigo k;
      k.prefixos = {prefixo(c)};
      k.feicao = QStringLiteral("Cerca %1").arg(c);
      k.camada = QStringLiteral("Cercas");
      k.cor = QColor(0xd7, 0xdd, 0xe5);
      v.codigos << k;
    }
    // 20 roads through the middle of field rows and columns, 10 m wide.
    Feicoes::Codigo estrada;
    estrada.prefixos = {QStringLiteral("estr")};
    estrada.feicao = QStringLiteral("Estrada");
    estrada.camada = QStringLiteral("Estradas");
    estrada.cor = QColor(0xff, 0, 0);
    estrada.offset = 5;
    estrada.alongar = false;
    Feicoes::Codigo rodovia = estrada;
    rodovia.prefixos = {QStringLiteral("rod")};
    rodovia.feicao = QStringLiteral("Rodovia");
    v.codigos << estrada << rodovia;
    for (int e = 0; e < 20; ++e) {
      const double meio = (3 * (e % 10) + 1) * kLado + kLado / 2;
      const QString nome =
          (e < 10 ? QStringLiteral("estr") : QStringLiteral("rod")) + QChar(u'a' + e % 10);
      for (int k = 0; k < 100; ++k) {
        const double t = -20 + (kCampos * kLado + 40) * k / 99.0;
        const double lado = 3 * std::sin(k * 0.3);
        v.nomes << nome + QString::number(k + 1);
        v.pontos << (e < 10 ? QPointF(t, meio + lado) : QPointF(meio + lado, t));
      }
    }
    return v;
  }();
  return l;
}

QList<QList<QPointF>> contornos(const Feicoes::Resultado& r) {
  QList<QList<QPointF>> l;
  for (const Feicoes::Objeto& o : r.objetos)
    if (!o.eixo) l << o.pontos;
  return l;
}

const Feicoes::Resultado& montado() {
  static const Feicoes::Resultado r = [] {
    const Levantamento& v = levantamento();
    return Feicoes::montar(Feicoes::agrupar(v.nomes, v.pontos, v.codigos), v.codigos, 50, {});
  }();
  return r;
}

void BM_AgruparMontarAreas(benchmark::State& st) {
  const Levantamento& v = levantamento();
  std::size_t areas = 0, ajustes = 0;
  double mb = 0;
  for (auto _ : st) {
    mb = PeakMemory::growthMb([&] {
      const QList<Feicoes::Linha> linhas = Feicoes::agrupar(v.nomes, v.pontos, v.codigos);
      const Feicoes::Resultado r = Feicoes::montar(linhas, v.codigos, 50, {});
      const QList<QList<QPointF>> a = Feicoes::areasFechadas(contornos(r));
      areas = std::size_t(a.size());
      ajustes = std::size_t(r.ajustes.size());
      benchmark::DoNotOptimize(a.data());
    });
  }
  st.counters["pontos"] = double(v.pontos.size());
  st.counters["ajustes"] = double(ajustes);
  st.counters["areas"] = double(areas);
  st.counters["picoMB"] = mb;
}
BENCHMARK(BM_AgruparMontarAreas)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every name read and every segment's box taken, nothing else.
void BM_PassoNu(benchmark::State& st) {
  const Levantamento& v = levantamento();
  double mb = 0;
  for (auto _ : st) {
    mb = PeakMemory::growthMb([&] {
      int codificados = 0;
      for (const QString& n : v.nomes) codificados += Feicoes::ler(n, v.codigos).first >= 0;
      QRectF caixa;
      for (int i = 0; i + 1 < v.pontos.size(); ++i)
        caixa |= QRectF(v.pontos[i], v.pontos[i + 1]).normalized();
      benchmark::DoNotOptimize(codificados);
      benchmark::DoNotOptimize(caixa);
    });
  }
  st.counters["picoMB"] = mb;
}
BENCHMARK(BM_PassoNu)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AreasFechadas(benchmark::State& st) {
  const QList<QList<QPointF>> l = contornos(montado());
  double total = 0;
  qsizetype n = 0;
  double mb = 0;
  for (auto _ : st) {
    mb = PeakMemory::growthMb([&] {
      const QList<QList<QPointF>> a = Feicoes::areasFechadas(l);
      n = a.size();
      total = 0;
      for (const QList<QPointF>& r : a) total += Feicoes::area(r);
    });
  }
  st.counters["areas"] = double(n);
  st.counters["totalHa"] = total / 10000;
  st.counters["picoMB"] = mb;
}
BENCHMARK(BM_AreasFechadas)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef MRVD_HAVE_GEOS
void BM_GeosUnionPolygonize(benchmark::State& st) {
  const QList<QList<QPointF>> l = contornos(montado());
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> partes;
  for (const QList<QPointF>& p : l) {
    GEOSCoordSequence* cs = GEOSCoordSeq_create_r(h, unsigned(p.size()), 2);
    for (int i = 0; i < p.size(); ++i) GEOSCoordSeq_setXY_r(h, cs, unsigned(i), p[i].x(), p[i].y());
    partes.push_back(GEOSGeom_createLineString_r(h, cs));
  }
  GEOSGeometry* g =
      GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, partes.data(), unsigned(partes.size()));
  double total = 0;
  int n = 0;
  double mb = 0;
  for (auto _ : st) {
    mb = PeakMemory::growthMb([&] {
      // Exact noding, or snapped to a 1e-4 m grid: ends moved onto a line lie on it only up to
      // rounding, which the exact union may leave unnoded.
      GEOSGeometry* u = st.range(0) ? GEOSUnaryUnionPrec_r(h, g, 1e-4) : GEOSUnaryUnion_r(h, g);
      const GEOSGeometry* arr[] = {u};
      GEOSGeometry* p = GEOSPolygonize_r(h, arr, 1);
      n = GEOSGetNumGeometries_r(h, p);
      total = 0;
      for (int i = 0; i < n; ++i) {
        const GEOSGeometry* anel = GEOSGetExteriorRing_r(h, GEOSGetGeometryN_r(h, p, i));
        GEOSGeometry* pol = GEOSGeom_createPolygon_r(h, GEOSGeom_clone_r(h, anel), nullptr, 0);
        double a = 0;
        GEOSArea_r(h, pol, &a);
        total += a;
        GEOSGeom_destroy_r(h, pol);
      }
      GEOSGeom_destroy_r(h, p);
      GEOSGeom_destroy_r(h, u);
    });
  }
  GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
  double nosso = 0;
  const QList<QList<QPointF>> a = Feicoes::areasFechadas(l);
  for (const QList<QPointF>& r : a) nosso += Feicoes::area(r);
  st.counters["areasNossas"] = double(a.size());
  st.counters["difTotalM2"] = nosso - total;
  st.counters["areas"] = n;
  st.counters["totalHa"] = total / 10000;
  st.counters["picoMB"] = mb;
}
BENCHMARK(BM_GeosUnionPolygonize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace

int main(int argc, char** argv) {
  return OffscreenBenchMain::run(argc, argv);
}
