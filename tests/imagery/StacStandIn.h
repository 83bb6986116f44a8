#pragma once
// A stand-in scene catalogue on 127.0.0.1: answers by path from a table the test fills
// (body, status, delay), logs every address asked and counts the answers held at once.
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "tests/imagery/StandInRequests.h"

class StacStandIn : public QTcpServer {
 public:
  struct Answer {
    QByteArray body;
    QByteArray status = "200 OK";
    QByteArray type = "application/json";
    int delayMs = 0;     // answered after this long
    bool never = false;  // never answered
  };
  QHash<QString, Answer> answers;  // by path
  QList<QUrl> requests;
  int holding = 0;            // asked and not yet answered
  int maxHolding = 0;         // the most held at once
  StacStandIn* tally = this;  // several stand-ins may count into one

  StacStandIn() {
    listen(QHostAddress::LocalHost);
    serveRequests(this, [this](QTcpSocket* s, const QByteArray& head) {
      const QUrl url(base() + QString::fromLatin1(head.split('\n').value(0).split(' ').value(1)));
      requests << url;
      const Answer a = answers.value(url.path(), Answer{"{}", "404 Not Found", "text/plain"});
      ++tally->holding;
      tally->maxHolding = std::max(tally->maxHolding, tally->holding);
      // A closed connection no longer counts as held.
      QObject::connect(s, &QTcpSocket::disconnected, this, [this, s] {
        if (s->property("held").toBool()) --tally->holding;
      });
      s->setProperty("held", true);
      if (a.never) return;
      auto send = [this, s, a] {
        if (s->state() != QAbstractSocket::ConnectedState || !s->property("held").toBool()) return;
        s->setProperty("held", false);
        --tally->holding;
        s->write("HTTP/1.1 " + a.status + "\r\nContent-Type: " + a.type +
                 "\r\nContent-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n" + a.body);
      };
      if (a.delayMs > 0)
        QTimer::singleShot(a.delayMs, s, send);
      else
        send();
    });
  }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
  QList<QUrl> asked(const QString& path) const {
    QList<QUrl> out;
    for (const QUrl& u : requests)
      if (u.path() == path) out << u;
    return out;
  }
};
