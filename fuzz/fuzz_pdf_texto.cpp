// Feeds arbitrary bytes as a PDF file to the object index, the font reader and both
// text extractors.
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

#include "pdf/PdfFontes.h"
#include "pdf/PdfObjetos.h"
#include "pdf/PdfText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace PdfText::interno;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const IndicePdf indice(bytes);
  // The same instance goes to every object and font read of this input, not a new one per object.
  Orcamento orc(bytes.size());
  int fontes = 0;
  for (qint32 n : indice.numeros()) {
    const ObjPdf o = indice.objeto(n, orc);
    subDict(o.dict, "/Resources");
    refApos(o.dict, "/Contents");
    // At most four font reads per input, however many objects carry /Font.
    if (fontes < 4 && o.dict.contains("/Font")) {
      lerFonte(indice, n, orc);
      ++fontes;
    }
  }
  static const QString path = QDir::tempPath() + QStringLiteral("/fuzz_pdf_texto.pdf");
  {
    // The inner scope closes the file, and so flushes it, before the extractors open the path.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(bytes);
  }
  PdfText::extractText(path);
  PdfText::extractTextToUnicode(path);
  return 0;
}
