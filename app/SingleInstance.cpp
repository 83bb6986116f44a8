#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace SingleInstance {

QString serverName() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) return {};
  const QString home = QDir(QDir::homePath()).dirName();
  const QString name = QDir(runtime).filePath(QStringLiteral("Marvendo-instancia-") + home);
  // A socket's path must fit in sun_path with room to spare (Qt refuses names near the
  // limit): a long home name is replaced by its digest, so every start still finds one name.
  if (QFile::encodeName(name).size() + 8 <= qsizetype(sizeof(sockaddr_un::sun_path))) return name;
  const QByteArray digest =
      QCryptographicHash::hash(home.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QDir(runtime).filePath(QStringLiteral("Marvendo-instancia-") +
                                QString::fromLatin1(digest));
}

QByteArray startMessage(const QString& absolutePath) {
  if (absolutePath.isEmpty()) return QByteArrayLiteral("ATIVAR\n");
  return QByteArrayLiteral("ABRIR ") + absolutePath.toUtf8() + '\n';
}

QString commandLinePath(const QStringList& arguments, const QString& currentDir) {
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments.at(i);
    if (a.isEmpty() || a.startsWith(QLatin1Char('-'))) continue;
    return QDir::cleanPath(QDir(currentDir).absoluteFilePath(a));
  }
  return {};
}

bool handOver(const QString& name, const QByteArray& line, int connectMs, int writeMs) {
  if (name.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(name, QIODevice::ReadWrite);
  if (!socket.waitForConnected(connectMs)) return false;
  socket.write(line);
  socket.waitForBytesWritten(writeMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(writeMs);
  return true;
}

namespace {
// True only when nobody listens on the name: a refused connect or a vanished file.
bool nameIsStale(const QString& name) {
  QLocalSocket probe;
  probe.connectToServer(name, QIODevice::ReadWrite);
  if (probe.waitForConnected(200)) {
    probe.abort();
    return false;
  }
  const auto e = probe.error();
  return e == QLocalSocket::ConnectionRefusedError || e == QLocalSocket::ServerNotFoundError;
}
}  // namespace

bool listen(QLocalServer& server, const QString& name) {
  if (name.isEmpty()) return false;
  server.setSocketOptions(QLocalServer::UserAccessOption);
  // With access options Qt binds in a private folder and renames over the name, which
  // would silently replace a live copy's socket: look before listening.
  if (QFileInfo::exists(name) || QFileInfo(name).isSymLink()) {
    if (!nameIsStale(name)) return false;
    QLocalServer::removeServer(name);
  }
  return server.listen(name);
}

}  // namespace SingleInstance

// Checked at accept, while the descriptor is still there: a sender that already left
// cannot be asked who it was later.
void PeerCheckedServer::incomingConnection(quintptr descriptor) {
  ucred cred{};
  socklen_t len = sizeof cred;
  const bool sameUser = getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
                        len == sizeof cred && cred.uid == getuid();
  if (!sameUser) {
    ++refusedPeers;
    ::close(int(descriptor));
    return;
  }
  QLocalServer::incomingConnection(descriptor);
}

SingleInstanceServer::SingleInstanceServer(QLocalServer& server, QObject* context,
                                           std::function<void(const QString&)> onLine)
    : QObject(context), server(server), context(context), onLine(std::move(onLine)) {
  connect(&server, &QLocalServer::newConnection, this, &SingleInstanceServer::serveNow);
}

void SingleInstanceServer::serveNow() {
  while (QLocalSocket* socket = server.nextPendingConnection()) take(socket);
}

void SingleInstanceServer::take(QLocalSocket* socket) {
  auto* idle = new QTimer(socket);
  idle->setSingleShot(true);
  connect(idle, &QTimer::timeout, socket, [this, socket] {
    ++closedConnections;
    socket->abort();
  });
  idle->start(idleLimitMs);
  socket->setProperty("mrvdIdle", QVariant::fromValue<QObject*>(idle));
  connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  if (socket->canReadLine() || socket->bytesAvailable() > 0)
    QMetaObject::invokeMethod(
        this,
        [this, s = QPointer<QLocalSocket>(socket)] {
          if (s) readLines(s);
        },
        Qt::QueuedConnection);
  // A sender that already left: what it wrote is read above, then the socket goes.
  if (socket->state() == QLocalSocket::UnconnectedState)
    QMetaObject::invokeMethod(socket, &QObject::deleteLater, Qt::QueuedConnection);
}

void SingleInstanceServer::readLines(QLocalSocket* socket) {
  auto* idle = qobject_cast<QTimer*>(socket->property("mrvdIdle").value<QObject*>());
  while (socket->canReadLine()) {
    const QByteArray raw = socket->readLine(kMaxLine + 2);
    if (!raw.endsWith('\n')) {
      ++closedConnections;
      socket->abort();
      return;
    }
    if (idle) idle->start(idleLimitMs);
    if (context && onLine) onLine(QString::fromUtf8(raw).trimmed());
    if (socket->state() != QLocalSocket::ConnectedState && !socket->canReadLine()) return;
  }
  if (socket->bytesAvailable() > kMaxLine) {
    ++closedConnections;
    socket->abort();
  }
}

HandOverQueue::HandOverQueue(std::function<void()> bringForward,
                             std::function<void(const QString&)> open, std::function<bool()> busy,
                             QObject* parent)
    : QObject(parent),
      bringForward(std::move(bringForward)),
      open(std::move(open)),
      busy(std::move(busy)) {
  retry = new QTimer(this);
  retry->setInterval(100);
  connect(retry, &QTimer::timeout, this, &HandOverQueue::drain);
}

void HandOverQueue::handle(const QString& line) {
  if (bringForward) bringForward();
  if (!line.startsWith(QLatin1String("ABRIR "))) return;
  const QString path = line.mid(6);
  if (path.isEmpty()) return;
  queue.append(path);
  // Opened on the next turn, away from the socket that brought it.
  QTimer::singleShot(0, this, &HandOverQueue::drain);
}

void HandOverQueue::drain() {
  // Opening may itself run a dialog (a save question, an import choice): never reenter.
  if (opening) return;
  while (!queue.isEmpty()) {
    if (busy && busy()) {
      if (!retry->isActive()) retry->start();
      return;
    }
    const QString path = queue.takeFirst();
    opening = true;
    if (open) open(path);
    opening = false;
  }
  retry->stop();
}
