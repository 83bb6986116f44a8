#pragma once
// The colour, line-type and line-weight boxes share one fixed size; the keeper puts it
// back when a style change (a theme switch, a polish) resizes a box.
#include <QObject>
#include <QPointer>
#include <QToolButton>

// Gives the three boxes one common width and height through their style sheets; does
// nothing unless all three exist.
void applyStyleBoxSizes(QToolButton* colorBox, QToolButton* lineTypeBox, QToolButton* lineWeightBox,
                        bool dark);

class StyleBoxSizeKeeper : public QObject {
 public:
  StyleBoxSizeKeeper(QToolButton* colorBox, QToolButton* lineTypeBox, QToolButton* lineWeightBox,
                     QObject* parent = nullptr);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QToolButton> color_, lineType_, lineWeight_;
  bool pending_ = false;
};
