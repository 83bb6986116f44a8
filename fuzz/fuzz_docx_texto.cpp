// Any text through the DOCX paragraph and table builders must give a well-formed document part.
#include <QXmlStreamReader>
#include <cstdlib>

#include "forest/DocxSimples.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // The raw bytes as UTF-16 too: lone surrogates and every control reach the escaping.
  const QString cru = QString(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
  const QStringList partes = texto.split(QLatin1Char('|'));
  const QString corpo = DocxSimples::par(texto) + DocxSimples::par(cru, QStringLiteral("both"), true, 20, 0) +
                        DocxSimples::tabela(partes, {partes, {cru}}) + DocxSimples::quebraPagina();
  QXmlStreamReader x(QStringLiteral("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                    "<w:body>%1</w:body></w:document>")
                         .arg(corpo));
  while (!x.atEnd()) x.readNext();
  if (x.hasError()) std::abort();
  return 0;
}
