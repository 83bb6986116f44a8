#pragma once
// The request loop of the in-process stand-in servers: each connection's head, once whole, goes
// to `onHead` with its socket.
#include <QTcpServer>
#include <QTcpSocket>

template <typename OnHead>
void serveRequests(QTcpServer* server, OnHead onHead) {
  QObject::connect(server, &QTcpServer::newConnection, server, [server, onHead] {
    while (QTcpSocket* s = server->nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      QObject::connect(s, &QTcpSocket::readyRead, s, [s, onHead] {
        const QByteArray head = s->peek(16384);
        if (!head.contains("\r\n\r\n")) return;
        s->readAll();
        onHead(s, head);
      });
    }
  });
}
