/*
 * Turns the stored text entries into SavedServer records and back, and rewrites the list when an
 * entry is added or image links are dropped. The functions in ServidoresSalvos work on copies and
 * touch no settings. The functions at the end read the list with stored(), pass it through one of
 * them and, for a change, write the result back with store().
 */
#include "imagery/SavedServer.h"

#include <QSettings>

#include "base/MrvdFile.h"
#include "base/SettingsFile.h"

namespace ServidoresSalvos {

QList<SavedServer> ler(const QStringList& entradas) {
  QList<SavedServer> out;
  for (const QString& e : entradas) {
    const QStringList p = e.split(QLatin1Char('\t'));
    if (p.size() < 3) continue;
    SavedServer s;
    s.kind = p.at(0).toInt();
    s.name = p.at(1);
    s.address = p.at(2);
    // An entry of exactly three fields carries no zoom and gets 19, the struct's own default.
    s.maxZoom = p.size() > 3 ? p.at(3).toInt() : 19;
    out.append(s);
  }
  return out;
}

QString limpo(const QString& texto) {
  QString t = texto;
  for (QChar& c : t)
    if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
      c = QLatin1Char(' ');
  return t;
}

QString entrada(const SavedServer& s) {
  return QStringLiteral("%1\t%2\t%3\t%4")
      .arg(s.kind)
      .arg(limpo(s.name), limpo(s.address))
      .arg(s.maxZoom);
}

QStringList comServidor(const QStringList& entradas, const SavedServer& s) {
  QStringList list = entradas;
  // Stored addresses went through limpo, so the comparison needs the cleaned form too: an address
  // holding a tab would otherwise miss its own entry.
  const QString address = limpo(s.address);
  // Runs backwards so that a removal does not shift the indices still to be visited.
  for (int i = list.size() - 1; i >= 0; --i) {
    const QStringList p = list.at(i).split(QLatin1Char('\t'));
    // value(2) gives an empty string for an entry with fewer fields, where at(2) would be out of
    // range.
    if (p.at(0).toInt() == s.kind && p.value(2) == address) list.removeAt(i);
  }
  list.prepend(entrada(s));
  return list;
}

QStringList semLinks(const QStringList& entradas,
                     const std::function<bool(const QStringList&)>& condicao) {
  QStringList list = entradas;
  for (int i = list.size() - 1; i >= 0; --i) {
    const QStringList p = list.at(i).split(QLatin1Char('\t'));
    if (p.at(0).toInt() == 2 && condicao(p)) list.removeAt(i);
  }
  return list;
}

}  // namespace ServidoresSalvos

namespace {
QStringList stored() {
  return MrvdFile::settings()->value(QLatin1String(ServidoresSalvos::kChave)).toStringList();
}
bool store(const QStringList& list, QString* cause = nullptr) {
  QSettings* s = MrvdFile::settings();
  s->setValue(QLatin1String(ServidoresSalvos::kChave), list);
  return SettingsFile::save(*s, cause);
}
}  // namespace

QList<SavedServer> userServers() {
  return ServidoresSalvos::ler(stored());
}

bool saveUserServer(const SavedServer& server, QString* cause) {
  return store(ServidoresSalvos::comServidor(stored(), server), cause);
}

void removeImageLinks(const std::function<bool(const QStringList&)>& condition) {
  store(ServidoresSalvos::semLinks(stored(), condition));
}

void removeImageLink(const QString& address) {
  removeImageLinks([address](const QStringList& p) { return p.value(2) == address; });
}

void removeAllImageLinks() {
  removeImageLinks([](const QStringList&) { return true; });
}
