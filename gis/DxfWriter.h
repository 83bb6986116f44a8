#pragma once
// Group writer of the DXF export: codes and values, handles, and the text encoding of the
// version written.
#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace DxfExport {

class DxfWriter {
 public:
  // R12 text: ASCII, Latin-1 letters as their ANSI_1252 bytes, the rest as "\U+XXXX";
  // `escapeAll` writes every non-ASCII character as an escape.
  DxfWriter(bool r12, bool escapeAll) : r12_(r12), escapeAll_(escapeAll) {}

  bool r12() const { return r12_; }
  QByteArray& out() { return out_; }
  // Where the groups go once the buffer is large: the file, so that a large drawing is not
  // held twice in memory.
  void setSink(QIODevice* sink) { sink_ = sink; }
  void flushIfBig() {
    if (sink_ && out_.size() >= (1 << 20)) flush();
  }
  void flush();
  bool failed() const { return failed_; }
  // R12 only: some text had Latin-1 letters and all of them read as valid UTF-8 as well, so
  // a reader would take the file for UTF-8; it must be written again with escapes.
  bool needsEscapes() const { return sawHigh_ && !sawInvalid_; }
  void str(int code, const QString& value);
  void raw(int code, const char* value);
  void num(int code, double value);
  void integer(int code, long long value);
  // A new handle ("1A"); R12 has none.
  QString handle();
  void handleGroup(int code, const QString& h) {
    if (!r12_) str(code, h);
  }
  std::uint64_t handleSeed() const { return next_; }
  // Common head of an object, table entry or entity: 0 type, then (2013) handle and owner.
  void head(const char* type, const QString& handle, const QString& owner, int handleCode = 5);

 private:
  void code(int c);
  bool r12_, escapeAll_;
  QIODevice* sink_ = nullptr;
  bool failed_ = false, sawHigh_ = false, sawInvalid_ = false;
  QByteArray out_;
  std::uint64_t next_ = 1;
};

}  // namespace DxfExport
