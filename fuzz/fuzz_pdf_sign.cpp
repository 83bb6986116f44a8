// Signs arbitrary bytes as a PDF into memory with a stand-in signer, then reads the result
// back: whatever is accepted must come out as a readable file that begins with the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pdf/PdfSign.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  PdfSign::StampInfo stamp;
  stamp.visible = (mode & 1) == 0;
  stamp.allPages = (mode & 2) != 0;
  stamp.placed = (mode & 4) != 0;
  stamp.x = (mode >> 4) / 16.0;
  stamp.y = 0.5;
  stamp.page = (mode & 8) ? 0 : -1;
  stamp.name = QStringLiteral("FULANO DE TAL");
  QByteArray out;
  const bool ok = PdfSign::signBytes(
      bytes, stamp, [](const QByteArray&, QString*) { return QByteArray(128, '\x30'); }, &out,
      nullptr);
  if (ok) {
    if (!out.startsWith(bytes)) abort();
    PdfSign::DocumentInfo info;
    if (!PdfSign::inspect(out, &info, nullptr)) abort();
  }
  return 0;
}
