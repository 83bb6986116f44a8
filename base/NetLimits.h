#pragma once
// A size cap on one network download: past it the reply is marked and aborted, so the
// completion handler can tell the user about the limit instead of a cancellation.
#include <QString>
#include <QtGlobal>

class QNetworkReply;

namespace NetLimits {

// The dynamic property set to true on a reply that passed its cap.
inline constexpr const char* kTooLargeMark = "marvendoTooLarge";

// Attach right after sending, before returning to the event loop. Ends with the reply.
void limit(QNetworkReply* reply, qint64 maxBytes);

// Whether the reply was stopped by its cap (read before the reply's error).
bool tooLarge(const QNetworkReply* reply);

// "resposta do servidor grande demais (limite %1 MB)" with the cap in MiB.
QString tooLargeText(qint64 maxBytes);

}  // namespace NetLimits
