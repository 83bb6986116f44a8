#pragma once
// The text of a PDF file, read by the system's own reader (memorials and reports
// issued by SIGEF). No PDF library takes part.
#include <QString>

namespace PdfText {

// Every string of every stream in file order, a line feed at the line-moving
// operators and after each stream with text. Null when the file cannot be read.
QString extractText(const QString& path);
// The text of the pages, in increasing page object number, lines rebuilt from the
// text positions and decoded through the fonts' character maps. Null when the file
// cannot be read.
QString extractTextToUnicode(const QString& path);

}  // namespace PdfText
