#pragma once
// Writes the browser extension's files as one set: the new set is made in a private folder
// beside the destination, every file written and flushed there, and only then put in the
// destination's place by one rename; until that moment the old set stays whole, and a
// failure leaves it as it was. The destination's path is walked as written (SafeFolder)
// and everything after the walk goes through the descriptors it gave.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace SigefExtensaoGravar {

// The files (name, bytes) written into the folder `destino`, which is made 0700 (with any
// folder missing above it) and holds them owner-only. False with a sentence saying why, naming the
// file or folder. Entries of the folder that are not of this set (the user's, or files an
// earlier version shipped) are kept beside it, and named in `deFora`.
bool instalar(const QString& destino, const QList<QPair<QString, QByteArray>>& arquivos,
              QString* erro, QStringList* deFora = nullptr);

}  // namespace SigefExtensaoGravar
