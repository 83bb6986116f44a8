#pragma once
// The line-type box of the properties bar, and the sample pixmap of a pen style.
#include <QColor>
#include <QPixmap>
#include <QToolButton>

QPixmap lineTypeSample(Qt::PenStyle style, const QColor& color, int width, int height);

class LineTypeButton : public QToolButton {
 public:
  explicit LineTypeButton(QWidget* parent = nullptr);
  void setLineType(Qt::PenStyle style, const QColor& color);

 private:
  Qt::PenStyle style_ = Qt::SolidLine;
  QColor color_;
};
