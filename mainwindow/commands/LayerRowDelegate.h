#pragma once
// Paints the rows of the layer box's list: visibility bulb (x + 6), padlock (x + 26), colour
// swatch (x + 46) and the layer name (x + 68), the current layer in blue; the list's click
// zones follow the same offsets. Rows are 28 px high whatever the font.
#include <QStyledItemDelegate>

#include <functional>

class CadCanvas;

class LayerRowDelegate : public QStyledItemDelegate {
 public:
  LayerRowDelegate(std::function<bool()> dark, std::function<CadCanvas*()> canvas,
                   QObject* parent = nullptr);
  ~LayerRowDelegate() override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  std::function<bool()> dark_;
  std::function<CadCanvas*()> canvas_;
};
