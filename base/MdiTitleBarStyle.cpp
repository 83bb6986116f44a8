#include "base/MdiTitleBarStyle.h"

#include <algorithm>

MdiTitleBarStyle::MdiTitleBarStyle(QStyle* base) : QProxyStyle(base) {}

MdiTitleBarStyle::~MdiTitleBarStyle() = default;

int MdiTitleBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                  const QWidget* widget) const {
  const int base = QProxyStyle::pixelMetric(metric, option, widget);
  if (metric == PM_TitleBarHeight) return std::max(18, base - 4);
  return base;
}
