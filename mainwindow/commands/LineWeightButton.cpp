#include "mainwindow/commands/LineWeightButton.h"

LineWeightButton::LineWeightButton(QWidget* parent) : QToolButton(parent) {}

void LineWeightButton::setWeight(double mm) {
  weightMm_ = mm;
  setText(QString::number(mm, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" mm ▾"));
}
