#pragma once
// Reading a PDF file whole for the text reader, with its size limit.
#include <QByteArray>
#include <QString>

namespace PdfText::interno {

// False when the file cannot be read or is larger than the reader accepts.
bool lerArquivoPdf(const QString& path, QByteArray& bytes);

}  // namespace PdfText::interno
