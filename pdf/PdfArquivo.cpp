#include "pdf/PdfArquivo.h"

#include <QFile>

#include "pdf/PdfObjetos.h"

namespace PdfText::interno {

bool lerArquivoPdf(const QString& path, QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  if (f.size() > kTamanhoMaximoArquivo) return false;
  bytes = f.readAll();
  return bytes.size() <= kTamanhoMaximoArquivo;
}

}  // namespace PdfText::interno
