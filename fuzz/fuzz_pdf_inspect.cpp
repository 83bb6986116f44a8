// Feeds arbitrary bytes as a PDF to the signature check and to every object and stream of
// the structure reader.
#include <cstddef>
#include <cstdint>

#include "pdf/PdfSign.h"
#include "pdf/PdfSignInterno.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  PdfSign::DocumentInfo info;
  PdfSign::inspect(bytes, &info, nullptr);
  PdfSign::interno::Document doc;
  if (doc.load(bytes, nullptr)) {
    int n = 0;
    for (auto it = doc.xref().constBegin(); it != doc.xref().constEnd() && n < 2000; ++it, ++n) {
      const PdfSign::interno::Obj o = doc.object(it.key());
      QByteArray out;
      if (o.type == PdfSign::interno::Obj::Stream) doc.streamData(o, &out);
      PdfSign::interno::serialize(o);
    }
  }
  return 0;
}
