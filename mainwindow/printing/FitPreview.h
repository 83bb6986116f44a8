#pragma once
// The print dialog's sheet preview: one picture scaled to fit the widget, or a message
// while there is none. Its colours are fixed (a dark frame around the white sheet).
#include <QPixmap>
#include <QString>
#include <QWidget>

class FitPreview : public QWidget {
 public:
  explicit FitPreview(QWidget* parent = nullptr);

  QPixmap image;  // null: the message is shown
  QString message;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
