#pragma once
// Documents are paper whatever the look of the program that wrote them: two PDFs of one
// document, written under the dark and under the classic theme, rendered by pdftoppm must
// be the same pixels, and every word pdftotext finds on them must be inked dark.
#include <QString>
#include <QStringList>

namespace PaperInk {

// Empty when both PDFs give the same pages, pixel for pixel, and the darkest pixel inside
// every word box is dark; otherwise what differs, in words. `minWords` words at least. Pages
// are rendered at `dpi`: small type needs more than the default to show its ink undiluted.
// Words of `ownColour` (texts the document paints in a colour of their own) are left out of
// the ink check, not of the pixels.
QString compareThemes(const QString& darkPdf, const QString& classicPdf, int minWords = 1,
                      int dpi = 60, const QStringList& ownColour = {});

}  // namespace PaperInk
