#pragma once
// Pictures of PDF sheets, drawn by the renderer library loaded at run time
// (libmarvendo-pdfrender.so: the path in MARVENDO_PDFIUM, else beside the program). The
// library is looked for once per process, and a file another account could change is passed
// over (base/LibraryFileSafety.h); without it every picture is null and callers show
// their own placeholder. GUI thread.
#include <QImage>
#include <QSize>
#include <QString>

namespace PdfRender {

// Sheet `page` (0-based) of the PDF stretched over exactly `size` pixels on white paper,
// QImage::Format_RGB32; null when anything fails.
QImage renderPage(const QString& path, int page, const QSize& size);
// Number of sheets the renderer sees; 0 when it cannot read the file or is missing.
qint64 pageCount(const QString& path);
// Whether the renderer is usable (looked for at the first call); when not, `why` says where
// it was looked for.
bool available(QString* why = nullptr);
// The places looked in, joined by ", " (after the first call).
QString pathsTried();

}  // namespace PdfRender
