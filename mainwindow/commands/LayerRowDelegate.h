#pragma once
// Paints the rows of the layer box's list: visibility mark, lock mark, colour swatch
// (from 46 px) and the layer name (from 68 px); the click zones follow the same offsets.
#include <QStyledItemDelegate>

#include <functional>

class CadCanvas;

class LayerRowDelegate : public QStyledItemDelegate {
 public:
  LayerRowDelegate(std::function<bool()> dark, std::function<CadCanvas*()> canvas,
                   QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  std::function<bool()> dark_;
  std::function<CadCanvas*()> canvas_;
};
