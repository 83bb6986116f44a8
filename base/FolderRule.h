#pragma once
// Whether an account other than this user (or root) can change what lies in a folder or
// file: by owning it, by the mode's group or others bits, or by an entry of its POSIX
// access list. Shared by the check of library files before they are loaded and by the
// writers that walk a chosen folder's path before writing into it.
#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

namespace FolderRule {

// Why an entry fails the rules.
enum class Problem { None, Missing, Kind, Owner, OthersWrite };

// This user or root.
bool trustedUser(uid_t uid);
// True when no account but this user and root belongs to the group.
bool groupPrivate(gid_t gid);
// Whether the access list of the entry at `path` (not followed) or of the open `fd` lets
// another account write. A list that cannot be read or parsed is not trusted.
bool aclGrantsOthersWrite(const QByteArray& path);
bool aclGrantsOthersWrite(int fd);
// The mode and owner rules for one entry. `allowSticky`: a folder with the sticky bit passes
// whatever others may write (only owners may replace what lies in it); `sticky` tells
// whether that pass was taken, in which case the access list does not matter either.
Problem modeProblem(const struct stat& st, bool wantDir, bool allowSticky, bool* sticky);
// True when another account may create, rename or remove entries of the folder `st` (sticky
// or not), by its mode alone; the caller checks the access list of the open folder.
bool othersMayWrite(const struct stat& st);
// The sentence for a folder that fails, naming it.
QString folderSentence(Problem p, const QString& folder);

}  // namespace FolderRule
