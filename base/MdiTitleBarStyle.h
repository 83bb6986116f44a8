#pragma once
// Proxy style that makes the title bars of the drawing sub-windows 4 px lower than the
// base style's (never below 18 px). Everything else is the base style's answer.
#include <QProxyStyle>

class MdiTitleBarStyle : public QProxyStyle {
  Q_OBJECT
 public:
  // Takes over `base` (QProxyStyle owns and deletes it).
  explicit MdiTitleBarStyle(QStyle* base);
  ~MdiTitleBarStyle() override;

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
};
