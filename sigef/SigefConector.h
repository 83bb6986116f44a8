#pragma once
// The program's end of the browser hand-off: an HTTP/1.1 listener on 127.0.0.1 that lives
// for one parcel request and turns each message its own browser extension posts into a
// signal. The extension proves itself by its Origin (the id made from this user's key) and
// by a token only it can derive from the order the program signed; the head is judged
// before any body byte, connections are few and short, and a message out of its order is
// refused. After "documentos" or "erro" nothing more is listened for. Only this user's
// processes are heard: a connection another account opened is closed at accept, and when
// every slot is taken a connection whose head has not passed yet gives its slot up: first
// one that has sent nothing for kGracaMs since its accept, then one whose first byte came
// late; one that began to speak within its first second keeps its slot (a browser's request
// speaks at once). While no slot can be given up, new connections wait in the queue.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

#include "sigef/SigefConectorPedido.h"
#include "sigef/SigefExtensao.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

class SigefConector : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxConexoes = 8;
  // Without a byte, for the head, and for a whole request, in milliseconds (before the time
  // factor).
  static constexpr int kSilencioMs = 10000;
  static constexpr int kCabecaMs = 10000;
  static constexpr int kPedidoMs = 60000;
  // A connection that sends its first byte within this long of its accept is not given up
  // for a newcomer.
  static constexpr int kPrimeiraFalaMs = 1000;
  // A connection that has sent nothing yet keeps its slot this long: time for its first
  // bytes to come, however many connections arrive meanwhile.
  static constexpr int kGracaMs = 100;

  explicit SigefConector(QObject* parent = nullptr);
  ~SigefConector() override;

  // A new nonce, and listening on a free port of 127.0.0.1 for the extension of `chaves`;
  // false when listening failed.
  bool iniciar(const SigefExtensao::Chaves& chaves);
  quint16 porta() const;
  // `endereco` cut before its "#", then "#marvendo=PORT.NONCE.MAC", the MAC over the port,
  // the nonce and the address's path. With no server the port is 0.
  QString enderecoComPedido(const QString& endereco) const;
  void encerrar();
  bool escutando() const { return servidor != nullptr; }
  int conexoesAbertas() const { return int(conexoes.size()); }
  // The Origin the extension's requests carry.
  QByteArray origem() const { return regras.origem; }

  // The 32-character nonce of an order: 56 letters and digits without look-alikes, drawn
  // from the system's secure random source.
  static QByteArray novoNonce();

 signals:
  void estado(const QString& status, const QString& mensagem);
  void arquivos(const QByteArray& parcela, const QByteArray& vertice, const QByteArray& limite);
  void documentos(const QByteArray& memorial, const QByteArray& planta);
  // After the CSVs, a message refused for its size (413) can only be the documents: the
  // order ends there, and the program says where to fetch them by hand.
  void documentosGrandesDemais();

 private:
  struct Conexao {
    QByteArray recebidos;
    QTimer* silencio = nullptr;
    QTimer* cabeca = nullptr;
    QTimer* prazo = nullptr;
    bool respondida = false;
    bool autenticada = false;  // its head passed: a request of the extension
    QElapsedTimer desde;       // since its accept
    qint64 primeiraFala = -1;  // ms from its accept to its first byte seen; -1 none yet
  };

  void aceitar();
  // Frees a slot for a new connection by closing the oldest one not yet authenticated that
  // has sent nothing for kGracaMs, else the oldest whose first byte came after
  // kPrimeiraFalaMs. False when none may go; `esperaMs` then gets how long until a silent
  // one may (-1: none is silent, a slot frees only when a connection ends).
  bool liberarVaga(int* esperaMs);
  // Whether the connection has sent a byte, also one still waiting to be read; the time of
  // the first one seen is noted.
  bool falou(QTcpSocket* socket, Conexao& c);
  void ler(QTcpSocket* socket);
  void responder(QTcpSocket* socket, int codigo, const QByteArray& corpo);
  void fechar(QTcpSocket* socket);

  QTcpServer* servidor = nullptr;
  QTimer* novaTentativa = nullptr;  // takes the waiting connections again
  QByteArray segredo;
  QByteArray nonce;
  SigefConectorPedido::Regras regras;
  QHash<QTcpSocket*, Conexao> conexoes;
  QList<QTcpSocket*> chegada;  // the open connections, oldest first
};
