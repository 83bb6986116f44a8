/*
 * Lets the style draw a tool button with its icon and text blanked, then hands the painter over in
 * bold.
 */
#include "mainwindow/commands/StyleBoxButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

void StyleBoxButton::drawPanelOnly(QStylePainter& p) {
  QStyleOptionToolButton opt;
  initStyleOption(&opt);
  opt.icon = QIcon();
  opt.text.clear();
  p.drawComplexControl(QStyle::CC_ToolButton, opt);
  QFont bold = font();
  bold.setWeight(QFont::Bold);
  p.setFont(bold);
}
