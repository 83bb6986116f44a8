/*
 * Decides whether a library file may be loaded by opening it first and judging the open
 * descriptor, then walking the folders that lead to it up to the root. openSafe does this work and
 * hands the open descriptor to its caller, who must close it; safeToLoad is the same check with
 * the descriptor closed again. folderPrivate applies the folder walk alone. whyUnsafe runs the
 * check, then looks again by path to pick a sentence. The only state kept between calls is the
 * caller's optional folder cache and the test hook.
 */
#include "base/LibraryFileSafety.h"

#include "base/FolderRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

using FolderRule::aclGrantsOthersWrite;
using FolderRule::modeProblem;
using FolderRule::Problem;

bool modeSafe(const struct stat& st, bool wantDir, bool allowSticky, bool* sticky) {
  return modeProblem(st, wantDir, allowSticky, sticky) == Problem::None;
}

// Uses lstat, so a link would be judged as itself; callers pass resolved paths. Any lstat failure
// counts as Missing. When modeProblem sets sticky, its answer is final and the access list is not
// read.
Problem entryProblem(const QString& path, bool wantDir, bool allowSticky) {
  const QByteArray native = QFile::encodeName(path);
  struct stat st {};
  if (lstat(native.constData(), &st) != 0) return Problem::Missing;
  bool sticky = false;
  const Problem p = modeProblem(st, wantDir, allowSticky, &sticky);
  if (p != Problem::None || sticky) return p;
  return aclGrantsOthersWrite(native) ? Problem::OthersWrite : Problem::None;
}

// The folder (resolved) and every folder above it; `resolved` gets the folder's real path,
// `failed` (optional) the first one that fails and why.
bool folderChainSafe(const QString& folder, QString* resolved, QString* failed = nullptr,
                     Problem* why = nullptr) {
  // Empty when the folder does not exist. The result is stored in resolved even if the walk fails
  // later.
  QString dir = QFileInfo(folder).canonicalFilePath();
  *resolved = dir;
  if (dir.isEmpty()) {
    if (failed) *failed = folder;
    if (why) *why = Problem::Missing;
    return false;
  }
  // True only for the starting folder, which gets no sticky-bit pass. For /tmp/mods, the walk
  // checks mods with allowSticky false, then /tmp and / with it true.
  bool own = true;
  for (;;) {
    const Problem p = entryProblem(dir, true, !own);
    if (p != Problem::None) {
      if (failed) *failed = dir;
      if (why) *why = p;
      return false;
    }
    own = false;
    const QString up = QFileInfo(dir).absolutePath();
    // The parent of / is / itself, so the walk ends after the root has been checked too.
    if (up == dir) return true;
    dir = up;
  }
}

// A folder's answer, from the cache when one is given.
LibraryFileSafety::FolderResult checkFolder(const QString& folder,
                                            LibraryFileSafety::FolderResults* cache) {
  if (cache) {
    // Keyed by the path as spelled, so two spellings of one folder are walked separately. Failures
    // are kept as well as passes.
    const auto it = cache->constFind(folder);
    if (it != cache->constEnd()) return *it;
  }
  LibraryFileSafety::FolderResult r;
  r.safe = folderChainSafe(folder, &r.resolved);
  if (cache) cache->insert(folder, r);
  return r;
}

}  // namespace

std::function<void(const QString&)> LibraryFileSafety::checkedForTesting;

int LibraryFileSafety::openSafe(const QString& path, QString* real, FolderResults* folders) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (real) *real = canonical;
  if (canonical.isEmpty()) return -1;
  // The checks of the file itself are made on the open file: a replacement after them is
  // another file, not this one.
  const int fd = ::open(QFile::encodeName(canonical).constData(),
                        O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  bool sticky = false;
  // The order matters: st holds nothing useful until fstat has succeeded.
  bool safe =
      fstat(fd, &st) == 0 && modeSafe(st, false, false, &sticky) && !aclGrantsOthersWrite(fd);
  // The folder the file was found in (where a link could be swapped) and the real one.
  if (safe) {
    const FolderResult listed = checkFolder(QFileInfo(path).absolutePath(), folders);
    const QString actual = QFileInfo(canonical).absolutePath();
    // With /opt/a/libx.so linking to /opt/b/libx.so.1, both /opt/a and /opt/b are walked. Without
    // a link the two folders are equal and the second walk is skipped.
    safe = listed.safe && (actual == listed.resolved || checkFolder(actual, folders).safe);
  }
  if (!safe) {
    ::close(fd);
    return -1;
  }
  if (checkedForTesting) checkedForTesting(canonical);
  return fd;
}

bool LibraryFileSafety::safeToLoad(const QString& path, QString* real, FolderResults* folders) {
  const int fd = openSafe(path, real, folders);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool LibraryFileSafety::folderPrivate(const QString& folder, QString* why) {
  QString resolved, failed;
  Problem p = Problem::None;
  if (folderChainSafe(folder, &resolved, &failed, &p)) return true;
  if (why) *why = FolderRule::folderSentence(p, failed);
  return false;
}

QString LibraryFileSafety::whyUnsafe(const QString& path) {
  if (safeToLoad(path)) return {};
  const QString canonical = QFileInfo(path).canonicalFilePath();
  const QString shown = QDir::toNativeSeparators(canonical.isEmpty() ? path : canonical);
  if (canonical.isEmpty()) return QStringLiteral("%1 não existe.").arg(shown);
  struct stat st {};
  if (::lstat(QFile::encodeName(canonical).constData(), &st) != 0)
    return QStringLiteral("%1 não pôde ser examinado.").arg(shown);
  bool sticky = false;
  // Missing and None both reach the default and go on to the access list and the folders.
  switch (modeProblem(st, false, false, &sticky)) {
    case Problem::Kind:
      return QStringLiteral("%1 não é um arquivo comum.").arg(shown);
    case Problem::Owner:
      return QStringLiteral("O arquivo %1 pertence a outra conta deste computador.").arg(shown);
    case Problem::OthersWrite:
      return QStringLiteral("Outra conta deste computador pode alterar o arquivo %1.").arg(shown);
    default:
      break;
  }
  if (aclGrantsOthersWrite(QFile::encodeName(canonical)))
    return QStringLiteral("Outra conta deste computador pode alterar o arquivo %1.").arg(shown);
  QString why;
  for (const QString& folder :
       {QFileInfo(path).absolutePath(), QFileInfo(canonical).absolutePath()})
    if (!folderPrivate(folder, &why)) return why;
  // Reached when no single cause shows up here, for example when the file's mode passes but this
  // process could not open it.
  return QStringLiteral("%1 não passou na verificação de segurança.").arg(shown);
}

// The name holds only within this process and while fd stays open; a closed number may be reused
// for another file.
QString LibraryFileSafety::descriptorPath(int fd) {
  return QStringLiteral("/proc/self/fd/%1").arg(fd);
}
