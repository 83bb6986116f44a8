// The memorial written as a Word package and printed as a PDF from one body.
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include "base/AtomicFile.h"
#include "base/PaperPalette.h"
#include "documents/MemorialInternal.h"

namespace Memorial {
namespace {

// A4 at 300 dpi, and the text frame inside the Word margins (851/707 twips across,
// 1985/567 down).
constexpr double kPageW = 2480.314960629921, kPageH = 3507.8740157480315;
// The text area in device pixels: the A4 sheet less the Word margins. The height is also the
// pagination step, since the document's page size and the slice drawn on each sheet both use it.
constexpr double kTextW = 2155.7316272965877, kTextH = 2976.2073490813646;
// A twip is 1/1440 inch, so a margin becomes pixels as twips * 300 / 1440: 851 gives 177.29 and
// 1985 gives 413.54. Change these together with the writer's resolution.
constexpr double kLeft = 177.29166666666669, kTop = 413.5416666666667;

// Lets a caller pass null when it doesn't want the message.
void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

}  // namespace

bool generateDocx(const QString& path, const Data& data, QString* error) {
  const QByteArray png = DocxPackage::letterheadPng(data.timbrado);
  return DocxPackage::write(
      path, DocxPackage::build(documentBodyXml(data), png, DocxPackage::Variant::Memorial), error);
}

bool generatePdf(const QString& path, const Data& data, QString* error) {
  // The cause of the first failing call, in place of a guess at one.
  const auto failed = [](const QSaveFile& f) {
    return QStringLiteral("não foi possível criar o PDF: %1").arg(AtomicFile::errorText(f));
  };
  const QString html = wordToHtml(documentBodyXml(data));
  QSaveFile file(path);
  if (!AtomicFile::open(file, QIODevice::WriteOnly)) {
    setError(error, failed(file));
    return false;
  }
  bool painted = false;
  {
    // The block destroys the painter, document, writer and sink before the commit below touches
    // the file.
    AtomicFile::Sink sink(file);
    QPdfWriter writer(&sink);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    // Zero margins put the painter's origin at the corner of the sheet, so the letterhead covers
    // it all and kLeft and kTop place the text.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(data.imovel.isEmpty() ? QStringLiteral("Memorial Descritivo")
                                          : QStringLiteral("Memorial Descritivo — ") + data.imovel);
    writer.setCreator(QStringLiteral("Marvendo"));

    QTextDocument doc;
    // The layout measures fonts on the writer, so point sizes resolve at 300 dpi, the same pixels
    // as kTextW and kTextH.
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 11));
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setPageSize(QSizeF(kTextW, kTextH));

    QImage letterhead;
    if (!data.timbrado.isEmpty()) letterhead.load(data.timbrado);

    QPainter p;
    if (p.begin(&writer)) {
      const int pages = std::max(1, doc.pageCount());
      for (int k = 0; k < pages; ++k) {
        if (!letterhead.isNull()) p.drawImage(QRectF(0, 0, kPageW, kPageH), letterhead);
        p.save();
        // Moves slice k of the tall document into the frame. For k = 1 the shift is 413.54 -
        // 2976.21 = -2562.67, so document y 2976.21 lands at 413.54.
        p.translate(kLeft, kTop - k * kTextH);
        const QRectF clip(0, k * kTextH, kTextW, kTextH);
        p.setClipRect(clip, Qt::ReplaceClip);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette = PaperPalette::palette();
        ctx.clip = clip;
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
        if (k + 1 < pages) writer.newPage();
      }
      painted = p.end();
    }
  }
  // The commit runs only after painting has ended well; on either failure the write is cancelled.
  if (!painted || !AtomicFile::commit(file)) {
    file.cancelWriting();
    setError(error, failed(file));
    return false;
  }
  return true;
}

}  // namespace Memorial
