/*
 * Draws a line type in three forms: as a pen, as a sample pixmap and as the face of a
 * properties-bar box. validType is the shared gate for type numbers, so the pen, the name and the
 * button agree on what an unknown number becomes. The pixmap and the button both draw with
 * lineTypePen, so a sample looks the same in either.
 */
#include "mainwindow/commands/LineTypeButton.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStylePainter>

#include <cmath>

namespace {
int validType(int type) {
  return type >= 1 && type <= 6 ? type : 1;
}
}  // namespace

QPen lineTypePen(int type, const QColor& color, double width) {
  // Flat caps keep the dashes at their nominal length; square or round caps would eat into the
  // gaps.
  QPen pen(color, width, Qt::SolidLine, Qt::FlatCap);
  const int t = validType(type);
  // setDashPattern itself switches the pen to Qt::CustomDashLine, whose value is 6.
  if (t == 6)
    pen.setDashPattern({5, 4});  // in pen widths: five drawn, four blank
  else
    pen.setStyle(Qt::PenStyle(t));
  return pen;
}

QString lineTypeDisplayName(int type) {
  switch (validType(type)) {
    case 2:
      return QStringLiteral("Tracejada");
    case 3:
      return QStringLiteral("Pontilhada");
    case 4:
      return QStringLiteral("Traço-Ponto");
    case 5:
      return QStringLiteral("Traço-Ponto-Ponto");
    case 6:
      return QStringLiteral("Tracejada Espaçada");
    default:
      return QStringLiteral("Contínua");
  }
}

QPixmap lineTypeSample(Qt::PenStyle style, const QColor& color, int width, int height) {
  const qreal r = qApp ? qApp->devicePixelRatio() : 1.0;
  // Sized in device pixels: 120 x 16 at ratio 1.5 gives 180 x 24, while the drawing below stays in
  // logical units. The minimum of 1 avoids a null pixmap.
  QPixmap pm(std::max(1, int(std::lround(width * r))), std::max(1, int(std::lround(height * r))));
  pm.setDevicePixelRatio(r);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(lineTypePen(int(style), color, 2));
  p.drawLine(QPointF(2, height / 2.0), QPointF(width - 2, height / 2.0));
  return pm;
}

LineTypeButton::LineTypeButton(Qt::PenStyle style, const QColor& color, QWidget* parent)
    : StyleBoxButton(parent), type_(validType(int(style))), color_(color) {}

void LineTypeButton::setLineType(int type, const QColor& color) {
  type_ = validType(type);
  color_ = color;
  update();
}

void LineTypeButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  drawPanelOnly(p);
  const QColor c = isEnabled() ? color_ : QColor(128, 128, 128);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(lineTypePen(type_, c, 2));
  // Stops 18 px before the right edge to leave the arrow its own strip.
  p.drawLine(QPointF(7, height() / 2.0), QPointF(width() - 18, height() / 2.0));
  p.setPen(c);
  p.drawText(QRect(width() - 19, 0, 17, height()), Qt::AlignCenter, QStringLiteral("▾"));
}
