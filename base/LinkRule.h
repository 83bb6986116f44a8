#pragma once
// When a writer may follow a name that is a symbolic link. Another account that can add names
// to a folder can plant a link there at the name a file is about to get, or put one in place of
// a folder on the way to it, pointing at a folder or file of this account's that it cannot
// reach itself; a writer that followed it would overwrite that file, or put the user's data
// where the other account reads it. A link is therefore followed only when this account (or
// root) made it and no other account can write its folder (nobody else can have planted or
// swapped it); any other is refused with its reason. The rule holds for every name of the
// path, not only the last: a writer reaches its folder name by name from the root, through
// descriptors, and then writes through the descriptor of the folder it reached.
#include <QByteArray>
#include <QString>

struct stat;

namespace LinkRule {

// Whether an account other than this one may add, remove or rename names in the folder open at
// `fd` (`folder` is its stat): it belongs to another account, everyone or a group with another
// member may write it (sticky or not), or its access list lets another account write
// (FolderRule; root counts as this account: it can write anywhere).
bool othersMayWrite(int fd, const struct stat& folder);

// The folder a file is written in, reached from the root one name at a time.
struct Reached {
  Reached() = default;
  ~Reached();
  Reached(const Reached&) = delete;
  Reached& operator=(const Reached&) = delete;

  int folder = -1;      // the file's folder (O_PATH), held while the writer works in it
  QByteArray leaf;      // the file's name in it (no link of the rule's left to follow)
  QString path;         // the file's path as reached, links followed
  bool shared = false;  // another account may add, remove or rename names in the folder
  // Why another account could change what a name on the reached path leads to, naming the
  // first folder that lets it (FolderRule's sentence: it belongs to another account, or
  // another account may write it and it is not sticky); empty when none can: then the path
  // itself leads where the descriptor does, for as long as the writer works.
  QString unsteady() const;
  QString unsteadyAt;          // that folder ("/" for the root)
  bool unsteadyOwner = false;  // it belongs to another account (else another may write it)
  // The name that leads exactly to the reached folder's file whatever is done to the path
  // meanwhile, for a writer that opens by name: through /proc/self/fd where the system has
  // it, else the path when no other account can change it (`unsteady` empty); empty when
  // neither (then `whyNoName()` says so).
  QString viaFolder() const;
  QString whyNoName() const;
};

// Walks the folders of `path` from the root, each opened without following a link, a link
// followed only under the rule above; the last name too when it is a link. False with `why`
// (a WriteCause text naming the link or folder) when a link is refused or a folder on the
// way is missing, no folder or closed to this account. `followLast` false: the last name is
// left as it stands, whatever it is (for a writer that judges it itself).
bool reach(const QString& path, Reached* out, QString* why, bool followLast = true);

// Makes the folder `path` and those missing above it (as mkdir -p, the umask deciding their
// mode), each reached and made through the folder holding it under the rule above, and then
// holds it to the rule of the program's own folders: it and every folder above it belong to
// this account or root and no other account can write them (one above may be sticky instead;
// the folder itself too with `stickyLast`, for a folder the user chose, whose writers stage
// each file). False, with `why` when given (a sentence naming the link or the folder), when a
// link or a folder is refused or a folder cannot be made.
bool makeFolder(const QString& path, QString* why = nullptr, bool stickyLast = false);

// The folder `path` itself under makeFolder's rule, made when missing: a descriptor (O_PATH)
// the caller writes through (openat) and closes, or -1 with `why`; `real`, when given, gets
// its path as reached (links followed).
int openFolder(const QString& path, QString* why, QString* real = nullptr);

// The path a writer of `path` reaches (reach's `path`); empty when it reaches none, with `why`.
QString resolve(const QString& path, QString* why);

}  // namespace LinkRule
