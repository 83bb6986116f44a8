#include "pdf/PdfArquivo.h"

#include <QFile>

#include "base/BoundedRead.h"
#include "pdf/PdfObjetos.h"

namespace PdfText::interno {

bool lerArquivoPdf(const QString& path, QByteArray& bytes) {
  // Counted as read: a device or a FIFO tells no size.
  QFile f;
  if (!BoundedRead::open(f, path)) return false;
  if (f.size() > kTamanhoMaximoArquivo) return false;
  bool passou = false;
  return BoundedRead::readAll(f, kTamanhoMaximoArquivo, &bytes, &passou) && !passou;
}

}  // namespace PdfText::interno
