/*
 * Keeps the full text in `full_` and puts a shortened copy into the QLabel whenever the width,
 * font or style changes.
 */
#include "mainwindow/commands/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QLabel::setText(full_);
}

QSize ElidedLabel::sizeHint() const {
  // Measured from the full text; measuring the cut one would keep a narrowed label from asking for
  // its room back.
  const QMargins m = contentsMargins();
  return QSize(fontMetrics().horizontalAdvance(full_) + m.left() + m.right() + 2 * margin(),
               QLabel::sizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const {
  // Zero width lets the layout shrink the label freely.
  return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  elide();
}

void ElidedLabel::changeEvent(QEvent* e) {
  QLabel::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) elide();
}

void ElidedLabel::elide() {
  const QString shown = fontMetrics().elidedText(
      full_, Qt::ElideRight, std::max(0, contentsRect().width() - 2 * margin()));
  if (shown != text()) QLabel::setText(shown);
}
