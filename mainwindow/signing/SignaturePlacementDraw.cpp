// Stamp painting and the default rows of stamps.
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

#include "mainwindow/signing/SignaturePlacement.h"
#include "pdf/SheetSize.h"

namespace SignaturePlacement {

namespace {
constexpr double kMargin = 24;  // points from the sheet's edges
constexpr double kGap = 10;     // points between stamps and rows
constexpr double kTextScale = 64;

// Paints the art in stamp units at the painter's transform; the state is not saved.
void drawStampArt(QPainter& p, const PdfSign::StampInfo& stamp) {
  p.setRenderHint(QPainter::Antialiasing);
  if (!stamp.image.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, stamp.width, stamp.height), stamp.image);
    return;
  }
  const double dpiY = p.device() ? p.device()->logicalDpiY() : 96;
  for (const PdfSign::StampPrim& prim : PdfSign::stampArt(stamp)) {
    switch (prim.kind) {
      case 0:
        p.setPen(Qt::NoPen);
        p.setBrush(prim.color);
        p.drawRoundedRect(prim.rect, prim.radius, prim.radius, Qt::AbsoluteSize);
        break;
      case 1:
        p.setPen(QPen(prim.color, prim.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(prim.rect, prim.radius, prim.radius, Qt::AbsoluteSize);
        break;
      case 2:
        p.setPen(Qt::NoPen);
        p.setBrush(prim.color);
        p.drawEllipse(prim.rect);
        break;
      case 3:
        p.setPen(QPen(prim.color, prim.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(prim.rect);
        break;
      case 4:
        p.setPen(QPen(prim.color, prim.penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(prim.points.constData(), int(prim.points.size()));
        break;
      case 5: {
        // Laid out at kTextScale times the size and drawn scaled back: at a few pixels per
        // letter Qt rounds glyph advances, and a line would drift from the width the engine
        // computed from the font's metrics.
        QFont f(QStringLiteral("Arial"));
        f.setStyleHint(QFont::SansSerif);
        // The font's pixel size is fontSize stamp units on any device.
        f.setPointSizeF(qMax(0.01, 72.0 * prim.fontSize * kTextScale / (dpiY > 0 ? dpiY : 96)));
        f.setWeight(prim.bold ? QFont::Bold : QFont::Normal);
        f.setLetterSpacing(QFont::AbsoluteSpacing, prim.letterSpacing * kTextScale);
        p.setFont(f);
        p.setPen(prim.color);
        p.save();
        QPointF base = prim.rect.topLeft();
        const QTransform t = p.transform();
        // The baseline on a whole device row, where PDF rasterisers put a glyph's origin.
        if (t.type() <= QTransform::TxScale) {
          QPointF dev = t.map(base);
          dev.setY(std::floor(dev.y()));
          base = t.inverted().map(dev);
        }
        p.translate(base);
        p.scale(1 / kTextScale, 1 / kTextScale);
        p.drawText(QPointF(0, 0), prim.text);
        p.restore();
        break;
      }
      default:
        break;
    }
  }
}
}  // namespace

void drawStamp(QPainter& painter, const PdfSign::StampInfo& stamp, const QRectF& target) {
  painter.save();
  painter.translate(target.topLeft());
  const double s = target.width() / qMax(stamp.width, 1.0);
  painter.scale(s, s);
  drawStampArt(painter, stamp);
  painter.restore();
}

void arrangeDefaults(QList<PdfSign::StampInfo>* stamps, const QSizeF& size) {
  if (!stamps) return;
  const QSizeF sheetSize = SheetSize::sane(size);
  double cx = kMargin;
  double ry = -1;
  for (PdfSign::StampInfo& st : *stamps) {
    const QSizeF size = PdfSign::stampSizeOnPage(st, sheetSize);
    const double w = size.width(), h = size.height();
    if (ry < 0) ry = sheetSize.height() - kMargin - h;
    double right = cx + w;
    if (right > sheetSize.width() - kMargin) {
      right = kMargin + w;
      ry -= h + kGap;
      cx = kMargin;
    }
    if (!st.placed) {
      st.placed = true;
      st.x = cx / sheetSize.width();
      st.y = qMax(ry, 0.0) / sheetSize.height();
    }
    cx = right + kGap;
  }
}

}  // namespace SignaturePlacement
