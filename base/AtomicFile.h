#pragma once
// Writing a QSaveFile so that only a complete file takes the place of the old one. Qt 6.4's
// QSaveFile::write of a large buffer returns a short count without any error when the
// system cut it short (disk full, a file-size limit), and the file's size then equals its
// position, so nothing in the file itself tells the cut. Every byte therefore goes through
// AtomicFile::write, which counts what the caller meant to write, and commit compares that
// count with what reached the disk.
// A failure keeps the cause of the first failing call (disk full, size limit, no permission,
// missing folder) in Portuguese as the file's errorString and in errorText: what the
// cancellation that follows would put there ("Gravação cancelada pelo aplicativo") blames the
// program and says nothing of why.
#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>

namespace AtomicFile {

// Opens the file for writing; on failure the file's errorString names the cause.
bool open(QSaveFile& file, QIODevice::OpenMode mode = QIODevice::WriteOnly);

// Writes all of the bytes; false on a short count or an error, the file then cancelled
// (the old file stays, and commit fails).
bool write(QSaveFile& file, const QByteArray& bytes);
bool write(QSaveFile& file, const char* data, qint64 size);

// Flushes, checks that the file holds exactly the bytes written through write, then
// commits; on any failure the write is cancelled and the old file stays.
bool commit(QSaveFile& file);
// The same checks without the commit, for a file another commits (QSettings does): false,
// the write cancelled with its cause, when any byte written is not in the file.
bool finish(QSaveFile& file);

// The cause of the failed open, write or commit, in Portuguese ("disco cheio", "arquivo maior
// que o limite permitido", "sem permissão na pasta", "pasta inexistente", or the system's
// text): the first failure's, whatever was called on the file after it.
QString errorText(const QSaveFile& file);

// For writers that stream into a device of their own (PDF and PNG writers, the drawing
// and DXF writers): every write it receives goes through AtomicFile::write.
class Sink : public QIODevice {
 public:
  explicit Sink(QSaveFile& file);

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  QSaveFile& file_;
};

}  // namespace AtomicFile
