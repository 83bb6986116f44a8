#include "base/LogRedaction.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace LogRedaction {
namespace {
const QString kMask = QStringLiteral("***");

bool mayHoldSecret(const QString& t) {
  // Cheap pre-check so ordinary lines skip the regular expressions.
  static const char* const kHints[] = {"@",       "senha", "pass", "pwd", "token", "secret",
                                       "segredo", "key",   "auth", "pin", "chave", "://"};
  for (const char* h : kHints)
    if (t.contains(QLatin1String(h), Qt::CaseInsensitive)) return true;
  return false;
}

bool standardMapKey(const QString& key) {
  static const char* const kKeys[] = {
      "SERVICE",       "REQUEST",     "VERSION", "LAYERS",     "LAYER",      "STYLES",
      "STYLE",         "CRS",         "SRS",     "BBOX",       "WIDTH",      "HEIGHT",
      "FORMAT",        "TRANSPARENT", "BGCOLOR", "EXCEPTIONS", "TILEMATRIX", "TILEMATRIXSET",
      "TILEROW",       "TILECOL",     "TIME",    "ELEVATION",  "DPI",        "MAP_RESOLUTION",
      "FORMAT_OPTIONS"};
  const QString k = key.toUpper();
  for (const char* s : kKeys)
    if (k == QLatin1String(s)) return true;
  return false;
}

// A tile template's placeholder ("{z}", "${x}") is no secret.
bool placeholder(const QString& value) {
  static const QRegularExpression p(QStringLiteral(R"(^\$?\{[A-Za-z_]+\}$)"));
  return p.match(value).hasMatch();
}

QString redactAddress(const QString& url) {
  QString out = url;
  const int start = out.indexOf(QLatin1String("://")) + 3;
  int end = out.size();
  for (const QChar c : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
    const int at = out.indexOf(c, start);
    if (at >= 0) end = std::min(end, at);
  }
  const int atSign = out.lastIndexOf(QLatin1Char('@'), end - 1);
  if (atSign >= start) out.replace(start, atSign - start, kMask);
  const int q = out.indexOf(QLatin1Char('?'));
  if (q < 0) return out;
  const int hash = out.indexOf(QLatin1Char('#'), q);
  const QString query = out.mid(q + 1, hash < 0 ? -1 : hash - q - 1);
  QStringList items = query.split(QLatin1Char('&'));
  for (QString& item : items) {
    const int eq = item.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString value = item.mid(eq + 1);
    if (value.isEmpty() || placeholder(value) || standardMapKey(item.left(eq))) continue;
    item = item.left(eq + 1) + kMask;
  }
  out.replace(q + 1, query.size(), items.join(QLatin1Char('&')));
  return out;
}
}  // namespace

QString redactAddresses(const QString& text) {
  if (!text.contains(QLatin1String("://"))) return text;
  static const QRegularExpression http(QStringLiteral(R"(https?://[^\s"'<>]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
  QString out;
  int last = 0;
  for (auto it = http.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).mid(last, m.capturedStart() - last);
    out += redactAddress(m.captured());
    last = m.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out;
}

QString redact(const QString& text) {
  if (!mayHoldSecret(text)) return text;
  QString out = redactAddresses(text);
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
