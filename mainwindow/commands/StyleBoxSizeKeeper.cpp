#include "mainwindow/commands/StyleBoxSizeKeeper.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTimer>

#include "base/AppTheme.h"

void applyStyleBoxSizes(QToolButton* colorBox, QToolButton* lineTypeBox, QToolButton* lineWeightBox,
                        bool dark) {
  if (!colorBox || !lineTypeBox || !lineWeightBox) return;
  int width = colorBox->property("styleBoxWidth").toInt();
  if (width <= 0) {
    QFont bold = colorBox->font();
    bold.setBold(true);
    width = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Selecionar Cor ▾")) +
            colorBox->iconSize().width() + 28;
    colorBox->setProperty("styleBoxWidth", width);
  }
  const int height = std::max(colorBox->sizeHint().height(), 24);
  const QString sheet = accentToolButtonStyle(dark) +
                        QStringLiteral("QToolButton{min-width:%1px;max-width:%1px;min-height:%2px;max-height:%2px;}")
                            .arg(width)
                            .arg(height);
  for (QToolButton* b : {colorBox, lineTypeBox, lineWeightBox}) {
    b->setProperty("styleBoxWidth", width);
    b->setStyleSheet(sheet);
  }
}

StyleBoxSizeKeeper::StyleBoxSizeKeeper(QToolButton* colorBox, QToolButton* lineTypeBox,
                                       QToolButton* lineWeightBox, QObject* parent)
    : QObject(parent), color_(colorBox), lineType_(lineTypeBox), lineWeight_(lineWeightBox) {}

bool StyleBoxSizeKeeper::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) && !pending_) {
    auto* box = qobject_cast<QToolButton*>(watched);
    const int want = box ? box->property("styleBoxWidth").toInt() : 0;
    if (box && (box->minimumWidth() != want || box->maximumWidth() != want)) {
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (color_)
          applyStyleBoxSizes(color_, lineType_, lineWeight_, color_->property("styleBoxDark").toBool());
      });
    }
  }
  return QObject::eventFilter(watched, event);
}
