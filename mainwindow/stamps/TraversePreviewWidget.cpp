/*
 * Paints the points and names its owner has put in the public fields, and only the frame when
 * there are fewer than two points or one is not finite. Assigning the fields does not repaint, so
 * the owner calls update() afterwards.
 */
#include "mainwindow/stamps/TraversePreviewWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "mainwindow/stamps/TraverseGeometry.h"

TraversePreviewWidget::TraversePreviewWidget(bool darkTheme, QWidget* parent)
    : QWidget(parent), dark(darkTheme) {
  setMinimumSize(420, 320);
}

TraversePreviewWidget::~TraversePreviewWidget() = default;

void TraversePreviewWidget::paintEvent(QPaintEvent*) {
  const QColor background(dark ? "#0c0f12" : "#ffffff");
  const QColor frame(dark ? "#2a3037" : "#d0d4d8");
  const QColor figure(dark ? "#d7dde5" : "#202225");
  const QColor nameColour(dark ? "#9aa4ad" : "#555b62");
  const QColor firstColour("#3dd68c");
  const QColor gapColour("#e5484d");
  const int w = width();
  const int h = height();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), background);
  p.setPen(QPen(frame, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0, 0, w - 1, h - 1));
  if (points.size() < 2) return;
  // Legs long enough to overflow leave nothing a screen can show.
  for (const QPointF& q : points)
    if (!std::isfinite(q.x()) || !std::isfinite(q.y())) return;

  const QRectF box = TraverseGeometry::bounds(points);
  // One scale for both axes keeps the shape, and the smaller one fits both: a 100 m by 200 m
  // figure in a 420 by 320 widget gets min(240/200, 340/100) = 1.2 px per metre. The 1e-6 floor
  // keeps a traverse running straight north or east from dividing by zero.
  const double s =
      std::min((h - 80) / std::max(1e-6, box.height()), (w - 80) / std::max(1e-6, box.width()));
  const double cx = box.center().x(), cy = box.center().y();
  auto screen = [&](const QPointF& q) {
    // y is subtracted because widget rows grow downwards while north is up.
    return QPointF(w / 2.0 + (q.x() - cx) * s, h / 2.0 - (q.y() - cy) * s);
  };

  QPolygonF line;
  for (const QPointF& q : points) line << screen(q);
  p.setPen(QPen(figure, 1.6));
  p.drawPolyline(line);
  const QPointF gap = points.back() - points.front();
  // The same 5 mm as Figure::closes(), so the dashed line and the summary agree.
  const bool open = std::hypot(gap.x(), gap.y()) > 0.005;
  if (open) {
    QPen dashed(gapColour, 1.6);
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    p.drawLine(line.back(), line.front());
  }

  QFont font = p.font();
  font.setPixelSize(11);
  p.setFont(font);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QPointF c = line[qsizetype(i)];
    const double d = i == 0 ? 9.0 : 6.0;
    p.setPen(Qt::NoPen);
    p.setBrush(i == 0 ? firstColour : figure);
    p.drawEllipse(c, d / 2.0, d / 2.0);
    // On a closed figure the last point lies on the first, and its name would be written over the
    // first one's.
    const bool lastOnFirst = i + 1 == points.size() && !open;
    if (i < names.size() && !names[i].isEmpty() && !lastOnFirst) {
      p.setPen(nameColour);
      p.drawText(c + QPointF(6, -6), names[i]);
    }
  }

  QPainterPath arrow;
  arrow.moveTo(w - 22, 16);
  arrow.lineTo(w - 27, 30);
  arrow.lineTo(w - 17, 30);
  arrow.closeSubpath();
  p.setPen(QPen(figure, 1.4));
  p.setBrush(figure);
  p.drawPath(arrow);
  p.drawText(QRectF(w - 32, 32, 20, 14), Qt::AlignCenter, QStringLiteral("N"));
}
