#pragma once
// The network side shared by the public parcel bases (SIGEF, SNCI, CAR): where each service
// lives (a shared setting, overridden by an environment variable, with a public default),
// the transport rule (https only; plain http only to this computer), one GET with its wait,
// size cap and redirect check, and the hand-off of large answers to a worker thread.
#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "base/SemExcecao.h"
#include "base/WorkerPool.h"

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace BasesRede {

// The base address of a service: the environment variable when set, else the shared
// setting, else `padrao`; blanks and trailing "/" removed.
QString endereco(const char* chave, const char* variavel, const QString& padrao);

// True for https, and for plain http to a loopback host (127.0.0.0/8, ::1, localhost).
bool enderecoAceito(const QUrl& url);
// "endereço sem https recusado: %1"
QString textoRecusado(const QString& endereco);

struct Pedido {
  QUrl url;
  QByteArray userAgent;
  int esperaMs = 30000;  // transfer time-out (no data for that long)
  qint64 limite = 0;     // download cap in bytes; 0 for none
};

// Sends the GET, or refuses an address `enderecoAceito` rejects (null, `error` filled, no
// request; "sem rede" without a manager). Redirects are followed only to accepted addresses and
// never from https to http.
QNetworkReply* get(QNetworkAccessManager* net, const Pedido& pedido, QString* error);

// The failure of a finished reply, empty when it succeeded: the size cap's text, a refused
// redirect, else the reply's error text, preceded by "HTTP %1 — " when `comStatus` is set and
// the reply carries a status code.
QString erroDe(const QNetworkReply* reply, qint64 limite, bool comStatus);

// Answers above this size are parsed off the GUI thread.
inline constexpr qint64 kLimiteNaLinha = 1024 * 1024;

// "memória insuficiente para ler a resposta" / "falha interna ao ler a resposta"
QString textoDaExcecao(bool memoria);

// `trabalho`'s value, or a failure when it throws (SemExcecao::comoFalha with the texts
// above): an exception must never reach the event loop (from the pool it would be thrown
// again on the GUI thread and end the program).
template <class T>
T semExcecao(const std::function<T()>& trabalho) {
  return SemExcecao::valor(trabalho, textoDaExcecao);
}

// Runs `trabalho` at once when `tamanho` is at most kLimiteNaLinha, else on the thread pool;
// `entao` always runs on the GUI thread, and not at all once `contexto` is gone. An exception
// out of `trabalho` comes to `entao` as a failed T (see SemExcecao::comoFalha).
template <class T>
void depois(QObject* contexto, qint64 tamanho, std::function<T()> trabalho,
            std::function<void(T)> entao) {
  if (tamanho <= kLimiteNaLinha) {
    entao(semExcecao<T>(trabalho));
    return;
  }
  auto* w = new QFutureWatcher<T>(contexto);
  QObject::connect(w, &QFutureWatcherBase::finished, w, [w, entao = std::move(entao)] {
    w->deleteLater();
    entao(w->result());
  });
  w->setFuture(QtConcurrent::run(
      WorkerPool::shared(), [trabalho = std::move(trabalho)] { return semExcecao<T>(trabalho); }));
}

}  // namespace BasesRede
