/*
 * Settles the base address of a service, decides which URLs may be contacted, sends the GET and
 * words its failures. A caller builds its URL on endereco, hands a Pedido to get and, once the
 * reply has finished, asks erroDe for the failure before using the body. enderecoAceito judges
 * both the first URL and each redirect target, and a refused target travels from get to erroDe as
 * a property on the reply.
 */
#include "sigef/BasesRede.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QVariant>

#include "base/MrvdFile.h"
#include "base/NetLimits.h"

namespace BasesRede {
namespace {
constexpr const char* kRedirectRecusado = "marvendoRedirectRecusado";
}  // namespace

QString endereco(const char* chave, const char* variavel, const QString& padrao) {
  // Trimming comes before the empty test, so a variable holding only blanks counts as unset and
  // the setting is tried next.
  QString e = qEnvironmentVariable(variavel).trimmed();
  if (e.isEmpty()) e = MrvdFile::settings()->value(QLatin1String(chave)).toString().trimmed();
  if (e.isEmpty()) e = padrao;
  while (e.endsWith(QLatin1Char('/'))) e.chop(1);
  return e;
}

bool enderecoAceito(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  if (scheme != QLatin1String("http")) return false;
  const QString host = url.host().toLower();
  if (host == QLatin1String("localhost")) return true;
  const QHostAddress a(host);
  return !a.isNull() && a.isLoopback();
}

QString textoDaExcecao(bool memoria) {
  return memoria ? QStringLiteral("memória insuficiente para ler a resposta")
                 : QStringLiteral("falha interna ao ler a resposta");
}

QString textoRecusado(const QString& endereco) {
  return QStringLiteral("endereço sem https recusado: %1").arg(endereco);
}

QNetworkReply* get(QNetworkAccessManager* net, const Pedido& pedido, QString* error) {
  if (!net) {
    if (error) *error = QStringLiteral("sem rede");
    return nullptr;
  }
  if (!enderecoAceito(pedido.url)) {
    if (error)
      *error = textoRecusado(pedido.url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
    return nullptr;
  }
  QNetworkRequest req(pedido.url);
  if (!pedido.userAgent.isEmpty()) req.setRawHeader("User-Agent", pedido.userAgent);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::UserVerifiedRedirectPolicy);
  req.setTransferTimeout(pedido.esperaMs);
  QNetworkReply* reply = net->get(req);
  const bool seguro = pedido.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, seguro](const QUrl& to) {
    const bool desceu =
        seguro && to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
    if (desceu || !enderecoAceito(to)) {
      // Set before abort(), which can emit finished at once: the handler calling erroDe must
      // already find the property.
      reply->setProperty(kRedirectRecusado, to.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
      reply->abort();
      return;
    }
    // Under UserVerifiedRedirectPolicy the redirect is followed only after this signal.
    emit reply->redirectAllowed();
  });
  if (pedido.limite > 0) NetLimits::limit(reply, pedido.limite);
  return reply;
}

QString erroDe(const QNetworkReply* reply, qint64 limite, bool comStatus) {
  if (!reply) return QString();
  // The specific causes go first: a refused redirect was aborted, so its error is
  // OperationCanceledError and the test below would call it a time-out.
  if (NetLimits::tooLarge(reply)) return NetLimits::tooLargeText(limite);
  const QVariant recusado = reply->property(kRedirectRecusado);
  if (recusado.isValid()) return textoRecusado(recusado.toString());
  if (reply->error() == QNetworkReply::NoError) return QString();
  // A transfer time-out ends the reply as cancelled; nobody cancelled it.
  if (reply->error() == QNetworkReply::OperationCanceledError &&
      reply->request().transferTimeout() > 0)
    return QStringLiteral("tempo esgotado: o servidor não respondeu");
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (comStatus && status.isValid())
    return QStringLiteral("HTTP %1 — %2").arg(status.toInt()).arg(reply->errorString());
  return reply->errorString();
}

}  // namespace BasesRede
