#pragma once
// A whole file mapped read-only that survives another program shortening it while it is
// read. A page gone from under a mapping is reported by the system with SIGBUS, which ends
// the program; here that page and the rest of the mapping read as zeros instead, and
// `changed()` tells the reader its bytes are no longer the file's. Readers over a mapping
// must not trust bytes they read twice to be the same (the file may also be written in place).
#include <QFile>
#include <QString>

#include <functional>

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { unmap(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the whole of an open file. False where it cannot be (empty, no mapping on this
  // system, too many mappings at once): the caller reads it another way.
  bool map(QFile& file);
  void unmap();
  const char* data() const { return data_; }
  qint64 size() const { return size_; }
  // Whether the file was shortened (part of the mapping vanished, or it is no longer as long)
  // since it was mapped.
  bool changed() const;
  // Gives back the pages around bytes [from, to), in whole 64 KiB windows: the system maps the
  // neighbours of each page read with it, which would bring in the whole file as a reader
  // reads here and there. They are read again if needed.
  void giveBack(qint64 from, qint64 to) const;
  // "O arquivo … mudou durante a leitura."
  static QString changedText(const QString& path);

  // Tests only: called with the file's path just after each mapping is made.
  static void setAfterMapHook(std::function<void(const QString&)> hook);

 private:
  const char* data_ = nullptr;
  qint64 size_ = 0;
#ifdef Q_OS_UNIX
  int slot_ = -1;
  int fd_ = -1;  // a copy of the file's descriptor, to see its length now
#else
  QFile* qtMapped_ = nullptr;
#endif
};
