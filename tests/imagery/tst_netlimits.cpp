// The download size cap against a stand-in server on 127.0.0.1: an announced length over the
// cap, a body without a length that grows past it, one of exactly the cap, and a plain
// cancellation that is not the cap's.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include "base/NetLimits.h"
#include "tests/common/TimeScale.h"

namespace {

const qint64 kMiB = 1024 * 1024;

// Answers by path: /anunciado (40 MiB announced, 64 KiB sent, then silence), /crescente
// (no length, 256 KiB pieces until 4 MiB), /exato (exactly 1 MiB announced and sent),
// /parado (10 bytes announced, 5 sent, then silence).
class StandIn : public QTcpServer {
 public:
  qint64 sentOnGrowing = 0;
  StandIn() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          const QByteArray req = s->peek(8192);
          if (!req.contains("\r\n\r\n")) return;
          s->readAll();
          const QByteArray path = req.split(' ').value(1);
          if (path == "/anunciado") {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(40 * kMiB) +
                     "\r\n\r\n");
            s->write(QByteArray(64 * 1024, 'a'));
          } else if (path == "/crescente") {
            s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            auto* t = new QTimer(s);
            connect(t, &QTimer::timeout, s, [this, s, t] {
              if (sentOnGrowing >= 4 * kMiB || s->state() != QAbstractSocket::ConnectedState) {
                t->stop();
                s->disconnectFromHost();
                return;
              }
              s->write(QByteArray(256 * 1024, 'b'));
              sentOnGrowing += 256 * 1024;
            });
            t->start(5);
          } else if (path == "/exato") {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kMiB) + "\r\n\r\n");
            s->write(QByteArray(kMiB, 'c'));
          } else {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345");
          }
        });
      }
    });
  }
};

}  // namespace

class TstNetLimits : public QObject {
  Q_OBJECT
  StandIn server;
  QNetworkAccessManager net;

  QNetworkReply* get(const QString& path, qint64 cap) {
    QNetworkReply* r = net.get(QNetworkRequest(
        QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path))));
    NetLimits::limit(r, cap);
    return r;
  }
  static bool finish(QNetworkReply* r) {
    if (r->isFinished()) return true;
    QSignalSpy done(r, &QNetworkReply::finished);
    return done.wait(TimeScale::timeout(20000));
  }

 private slots:
  void initTestCase() { QVERIFY(server.listen(QHostAddress::LocalHost)); }

  void announcedOverCap() {
    QNetworkReply* r = get(QStringLiteral("/anunciado"), 32 * kMiB);
    QVERIFY(finish(r));                // the server never sends the rest: only the abort ends it
    QCOMPARE(r->bytesAvailable(), 0);  // stopped on the announced length, before the body
    QVERIFY(NetLimits::tooLarge(r));
    QCOMPARE(r->error(), QNetworkReply::OperationCanceledError);
    QCOMPARE(NetLimits::tooLargeText(32 * kMiB),
             QStringLiteral("resposta do servidor grande demais (limite 32 MB)"));
    r->deleteLater();
  }

  void growsPastCap() {
    QNetworkReply* r = get(QStringLiteral("/crescente"), kMiB);
    qint64 seen = 0;
    connect(r, &QNetworkReply::downloadProgress, this,
            [&seen](qint64 received, qint64) { seen = received; });
    QVERIFY(finish(r));
    QVERIFY(NetLimits::tooLarge(r));
    QCOMPARE(r->error(), QNetworkReply::OperationCanceledError);
    QVERIFY2(seen > kMiB, qPrintable(QString::number(seen)));
    QVERIFY2(server.sentOnGrowing < 4 * kMiB, qPrintable(QString::number(server.sentOnGrowing)));
    r->deleteLater();
  }

  void exactlyTheCap() {
    QNetworkReply* r = get(QStringLiteral("/exato"), kMiB);
    QVERIFY(finish(r));
    QVERIFY(!NetLimits::tooLarge(r));
    QCOMPARE(r->error(), QNetworkReply::NoError);
    QCOMPARE(r->readAll(), QByteArray(kMiB, 'c'));
    QCOMPARE(NetLimits::tooLargeText(256 * kMiB),
             QStringLiteral("resposta do servidor grande demais (limite 256 MB)"));
    r->deleteLater();
  }

  void plainCancellation() {
    QNetworkReply* r = get(QStringLiteral("/parado"), kMiB);
    QTimer::singleShot(50, r, [r] { r->abort(); });
    QVERIFY(finish(r));
    QVERIFY(!NetLimits::tooLarge(r));
    QCOMPARE(r->error(), QNetworkReply::OperationCanceledError);
    r->deleteLater();
  }
};

QTEST_MAIN(TstNetLimits)
#include "tst_netlimits.moc"
