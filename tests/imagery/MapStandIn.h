#pragma once
// A stand-in map service on 127.0.0.1 for the location-sketch pictures (ArcGIS-like export
// and WMS), logging the addresses asked.
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

#include "tests/imagery/StandInRequests.h"

// Answers every GET by `mode`: "image" a PNG of the asked size (ArcGIS "size" or WMS
// WIDTH/HEIGHT), "silent" nothing, "silent-once" nothing to the first request only, "403",
// "xml" a 500-byte exception text, "big" a body announced at 40 MiB, "garbage" bytes that
// are no picture, "bmp" a bitmap header declaring 100000 x 100000 over a few bytes. A valid
// `answerSize` replaces the size asked.
class MapStandIn : public QTcpServer {
 public:
  QString mode = QStringLiteral("image");
  QList<QUrl> requests;
  QList<QByteArray> userAgents;
  QSize answerSize;
  MapStandIn() {
    serveRequests(this, [this](QTcpSocket* s, const QByteArray& head) {
      const QList<QByteArray> lines = head.split('\n');
      const QUrl url(QStringLiteral("http://x") +
                     QString::fromLatin1(lines.value(0).split(' ').value(1)));
      requests << url;
      for (const QByteArray& l : lines)
        if (l.toLower().startsWith("user-agent:")) userAgents << l.mid(11).trimmed();
      answer(s, url);
    });
  }
  static void reply(QTcpSocket* s, const QByteArray& status, const QByteArray& type,
                    const QByteArray& body) {
    s->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
             "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
  }
  void answer(QTcpSocket* s, const QUrl& url) {
    if (mode == QLatin1String("silent")) return;
    if (mode == QLatin1String("silent-once")) {
      mode = QStringLiteral("image");
      return;
    }
    if (mode == QLatin1String("403")) return reply(s, "403 Forbidden", "text/plain", "nao");
    if (mode == QLatin1String("xml")) {
      QByteArray xml = "  <?xml version=\"1.0\"?><ServiceExceptionReport>";
      while (xml.size() < 480) xml += "<ServiceException>camada desconhecida</ServiceException>";
      xml = xml.left(480) + "</ServiceExceptionReport>";
      return reply(s, "200 OK", "text/xml", xml);
    }
    if (mode == QLatin1String("garbage"))
      return reply(s, "200 OK", "image/jpeg", QByteArray(300, 'z'));
    if (mode == QLatin1String("bmp")) return reply(s, "200 OK", "image/bmp", hugeBitmap());
    if (mode == QLatin1String("big")) {
      s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(40LL * 1024 * 1024) +
               "\r\n\r\n");
      s->write(QByteArray(4096, 'a'));
      return;
    }
    const QUrlQuery q(url);
    int w = 0, h = 0;
    if (q.hasQueryItem(QStringLiteral("size"))) {
      const QStringList wh = q.queryItemValue(QStringLiteral("size")).split(',');
      w = wh.value(0).toInt();
      h = wh.value(1).toInt();
    } else {
      w = q.queryItemValue(QStringLiteral("WIDTH")).toInt();
      h = q.queryItemValue(QStringLiteral("HEIGHT")).toInt();
    }
    if (answerSize.isValid()) {
      w = answerSize.width();
      h = answerSize.height();
    }
    QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    img.fill(QColor(20, 120, 40));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    reply(s, "200 OK", "image/png", png);
  }
  // File and info headers of a 24-bit bitmap of 100000 x 100000 pixels, then 16 bytes.
  static QByteArray hugeBitmap() {
    QByteArray b;
    auto le = [&b](quint32 v, int n) {
      for (int i = 0; i < n; ++i) b.append(char((v >> (8 * i)) & 0xff));
    };
    b += "BM";
    le(54 + 16, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(100000, 4);
    le(100000, 4);
    le(1, 2);
    le(24, 2);
    for (int i = 0; i < 6; ++i) le(0, 4);
    b += QByteArray(16, '\x7f');
    return b;
  }
};
