#pragma once
// The user's image servers and image links, kept in the settings file both programs share
// under "CamadasOnline/servidores": one text per entry, newest first, the four fields joined
// by tabs ("kind<TAB>name<TAB>address<TAB>maximum zoom"). This is the one reader and writer
// of that list.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct SavedServer {
  int kind = 0;  // 0 WMS server, 1 WMTS server, 2 image link (tile template or WMS link)
  QString name;
  QString address;
  int maxZoom = 19;
};

namespace ServidoresSalvos {

inline constexpr const char* kChave = "CamadasOnline/servidores";

// The entries of a stored list; entries with fewer than three fields are skipped.
QList<SavedServer> ler(const QStringList& entradas);
// The stored entry of one server. Tabs and other control characters of the name and the
// address become spaces: the format has no escape for them.
QString entrada(const SavedServer& s);
// A name or an address as it can be stored.
QString limpo(const QString& texto);
// The list with the server at the front, every entry of the same kind and address gone.
QStringList comServidor(const QStringList& entradas, const SavedServer& s);
// The list without the image links (kind 2) whose fields (split at tabs) `condicao` accepts.
QStringList semLinks(const QStringList& entradas,
                     const std::function<bool(const QStringList&)>& condicao);

}  // namespace ServidoresSalvos

// The list in the shared settings file.
QList<SavedServer> userServers();
// False with the cause when the settings file could not take it (it stays as it was).
bool saveUserServer(const SavedServer& server, QString* cause = nullptr);
void removeImageLinks(const std::function<bool(const QStringList&)>& condition);
void removeImageLink(const QString& address);
void removeAllImageLinks();
