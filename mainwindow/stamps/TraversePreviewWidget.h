#pragma once
// The minimap of a typed traverse on the second page of the deed traverse window: the
// figure scaled into the widget with 40 px around it, the gap back to the first vertex
// dashed red, the first vertex green, the names and a north arrow.
#include <QPointF>
#include <QString>
#include <QWidget>

#include <vector>

class TraversePreviewWidget : public QWidget {
 public:
  explicit TraversePreviewWidget(bool dark, QWidget* parent = nullptr);
  ~TraversePreviewWidget() override;

  bool dark = true;
  std::vector<QPointF> points;  // local frame, V0 at (0, 0)
  std::vector<QString> names;   // parallel to points

 protected:
  void paintEvent(QPaintEvent* event) override;
};
