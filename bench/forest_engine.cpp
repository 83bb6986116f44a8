// The forest engine on a 100,000-tree project (20 stands × 50 plots × 100 trees, one tree in
// ten with a height, 3 materials with 40 felled trees each): the processing run beside a
// numpy/scipy script doing the same plot sums, least-squares fits and t quantiles (compute
// time only, measured inside Python in the same run); the plots needed at the cap beside the
// plain scan; 5,000 plots laid out in a 2,000 ha stand of 10,000 vertices; the budget workbook.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>

#include "forest/Estatistica.h"
#include "forest/Layout.h"
#include "forest/Motor.h"
#include "forest/Planilha.h"

namespace {
constexpr double kPi = 3.141592653589793;

// Built once and shared read-only by the benchmarks below. The fixed seed makes it identical in
// every process, but the draws come from one sequence: adding or reordering one changes every
// value drawn after it.
const Lumbrasi::Projeto& projeto() {
  static const Lumbrasi::Projeto p = [] {
    Lumbrasi::Projeto p;
    QRandomGenerator g(100000);
    const QString mats[] = {QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3")};
    for (int s = 0; s < 20; ++s) {
      Inventario::Estrato e;
      e.nome = QStringLiteral("T%1").arg(s + 1, 2, 10, QLatin1Char('0'));
      e.material = mats[s % 3];
      e.especie = QStringLiteral("Eucalyptus");
      e.plantio = QStringLiteral("%1").arg(2012 + s % 6);
      // Stands are 2,000 m wide and start 3,000 m apart, so their rings never touch. Each is 2,000
      // × 500 m = 1,000,000 m², which is the 100 ha written in area; keep the two in step.
      const double x0 = 500000 + 3000 * s;
      e.anel = {{x0, 7400000}, {x0 + 2000, 7400000}, {x0 + 2000, 7400500}, {x0, 7400500}};
      e.area = 100;
      p.dados.estratos << e;
      for (int k = 0; k < 50; ++k) {
        Inventario::Parcela x;
        // Numbered across the whole project, so names do not repeat between stands: the first plot
        // of the second stand is P-51.
        x.nome = QStringLiteral("P-%1").arg(s * 50 + k + 1);
        x.talhao = e.nome;
        x.data = QStringLiteral("10/05/2023");
        for (int i = 0; i < 100; ++i) {
          const double dap = 8 + g.bounded(22.0);
          // The fourth field is the girth, dap × π, and the last number before it is not the
          // height: that is altura, left at zero for a tree without one.
          Inventario::Arvore a{i + 1, 0, dap * kPi, 0, Inventario::Normal, {}};
          // Trees 0, 10, ... 90 of a plot get a height, 500 per stand, for the height models to
          // fit. At dap 20 the curve gives 1.3 + 30 × exp(-0.4), about 21.4 m, before the spread
          // of up to 10% on its second term.
          if (i % 10 == 0) a.altura = 1.3 + 30 * std::exp(-8.0 / dap) * (0.9 + g.bounded(0.2));
          x.arvores << a;
        }
        p.dados.parcelas << x;
      }
    }
    for (const QString& m : mats) {
      Lumbrasi::Equacao eq;
      eq.cubagem = true;
      p.equacoes.insert(m, eq);
      for (int i = 0; i < 40; ++i) {
        Inventario::ArvoreCubada a;
        a.material = m;
        // The sections below are diameters, unlike the girths of the standing trees.
        a.circ = false;
        // H is at least 16 and the highest section is at 14, so every felled tree gets all ten
        // sections. The polynomial shrinks the diameter from 1.2 dap at the ground through 0.675
        // dap at half height to zero at the tip, then varies it by up to 3%.
        const double dap = 10 + g.bounded(20.0), H = 16 + g.bounded(14.0);
        a.ht = H;
        for (double h : {0.1, 0.7, 1.3, 2.0, 4.0, 6.0, 8.0, 10.0, 12.0, 14.0})
          if (h < H)
            a.secoes.append(
                {h,
                 dap * (1.2 - 1.1 * h / H + 0.3 * std::pow(h / H, 2) - 0.4 * std::pow(h / H, 3)) *
                     (0.97 + g.bounded(0.06)),
                 4});
        p.dados.cubagem << a;
      }
    }
    return p;
  }();
  return p;
}

void BM_Processar(benchmark::State& state) {
  const Lumbrasi::Projeto& p = projeto();
  for (auto _ : state) benchmark::DoNotOptimize(Lumbrasi::processar(p).volumeTotal);
}
BENCHMARK(BM_Processar)->Unit(benchmark::kMillisecond);

// The same run without assortment products: the work the numpy peer does.
void BM_ProcessarSemSortimento(benchmark::State& state) {
  // A copy, since projeto() is shared; the products are cleared before the loop, outside the
  // timing.
  Lumbrasi::Projeto p = projeto();
  p.dados.produtos.clear();
  for (auto _ : state) benchmark::DoNotOptimize(Lumbrasi::processar(p).volumeTotal);
}
BENCHMARK(BM_ProcessarSemSortimento)->Unit(benchmark::kMillisecond);

// The numpy/scipy peer: the data go to Python once; it times its own compute (plot sums, the
// four height models per stand, Schumacher-Hall and taper per material by lstsq, the stand
// statistics with scipy's t) and reports the best of five.
const char kPeer[] = R"PY(
import json, sys, time, math
import numpy as np
from scipy.stats import t as T
d = json.load(open(sys.argv[1]))
stand = np.array(d['stand']); plot = np.array(d['plot']); dap = np.array(d['dap']); alt = np.array(d['alt'])
mat = np.array(d['mat']); secs = d['secs']
def run():
  nplots = plot.max() + 1
  g = np.pi*dap**2/40000
  vol = np.zeros_like(dap); hh = alt.copy()
  for s in range(stand.max() + 1):
    m = (stand == s) & (alt > 0); D = dap[m]; H = alt[m]
    best = None
    for tipo, X, y, lg in ((0, np.c_[np.ones_like(D), 1/D], np.log(H), True), (1, np.c_[np.ones_like(D), np.log(D)], H, False),
                           (2, np.c_[np.ones_like(D), np.log(D)], np.log(H), True), (3, np.c_[np.ones_like(D), D, D*D], H, False)):
      b = np.linalg.lstsq(X, y, rcond=None)[0]; r = y - X@b
      meyer = np.exp(np.sum(r*r)/(2*(len(y)-X.shape[1]))) if lg else 1.0
      pred = np.exp(X@b)*meyer if lg else np.maximum(X@b, 1.3)
      syx = math.sqrt(np.sum((H-pred)**2)/(len(H)-X.shape[1]))
      if best is None or syx < best[0]: best = (syx, b, tipo, meyer)
    sel = (stand == s) & (alt <= 0); Ds = dap[sel]; _, b, tipo, meyer = best
    if tipo == 0: hh[sel] = np.exp(b[0] + b[1]/Ds)*meyer
    elif tipo == 1: hh[sel] = np.maximum(b[0] + b[1]*np.log(Ds), 1.3)
    elif tipo == 2: hh[sel] = np.exp(b[0] + b[1]*np.log(Ds))*meyer
    else: hh[sel] = np.maximum(b[0] + b[1]*Ds + b[2]*Ds*Ds, 1.3)
  for k, rows in enumerate(secs):
    a = np.array(rows); X = np.c_[np.ones(len(a)), np.log(a[:,0]), np.log(a[:,1])]
    b = np.linalg.lstsq(X, np.log(a[:,2]), rcond=None)[0]
    R = a[:,3:9]; np.linalg.lstsq(R, a[:,9], rcond=None)
    m = mat == k; vol[m] = np.exp(b[0] + b[1]*np.log(dap[m]) + b[2]*np.log(hh[m]))
  G = np.bincount(plot, g, nplots)*25; V = np.bincount(plot, vol, nplots)*25; N = np.bincount(plot, None, nplots)
  dg = np.sqrt(G/25/N*40000/np.pi)
  ps = np.array(d['plotstand'])
  for s in range(stand.max() + 1):
    v = V[ps == s]; n = len(v); ep = v.std(ddof=1)/math.sqrt(n); tt = T.ppf(0.95, n - 1)
  return V.sum()
best = 1e9
for _ in range(5):
  t0 = time.perf_counter(); run(); best = min(best, time.perf_counter() - t0)
print(best)
)PY";

// Flattens the project into parallel arrays, one entry per tree, and passes them through a JSON
// file in a temporary folder. The time reported is the one the script prints, so starting Python
// and parsing the JSON do not count.
void BM_NumpyPeer(benchmark::State& state) {
  const Lumbrasi::Projeto& p = projeto();
  QTemporaryDir dir;
  QJsonArray stand, plot, dap, alt, mat, plotstand, secs;
  QHash<QString, int> indice;
  // Plots refer to their stand by name while the script indexes arrays, hence the map from name to
  // position.
  for (int s = 0; s < p.dados.estratos.size(); ++s) indice.insert(p.dados.estratos[s].nome, s);
  const QStringList mats = {QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3")};
  for (int k = 0; k < p.dados.parcelas.size(); ++k) {
    const Inventario::Parcela& x = p.dados.parcelas[k];
    const int s = indice.value(x.talhao);
    plotstand.append(s);
    for (const Inventario::Arvore& a : x.arvores) {
      stand.append(s);
      plot.append(k);
      // Back from girth to diameter, with the same constant that made it.
      dap.append(a.medida / kPi);
      alt.append(a.altura);
      mat.append(int(mats.indexOf(p.dados.estratos[s].material)));
    }
  }
  for (const QString& m : mats) {
    QJsonArray rows;
    for (const Inventario::ArvoreCubada& a : p.dados.cubagem) {
      if (a.material != m) continue;
      for (const Inventario::Secao& sc : a.secoes) {
        const double r = sc.h / a.ht;
        // The column order is a contract with the script: 0 to 2 feed the logarithmic volume fit,
        // 3 to 8 are the powers of r from 0 to 5, and 9 is the taper fit's target. A section at 4
        // m of a 20 m tree has r = 0.2 and the powers 1, 0.2, 0.04, 0.008, 0.0016, 0.00032. The
        // fallback of 20 keeps the logarithm of the diameter finite.
        rows.append(QJsonArray{a.dap() > 0 ? a.dap() : 20.0, a.ht, 0.3, 1, r, r * r, r * r * r,
                               r * r * r * r, std::pow(r, 5), sc.med / 20});
      }
    }
    secs.append(rows);
  }
  const QString dados = dir.filePath(QStringLiteral("dados.json")),
                script = dir.filePath(QStringLiteral("peer.py"));
  QFile f(dados);
  f.open(QIODevice::WriteOnly);
  f.write(QJsonDocument(QJsonObject{{"stand", stand},
                                    {"plot", plot},
                                    {"dap", dap},
                                    {"alt", alt},
                                    {"mat", mat},
                                    {"plotstand", plotstand},
                                    {"secs", secs}})
              .toJson(QJsonDocument::Compact));
  f.close();
  QFile s(script);
  s.open(QIODevice::WriteOnly);
  s.write(kPeer);
  s.close();
  for (auto _ : state) {
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {script, dados});
    // Waits up to ten minutes, in milliseconds.
    py.waitForFinished(600000);
    // Text that is not a number converts to 0, so a missing interpreter, a failed import and a
    // timeout without output all end in the error below.
    const double seg = py.readAllStandardOutput().trimmed().toDouble();
    if (seg <= 0) {
      state.SkipWithError("o script numpy falhou (python3-numpy, python3-scipy)");
      break;
    }
    state.SetIterationTime(seg);
  }
}
BENCHMARK(BM_NumpyPeer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// These arguments lead past the cap: by the formula of the scan below, n must reach t² × 640,000,
// over 100,000 for any t above 0.4.
void BM_ParcelasNecessariasTeto(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(Inventario::parcelasNecessarias(400, 0, 0.5, 99, 3));
}
BENCHMARK(BM_ParcelasNecessariasTeto)->Unit(benchmark::kMillisecond);

// The plain scan of every n up to the cap, for comparison.
void BM_ParcelasNecessariasVarredura(benchmark::State& state) {
  for (auto _ : state) {
    // The answer when no n up to 99,999 is enough, as happens with these inputs, so the scan runs
    // its full length.
    int r = 100000;
    for (int n = 2; n <= 99999; ++n) {
      // n - 1 degrees of freedom, which is why the scan starts at 2.
      const double t = Inventario::tStudent(99, n - 1);
      // The small tolerance accepts an n that equals the bound except for rounding.
      if (n >= t * t * 400 * 400 / 0.25 - 1e-9) {
        r = n;
        break;
      }
    }
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ParcelasNecessariasVarredura)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DistribuirParcelas(benchmark::State& state) {
  // 2,000 ha: a wobbly ring of 10,000 vertices around a circle of radius √(2e7/π).
  QVector<QPointF> anel;
  const double r0 = std::sqrt(2e7 / kPi);
  for (int i = 0; i < 10000; ++i) {
    const double th = 2 * kPi * i / 10000;
    // The two waves keep the radius within 4% of r0, about 2,420 to 2,620 m. With one radius per
    // angle the ring cannot cross itself, and the waves add only about 0.05% to the area.
    const double r = r0 * (1 + 0.03 * std::sin(37 * th) + 0.01 * std::sin(411 * th));
    anel.append(QPointF(600000 + r * std::cos(th), 7500000 + r * std::sin(th)));
  }
  Inventario::Config cfg;
  for (auto _ : state)
    benchmark::DoNotOptimize(Inventario::distribuirParcelas(anel, 5000, cfg, {}).size());
  // Measured on the ring itself, as a check that the stand really has about 2,000 ha.
  state.counters["ha"] = Inventario::areaDoAnel(anel) / 10000;
}
BENCHMARK(BM_DistribuirParcelas)->Unit(benchmark::kMillisecond);

// Every pass writes to the same path, in a folder removed when the function returns.
void BM_Planilha(benchmark::State& state) {
  QTemporaryDir dir;
  const QString c = dir.filePath(QStringLiteral("orcamento.xlsx"));
  for (auto _ : state)
    benchmark::DoNotOptimize(Lumbrasi::planilha(c, projeto(), Lumbrasi::Orcamento::padrao()));
}
BENCHMARK(BM_Planilha)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
