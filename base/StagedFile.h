#pragma once
// A file written by a library that opens it by name (the printer's PDF engine, the image
// writer) and given its final name only when complete: the library writes it in a private
// folder beside the final name (PrivateFolder), where no other account can swap it for a
// link, and commit renames it over the final name (without /proc, where another account could
// change the final name's path, the private folder lies under the temporary folder instead:
// ScratchFile). A writer that fails half-way leaves the
// old file as it was, and nothing stays behind. A final name that is a link is followed only
// under LinkRule; any other is refused with its reason.
#include <QString>
#include <memory>

class PrivateFolder;
class ScratchFile;

class StagedFile {
 public:
  explicit StagedFile(const QString& finalPath);
  ~StagedFile();  // removes the temporary file and its folder unless it was committed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the empty temporary file; false with the cause (a WriteCause text).
  bool open(QString* error);
  // The name the library is given; empty until open succeeded.
  QString tempPath() const { return temp_; }
  // Renames the temporary file over the final name (one step, replacing an old file); false
  // with the cause, the old file as it was.
  bool commit(QString* error);

 private:
  QString final_;
  QString target_;  // the final name with its followed links resolved
  QString temp_;
  std::unique_ptr<PrivateFolder> folder_;
  std::unique_ptr<ScratchFile> scratch_;  // where no name leads through the folder
};
