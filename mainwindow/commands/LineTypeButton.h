#pragma once
// The line-type box of the properties bar, and the sample pixmap of a pen style.
#include <QColor>
#include <QPixmap>
#include <QString>

#include "mainwindow/commands/StyleBoxButton.h"

// A horizontal sample of the pen style (1-5 Qt's styles, 6 the spaced dash) in the colour,
// at the application's device pixel ratio.
QPixmap lineTypeSample(Qt::PenStyle style, const QColor& color, int width, int height);
// The pen of a line type 1-6 (anything else is solid) in the colour, of the given width.
QPen lineTypePen(int type, const QColor& color, double width);
// "Contínua", "Tracejada"... for a line type 1-6; anything else is "Contínua".
QString lineTypeDisplayName(int type);

class LineTypeButton : public StyleBoxButton {
 public:
  explicit LineTypeButton(Qt::PenStyle style = Qt::SolidLine,
                          const QColor& color = QColor(0xe7, 0xed, 0xf3),
                          QWidget* parent = nullptr);
  // Stores the type (1-6; anything else shows as 1) and the sample colour, and repaints.
  void setLineType(int type, const QColor& color);
  int lineType() const { return type_; }
  QColor sampleColor() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int type_ = 1;
  QColor color_;
};
