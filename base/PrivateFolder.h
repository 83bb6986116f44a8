#pragma once
// A folder of this account's alone (mode 0700), made beside a file about to be written and
// reached through its descriptor: a writer that opens its file by name (the PDF engine, the
// image writer, QSaveFile's temporary) writes in it out of every other account's reach, and
// the finished file takes the destination's name with one rename, which replaces whatever
// was planted at that name meanwhile and never follows it. The folder goes, with whatever is
// left in it, when the object does.
#include <QByteArray>
#include <QString>

namespace LinkRule {
struct Reached;
}

class PrivateFolder {
 public:
  // `destination`: the folder reached for the file and the name it is published under
  // (LinkRule::reach); the folder is made in it through its descriptor. `byName` false: the
  // file is written through folder() alone, no name is needed for it.
  explicit PrivateFolder(const LinkRule::Reached& destination, bool byName = true);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // False, with the cause (a WriteCause text), when the folder could not be made.
  bool ok(QString* why = nullptr) const;
  // The file's name inside the folder, for a library that opens it by name: through the
  // folder's descriptor (/proc/self/fd/N/…) where the system offers that.
  QString filePath() const { return filePath_; }
  // The folder's descriptor (the file is `leaf()` in it), held while the object lives.
  int folder() const { return folderFd_; }
  QByteArray leaf() const { return leaf_; }
  // Creates the file, new (never through a link), with the mode any new file gets.
  bool createFile(QString* why);
  // Renames the finished file over the destination's name; false with the cause, the
  // destination as it was. A folder another account renamed meanwhile publishes nothing.
  bool publish(QString* why);

 private:
  bool fail(QString* why, const QString& text) const;
  bool stillNamed() const;
  void removeAll();

  QByteArray leaf_, folderName_;
  QString filePath_, why_;
  int parentFd_ = -1, folderFd_ = -1;
  unsigned long long folderDev_ = 0, folderIno_ = 0;
};
