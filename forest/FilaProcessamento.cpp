#include "forest/FilaProcessamento.h"

#include <QThread>

#include "base/SemExcecao.h"

FilaProcessamento::FilaProcessamento(QObject* parent) : QObject(parent) {
  trabalhador = QThread::create([this] { laco(); });
  trabalhador->setObjectName(QStringLiteral("FilaProcessamento"));
  trabalhador->start();
}

FilaProcessamento::~FilaProcessamento() {
  {
    std::lock_guard<std::mutex> bloqueio(trava);
    parar = true;
    // Figures nobody will see are dropped; a file the user asked for is still written.
    std::deque<Pedido> restantes;
    for (Pedido& p : fila)
      if (p.tipo == Tipo::Arquivo) restantes.push_back(std::move(p));
    fila.swap(restantes);
  }
  sinal.notify_all();
  trabalhador->wait();
  delete trabalhador;
  // Ordered after the worker's last hand-over, for the members it touched.
  const std::lock_guard<std::mutex> fim(trava);
}

void FilaProcessamento::pedir(Tipo tipo, Trabalho trabalho) {
  const int k = int(tipo);
  const quint64 geracao = ++ultima[k];
  bool juntou = false;
  {
    std::lock_guard<std::mutex> bloqueio(trava);
    if (tipo != Tipo::Arquivo) {
      for (Pedido& p : fila)
        if (p.tipo == tipo) {
          // Still waiting: it becomes the run of the latest copy.
          p.geracao = geracao;
          p.trabalho = std::move(trabalho);
          juntou = true;
          break;
        }
    }
    if (!juntou) fila.push_back({tipo, geracao, std::move(trabalho)});
  }
  if (juntou) return;
  sinal.notify_one();
  const bool eraOcioso = ocioso();
  ++pendentes[k];
  if (eraOcioso || tipo == Tipo::Arquivo) emit estadoMudou();
}

bool FilaProcessamento::ocioso() const {
  return pendentes[0] == 0 && pendentes[1] == 0 && pendentes[2] == 0;
}

bool FilaProcessamento::gravando() const {
  return pendentes[int(Tipo::Arquivo)] > 0;
}

void FilaProcessamento::descartarResultados() {
  ++ultima[int(Tipo::Processamento)];
  ++ultima[int(Tipo::Orcamento)];
}

void FilaProcessamento::definirGancho(std::function<void(Tipo)> g) {
  std::lock_guard<std::mutex> bloqueio(trava);
  gancho = std::move(g);
}

void FilaProcessamento::laco() {
  for (;;) {
    Pedido pedido;
    std::function<void(Tipo)> antes;
    {
      std::unique_lock<std::mutex> bloqueio(trava);
      sinal.wait(bloqueio, [this] { return parar || !fila.empty(); });
      if (fila.empty()) return;
      pedido = std::move(fila.front());
      fila.pop_front();
      antes = gancho;
    }
    // A job that throws hands back its failure instead of a result: nothing leaves the thread.
    std::function<void()> depois;
    QString falha;
    // `depois` is set only once the job returned: a job that threw leaves it empty.
    SemExcecao::executar(
        [&] {
          if (antes) antes(pedido.tipo);
          if (pedido.trabalho) depois = pedido.trabalho();
        },
        &falha);
    SemExcecao::executar([&] {
      // The job goes back with its result: what it captured (the window's guarded pointer,
      // the project copy) is let go on the GUI thread, after the hand-over under the lock.
      // Posted under the lock too: the event Qt allocates here is freed on the GUI thread
      // after recolher() took the lock, an order the sanitizer can see (Qt's own is not).
      // Posted to the queue itself: a queue already gone receives nothing.
      std::lock_guard<std::mutex> bloqueio(trava);
      prontos.push_back(
          {pedido.tipo, pedido.geracao, std::move(pedido.trabalho), std::move(depois), falha});
      QMetaObject::invokeMethod(this, "recolher", Qt::QueuedConnection);
    });
  }
}

void FilaProcessamento::recolher() {
  std::deque<Pronto> lote;
  {
    std::lock_guard<std::mutex> bloqueio(trava);
    lote.swap(prontos);
  }
  for (const Pronto& p : lote) entregar(p.tipo, p.geracao, p.depois, p.falha);
}

void FilaProcessamento::entregar(Tipo tipo, quint64 geracao, const std::function<void()>& depois,
                                 const QString& falha) {
  const int k = int(tipo);
  // A result counts only when no newer ask of its kind came after it.
  const bool vale = tipo == Tipo::Arquivo || geracao == ultima[k];
  if (depois && vale) depois();
  if (!falha.isEmpty() && vale) emit falhou(tipo, falha);
  if (pendentes[k] > 0) --pendentes[k];
  if (ocioso() || tipo == Tipo::Arquivo) emit estadoMudou();
}
