#pragma once
// Folders another account of the computer may write, for the tests of writers against the
// links it plants: a base folder of the test's own in /tmp, 0755 down to the shared folders
// made in it, so that the other account reaches them wherever the checkout lies (a 0700
// home too); and a process of that account that plants links as a file is being written.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

class TestAccount;

class SharedFolders {
 public:
  SharedFolders();
  bool ok() const { return ok_; }
  QString reason() const { return why_; }
  QString base() const { return dir_.path(); }
  // A folder under the base with exactly that mode (0777, 01777, 0700, ...); empty on failure.
  QString folder(const QString& name, mode_t mode);

  // What another account leaves for a writer of one of the program's own folders: the folders
  // `sub` (a relative path, made) under "comum", which is another account's and open to all,
  // with all of `sub`, when `above` is "theirs"; this account's and open to all for "open";
  // sticky for "sticky". At `link` in the last folder, the other account's link to
  // privateFile(), a file of this account's (0600, holding `bytes`) in the 0700 folder "casa";
  // no link for "sticky". The last folder, or empty on failure.
  QString plantedFolder(const TestAccount& account, const QString& above, const QString& sub,
                        const QString& link, const QByteArray& bytes);
  QString privateFile() const { return base() + QStringLiteral("/casa/privado"); }
  // For a test's _data function: the columns "above" (plantedFolder's) and "refusal" (the
  // walk's sentence, %1 the base), with a row of another account's folder holding its link
  // and one of this account's folder inside a folder open to all.
  static void plantedRows();

  static bool writeFile(const QString& path, const QByteArray& bytes, mode_t mode = 0644);
  static QByteArray readFile(const QString& path);
  // A link at `link` leading to `target`, belonging to the account `uid` (another account's
  // needs root).
  static bool plantLink(const QString& target, const QString& link, uid_t uid, gid_t gid);
  // What another account does to a folder of this account's lying in a folder it may write:
  // moves it aside to `folder`.antiga and puts its own link to `target` at its name.
  static bool swapForLink(const QString& folder, const QString& target, const TestAccount& account);

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
  QString why_;
};

// Another account watching `folder` (inotify, and a listing besides) while it lives: every
// new name in it that is a file becomes a link to `victim`; a new folder it can empty is taken
// over with one of its own, holding links to `victim` at each of `names`. It ends by itself at
// its deadline whatever happens, or when stopped.
class LinkPlanter {
 public:
  LinkPlanter(const TestAccount& account, const QString& folder, const QString& victim,
              const QStringList& names);
  ~LinkPlanter();
  // False, with the process's words, when it did not start watching.
  bool started(QString* why);
  struct Outcome {
    int seen = -1;     // new names it met
    int planted = -1;  // names it turned into links (or folders it took over)
  };
  // Stops it and waits for it (once; later calls give the same outcome).
  Outcome stop();

 private:
  QProcess process_;
  QString stopFile_;
  Outcome outcome_;
};

// Another account flipping `folder` (this account's, in a folder it may write) between itself
// and a link of its own to `target`, up to `flips` times, while it lives: moved aside, the
// link put at its name, the link removed, the folder put back. It ends by itself at its
// deadline or count, or when stopped, and leaves the folder at its name.
class FolderFlipper {
 public:
  FolderFlipper(const TestAccount& account, const QString& folder, const QString& target,
                int flips);
  ~FolderFlipper();
  bool started(QString* why);
  // Stops it and waits for it; the flips it made (-1 when it said nothing).
  int stop();

 private:
  QProcess process_;
  QString stopFile_;
  int flips_ = -1;
};

// Another account exchanging `folder` (this account's, in a folder it may write) with links of
// its own in one step each (renameat2 RENAME_EXCHANGE), while it lives: one link leads to
// `target` (a private folder of this account's), one to `theirs` (its own folder), where every
// new name seen in `folder` gets a link to `target`, so a name built on the path lands in the
// private folder. It ends by itself at its deadline or count, or when stopped, and leaves the
// folder at its name.
class FolderExchanger {
 public:
  FolderExchanger(const TestAccount& account, const QString& folder, const QString& target,
                  const QString& theirs, int exchanges);
  ~FolderExchanger();
  bool started(QString* why);
  // Stops it and waits for it; the exchanges it made (-1 when it said nothing).
  int stop();

 private:
  QProcess process_;
  QString stopFile_;
  int exchanges_ = -1;
};
