#pragma once
// Whether a module file may be loaded: its code runs as this user, so neither the file nor
// any folder above it may be changeable by another account. Symbolic links are resolved
// first; the real file must be a regular file and it and every folder up to the root must
// be owned by this user or by root and writable by no one else (not by others, and by the
// group only when it is the user's own group). A folder above with the sticky bit passes
// the "others" rule, as /tmp does for the files it does not own; the file's own folder
// does not.
#include <QHash>
#include <QString>

namespace ModuleFileSafety {

// A folder's chain checked once: whether it passes, and its resolved path.
struct FolderResult {
  bool safe = false;
  QString resolved;
};
// The folders checked during one pass over a module folder, by path as given: its files
// share the answer instead of walking the same chain again.
using FolderResults = QHash<QString, FolderResult>;

// True when the module file may be loaded; `real` (optional) gets the resolved path.
// `folders` (optional) keeps the folder answers for the next files of the same pass.
bool safeToLoad(const QString& path, QString* real = nullptr, FolderResults* folders = nullptr);

}  // namespace ModuleFileSafety
