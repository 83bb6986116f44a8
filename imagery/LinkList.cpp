/*
 * Reads pasted or imported link lists into entries, dropping unusable lines silently rather than
 * failing the whole list. readFile does the bounded reading and reports errors, read splits the
 * text into lines and fields, and plainWebAddress filters the addresses before the caller's own
 * test sees them.
 */
#include "imagery/LinkList.h"
#include "base/BoundedRead.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

namespace LinkList {

QString controlsToSpaces(QString text) {
  for (QChar& c : text)
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  return text;
}

bool plainWebAddress(const QString& address) {
  if (address.isEmpty() || address.size() > kMaxAddress) return false;
  for (const QChar c : address)
    if (c.isSpace() || c.category() == QChar::Other_Control ||
        c.category() == QChar::Other_Format || QStringView(u"<>\"\\^`").contains(c))
      return false;
  // Tolerant: tile templates carry braces, which strict parsing refuses.
  const QUrl url(address, QUrl::TolerantMode);
  if (!url.isValid()) return false;
  // QUrl gives the scheme in lower case, so "HTTP" passes too; its length is unchanged, which the
  // cut after it below relies on.
  const QString scheme = url.scheme();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
  // "http:/x" has no authority: the host must really be there, after "//".
  if (url.host().isEmpty() || !address.mid(scheme.size()).startsWith(QLatin1String("://")))
    return false;
  return url.userInfo().isEmpty();
}

QList<Entry> read(const QString& text, const std::function<bool(const QString&)>& usable) {
  QList<Entry> links;
  for (QString line : text.split(QLatin1Char('\n'))) {
    // Trimming also removes the carriage return that Windows line ends leave after the split.
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    QStringList parts = line.split(QLatin1Char('|'));
    for (QString& p : parts) p = p.trimmed();
    Entry e;
    if (parts.size() == 1) {
      e.url = parts.at(0);
    } else {
      // Trimmed again after the cut, since the cut can fall just behind a blank.
      e.name = controlsToSpaces(parts.at(0)).trimmed().left(kMaxName).trimmed();
      e.url = parts.at(1);
      if (parts.size() >= 3) {
        bool ok = false;
        const int z = parts.at(2).toInt(&ok);
        // A missing, unreadable or out-of-range zoom keeps the default: 18 is taken, while 30
        // leaves 19.
        if (ok && z >= 1 && z <= 22) e.maxZoom = z;
      }
    }
    // An empty `usable` accepts whatever passed the address check.
    if (!plainWebAddress(e.url) || (usable && !usable(e.url))) continue;
    if (e.name.isEmpty()) e.name = QUrl(e.url).host(QUrl::FullyDecoded).left(kMaxName);
    links << e;
  }
  return links;
}

// `out` is written only on success, and a file without one good link still succeeds with an empty
// list.
bool readFile(const QString& path, const std::function<bool(const QString&)>& usable,
              QList<Entry>* out, QString* error) {
  QFile f;
  if (!BoundedRead::open(f, path)) {
    if (error) *error = QStringLiteral("Não foi possível abrir o arquivo.");
    return false;
  }
  // A list of links is a few kilobytes; counted as read, as a device or a FIFO tells no size.
  QByteArray bytes;
  bool over = false;
  if (!BoundedRead::readAll(f, kMaxFileBytes, &bytes, &over)) {
    if (error) *error = QStringLiteral("Não foi possível abrir o arquivo.");
    return false;
  }
  if (over) {
    if (error)
      *error = QStringLiteral("O arquivo tem mais de 256 MB e não parece uma lista de links.");
    return false;
  }
  const QList<Entry> links = read(QString::fromUtf8(bytes), usable);
  if (out) *out = links;
  return true;
}

}  // namespace LinkList
