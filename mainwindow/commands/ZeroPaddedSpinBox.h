#pragma once
// A spin box for vertex numbers: values from 0 up shown with at least four digits (0042),
// negative values unpadded.
#include <QSpinBox>

class ZeroPaddedSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  QString textFromValue(int value) const override;
};
