// The running copy's server in process: a connection without a whole line is closed after the
// idle limit while others keep being served, a whole line restarts the limit, a line over
// 8 KiB is cut, and a peer of another user is closed before anything is read.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include "app/SingleInstance.h"
#include "tests/common/TimeScale.h"

namespace {

struct Served {
  QTemporaryDir dir{QStringLiteral("/tmp/mrvd-servidor-XXXXXX")};
  PeerCheckedServer server;
  QObject context;
  QStringList lines;
  std::unique_ptr<SingleInstanceServer> serving;
  QString name;

  explicit Served(bool ownerOnly) {
    name = dir.filePath(QStringLiteral("Marvendo-instancia-teste"));
    if (ownerOnly) {
      SingleInstance::listen(server, name);
    } else {
      // Reachable by anyone on the machine: only the peer check keeps other users out.
      QFile::setPermissions(
          dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
      server.setSocketOptions(QLocalServer::WorldAccessOption);
      server.listen(name);
    }
    serving = std::make_unique<SingleInstanceServer>(server, &context,
                                                     [this](const QString& l) { lines << l; });
  }
};

std::unique_ptr<QLocalSocket> connectTo(const QString& name) {
  auto s = std::make_unique<QLocalSocket>();
  s->connectToServer(name);
  if (!s->waitForConnected(TimeScale::timeout(5000))) return nullptr;
  return s;
}

}  // namespace

class TestSingleInstanceServer : public QObject {
  Q_OBJECT
 private slots:
  void idleConnectionClosed();
  void wholeLinesKeepItOpen();
  void longLineCut();
  void otherUserClosed();
};

void TestSingleInstanceServer::idleConnectionClosed() {
  Served s(true);
  QVERIFY(s.server.isListening());
  s.serving->idleLimitMs = int(TimeScale::ms(300));
  auto idle = connectTo(s.name);
  QVERIFY(idle);
  idle->write("ABRIR /sem/fim");
  idle->flush();
  QTRY_COMPARE_WITH_TIMEOUT(idle->state(), QLocalSocket::UnconnectedState,
                            TimeScale::timeout(10000));
  QCOMPARE(s.serving->closedConnections, 1);
  QCOMPARE(s.lines, QStringList());
  // The copy keeps serving the next start.
  auto next = connectTo(s.name);
  QVERIFY(next);
  next->write("ATIVAR\n");
  next->flush();
  QTRY_COMPARE_WITH_TIMEOUT(s.lines, QStringList({"ATIVAR"}), TimeScale::timeout(10000));
}

void TestSingleInstanceServer::wholeLinesKeepItOpen() {
  Served s(true);
  const int limit = int(TimeScale::ms(600));
  s.serving->idleLimitMs = limit;
  auto c = connectTo(s.name);
  QVERIFY(c);
  // Lines every 100 ms for twice the limit: each restarts it.
  QStringList sent;
  for (int i = 0; i < 2 * limit / 100; ++i) {
    const QString line = QStringLiteral("ABRIR /d%1.mrvd").arg(i);
    c->write((line + QLatin1Char('\n')).toUtf8());
    c->flush();
    sent << line;
    QTest::qWait(100);
  }
  QTRY_COMPARE_WITH_TIMEOUT(s.lines, sent, TimeScale::timeout(10000));
  QCOMPARE(c->state(), QLocalSocket::ConnectedState);
  QCOMPARE(s.serving->closedConnections, 0);
  // Then silence: closed once the limit passes.
  QTRY_COMPARE_WITH_TIMEOUT(c->state(), QLocalSocket::UnconnectedState, TimeScale::timeout(10000));
  QCOMPARE(s.serving->closedConnections, 1);
}

void TestSingleInstanceServer::longLineCut() {
  Served s(true);
  auto c = connectTo(s.name);
  QVERIFY(c);
  c->write("ABRIR /" + QByteArray(SingleInstanceServer::kMaxLine + 10, 'a') + "\n");
  c->flush();
  QTRY_COMPARE_WITH_TIMEOUT(c->state(), QLocalSocket::UnconnectedState, TimeScale::timeout(10000));
  QCOMPARE(s.serving->closedConnections, 1);
  QCOMPARE(s.lines, QStringList());
  // Exactly at the limit (the line feed aside) still goes through.
  auto next = connectTo(s.name);
  QVERIFY(next);
  const QByteArray at = "ABRIR /" + QByteArray(SingleInstanceServer::kMaxLine - 7, 'b');
  next->write(at + "\n");
  next->flush();
  QTRY_COMPARE_WITH_TIMEOUT(s.lines, QStringList({QString::fromLatin1(at)}),
                            TimeScale::timeout(10000));
}

void TestSingleInstanceServer::otherUserClosed() {
  if (getuid() != 0) QSKIP("só o root passa a ser outro usuário para o teste");
  Served s(false);
  QVERIFY(s.server.isListening());
  // A client running as "nobody" connects and writes a line, then waits for the end; the
  // server runs in this process, so the client runs beside the event loop.
  QProcess client;
  client.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import os, socket, sys
os.setgid(65534); os.setuid(65534)
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
try:
    s.sendall(b'ABRIR /de/outro.mrvd\n')
except OSError:
    pass
s.settimeout(10)
try:
    print('fechado' if s.recv(10) == b'' else 'aberto')
except (ConnectionResetError, BrokenPipeError):
    print('fechado')
)"),
                                                    s.name});
  QVERIFY(client.waitForStarted(TimeScale::timeout(5000)));
  QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, TimeScale::timeout(30000));
  QVERIFY2(client.exitCode() == 0, client.readAllStandardError().constData());
  QCOMPARE(client.readAllStandardOutput().trimmed(), QByteArray("fechado"));
  QCOMPARE(s.server.refusedPeers, 1);
  QCOMPARE(s.lines, QStringList());
}

QTEST_MAIN(TestSingleInstanceServer)
#include "tst_SingleInstanceServer.moc"
