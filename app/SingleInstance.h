#pragma once
// One running copy per user: later starts hand their file to it over a local socket that
// only this user can reach, then end. The socket lives in the per-user runtime folder.
#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalSocket;
class QTimer;

namespace SingleInstance {

// Full path of the socket: the runtime folder, "Marvendo-instancia-" and the home folder's
// name (its digest when the path would not fit a socket address). Empty when no private
// runtime folder can be had.
QString serverName();

// The message a start sends: "ABRIR <absolute path>" or "ATIVAR", with its line feed.
QByteArray startMessage(const QString& absolutePath);

// The first argument after the program's name that does not begin with "-", made absolute
// against `currentDir`; empty when there is none.
QString commandLinePath(const QStringList& arguments, const QString& currentDir);

// Connects to a running copy within `connectMs`; on success writes `line`, waits at most
// `writeMs` for it to leave and returns true.
bool handOver(const QString& name, const QByteArray& line, int connectMs = 500, int writeMs = 1000);

// Listens under `name`, owner-only. A name left by a dead copy (a connect is refused) is
// removed first; a name whose owner is alive but slow or busy is never touched. False
// when this copy cannot serve.
bool listen(QLocalServer& server, const QString& name);

}  // namespace SingleInstance

// The local server of the running copy: a connection from another user is closed before
// anything reads it.
class PeerCheckedServer : public QLocalServer {
  Q_OBJECT
 public:
  using QLocalServer::QLocalServer;
  int refusedPeers = 0;

 protected:
  void incomingConnection(quintptr descriptor) override;
};

// Serves the connections of later starts: each whole line goes to `onLine`. A line over
// 8 KiB or a connection that sends no whole line within the idle limit is closed; the
// server keeps serving.
class SingleInstanceServer : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kMaxLine = 8 * 1024;

  SingleInstanceServer(QLocalServer& server, QObject* context,
                       std::function<void(const QString&)> onLine);

  // Takes every pending connection now (those that came while nobody served).
  void serveNow();
  // Milliseconds a connection may stay without a whole line (10 s unless a test says less).
  int idleLimitMs = 10000;
  // Connections closed for an over-long line or for idling.
  int closedConnections = 0;

 private:
  void take(QLocalSocket* socket);
  void readLines(QLocalSocket* socket);

  QLocalServer& server;
  QPointer<QObject> context;
  std::function<void(const QString&)> onLine;
};

// What a served line does in the window: every line brings it forward at once; "ABRIR "
// paths open in order, waiting while a dialog holds the window.
class HandOverQueue : public QObject {
  Q_OBJECT
 public:
  HandOverQueue(std::function<void()> bringForward, std::function<void(const QString&)> open,
                std::function<bool()> busy, QObject* parent = nullptr);

  void handle(const QString& line);
  QStringList pending() const { return queue; }

 private:
  void drain();

  std::function<void()> bringForward;
  std::function<void(const QString&)> open;
  std::function<bool()> busy;
  QStringList queue;
  QTimer* retry = nullptr;
  bool opening = false;
};
