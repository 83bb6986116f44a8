// The SIGEF table draft reader over any bytes: it must return, and an accepted draft must
// be within the row limit and write back to bytes it accepts again with the same content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "mainwindow/sigef/SigefDraft.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  SigefDraft draft;
  QString error;
  if (!SigefDraftFile::parse(bytes, &draft, &error)) {
    if (error.isEmpty()) std::abort();
    return 0;
  }
  if (draft.vertices.size() > SigefDraftFile::kMaxRows) std::abort();
  SigefDraft again;
  if (!SigefDraftFile::parse(SigefDraftFile::toBytes(draft), &again, &error)) std::abort();
  if (again.vertices != draft.vertices || again.identificacao != draft.identificacao) std::abort();
  return 0;
}
