#pragma once
// When a writer may follow a name that is a symbolic link. Another account that can add names
// to a folder can plant a link there at the name a file is about to get, pointing at a file of
// this account's that it cannot reach itself; a writer that followed it would overwrite that
// file, or put the user's data where the other account reads it. A link is therefore followed
// only when this account made it and no other account can write its folder (nobody else can
// have planted or swapped it); any other is refused with its reason.
#include <QString>

struct stat;

namespace LinkRule {

// Whether an account other than this one may add, remove or rename names in the folder open at
// `fd` (`folder` is its stat): it belongs to another account, everyone or a group with another
// member may write it (sticky or not), or its access list lets another account write
// (FolderRule; root counts as this account: it can write anywhere).
bool othersMayWrite(int fd, const struct stat& folder);

// The same for the folder of `path` (the folder's own stat, through one descriptor); false
// when the folder cannot be opened.
bool othersMayWriteFolderOf(const QString& path);

// The name a writer of `path` writes: `path` itself (made absolute) when it is no link, does not
// exist or its folder cannot be read (the writer names that fault), else where its links lead,
// each of them followed under the rule above (a link of this account's or root's). Empty when a
// link is refused, with `why` (a WriteCause text).
QString resolve(const QString& path, QString* why);

}  // namespace LinkRule
