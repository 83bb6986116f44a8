#include "base/NetLimits.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVariant>

#include <algorithm>

namespace NetLimits {

namespace {

void check(QNetworkReply* reply, qint64 bytes, qint64 maxBytes) {
  if (bytes > maxBytes && !reply->property(kTooLargeMark).toBool()) {
    reply->setProperty(kTooLargeMark, true);
    reply->abort();
  }
}

}  // namespace

void limit(QNetworkReply* reply, qint64 maxBytes) {
  if (!reply) return;
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply, maxBytes](qint64 received, qint64 total) {
                     check(reply, std::max(received, total), maxBytes);
                   });
  // Qt holds back progress notifications for 150 ms after each one: the announced length
  // and the bytes waiting to be read are checked as they arrive too, so a large answer is
  // stopped at once and a stalled one does not wait for a notification that never comes.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
    bool ok = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (ok) check(reply, announced, maxBytes);
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply,
                   [reply, maxBytes] { check(reply, reply->bytesAvailable(), maxBytes); });
}

bool tooLarge(const QNetworkReply* reply) {
  return reply && reply->property(kTooLargeMark).toBool();
}

QString tooLargeText(qint64 maxBytes) {
  return QStringLiteral("resposta do servidor grande demais (limite %1 MB)")
      .arg(maxBytes / (1024 * 1024));
}

}  // namespace NetLimits
