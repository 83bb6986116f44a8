/*
 * Measures one width from the colour box, gives it to all three boxes and guards it. The filter
 * watches for style events that changed a box's width and calls the sizing function again, which
 * is written so that a repeat settles instead of looping.
 */
#include "mainwindow/commands/StyleBoxSizeKeeper.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTimer>

#include "base/AppTheme.h"

void applyStyleBoxSizes(QToolButton* colorBox, QToolButton* lineTypeBox, QToolButton* lineWeightBox,
                        bool dark) {
  if (!colorBox || !lineTypeBox || !lineWeightBox) return;
  // The width is measured once and kept as a property, so later calls reuse it instead of
  // measuring a font the style may have changed.
  int width = colorBox->property("styleBoxWidth").toInt();
  if (width <= 0) {
    QFont bold = colorBox->font();
    bold.setWeight(QFont::Bold);
    width = colorBox->iconSize().width() +
            QFontMetrics(bold).horizontalAdvance(QStringLiteral("Selecionar Cor ▾")) + 28;
  }
  constexpr int kHeight = 28;
  // The sheet's widths exclude padding: a 180 px box gets 166, which leaves 12 for the side
  // padding and 2 more.
  const QString sheet = accentToolButtonStyle(dark) +
                        QStringLiteral(
                            "QToolButton{padding:0 "
                            "6px;min-width:%1px;max-width:%1px;min-height:%2px;max-height:%2px;}")
                            .arg(width - 14)
                            .arg(kHeight - 2);
  for (QToolButton* b : {colorBox, lineTypeBox, lineWeightBox}) {
    // Setting an equal sheet again would only raise another StyleChange.
    if (b->styleSheet() != sheet) b->setStyleSheet(sheet);
    b->setFixedSize(width, kHeight);
    b->setProperty("styleBoxWidth", width);
  }
}

StyleBoxSizeKeeper::StyleBoxSizeKeeper(QToolButton* colorBox, QToolButton* lineTypeBox,
                                       QToolButton* lineWeightBox, QObject* parent)
    : QObject(parent), color_(colorBox), lineType_(lineTypeBox), lineWeight_(lineWeightBox) {}

bool StyleBoxSizeKeeper::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) && !pending_) {
    auto* box = qobject_cast<QToolButton*>(watched);
    const int want = box ? box->property("styleBoxWidth").toInt() : 0;
    if (box && want > 0 && (box->minimumWidth() != want || box->maximumWidth() != want)) {
      pending_ = true;
      // Deferred until the current style change is over; pending_ folds several events into one
      // repair.
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (color_)
          applyStyleBoxSizes(color_, lineType_, lineWeight_,
                             color_->property("styleBoxDark").toBool());
      });
    }
  }
  return QObject::eventFilter(watched, event);
}
