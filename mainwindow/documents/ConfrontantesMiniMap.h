#pragma once
// How the neighbour labels will sit in the drawing: the perimeter, each stretch in its
// colour, the vertices and the label blocks of the same layout that writes the labels.
// A press near a stretch picks it, a drag places a label, a double click frees it.
#include <QColor>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <vector>

#include "canvas/ConfrontanteLabels.h"
#include "canvas/DrawingRecords.h"

class ConfrontantesMiniMap : public QWidget {
 public:
  explicit ConfrontantesMiniMap(QWidget* parent = nullptr);

  static QColor colorFor(int index);
  std::vector<ConfrontanteLabels::Block> currentBlocks() const;

  std::vector<DrawingRecords::ConfrontanteEntry>* entries = nullptr;
  const std::vector<QPointF>* perimeter = nullptr;
  int selected = -1;
  double textHeight = 5.0;
  double viewScale = 1.0;
  QPointF viewCenter;
  bool dragging = false;
  int dragIndex = -1;
  QPointF dragOffset;
  std::function<void(int)> onSelectTrecho;
  std::function<void()> onLabelsChanged;

  QPointF toScreen(const QPointF& world) const;
  QPointF toWorld(const QPointF& screen) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::vector<DrawingRecords::ConfrontanteEntry> filledCopies() const;
  void fit(const std::vector<ConfrontanteLabels::Block>& blocks);
  QRectF screenRect(const ConfrontanteLabels::Block& b) const;
  int hitBlock(const std::vector<ConfrontanteLabels::Block>& blocks, const QPointF& pos,
               bool lastFirst, bool skipEmpty) const;
};
