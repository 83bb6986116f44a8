#pragma once
// The Word package of the property documents (memorial, consent letter, registry request)
// and the small WordprocessingML builders they share. Every element is written in the
// order the schema fixes: Word reports a file with properties out of order as damaged.
#include <QByteArray>
#include <QString>

#include "base/OdsWriter.h"

namespace DocxPackage {

enum class Variant {
  Memorial,     // A4, Arial 11, line 276
  Carta,        // the same, the document root declaring the drawing-canvas prefix first
  Requerimento  // pt-BR language, line 300, its own margins
};

struct ParagraphOptions {
  QString align;            // w:jc value; empty writes none
  bool spaceAfter = false;  // false writes a zero space after
  int lineSpacing = 0;      // 240ths of a line; 0 writes none
  int firstLineIndent = 0;  // twips; 0 writes none
};

// Text fit for a w:t element: characters XML forbids dropped, the five entities escaped.
QString xmlEscape(const QString& text);
// The same for HTML and the notice line, which keep their apostrophes.
QString htmlEscape(const QString& text);

// One run; size in half-points (0 = not set), colour as six hex digits (empty = not set).
QString run(const QString& text, bool bold = false, bool italic = false, bool underline = false,
            int size = 0, const QString& color = QString());
QString paragraph(const QString& content, const ParagraphOptions& options);
// With `align`, space after, no line spacing and no indent.
QString paragraph(const QString& content, const QString& align);

// One table cell of `width` twips, centred vertically, holding one centred paragraph with no
// space after and one run of the text, bold or plain; `shading` is the cell's w:shd element
// or empty.
QString cell(const QString& text, int width, bool bold, const QString& shading = QString());

// The letterhead image re-encoded as PNG; empty when the path is empty or no image.
QByteArray letterheadPng(const QString& path);

// The section properties of the variant's page.
QString sectionProperties(Variant variant, bool letterhead);

// The members in their stored order: six, or nine with a letterhead. `body` holds the
// body's elements; the section properties are appended here.
OdsWriter::Members build(const QString& body, const QByteArray& png, Variant variant);

// Writes the members atomically: a failed write keeps the old file.
bool write(const QString& path, const OdsWriter::Members& members, QString* error);

}  // namespace DocxPackage
