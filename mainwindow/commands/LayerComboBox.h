#pragma once
// The layer box of the properties bar: its list opens right under the box, and a bold
// "▾" marks it as a drop-down.
#include <QComboBox>

class LayerComboBox : public QComboBox {
 public:
  explicit LayerComboBox(QWidget* parent = nullptr);
  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
