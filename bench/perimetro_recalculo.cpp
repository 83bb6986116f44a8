// The smart perimeter's recompute after a limit change on a survey of 20,000 coded points
// (750 fences of 26 vertices between two long fences, each end 3 m short of them: 1,500
// extensions, 749 closed fields), from the change (the typing pause left out) to the minimap
// repainted and the review rebuilt, in the real window; beside the bare assembly and closed
// areas of the same lines. Each is one run. The same recompute sent to the global pool shows
// the longest stretch the GUI thread is then busy (a timer ticking every millisecond measures
// the gaps between its ticks).
#include <benchmark/benchmark.h>

#include <QDialog>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "bench/OffscreenBenchMain.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"

namespace {

namespace PI = PerimetroInteligente;

QString prefixo(int codigo) {
  return QStringLiteral("q") + QChar(u'a' + codigo / 26) + QChar(u'a' + codigo % 26);
}

struct Janela {
  std::unique_ptr<MainWindow> w;
  EstadoPerimetro e;
  QPointer<QDialog> d;
  int recalculos = 0;
  Janela() {
    MainWindow::deferInitialShow = true;
    w = std::make_unique<MainWindow>();
    w->resize(1600, 950);
    w->show();
    for (int k = 0; k < 750; ++k)
      for (int i = 0; i < 26; ++i) {
        e.nomes << prefixo(k / 26) + QChar(u'a' + k % 26) + QString::number(i + 1);
        e.posicoes << QPointF(10.0 * k + (i % 2) * 0.3, 3 + i * (994.0 / 25));
      }
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 250; ++i) {
        e.nomes << QStringLiteral("zz%1%2").arg(QChar(u'a' + j)).arg(i + 1);
        e.posicoes << QPointF(-10 + i * (7510.0 / 249), j * 1000.0);
      }
    for (int c = 0; c < 29; ++c) {
      Feicoes::Codigo k;
      k.prefixos = {prefixo(c)};
      k.feicao = QStringLiteral("Cerca %1").arg(c);
      k.camada = QStringLiteral("Cercas");
      k.cor = QColor(0xd7, 0xdd, 0xe5);
      e.codigos << k;
    }
    Feicoes::Codigo borda = e.codigos.first();
    borda.prefixos = {QStringLiteral("zz")};
    borda.feicao = QStringLiteral("Borda");
    e.codigos << borda;
    for (int i = 0; i < e.nomes.size(); ++i) {
      ImportPontos::Ponto p;
      p.nome = e.nomes[i];
      p.e = e.posicoes[i].x();
      p.n = e.posicoes[i].y();
      e.pontosLevantamento.push_back(p);
    }
    e.pontoManual = QList<bool>(e.nomes.size(), false);
    e.pontoLigado = QList<bool>(e.nomes.size(), false);
    e.fuso = 23;
    e.recalcular = [this] {
      ++recalculos;
      PI::recalcular(e);
    };
    d = PI::construirJanela(*w, e);
    e.limiteAlongar->setValue(5);
    PI::preencherJanela(e, nullptr);
    d->show();
    QCoreApplication::processEvents();
  }
  ~Janela() { delete d.data(); }
};

// Made once and left for the process's end: the window outlives no application.
Janela& janela() {
  static Janela* j = new Janela;
  return *j;
}

void recalculoNaJanela(benchmark::State& state) {
  Janela& j = janela();
  double limite = 4;
  for (auto _ : state) {
    j.e.limiteAlongar->setValue(limite);
    j.e.adiamento->stop();  // the typing pause is not measured
    QElapsedTimer t;
    t.start();
    j.e.recalcular();
    const qint64 meio = t.nsecsElapsed();
    j.e.minimapa->repaint();
    state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    state.counters["pintura_ms"] = double(t.nsecsElapsed() - meio) / 1e6;
    limite = limite == 4 ? 5 : 4;
  }
  state.counters["ajustes"] = double(j.e.resultado.ajustes.size());
  state.counters["areas"] = double(j.e.minimapa->areasMapa.size());
  state.counters["recalculos"] = double(j.recalculos);
}
BENCHMARK(recalculoNaJanela)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void montarEAreas(benchmark::State& state) {
  Janela& j = janela();
  const QList<Feicoes::Linha> linhas = j.e.linhas;
  for (auto _ : state) {
    const Feicoes::Resultado r = Feicoes::montar(linhas, j.e.codigos, 4, {});
    QList<QList<QPointF>> contornos;
    for (const Feicoes::Objeto& o : r.objetos)
      if (!o.eixo) contornos.append(o.pontos);
    benchmark::DoNotOptimize(Feicoes::areasFechadas(contornos));
    state.counters["ajustes"] = double(r.ajustes.size());
  }
}
BENCHMARK(montarEAreas)->Iterations(1)->Unit(benchmark::kMillisecond);

void montarUmCodigoPorLinha(benchmark::State& state) {
  Janela& j = janela();
  QList<Feicoes::Linha> linhas;
  QList<Feicoes::Codigo> codigos;
  for (Feicoes::Linha l : j.e.linhas) {
    codigos << j.e.codigos[l.codigo];
    l.codigo = int(codigos.size() - 1);
    linhas << l;
  }
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    const Feicoes::Resultado r = Feicoes::montar(linhas, codigos, 4, {});
    state.counters["montar_ms"] = t.nsecsElapsed() / 1e6;
    QList<QList<QPointF>> contornos;
    for (const Feicoes::Objeto& o : r.objetos)
      if (!o.eixo) contornos.append(o.pontos);
    benchmark::DoNotOptimize(Feicoes::areasFechadas(contornos));
    state.counters["ajustes"] = double(r.ajustes.size());
  }
}
BENCHMARK(montarUmCodigoPorLinha)->Iterations(1)->Unit(benchmark::kMillisecond);

void maiorParadaComPool(benchmark::State& state) {
  Janela& j = janela();
  j.e.segmentosEmSegundoPlano = 0;
  for (auto _ : state) {
    QElapsedTimer relogio;
    qint64 ultimo = 0, maior = 0;
    QTimer tique;
    tique.setInterval(1);
    QObject::connect(&tique, &QTimer::timeout, [&] {
      const qint64 agora = relogio.nsecsElapsed();
      maior = std::max(maior, agora - ultimo);
      ultimo = agora;
    });
    tique.start();
    relogio.start();
    j.e.limiteAlongar->setValue(4.5);
    j.e.adiamento->stop();
    j.e.recalcular();
    while (j.e.calculando) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    j.e.minimapa->repaint();
    const qint64 agora = relogio.nsecsElapsed();
    maior = std::max(maior, agora - ultimo);
    state.SetIterationTime(double(agora) / 1e9);
    state.counters["maior_parada_ms"] = double(maior) / 1e6;
  }
  j.e.segmentosEmSegundoPlano = 20000;
}
BENCHMARK(maiorParadaComPool)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return OffscreenBenchMain::run(argc, argv);
}
namespace {
void soPintura(benchmark::State& state) {
  Janela& j = janela();
  for (auto _ : state) j.e.minimapa->repaint();
}
BENCHMARK(soPintura)->Unit(benchmark::kMillisecond);
}  // namespace
