#pragma once
// One worker thread for the window's long work: the inventory processing, the budget
// figures and the report and budget files. Every job runs over copies it captured and
// hands back a function that then runs on the GUI thread. Processing and budget asks that
// wait behind a running job coalesce into one run of the latest copy, and only the newest
// result of each kind is delivered; file writes are never merged nor dropped.
#include <QObject>
#include <QString>

class QThread;

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class FilaProcessamento : public QObject {
  Q_OBJECT

 public:
  enum class Tipo { Processamento = 0, Orcamento = 1, Arquivo = 2 };
  // Runs on the worker; returns what then runs on the GUI thread (may be empty).
  using Trabalho = std::function<std::function<void()>()>;

  explicit FilaProcessamento(QObject* parent = nullptr);
  // Ends after the running job and every queued file write; other queued jobs are dropped.
  ~FilaProcessamento() override;

  void pedir(Tipo tipo, Trabalho trabalho);
  // Nothing queued, running or waiting to be delivered.
  bool ocioso() const;
  // A file job is queued, running or waiting to be delivered.
  bool gravando() const;
  // Of the work outstanding, whether a file job is among it (for the busy text).
  bool pendente(Tipo tipo) const { return pendentes[int(tipo)] > 0; }

  // Results of processing and budget asks made so far will not be delivered (another
  // project came in); file jobs still are.
  void descartarResultados();

  // For tests: runs on the worker before each job (a stand-in for a slow one).
  void definirGancho(std::function<void(Tipo)> gancho);

 signals:
  // Work became outstanding or the last of it was delivered, or a file job began or ended.
  void estadoMudou();
  // A job threw instead of handing back its result ("memória insuficiente", ...); on the GUI
  // thread, in place of that result.
  void falhou(FilaProcessamento::Tipo tipo, const QString& porque);

 private:
  struct Pedido {
    Tipo tipo;
    quint64 geracao;
    Trabalho trabalho;
  };
  struct Pronto {
    Tipo tipo;
    quint64 geracao;
    Trabalho trabalho;
    std::function<void()> depois;
    QString falha;  // the job threw: why, in Portuguese
  };
  void laco();
  // On the GUI thread: delivers what the worker finished. Invoked by name: the posted
  // call then holds nothing the worker built, so only the lock orders the hand-over.
  Q_INVOKABLE void recolher();
  void entregar(Tipo tipo, quint64 geracao, const std::function<void()>& depois,
                const QString& falha = QString());

  // GUI-thread state: asks not yet delivered and the newest ask of each kind.
  int pendentes[3] = {0, 0, 0};
  quint64 ultima[3] = {0, 0, 0};

  mutable std::mutex trava;
  std::condition_variable sinal;
  std::deque<Pedido> fila;
  std::deque<Pronto> prontos;
  std::function<void(Tipo)> gancho;
  bool parar = false;
  // A QThread, not a bare thread: the report writers start Qt timers, which need one.
  QThread* trabalhador = nullptr;
};
