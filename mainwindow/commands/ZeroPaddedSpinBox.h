#pragma once
// A spin box for vertex numbers: values from 0 up shown with at least four digits (0042),
// negative values unpadded; typed as the other whole-number boxes are.
#include "base/MrvdSpinBox.h"

class ZeroPaddedSpinBox : public MrvdSpinBox {
 public:
  using MrvdSpinBox::MrvdSpinBox;

 protected:
  QString textFromValue(int value) const override;
};
