// Sheet pictures of the batch signing window: the rendered sheet, or a grey placeholder when
// the renderer is missing, with the signatures already on the sheet marked.
#include <QFileInfo>
#include <QPainter>

#include "mainwindow/signing/AssinarPdfDialog.h"
#include "pdf/PdfRender.h"

QImage AssinarPdfDialog::renderPage(const QString& path, int sheet, const QSize& size) {
  return PdfRender::renderPage(path, sheet, size);
}

QPixmap AssinarPdfDialog::pagePicture(int index, int sheet, const QSize& size,
                                      bool markSignatures) const {
  QPixmap pix(size);
  if (pix.isNull()) return pix;
  pix.fill(Qt::white);
  if (index < 0 || index >= items.size() || !items[index].readable) return pix;
  const Item& it = items[index];
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  const QImage sheetImage = PdfRender::renderPage(it.path, sheet, size);
  if (!sheetImage.isNull()) {
    p.drawImage(QRect(QPoint(), size), sheetImage);
  } else {
    p.setPen(QColor(150, 150, 150));
    QFont f = p.font();
    f.setPixelSize(size.width() >= 520 ? size.width() / 40 : 12);
    p.setFont(f);
    const QString text = QStringLiteral(
                             "%1\nfolha %2 de %3\n(prévia do conteúdo indisponível: falta o "
                             "renderizador de PDF junto do programa — reinstale o Marvendo)")
                             .arg(QFileInfo(it.path).fileName())
                             .arg(sheet + 1)
                             .arg(it.info.pageCount);
    p.drawText(QRectF(0, size.height() / 3.0, size.width(), size.height() / 3.0),
               Qt::AlignCenter | Qt::TextWordWrap, text);
  }
  if (!markSignatures) return pix;
  for (const PdfSign::SignatureInfo& s : it.info.signatures) {
    for (const PdfSign::WidgetPlace& w : s.widgets) {
      if (w.page != sheet) continue;
      const QRectF r(w.rect.x() * size.width(), w.rect.y() * size.height(),
                     w.rect.width() * size.width(), w.rect.height() * size.height());
      if (!r.isValid() || !std::isfinite(r.width()) || !std::isfinite(r.height())) continue;
      p.setPen(QPen(QColor(110, 110, 110), 2, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
      p.setBrush(QColor(200, 200, 200, 90));
      p.drawRect(r);
      QString label = QStringLiteral("Assinatura existente");
      if (!s.signerName.isEmpty()) label += QLatin1Char('\n') + s.signerName;
      p.setPen(QColor(70, 70, 70));
      QFont f = p.font();
      f.setPixelSize(qMax(10, int(r.height() / 5)));
      p.setFont(f);
      p.drawText(r.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label);
    }
  }
  return pix;
}
