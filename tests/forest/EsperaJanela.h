#pragma once
// Waits on the window's worker inside a test function, a gate that holds the worker before
// each job (a stand-in for a slow job without sleeping), and the step list as shown.
#include <QListWidget>
#include <QSemaphore>
#include <QtTest>

#include <atomic>

#include "forest/JanelaDuduridez.h"
#include "tests/common/TimeScale.h"

// Everything asked of the worker has been delivered: the pages show the newest figures.
#define ESPERAR_JANELA(janela) \
  QTRY_VERIFY_WITH_TIMEOUT((janela).ocioso(), TimeScale::timeout(30000))

class Portao {
 public:
  // The hook for FilaProcessamento::definirGancho: holds each job while the gate is shut.
  void esperar() {
    chegadas.fetch_add(1);
    if (fechado.load()) livre.acquire();
  }
  void abrir() {
    fechado.store(false);
    livre.release(1000);
  }
  // Jobs that reached the gate so far.
  int chegaram() const { return chegadas.load(); }

 private:
  QSemaphore livre;
  std::atomic<bool> fechado{true};
  std::atomic<int> chegadas{0};
};

// The step list's texts, done steps marked.
inline QStringList textosPassos(const JanelaDuduridez& j) {
  QStringList s;
  for (int i = 0; i < j.passos->count(); ++i) s << j.passos->item(i)->text();
  return s;
}
