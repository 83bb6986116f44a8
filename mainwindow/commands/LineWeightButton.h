#pragma once
// The line-weight box of the properties bar: its text carries the weight ("0,25 mm ▾"),
// painted bold with the arrow at the right edge.
#include <QString>

#include "mainwindow/commands/StyleBoxButton.h"

// "0,25" for 0.25: two decimals and a decimal comma.
QString lineWeightText(double mm);

class LineWeightButton : public StyleBoxButton {
 public:
  explicit LineWeightButton(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
