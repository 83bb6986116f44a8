#include "mainwindow/commands/LayerRowDelegate.h"

#include <QPainter>

#include "canvas/CadCanvas.h"

LayerRowDelegate::LayerRowDelegate(std::function<bool()> dark, std::function<CadCanvas*()> canvas,
                                   QObject* parent)
    : QStyledItemDelegate(parent), dark_(std::move(dark)), canvas_(std::move(canvas)) {}

void LayerRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const QString name = index.data().toString();
  CadCanvas* c = canvas_ ? canvas_() : nullptr;
  const bool dark = dark_ && dark_();
  const QRect r = option.rect;
  p->save();
  if (option.state & QStyle::State_Selected) p->fillRect(r, option.palette.highlight());
  const QColor text = dark ? QColor(0xe7, 0xed, 0xf3) : QColor(0x20, 0x22, 0x25);
  p->setPen(text);
  const bool visible = !c || c->isLayerVisible(name);
  const bool locked = c && c->isLayerLocked(name);
  p->drawText(QRect(r.left() + 4, r.top(), 18, r.height()), Qt::AlignCenter,
              visible ? QStringLiteral("●") : QStringLiteral("○"));
  p->drawText(QRect(r.left() + 24, r.top(), 18, r.height()), Qt::AlignCenter,
              locked ? QStringLiteral("■") : QStringLiteral("□"));
  const QColor swatch = c ? c->layerColor(name) : QColor(0xd7, 0xdd, 0xe5);
  p->fillRect(QRect(r.left() + 46, r.center().y() - 6, 14, 12), swatch);
  p->drawText(QRect(r.left() + 68, r.top(), r.width() - 68, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
              name);
  p->restore();
}
