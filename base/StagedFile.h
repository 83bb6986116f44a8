#pragma once
// A file written under a temporary name beside its final one (same folder, same extension)
// and renamed over the final name only when complete: a writer that fails half-way leaves the
// old file as it was, and no temporary file stays behind. For writers that take a path, not
// a device (the printer's PDF engine, the image writer).
#include <QString>

class StagedFile {
 public:
  explicit StagedFile(const QString& finalPath);
  ~StagedFile();  // removes the temporary file unless it was committed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the empty temporary file; false with the system's reason.
  bool open(QString* error);
  QString tempPath() const { return temp_; }
  // Renames the temporary file over the final path (one step, replacing an old file).
  bool commit(QString* error);

 private:
  QString final_;
  QString temp_;
  bool committed_ = false;
};
