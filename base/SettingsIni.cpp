// Mirrors what Qt 6's IniFormat writes byte for byte (the tests compare the two), so that a
// home with earlier settings keeps them and a file written here is read as before.
#include "base/SettingsIni.h"

#include "base/VariantStream.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace SettingsIni {
namespace {

bool isHex(uint c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int octValue(char c) {
  return c >= '0' && c <= '7' ? c - '0' : -1;
}

char hexDigit(uint v) {
  return "0123456789ABCDEF"[v & 0xF];
}

// A section or key name: letters, digits, "_", "-" and "." as they are, "/" as "\", any
// other character as %XX (up to U+00FF) or %UXXXX. A "/" ending the name stays "/": a "\"
// before the "=" would carry the "=" with it, and the line would read as no key at all.
void appendName(const QString& name, QByteArray& out) {
  for (qsizetype k = 0; k < name.size(); ++k) {
    const uint c = name.at(k).unicode();
    if (c == '/' && k == name.size() - 1) {
      out += '/';
    } else if (c == '/') {
      out += '\\';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.') {
      out += char(c);
    } else if (c <= 0xFF) {
      out += '%';
      out += hexDigit(c >> 4);
      out += hexDigit(c);
    } else {
      out += "%U";
      for (int shift = 12; shift >= 0; shift -= 4) out += hexDigit(c >> shift);
    }
  }
}

// Reverses appendName; text after a lone "%" or a bad code stays as written.
QString readName(QByteArrayView bytes) {
  const QString text = QString::fromUtf8(bytes);
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\\')) {
      out += QLatin1Char('/');
      ++i;
      continue;
    }
    if (c != QLatin1Char('%') || i + 1 >= text.size()) {
      out += c;
      ++i;
      continue;
    }
    qsizetype first = i + 1;
    int digits = 2;
    if (text.at(first) == QLatin1Char('U')) {
      ++first;
      digits = 4;
    }
    bool ok = false;
    const ushort code =
        first + digits <= text.size() ? text.mid(first, digits).toUShort(&ok, 16) : 0;
    if (!ok) {
      out += QLatin1Char('%');
      ++i;
      continue;
    }
    out += QChar(code);
    i = first + digits;
  }
  return out;
}

// One value as a text, before escaping: the plain types as their own text (a leading "@"
// doubled, a text holding a NUL as @String(…)), the others in Qt's tagged forms.
QString valueText(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::UnknownType:
      return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
      const QByteArray a = v.toByteArray();
      return QStringLiteral("@ByteArray(") + QString::fromLatin1(a) + QLatin1Char(')');
    }
    case QMetaType::QKeySequence:
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
      QString s = v.toString();
      if (s.contains(QChar::Null)) return QStringLiteral("@String(") + s + QLatin1Char(')');
      if (s.startsWith(QLatin1Char('@'))) s.prepend(QLatin1Char('@'));
      return s;
    }
    case QMetaType::QRect: {
      const QRect r = v.toRect();
      return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
      const QSize s = v.toSize();
      return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
      const QPoint p = v.toPoint();
      return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    default: {
      const bool dateTime = v.metaType().id() == QMetaType::QDateTime;
      QByteArray a;
      {
        QDataStream s(&a, QIODevice::WriteOnly);
        s.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
        s << v;
      }
      return QLatin1String(dateTime ? "@DateTime(" : "@Variant(") + QString::fromLatin1(a) +
             QLatin1Char(')');
    }
  }
}

// A text as it stands after "=": control characters and quotes escaped, UTF-8 for the rest
// (byte values above 0x7E escaped instead in the tagged binary forms); quoted when it holds
// ";", "," or "=" or begins or ends with a blank.
void appendText(const QString& s, QByteArray& out) {
  const bool binary = s.startsWith(QLatin1String("@ByteArray(")) ||
                      s.startsWith(QLatin1String("@Variant(")) ||
                      s.startsWith(QLatin1String("@DateTime("));
  const qsizetype start = out.size();
  bool quote = false;
  // After a numeric escape a hex digit would join it: it is escaped too.
  bool guardDigit = false;
  for (qsizetype k = 0; k < s.size(); ++k) {
    const QChar qc = s.at(k);
    const uint c = qc.unicode();
    if (c == ';' || c == ',' || c == '=') quote = true;
    if (guardDigit && isHex(c)) {
      out += "\\x" + QByteArray::number(c, 16);
      continue;
    }
    guardDigit = false;
    switch (c) {
      case 0:
        out += "\\0";
        guardDigit = true;
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      case '"':
      case '\\':
        out += '\\';
        out += char(c);
        break;
      default:
        if (c <= 0x1F || (c >= 0x7F && binary)) {
          out += "\\x" + QByteArray::number(c, 16);
          guardDigit = true;
        } else if (binary) {
          out += char(c);
        } else if (qc.isHighSurrogate() && k + 1 < s.size() && s.at(k + 1).isLowSurrogate()) {
          out += s.mid(k, 2).toUtf8();  // one character beyond the BMP
          ++k;
        } else {
          out += QString(qc).toUtf8();
        }
    }
  }
  if (quote || (out.size() > start && (out.at(start) == ' ' || out.back() == ' '))) {
    out.insert(start, '"');
    out += '"';
  }
}

void appendValue(const QVariant& value, QByteArray& out) {
  const int type = value.metaType().id();
  // A list of one item is written as that item (QVariant of a text is no list).
  if (type == QMetaType::QStringList ||
      (type == QMetaType::QVariantList && value.toList().size() != 1)) {
    const QVariantList items = value.toList();
    if (items.isEmpty()) {
      // The empty list reads back as no value, whose list is empty.
      out += "@Invalid()";
      return;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
      if (i > 0) out += ", ";
      appendText(valueText(items.at(i)), out);
    }
    return;
  }
  appendText(valueText(value), out);
}

// "@Rect(1 2 3 4)" → {"1","2","3","4"}: the items between the parenthesis at `open` and the
// last character, one blank apart.
QStringList tagItems(const QString& s, qsizetype open) {
  QStringList items;
  QString item;
  for (qsizetype i = open + 1; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (i == s.size() - 1) {
      items << item;
    } else if (c == QLatin1Char(' ')) {
      items << item;
      item.clear();
    } else {
      item += c;
    }
  }
  return items;
}

// `refused` is set for a value whose bytes Qt's reader cannot be given (VariantStream).
QVariant valueOf(const QString& s, bool& refused) {
  if (!s.startsWith(QLatin1Char('@'))) return s;
  if (s.endsWith(QLatin1Char(')'))) {
    if (s.startsWith(QLatin1String("@ByteArray(")))
      return QStringView(s).sliced(11).chopped(1).toLatin1();
    if (s.startsWith(QLatin1String("@String(")))
      return QStringView(s).sliced(8).chopped(1).toString();
    const bool dateTime = s.startsWith(QLatin1String("@DateTime("));
    if (dateTime || s.startsWith(QLatin1String("@Variant("))) {
      // The bytes between the parentheses: nothing may follow the value in them.
      QByteArray a = QStringView(s).sliced(dateTime ? 10 : 9).chopped(1).toLatin1();
      // A date and time is a variant too, written at a later stream version: only that type
      // is taken under its tag, so no count in it reaches Qt's reader unchecked.
      if (dateTime ? !VariantStream::isDateTime(a) : !VariantStream::bounded(a)) {
        refused = true;
        return QVariant();
      }
      QDataStream stream(&a, QIODevice::ReadOnly);
      stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
      QVariant v;
      stream >> v;
      // A value cut short, or followed by bytes of nothing, is not the one that was written.
      if (stream.status() != QDataStream::Ok || !stream.atEnd()) {
        refused = true;
        return QVariant();
      }
      return v;
    }
    if (s.startsWith(QLatin1String("@Rect("))) {
      const QStringList a = tagItems(s, 5);
      if (a.size() == 4) return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
    } else if (s.startsWith(QLatin1String("@Size("))) {
      const QStringList a = tagItems(s, 5);
      if (a.size() == 2) return QSize(a[0].toInt(), a[1].toInt());
    } else if (s.startsWith(QLatin1String("@Point("))) {
      const QStringList a = tagItems(s, 6);
      if (a.size() == 2) return QPoint(a[0].toInt(), a[1].toInt());
    } else if (s == QLatin1String("@Invalid()")) {
      return QVariant();
    }
  }
  if (s.startsWith(QLatin1String("@@"))) return s.mid(1);
  return s;
}

// A list's items: plain texts (a doubled "@" undone) unless one is tagged, then every item
// as its own value.
QVariant listOf(const QStringList& items, bool& refused) {
  QStringList plain = items;
  for (QString& item : plain) {
    if (!item.startsWith(QLatin1Char('@'))) continue;
    if (item.size() < 2 || item.at(1) != QLatin1Char('@')) {
      QVariantList values;
      values.reserve(items.size());
      for (const QString& i : items) values << valueOf(i, refused);
      return values;
    }
    item.remove(0, 1);
  }
  return plain;
}

void chopBlanks(QString& s, qsizetype keep) {
  while (s.size() > keep && (s.back() == QLatin1Char(' ') || s.back() == QLatin1Char('\t')))
    s.chop(1);
}

// The text after "=": escapes undone, quotes taken off, blanks around unquoted items
// dropped; true with `list` filled when unquoted commas make it a list.
bool readText(QByteArrayView in, QString& text, QStringList& list) {
  const qsizetype n = in.size();
  qsizetype i = 0;
  bool isList = false;
  bool inQuotes = false;
  bool quoted = false;  // the current item had quotes
  const auto skipBlanks = [&] {
    while (i < n && (in[i] == ' ' || in[i] == '\t')) ++i;
  };
  skipBlanks();
  qsizetype keep = 0;  // blanks before this length came from escapes or quotes: kept
  while (i < n) {
    const char c = in[i];
    if (c == '\\') {
      if (++i >= n) {
        keep = text.size();
        break;
      }
      const char e = in[i++];
      static const char simple[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                       {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                       {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
      bool done = false;
      for (const auto& m : simple)
        if (e == m[0]) {
          text += QLatin1Char(m[1]);
          done = true;
          break;
        }
      if (!done) {
        if (e == 'x') {
          if (i < n && hexValue(in[i]) >= 0) {
            char16_t code = 0;
            while (i < n && hexValue(in[i]) >= 0) code = char16_t((code << 4) + hexValue(in[i++]));
            text += QChar(code);
          }
        } else if (octValue(e) >= 0) {
          char16_t code = char16_t(octValue(e));
          while (i < n && octValue(in[i]) >= 0) code = char16_t((code << 3) + octValue(in[i++]));
          text += QChar(code);
        } else if (e == '\n' || e == '\r') {
          // A line continued: "\r\n" and "\n\r" are one break.
          if (i < n && (in[i] == '\n' || in[i] == '\r') && in[i] != e) ++i;
        }
        // Any other escaped character is dropped.
      }
      keep = text.size();
    } else if (c == '"') {
      ++i;
      quoted = true;
      inQuotes = !inQuotes;
      if (!inQuotes) {
        skipBlanks();
        keep = text.size();
      }
    } else if (c == ',' && !inQuotes) {
      if (!quoted) chopBlanks(text, keep);
      if (!isList) {
        isList = true;
        list.clear();
      }
      list << text;
      text.clear();
      quoted = false;
      ++i;
      skipBlanks();
      keep = 0;
    } else {
      qsizetype j = i + 1;
      while (j < n && in[j] != '\\' && in[j] != '"' && in[j] != ',') ++j;
      text += QString::fromUtf8(in.sliced(i, j - i));
      i = j;
    }
  }
  if (!quoted) chopBlanks(text, keep);
  if (isList) list << text;
  return isList;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The next logical line from `pos`: leading blanks and comment lines skipped, a "\" at the
// end of a line carrying it on, an unquoted ";" ending it. `equals` is the position of its
// first unquoted "=", or -1. A quote still open at the end of a line ends it too, with
// `open` set: no writer breaks a quoted text over lines (a line break is written "\n"), so
// it is a cut value, and carrying it on would swallow the lines after it.
bool nextLine(QByteArrayView data, qsizetype& pos, qsizetype& start, qsizetype& length,
              qsizetype& equals, bool& open) {
  const qsizetype n = data.size();
  bool inQuotes = false;
  equals = -1;
  open = false;
  start = pos;
  while (start < n && isBlank(data[start])) ++start;
  qsizetype i = start;
  while (i < n) {
    const char c = data[i];
    if (c != '\n' && c != '\r' && c != '"' && c != ';' && c != '=' && c != '\\') {
      ++i;
      continue;
    }
    ++i;
    if (c == '=') {
      if (!inQuotes && equals < 0) equals = i - 1;
    } else if (c == '\n' || c == '\r') {
      if (i == start + 1) {
        ++start;
      } else {
        open = inQuotes;
        --i;
        break;
      }
    } else if (c == '\\') {
      if (i < n) {
        const char e = data[i++];
        if (i < n && ((e == '\n' && data[i] == '\r') || (e == '\r' && data[i] == '\n'))) ++i;
      }
    } else if (c == '"') {
      inQuotes = !inQuotes;
    } else if (i == start + 1) {  // ";" opening a line: a comment to its end
      while (i < n && data[i] != '\n' && data[i] != '\r') ++i;
      while (i < n && isBlank(data[i])) ++i;
      start = i;
    } else if (!inQuotes) {  // ";" after something: the line ends there
      --i;
      break;
    }
  }
  pos = i;
  length = i - start;
  open = open || inQuotes;
  return length > 0;
}

// A line read gives no key for, as it stood, with its place: its section as write() makes it
// (the part of the keys before their first "/"), and the key it followed there.
struct Unread {
  QString section;
  int order = -1;  // the place of the key it follows among the section's keys; -1: none
  QString key;     // the key the line names, when its value is the part not read
  QByteArray bytes;
  QByteArray end;  // the break that ended it ("\n", "\r" or "\r\n"; none at the file's end)
};

// The section write() puts a whole key in: the part before its first "/" ([General] for a
// key without one, or with nothing on one side of it: a key of [General] read as "/" or
// "x/" stays whole there, where a section of its own would leave it no name).
QString writtenSection(const QString& key) {
  const qsizetype slash = key.indexOf(QLatin1Char('/'));
  return slash <= 0 || slash == key.size() - 1 ? QString() : key.left(slash);
}

// Every key of the text into `map`; the lines read gives no key for into `unread`, when
// given, with each section's keys in the order they stand into `order`. The number of those
// lines.
int parse(QByteArrayView data, QSettings::SettingsMap& map, QVector<Unread>* unread,
          QHash<QString, QStringList>* order = nullptr) {
  int bad = 0;
  if (data.startsWith("\xEF\xBB\xBF")) data = data.sliced(3);
  QString section;  // with its trailing "/", empty for [General]
  // Each section's keys in the order they stand, for the unread lines' places.
  QHash<QString, QStringList> keysOf;
  qsizetype pos = 0, start = 0, length = 0, equals = -1;
  bool open = false;
  QStringList list;
  const auto keep = [&] {
    ++bad;
    if (!unread) return;
    // The whole line as it stood: its leading blanks, and a comment after a ";" ending it.
    qsizetype from = start, to = start + length;
    while (from > 0 && (data[from - 1] == ' ' || data[from - 1] == '\t')) --from;
    if (to < data.size() && data[to] == ';')
      while (to < data.size() && data[to] != '\n' && data[to] != '\r') ++to;
    pos = std::max(pos, to);
    Unread u;
    // Where write() puts the keys of this section.
    u.section = section.isEmpty() ? QString() : writtenSection(section + QLatin1Char('k'));
    const auto before = keysOf.constFind(u.section);
    if (before != keysOf.constEnd()) u.order = int(before->size()) - 1;
    u.bytes = data.sliced(from, to - from).toByteArray();
    // Its own break, written again with it: a hand-edited file's CR LF or lone CR stays.
    if (to < data.size() && (data[to] == '\n' || data[to] == '\r'))
      u.end = data[to] == '\r' && to + 1 < data.size() && data[to + 1] == '\n'
                  ? QByteArray("\r\n")
                  : QByteArray(1, data[to]);
    unread->append(u);
  };
  while (nextLine(data, pos, start, length, equals, open)) {
    const QByteArrayView line = data.sliced(start, length);
    if (open) {
      keep();
      if (unread && equals >= 0)
        unread->last().key = section + readName(line.first(equals - start).trimmed());
      continue;
    }
    if (line.startsWith('[')) {
      qsizetype close = line.indexOf(']');
      if (close < 0) {
        ++bad;
        close = line.size();
      }
      const QByteArrayView name = line.sliced(1, close - 1).trimmed();
      if (name.compare("general", Qt::CaseInsensitive) == 0) {
        section.clear();
      } else {
        section = name.compare("%general", Qt::CaseInsensitive) == 0
                      ? QString::fromLatin1(name.sliced(1))
                      : readName(name);
        section += QLatin1Char('/');
      }
      continue;
    }
    if (equals < 0) {
      keep();
      continue;
    }
    const QString key = readName(line.first(equals - start).trimmed());
    if (key.isEmpty()) {
      keep();
      continue;
    }
    QString value;
    list.clear();
    const QByteArrayView after = line.sliced(equals - start + 1);
    bool refused = false;
    const QVariant v =
        readText(after, value, list) ? listOf(list, refused) : valueOf(value, refused);
    if (refused) {
      keep();
      if (unread) unread->last().key = section + key;
      continue;
    }
    map.insert(section + key, v);
    if (unread) keysOf[writtenSection(section + key)].append(section + key);
  }
  if (order) *order = std::move(keysOf);
  return bad;
}

}  // namespace

QByteArray write(const QSettings::SettingsMap& map, const QByteArray& previous) {
  // The lines of the file as it stands that gave no key, by section and the key they follow;
  // a line naming a key the caller has set since gives way to it.
  QSettings::SettingsMap before;
  QVector<Unread> unread;
  QHash<QString, QStringList> keysOf;
  if (!previous.isEmpty()) parse(previous, before, &unread, &keysOf);
  struct Kept {
    QVector<const Unread*> atStart;
    QHash<QString, QVector<const Unread*>> after;
  };
  QMap<QString, Kept> kept;
  // A line whose key is gone goes after the nearest key before it that is still there: for
  // each section, the key still there at or before each place (-1: none), found once.
  QHash<QString, QVector<int>> still;
  const auto anchor = [&](const Unread& u) -> QString {
    if (u.order < 0) return QString();
    const QStringList& keys = keysOf[u.section];
    QVector<int>& at = still[u.section];
    if (at.isEmpty()) {
      at.resize(keys.size());
      int last = -1;
      for (qsizetype i = 0; i < keys.size(); ++i) {
        if (map.contains(keys[i])) last = int(i);
        at[i] = last;
      }
    }
    const int i = at.value(u.order, -1);
    return i < 0 ? QString() : keys[i];
  };
  for (const Unread& u : unread) {
    if (!u.key.isEmpty()) {
      const auto now = map.constFind(u.key);
      const auto was = before.constFind(u.key);
      if (now != map.constEnd() && (was == before.constEnd() || *was != *now)) continue;
    }
    Kept& k = kept[u.section];
    const QString after = anchor(u);
    if (after.isEmpty())
      k.atStart.append(&u);
    else
      k.after[after].append(&u);
  }
  // Section → its keys, both in name order (the map is already ordered by whole key).
  QMap<QString, QVector<QPair<QString, QVariant>>> sections;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    const QString section = writtenSection(it.key());
    const QString key = section.isEmpty() ? it.key() : it.key().mid(section.size() + 1);
    sections[section].append({key, it.value()});
  }
  for (auto s = kept.constBegin(); s != kept.constEnd(); ++s) sections[s.key()];
  QByteArray out;
  bool first = true;
  for (auto s = sections.constBegin(); s != sections.constEnd(); ++s) {
    if (!first) out += '\n';
    first = false;
    QByteArray name;
    appendName(s.key(), name);
    if (name.isEmpty())
      out += "[General]";
    else if (name.compare("general", Qt::CaseInsensitive) == 0)
      out += "[%General]";
    else
      out += '[' + name + ']';
    out += '\n';
    const auto lines = kept.constFind(s.key());
    const auto keepLines = [&](const QVector<const Unread*>& group) {
      for (const Unread* u : group) {
        const QByteArray& b = u->bytes;
        if (!u->end.isEmpty()) {
          out += b + u->end;
          continue;
        }
        // The file's last line, which had no break of its own.
        // A line ending on an escaped "\r" stood before another "\r" (a "\n" would have
        // joined it as one break): it ends on one again, or "\r\n" would carry the next line
        // into it.
        qsizetype before = 0;
        if (b.endsWith('\r'))
          while (before < b.size() - 1 && b.at(b.size() - 2 - before) == '\\') ++before;
        out += b + (before % 2 ? '\r' : '\n');
        // A line that ended the file on a "\\" would carry the next line on: a blank line
        // ends it.
        qsizetype slashes = 0;
        while (slashes < b.size() && b.at(b.size() - 1 - slashes) == '\\') ++slashes;
        if (slashes % 2) out += '\n';
      }
    };
    if (lines != kept.constEnd()) keepLines(lines->atStart);
    for (const auto& [key, value] : *s) {
      appendName(key, out);
      out += '=';
      appendValue(value, out);
      out += '\n';
      if (lines == kept.constEnd()) continue;
      const QString whole = s.key().isEmpty() ? key : s.key() + QLatin1Char('/') + key;
      const auto after = lines->after.constFind(whole);
      if (after != lines->after.constEnd()) keepLines(*after);
    }
  }
  return out;
}

QSettings::SettingsMap read(const QByteArray& text, int* skipped) {
  QSettings::SettingsMap map;
  const int bad = parse(text, map, nullptr);
  if (skipped) *skipped = bad;
  return map;
}

}  // namespace SettingsIni
