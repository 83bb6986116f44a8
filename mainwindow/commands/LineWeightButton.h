#pragma once
// The line-weight box of the properties bar: the current weight as "0,25 mm ▾".
#include <QToolButton>

class LineWeightButton : public QToolButton {
 public:
  explicit LineWeightButton(QWidget* parent = nullptr);
  void setWeight(double mm);
  double weight() const { return weightMm_; }

 private:
  double weightMm_ = 0.25;
};
