#include "pdf/Pkcs11Store.h"

namespace Pkcs11Store {
namespace {
QWidget* g_parent = nullptr;
}
QString modulePath() { return QString(); }
QList<PdfSignCrypto::Certificate> certificates(QString* error) {
  if (error) *error = QStringLiteral("não foi possível abrir os certificados do token (PKCS#11): módulo ausente");
  return {};
}
bool isPresent(const QString&) { return false; }
QByteArray sign(const QString&, const QByteArray&, QString* error) {
  if (error) *error = QStringLiteral("certificado não encontrado (token removido?)");
  return {};
}
void setPromptParent(QWidget* parent) { g_parent = parent; }
}  // namespace Pkcs11Store
