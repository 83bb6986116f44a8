#pragma once
// Group writer of the DXF export: codes and values, handles, and the text encoding of the
// version written.
#include <QByteArray>
#include <QString>

namespace DxfExport {

class DxfWriter {
 public:
  // R12 text: ASCII, Latin-1 letters as their ANSI_1252 bytes, the rest as "\U+XXXX";
  // `escapeAll` writes every non-ASCII character as an escape.
  DxfWriter(bool r12, bool escapeAll) : r12_(r12), escapeAll_(escapeAll) {}

  bool r12() const { return r12_; }
  QByteArray& out() { return out_; }
  void str(int code, const QString& value);
  void raw(int code, const char* value);
  void num(int code, double value);
  void integer(int code, long long value);
  // A new handle ("1A"); R12 has none.
  QString handle();
  void handleGroup(int code, const QString& h) { if (!r12_) str(code, h); }
  std::uint64_t handleSeed() const { return next_; }
  // Common head of an object, table entry or entity: 0 type, then (2013) handle and owner.
  void head(const char* type, const QString& handle, const QString& owner, int handleCode = 5);

 private:
  void code(int c);
  bool r12_, escapeAll_;
  QByteArray out_;
  std::uint64_t next_ = 1;
};

}  // namespace DxfExport
