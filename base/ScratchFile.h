#pragma once
// A file for a writer that opens it by name (QSaveFile, a library), where the system gives no
// name that leads through a folder's descriptor (no /proc) and another account could change
// the destination's path: the writer works by name in a private folder under the temporary
// folder, whose path no other account can change, and the finished file then reaches its
// destination through the destination folder's descriptor alone (one rename on the same disk,
// else a copy into a new private folder there first), replacing whatever stands at the name
// without following it. A failure leaves the destination as it was and nothing behind.
#include <QByteArray>
#include <QString>

#include <memory>

class PrivateFolder;

namespace LinkRule {
struct Reached;
}

class ScratchFile {
 public:
  // `destination`: the folder reached for the file and its name there (LinkRule::reach).
  explicit ScratchFile(const LinkRule::Reached& destination);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // False, with the cause, when no private folder could be had.
  bool ok(QString* why) const;
  // The name the writer is given.
  QString filePath() const;
  // Creates the empty file there (for a library that opens an existing name).
  bool createFile(QString* why);
  // Moves the finished file over the destination's name; false with the cause, the
  // destination as it was.
  bool publish(QString* why);

 private:
  std::unique_ptr<PrivateFolder> scratch_;
  QString why_;
  int destination_ = -1;  // the destination's folder (O_PATH), duplicated
  QByteArray leaf_;
};
