#include "base/LogRedaction.h"

#include <QRegularExpression>

namespace LogRedaction {
namespace {
const QString kMask = QStringLiteral("***");

bool mayHoldSecret(const QString& t) {
  // Cheap pre-check so ordinary lines skip the regular expressions.
  static const char* const kHints[] = {"@",   "senha", "pass", "pwd",   "token", "secret",
                                       "segredo", "key", "auth", "pin", "chave"};
  for (const char* h : kHints)
    if (t.contains(QLatin1String(h), Qt::CaseInsensitive)) return true;
  return false;
}
}  // namespace

QString redact(const QString& text) {
  if (!mayHoldSecret(text)) return text;
  QString out = text;
  // scheme://user:password@host -> scheme://user:***@host
  static const QRegularExpression userInfo(
      QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://[^\s/:@]*):[^\s/@]*@)"));
  out.replace(userInfo, QStringLiteral("\\1:") + kMask + QStringLiteral("@"));
  // Authorization: Basic xxx / Bearer xxx -> Authorization: Basic ***
  static const QRegularExpression authHeader(
      QStringLiteral(R"(\b((?:proxy-)?authorization\s*[:=]\s*)"
                     R"((?:(?:basic|bearer|digest|negotiate)\s+)?)[^\s,;&]+)"),
      QRegularExpression::CaseInsensitiveOption);
  out.replace(authHeader, QStringLiteral("\\1") + kMask);
  // key=value / key: value after a password-like key (also inside query strings).
  static const QRegularExpression keyValue(
      QStringLiteral(R"(\b((?:senha|password|passwd|passphrase|pwd|pass|token|access_token|)"
                     R"(refresh_token|secret|client_secret|segredo|api[_\-]?key|chave[_\-]?api|pin)"
                     R"()\s*[=:]\s*)(?:"[^"]*"|'[^']*'|[^\s&;,"']+))"),
      QRegularExpression::CaseInsensitiveOption);
  out.replace(keyValue, QStringLiteral("\\1") + kMask);
  return out;
}
}  // namespace LogRedaction
