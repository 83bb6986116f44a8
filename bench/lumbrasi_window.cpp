// The forest window on the report benchmark's project (25 stands, 500 plots, 20,000 trees,
// three materials with 40 felled trees each), shown offscreen at 1920 × 1080. Four operations
// (entering the results step, one tree edit on a 40-tree plot, ten budget spin-box steps,
// writing the PDF), each through the window's worker and, side by side, done on the GUI
// thread the way a window without a worker does it. Counters: the longest GUI stall (largest
// gap between the ticks of a 10 ms timer) and the time until the figures show, both in ms,
// and the growth of the peak resident memory. Then one paint of the map with 500 stands of
// 200 vertices and 500 plots.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "base/MrvdTestResponder.h"
#include "bench/PeakMemory.h"
#include "forest/FilaProcessamento.h"
#include "forest/JanelaDuduridez.h"
#include "forest/MapaDuduridez.h"
#include "forest/Motor.h"
#include "forest/Relatorio.h"
#include "tests/common/ProjetoFloresta.h"

namespace {

// Times the same user operations twice on one shared window: through its worker queue, and as
// direct calls that block the GUI thread. Every pair goes through one measuring routine, which
// starts the operation, runs the event loop until a condition holds, and records stall, delay and
// memory growth. The worker cases add a condition that watches the queue's state changes; the
// direct cases are finished as soon as their call returns. The window and its project live on
// between benchmarks, so each case first moves to the step it needs and waits for idle. The map
// painting at the end uses a widget of its own.
QTemporaryDir* pasta = nullptr;

// Ticks of a 10 ms timer on the GUI thread: the largest gap between two is the longest stall.
class Relogio {
 public:
  Relogio() {
    timer.setInterval(10);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] { tique(); });
    tempo.start();
    timer.start();
  }
  // Starts a new measure from this moment, so time since the last tick before it does not count as
  // a stall.
  void zerar() {
    ultimo = tempo.elapsed();
    maior = 0;
  }
  qint64 fim() {
    // A call that blocks throughout lets the timer fire not once. This closing tick counts the gap
    // still open: 400 ms of blocking gives 400, not 0.
    tique();
    return maior;
  }

 private:
  void tique() {
    const qint64 agora = tempo.elapsed();
    // Ticks at 10, 20, 180 and 190 ms give gaps of 10, 10, 160 and 10, so the stall is 160. An
    // idle thread shows about 10, the timer's interval.
    maior = std::max(maior, agora - ultimo);
    ultimo = agora;
  }
  QTimer timer;
  QElapsedTimer tempo;
  qint64 ultimo = 0, maior = 0;
};

JanelaDuduridez& janela() {
  static JanelaDuduridez* j = [] {
    auto* w = new JanelaDuduridez;
    w->projeto = ProjetoFloresta::estratificado(ProjetoFloresta::grande(), 25);
    w->orcamento = Lumbrasi::Orcamento::padrao();
    // Comes after the project and the budget are assigned, so that the reload works from both.
    w->recarregarTudo();
    w->resize(1920, 1080);
    w->show();
    return w;
  }();
  return *j;
}

void esperarOcioso(JanelaDuduridez& j) {
  while (!j.ocioso()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // One more pass handles events posted while the window was turning idle.
  QCoreApplication::processEvents();
}

// One measured operation: `acao` starts it, the figures show when `pronto` holds; `preparar`
// runs before each, outside the measure.
template <typename Acao, typename Pronto>
void medir(benchmark::State& st, Acao acao, Pronto pronto,
           const std::function<void()>& preparar = {}) {
  // Each benchmark passes its own lambda types and so gets its own clock. Its timer also wakes the
  // waiting loop below about every 10 ms, so the condition is tested again even when no other
  // event arrives.
  static Relogio relogio;
  double parada = 0, figuras = 0, pico = 0;
  int n = 0;
  for (auto _ : st) {
    if (preparar) {
      st.PauseTiming();
      preparar();
      st.ResumeTiming();
    }
    // Follows the preparation, whose own blocking must not count.
    relogio.zerar();
    QElapsedTimer e;
    e.start();
    // For the direct cases the condition holds at once and no event is processed here. Memory and
    // stall keep the worst iteration, while the delay is averaged.
    pico = std::max(pico, PeakMemory::growthMb([&] {
                      acao();
                      while (!pronto())
                        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                    }));
    figuras += double(e.elapsed());
    parada = std::max(parada, double(relogio.fim()));
    ++n;
  }
  st.counters["parada_ms"] = parada;
  st.counters["figuras_ms"] = n > 0 ? figuras / n : 0;
  st.counters["pico_MB"] = pico;
}

// Worker: the asks made by `acao` delivered (work became outstanding, then none is left).
template <typename Acao>
void medirFila(benchmark::State& st, Acao acao, const std::function<void()>& preparar = {}) {
  JanelaDuduridez& j = janela();
  int mudancas = 0;
  const QMetaObject::Connection conexao =
      QObject::connect(j.fila, &FilaProcessamento::estadoMudou, [&mudancas] { ++mudancas; });
  medir(
      st,
      [&] {
        // Being idle is not enough, as the window may still be idle just after the action. Two
        // state changes are required, to busy and back. The count restarts here so that changes
        // made by the preparation are left out.
        mudancas = 0;
        acao();
      },
      [&] { return mudancas >= 2 && j.ocioso(); }, preparar);
  // The window outlives this function, and the connected lambda refers to a local counter.
  QObject::disconnect(conexao);
}

void irParaMedicoes(JanelaDuduridez& j) {
  // The plot is chosen before the step is entered, so that its trees are the ones the step shows.
  j.parcelaAtual = j.projeto.dados.parcelas.first().nome;
  j.irPara(3);
  esperarOcioso(j);
}

void BM_Resultados_Fila(benchmark::State& st) {
  JanelaDuduridez& j = janela();
  irParaMedicoes(j);
  medirFila(
      st, [&] { j.irPara(4); },
      [&] {
        // Goes back a step before each iteration, so that the results step is really entered
        // again.
        j.irPara(3);
        esperarOcioso(j);
      });
}

void BM_Resultados_Sincrono(benchmark::State& st) {
  JanelaDuduridez& j = janela();
  irParaMedicoes(j);
  medir(
      st,
      [&] {
        // Switches the page directly, since irPara is the route the worker case measures.
        j.paginas->setCurrentIndex(4);
        j.processamento = Lumbrasi::processar(j.projeto);
        const auto g = Relatorio::graficos(Lumbrasi::pacote(j.projeto), QSize(900, 330));
        // An empty chart list leaves a null image instead of reading a first element that is not
        // there.
        j.graficoProcessado = g.isEmpty() ? QImage() : g.first().second;
        j.preencherResultados();
      },
      [] { return true; },
      [&] {
        j.irPara(3);
        esperarOcioso(j);
      });
}

// Shared by both edit benchmarks and raised by 0.1 per edit: 20.1, 20.2 and so on. Setting a text
// the cell already has would emit no change signal, and the worker case would wait for work that
// never starts.
double altura = 20;

void BM_ArvoreEditada_Fila(benchmark::State& st) {
  JanelaDuduridez& j = janela();
  irParaMedicoes(j);
  medirFila(st, [&] {
    altura += 0.1;
    j.tabArvores->item(0, 3)->setText(QString::number(altura, 'f', 1).replace('.', ','));
  });
}

void BM_ArvoreEditada_Sincrono(benchmark::State& st) {
  JanelaDuduridez& j = janela();
  irParaMedicoes(j);
  medir(
      st,
      [&] {
        altura += 0.1;
        {
          // Silences the table's change signal, so the edit does not also set off the window's own
          // handling.
          const QSignalBlocker b(j.tabArvores);
          j.tabArvores->item(0, 3)->setText(QString::number(altura, 'f', 1).replace('.', ','));
        }
        // Precedes the processing, which reads the project and not the table.
        j.guardarArvores();
        j.processamento = Lumbrasi::processar(j.projeto);
        j.entradaProcessada = Lumbrasi::entrada(j.projeto);
        j.calcularColunasArvores();
      },
      [] { return true; });
}

void irParaOrcamento(JanelaDuduridez& j) {
  j.irPara(2);
  esperarOcioso(j);
}

void BM_OrcamentoDezPassos_Fila(benchmark::State& st) {
  JanelaDuduridez& j = janela();
  irParaOrcamento(j);
  auto* distancia = j.findChild<QDoubleSpinBox*>(QStringLiteral("orcDistancia"));
  medirFila(st, [&] {
    for (int i = 0; i < 10; ++i) {
      distancia->stepUp();
      // Lets the window react between steps, as it would between clicks. The measure still covers
      // all ten steps and ends when the queue is idle.
      QCoreApplication::processEvents();
    }
  });
}

void BM_OrcamentoDezPassos_Sincrono(benchmark::State& st) {
  JanelaDuduridez& j = janela();
  irParaOrcamento(j);
  medir(
      st,
      [&] {
        for (int i = 0; i < 10; ++i) {
          j.orcamento.distanciaKm += 1;
          j.projeto.orcamento = j.orcamento.json();
          const Lumbrasi::Calculo c = Lumbrasi::calcular(j.projeto, j.orcamento);
          // Each key of the table costs one more calculation on top of the main one, in every
          // step.
          QMap<int, Lumbrasi::Calculo> porAjudantes;
          for (auto it = j.orcamento.tabelaParcelasDia.cbegin();
               it != j.orcamento.tabelaParcelasDia.cend(); ++it)
            porAjudantes.insert(it.key(), Lumbrasi::comAjudantes(j.projeto, j.orcamento, it.key()));
          j.preencherOrcamento(c, porAjudantes);
          // Returns to the event loop after each step so the clock can tick. The stall is then
          // about one step long, not ten.
          QCoreApplication::processEvents();
        }
      },
      [] { return true; });
}

void BM_Pdf_Fila(benchmark::State& st) {
  JanelaDuduridez& j = janela();
  j.irPara(5);
  esperarOcioso(j);
  MrvdTestResponder r;
  QPushButton* gerar = j.findChild<QPushButton*>(QStringLiteral("gerar:pdf"));
  medirFila(st, [&] {
    // The path is handed over before the click that starts the export.
    r.path(pasta->filePath(QStringLiteral("fila.pdf")));
    gerar->click();
  });
}

void BM_Pdf_Sincrono(benchmark::State& st) {
  JanelaDuduridez& j = janela();
  j.irPara(5);
  esperarOcioso(j);
  medir(
      st,
      [&] {
        Relatorio::Pacote p = Lumbrasi::pacote(j.projeto);
        // A separate file name keeps the two PDF cases from overwriting each other.
        Relatorio::pdf(pasta->filePath(QStringLiteral("sincrono.pdf")), p);
      },
      [] { return true; });
}

// 500 stands of 200 vertices in a 25 × 20 grid, a plot in each.
void BM_PinturaMapa(benchmark::State& st) {
  MapaDuduridez m;
  std::vector<MapaDuduridez::Area> areas;
  std::vector<MapaDuduridez::Ponto> pontos;
  for (int i = 0; i < 500; ++i) {
    // Column i % 25 and row i / 25: stand 26 lies at column 1, row 1, centred on (500600,
    // 7400600).
    const QPointF c(500000 + (i % 25) * 600, 7400000 + (i / 25) * 600);
    MapaDuduridez::Area a;
    a.nome = QStringLiteral("T%1").arg(i + 1);
    for (int k = 0; k < 200; ++k) {
      // The radius swings between 230 and 270 in seven lobes. With centres 600 apart, neighbouring
      // stands keep a gap of at least 60.
      const double t = 2 * M_PI * k / 200, r = 250 + 20 * std::sin(7 * t);
      a.anel.emplace_back(c.x() + r * std::cos(t), c.y() + r * std::sin(t));
    }
    a.hectares = 19.6;
    areas.push_back(a);
    MapaDuduridez::Ponto p;
    p.nome = QStringLiteral("P%1").arg(i + 1);
    p.centro = c;
    for (int k = 0; k < 24; ++k) {
      const double t = 2 * M_PI * k / 24;
      p.contorno.emplace_back(c.x() + 11.28 * std::cos(t), c.y() + 11.28 * std::sin(t));
    }
    p.medida = i % 2 == 0;
    pontos.push_back(p);
  }
  m.resize(1720, 1000);
  m.setAreas(areas);
  m.setParcelas(pontos);
  m.show();
  // Fits the view once size and contents are set, as it depends on both.
  m.enquadrar();
  QImage img(m.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : st) {
    m.render(&img);
    benchmark::DoNotOptimize(img.constBits());
  }
}

}  // namespace

BENCHMARK(BM_Resultados_Fila)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Resultados_Sincrono)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ArvoreEditada_Fila)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ArvoreEditada_Sincrono)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OrcamentoDezPassos_Fila)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OrcamentoDezPassos_Sincrono)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pdf_Fila)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Pdf_Sincrono)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PinturaMapa)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir dir;
  // Set before the benchmarks run, because the PDF cases build their paths from it. The folder is
  // declared ahead of the application and so outlives it.
  pasta = &dir;
  // These variables are set before QApplication exists, so settings and data looked up through
  // them land in the temporary folder and not in the user's own.
  setenv("HOME", qPrintable(dir.path()), 1);
  setenv("XDG_CONFIG_HOME", qPrintable(dir.filePath(QStringLiteral("config"))), 1);
  setenv("XDG_DATA_HOME", qPrintable(dir.filePath(QStringLiteral("data"))), 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
