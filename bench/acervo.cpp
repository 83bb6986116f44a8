// The help search over the built-in base: the median time of the 40 everyday questions
// through Acervo::buscar, beside a bare scan of the same cards (each normalised question
// word looked up with QString::contains in every card's normalised text); and first use:
// reading the built-in base and its index from the compact form generated at build time,
// beside only reading the twelve resource files and splitting them into lines. Parsing the
// files and indexing them, what the compact form spares, are timed too.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "help/Acervo.h"
#include "help/AcervoCompacto.h"
#include "help/AcervoInterno.h"

namespace {

// The questions of the ranking file the tests keep ("? question [state]" lines).
const QStringList& perguntas() {
  static const QStringList lista = [] {
    QStringList out;
    QFile f(QStringLiteral(MRVD_BENCH_DATA "/help/ranking-40-perguntas.txt"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QString& l : QString::fromUtf8(f.readAll()).split('\n'))
      if (l.startsWith(QLatin1String("? "))) out << l.mid(2).section(QLatin1String(" ["), 0, 0);
    return out;
  }();
  return lista;
}

QString textoInteiro(const Acervo::Item& it) {
  QStringList partes{it.titulo, it.menu, it.modulo, it.resumo, it.quando};
  partes << it.siglas << it.passos << it.dicas << it.erros << it.palavras << it.perguntas;
  return Acervo::normalizar(partes.join(QLatin1Char(' ')));
}

const std::vector<QString>& textos() {
  static const std::vector<QString> t = [] {
    std::vector<QString> v;
    for (const Acervo::Item& it : Acervo::embutida().itens) v.push_back(textoInteiro(it));
    return v;
  }();
  return t;
}

int varredura(const QString& pergunta) {
  const QStringList palavras =
      Acervo::normalizar(pergunta).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  int achados = 0;
  for (const QString& t : textos())
    for (const QString& w : palavras) achados += t.contains(w);
  return achados;
}

// Runs every question each iteration; the counter is the median over the questions of
// their mean time, in microseconds.
template <typename F>
void medianaPorPergunta(benchmark::State& state, F&& uma) {
  const QStringList& ps = perguntas();
  if (ps.size() != 40) {
    state.SkipWithError("arquivo das 40 perguntas não encontrado");
    return;
  }
  std::vector<double> soma(size_t(ps.size()), 0.0);
  for (auto _ : state)
    for (qsizetype i = 0; i < ps.size(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(uma(ps[i]));
      soma[size_t(i)] +=
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
  for (double& s : soma) s /= double(state.iterations());
  std::nth_element(soma.begin(), soma.begin() + 20, soma.end());
  const double alto = soma[20];
  const double baixo = *std::max_element(soma.begin(), soma.begin() + 20);
  state.counters["mediana_us"] = (alto + baixo) / 2;
  state.SetItemsProcessed(int64_t(state.iterations()) * ps.size());
}

void BM_Buscar(benchmark::State& state) {
  const Acervo::Base& b = Acervo::embutida();
  Acervo::indiceDe(b);
  medianaPorPergunta(state, [&](const QString& p) { return Acervo::buscar(b, p, 8).size(); });
}
BENCHMARK(BM_Buscar)->Unit(benchmark::kMicrosecond);

void BM_VarreduraSimples(benchmark::State& state) {
  textos();
  medianaPorPergunta(state, [](const QString& p) { return varredura(p); });
}
BENCHMARK(BM_VarreduraSimples)->Unit(benchmark::kMicrosecond);

QStringList nomes() {
  return Acervo::ordemDeLeitura(QDir(QStringLiteral(":/acervo")).entryList(QDir::Files));
}

// What the first use does: the base and its index read from the generated arrays.
void BM_PrimeiroUso(benchmark::State& state) {
  for (auto _ : state) {
    Acervo::Base b;
    Acervo::Indice ix;
    if (!Acervo::lerEmbutida(b, ix)) {
      state.SkipWithError("forma compacta ilegível");
      return;
    }
    benchmark::DoNotOptimize(ix.vocabulario.size());
  }
}
BENCHMARK(BM_PrimeiroUso)->Unit(benchmark::kMillisecond);

// What the compact form spares: every file parsed into a base, then the index built.
void BM_BaseEIndice(benchmark::State& state) {
  const QStringList ns = nomes();
  for (auto _ : state) {
    Acervo::Base b;
    for (const QString& n : ns) {
      QFile f(QStringLiteral(":/acervo/") + n);
      if (!f.open(QIODevice::ReadOnly)) continue;
      Acervo::carregarTexto(b, QString::fromUtf8(f.readAll()), n);
    }
    benchmark::DoNotOptimize(Acervo::novoIndice(b).get());
  }
}
BENCHMARK(BM_BaseEIndice)->Unit(benchmark::kMillisecond);

// The two halves of the first use on their own.
void BM_SoCarregar(benchmark::State& state) {
  const QStringList ns = nomes();
  for (auto _ : state) {
    Acervo::Base b;
    for (const QString& n : ns) {
      QFile f(QStringLiteral(":/acervo/") + n);
      if (!f.open(QIODevice::ReadOnly)) continue;
      Acervo::carregarTexto(b, QString::fromUtf8(f.readAll()), n);
    }
    benchmark::DoNotOptimize(b.itens.size());
  }
}
BENCHMARK(BM_SoCarregar)->Unit(benchmark::kMillisecond);

void BM_SoIndice(benchmark::State& state) {
  const Acervo::Base& b = Acervo::embutida();
  for (auto _ : state) benchmark::DoNotOptimize(Acervo::novoIndice(b).get());
}
BENCHMARK(BM_SoIndice)->Unit(benchmark::kMillisecond);

// The peer: the twelve files read and split into lines, nothing more.
qsizetype lerEDividir(const QStringList& ns) {
  qsizetype linhas = 0;
  for (const QString& n : ns) {
    QFile f(QStringLiteral(":/acervo/") + n);
    if (!f.open(QIODevice::ReadOnly)) continue;
    linhas += QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')).size();
  }
  return linhas;
}

void BM_SoLerArquivos(benchmark::State& state) {
  const QStringList ns = nomes();
  for (auto _ : state) benchmark::DoNotOptimize(lerEDividir(ns));
}
BENCHMARK(BM_SoLerArquivos)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The real first use, once: the built-in base and its index; then, as cold, the peer.
  QElapsedTimer t;
  t.start();
  const Acervo::Base& b = Acervo::embutida();
  const qint64 base = t.nsecsElapsed();
  Acervo::indiceDe(b);
  const qint64 tudo = t.nsecsElapsed();
  const QStringList ns = nomes();
  t.restart();
  const qsizetype linhas = lerEDividir(ns);
  const qint64 par = t.nsecsElapsed();
  std::printf(
      "Primeiro uso: embutida %.3f ms, + primeiro índice %.3f ms (%zu itens); ler e dividir "
      "pela primeira vez %.3f ms (%lld linhas): %.1fx\n",
      double(base) / 1e6, double(tudo) / 1e6, b.itens.size(), double(par) / 1e6,
      static_cast<long long>(linhas), double(tudo) / double(std::max<qint64>(par, 1)));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
