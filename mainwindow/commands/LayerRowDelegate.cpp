/*
 * Paints one row of the layer list entirely by itself, without calling the base delegate, so the
 * usual selection and focus marks do not appear. The theme and the canvas are asked for through
 * callbacks at each paint, and the layer's state is read live from the canvas by the row's name.
 * With no canvas, a row is just its background and its name.
 */
#include "mainwindow/commands/LayerRowDelegate.h"

#include <QPainter>
#include <QPainterPath>

#include "canvas/CadCanvas.h"

LayerRowDelegate::LayerRowDelegate(std::function<bool()> dark, std::function<CadCanvas*()> canvas,
                                   QObject* parent)
    : QStyledItemDelegate(parent), dark_(std::move(dark)), canvas_(std::move(canvas)) {}

LayerRowDelegate::~LayerRowDelegate() = default;

QSize LayerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width(), 28);
}

void LayerRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const QString name = index.data(Qt::DisplayRole).toString();
  CadCanvas* c = canvas_ ? canvas_() : nullptr;
  const bool current = c && c->currentLayer == name;
  const bool dark = !dark_ || dark_();
  const QRect r = option.rect;
  const double x = r.left();
  // Integer halving: a 28 px row starting at y = 0 gives 14, and the symbols are placed around
  // that line.
  const double cy = r.top() + r.height() / 2;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  // The current layer's blue wins over the hover shade, and the whole rectangle is filled in each
  // case.
  if (current)
    p->fillRect(r, QColor(0x0e, 0x63, 0x9c));
  else if (option.state & QStyle::State_MouseOver)
    p->fillRect(r, dark ? QColor(0x26, 0x2b, 0x31) : QColor(0xee, 0xf0, 0xf2));
  else
    p->fillRect(r, dark ? QColor(0x20, 0x23, 0x27) : QColor(0xff, 0xff, 0xff));
  if (c) {
    const bool visible = c->isLayerVisible(name);
    const QColor bulb(0xf5, 0xc5, 0x42);
    p->setPen(QPen(visible ? bulb : QColor(0x6d, 0x73, 0x7a), 1.6));
    p->setBrush(visible ? bulb : QColor(Qt::black));
    p->drawEllipse(QRectF(x + 6, cy - 7, 12, 10));
    p->setPen(QPen(visible ? QColor(0xc9, 0x9a, 0x1e) : QColor(0x54, 0x59, 0x5f), 1.2));
    p->drawLine(QPointF(x + 9, cy + 3.5), QPointF(x + 15, cy + 3.5));
    p->drawLine(QPointF(x + 9.5, cy + 5.5), QPointF(x + 14.5, cy + 5.5));

    const bool locked = c->isLayerLocked(name);
    p->setPen(QPen(locked ? QColor(0xe5, 0x48, 0x4d) : QColor(0x6d, 0x73, 0x7a), 1.6));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(QRectF(x + 26, cy - 1.5, 9, 6.75), 1.1, 1.1);
    QPainterPath shackle;
    const QRectF arc(x + 27.5, cy - 6.75, 6, 7.5);
    // Moves to the arc's right end first; without it arcTo would join the arc to the path's origin
    // at (0, 0) with a line.
    shackle.arcMoveTo(arc, 0);
    shackle.arcTo(arc, 0, 180);
    p->drawPath(shackle);

    p->setPen(QPen(QColor(0x59, 0x61, 0x6a), 1));
    p->setBrush(c->layerColor(name));
    p->drawRect(QRectF(x + 46, cy - 6, 16, 12));
  }
  p->setPen(current ? QColor(Qt::white)
                    : (dark ? QColor(0xf4, 0xf5, 0xf6) : QColor(0x20, 0x22, 0x25)));
  p->drawText(QRect(r.left() + 68, r.top(), r.right() - 4 - (r.left() + 68), r.height()),
              Qt::AlignLeft | Qt::AlignVCenter, name);
  // The view's painter is handed back as it came, so pens, brushes and antialiasing do not leak
  // into what is painted next.
  p->restore();
}
