#include "mainwindow/modules/ModuleFileSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ownerTrusted(const struct stat& st) {
  return st.st_uid == 0 || st.st_uid == geteuid();
}

bool groupTrusted(const struct stat& st) {
  return !(st.st_mode & S_IWGRP) || st.st_gid == getegid();
}

// `sticky`: the entry is a folder above the module's own, where the sticky bit lets only
// owners replace what lies in it.
bool entrySafe(const QString& path, bool wantDir, bool allowSticky) {
  struct stat st {};
  if (lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
  if (wantDir ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return false;
  if (!ownerTrusted(st) || !groupTrusted(st)) return false;
  if (st.st_mode & S_IWOTH) return allowSticky && (st.st_mode & S_ISVTX);
  return true;
}

// The folder (resolved) and every folder above it; `resolved` gets the folder's real path.
bool folderChainSafe(const QString& folder, QString* resolved) {
  QString dir = QFileInfo(folder).canonicalFilePath();
  *resolved = dir;
  if (dir.isEmpty()) return false;
  bool own = true;
  for (;;) {
    if (!entrySafe(dir, true, !own)) return false;
    own = false;
    const QString up = QFileInfo(dir).absolutePath();
    if (up == dir) return true;
    dir = up;
  }
}

// A folder's answer, from the cache when one is given.
ModuleFileSafety::FolderResult checkFolder(const QString& folder,
                                           ModuleFileSafety::FolderResults* cache) {
  if (cache) {
    const auto it = cache->constFind(folder);
    if (it != cache->constEnd()) return *it;
  }
  ModuleFileSafety::FolderResult r;
  r.safe = folderChainSafe(folder, &r.resolved);
  if (cache) cache->insert(folder, r);
  return r;
}

}  // namespace

bool ModuleFileSafety::safeToLoad(const QString& path, QString* real, FolderResults* folders) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (real) *real = canonical;
  if (canonical.isEmpty() || !entrySafe(canonical, false, false)) return false;
  // The folder the file was found in (where a link could be swapped) and the real one.
  const FolderResult listed = checkFolder(QFileInfo(path).absolutePath(), folders);
  if (!listed.safe) return false;
  const QString actual = QFileInfo(canonical).absolutePath();
  return actual == listed.resolved || checkFolder(actual, folders).safe;
}
