#pragma once
// Whether a library file may be loaded (the plug-in modules, the page renderer): its code
// runs as this user, so neither the file nor any folder above it may be changeable by
// another account. Symbolic links are resolved first; the real file must be a regular file
// and it and every folder up to the root must be owned by this user or by root and writable
// by no one else: not by others, by the group only when no account but this user (or root)
// belongs to it, and by no entry of the POSIX access list naming another user or such a
// group. A folder above with the sticky bit passes (only owners may replace what lies in
// it, as in /tmp); the file's own folder does not.
//
// The file is checked through the descriptor that is then loaded (`openSafe` and
// `descriptorPath`), so a file swapped in after the check is never the one that runs.
#include <QHash>
#include <QString>

#include <functional>

namespace LibraryFileSafety {

// A folder's chain checked once: whether it passes, and its resolved path.
struct FolderResult {
  bool safe = false;
  QString resolved;
};
// The folders checked during one pass over a module folder, by path as given: its files
// share the answer instead of walking the same chain again.
using FolderResults = QHash<QString, FolderResult>;

// Opens the file read-only (close-on-exec) and checks the opened file itself and the folders
// of its path; the descriptor, or -1 when the file is unsafe or does not open. `real`
// (optional) gets the resolved path; `folders` (optional) keeps the folder answers for the
// next files of the same pass. The caller keeps the descriptor open while the library may
// be loaded through it.
int openSafe(const QString& path, QString* real = nullptr, FolderResults* folders = nullptr);
// True when the file may be loaded (openSafe, closed again).
bool safeToLoad(const QString& path, QString* real = nullptr, FolderResults* folders = nullptr);
// Whether `folder` (resolved) and every folder above it pass the folder rule above, the
// folder itself without the sticky-bit pass: a place where this user's files may be written
// and no other account can replace or read them through a folder it controls. When not,
// `why` (optional) gets a sentence naming the first folder that fails and why.
bool folderPrivate(const QString& folder, QString* why = nullptr);
// Why `path` fails the rule above, in Portuguese (naming the file or the folder that fails and
// why); empty when it passes. For telling the user: the load itself goes through openSafe.
QString whyUnsafe(const QString& path);
// The name under which the dynamic loader opens exactly the file of descriptor `fd`.
QString descriptorPath(int fd);

// Called with the resolved path after a file passed `openSafe`: tests replace the file there.
extern std::function<void(const QString&)> checkedForTesting;

}  // namespace LibraryFileSafety
