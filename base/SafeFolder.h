#pragma once
// A folder reached the way its path is written, for writing into it: every component is
// walked by descriptor from the root, so what is checked is what is then written into.
// Each folder on the way is owned by this user or root and writable by no other account (a
// folder above the last may have the sticky bit instead); a symbolic link is followed only
// when this user or root owns it and no other account can write the folder holding it,
// sticky or not (another account's link, or any link where another account could put one,
// decides where the files go). The writer then works through the descriptors alone
// (openat, mkdirat, renameat), never by the path again, so a link swapped in after the walk
// changes nothing.
#include <QString>

namespace SafeFolder {

struct Place {
  int parent = -1;            // the folder holding the last component (O_PATH)
  int folder = -1;            // the last component itself (O_PATH), -1 when it does not exist yet
  QString name;               // the last component's name in `parent`
  QString real;               // the path as reached, links followed
  bool parentSticky = false;  // `parent` passed by its sticky bit, others may write it
};

// Walks `path` (absolute). The last component may be missing (then `folder` stays -1);
// when it exists it must pass the rule without the sticky pass. `makeMissing`: folders
// missing above the last are made, mode 0700, else a missing one fails. False with a
// sentence naming the entry that fails and why.
bool reach(const QString& path, Place* out, QString* why, bool makeMissing = false);
// Closes the descriptors of `place`.
void release(Place* place);

// The folder `path` (absolute) standing and passing the rule above, made (as LinkRule::makeFolder
// makes it, the one rule of every folder maker) when missing: its path as reached, or empty
// with a sentence naming the entry that fails and why. `makeAbove` false: a folder missing
// above it, or one failing the rule above it, fails instead.
QString make(const QString& path, QString* why, bool makeAbove = true);

}  // namespace SafeFolder
