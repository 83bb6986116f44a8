#pragma once
// The image-link list files users import into either program: UTF-8 text, one link a line,
// "Nome | endereço | zoom máximo", lines beginning with "#" ignored. The one reader of them;
// an address is taken only when it is a plain web address the imagery layers can use.
#include <QList>
#include <QString>
#include <functional>

namespace LinkList {

struct Entry {
  QString name;  // the address's host when the line gives none
  QString url;   // as written (trimmed)
  int maxZoom = 19;
};

inline constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;
inline constexpr int kMaxAddress = 2048;
inline constexpr int kMaxName = 200;

// The text with every control character (a tab among them) turned into a space: the shared
// server list separates its fields by tabs.
QString controlsToSpaces(QString text);

// A web address a list may carry: scheme exactly http or https, a host, no user name or
// password, no blanks or control characters, at most kMaxAddress characters.
bool plainWebAddress(const QString& address);

// The links of a list's text, in file order. `usable` decides, after the checks above, whether
// the imagery can draw the address (a tile template, a WMS link...). Names lose their control
// characters (a tab becomes a space: the shared server list separates fields by tabs) and are
// cut at kMaxName characters.
QList<Entry> read(const QString& text, const std::function<bool(const QString&)>& usable);

// Reads a list file; false with a Portuguese sentence when it cannot be opened or is larger
// than kMaxFileBytes.
bool readFile(const QString& path, const std::function<bool(const QString&)>& usable,
              QList<Entry>* out, QString* error);

}  // namespace LinkList
