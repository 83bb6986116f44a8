// The view appearance shared by every canvas and the colour remap for paper.
#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "canvas/CadCanvas.h"

CadCanvas::ViewAppearance gViewAppearance;

CadCanvas::ViewAppearance& CadCanvas::viewAppearance() {
  return gViewAppearance;
}

void CadCanvas::setViewAppearance(const ViewAppearance& a) {
  gViewAppearance = a;
  gViewAppearance.crosshairSize = std::clamp(gViewAppearance.crosshairSize, 10, 4000);
  for (QWidget* w : QApplication::allWidgets())
    if (auto* c = dynamic_cast<CadCanvas*>(w)) c->update();
}

QColor CadCanvas::paintedColor(const QColor& c) const {
  if (!printRendering && !gViewAppearance.whiteBackground) {
    // Black on the black screen is drawn in its contrast colour, as white is on paper; the
    // program's own dark fills (#090b0d and lighter) stay as they are.
    const QColor rgb = c.toRgb();
    if (std::max({rgb.red(), rgb.green(), rgb.blue()}) > 8) return c;
    QColor light(0xd7, 0xdd, 0xe5);
    light.setAlpha(rgb.alpha());
    return light;
  }
  static const QColor kDefault(QStringLiteral("#d7dde5"));
  static const QColor kBlack1(QStringLiteral("#090b0d")), kBlack2(QStringLiteral("#0e1215"));
  static const QColor k15(QStringLiteral("#15191d")), k20(QStringLiteral("#20252b")),
      k14(QStringLiteral("#14181c"));
  static const QColor kInk(QStringLiteral("#101418"));
  if (c == kDefault) return kInk;
  if (c == kBlack1 || c == kBlack2) return QColor(QStringLiteral("#ffffff"));
  if (c == k15) return QColor(QStringLiteral("#f0f0f0"));
  if (c == k20) return QColor(QStringLiteral("#e0e0e0"));
  if (c == k14) return QColor(QStringLiteral("#f7f7f7"));
  const QColor rgb = c.toRgb();
  const int r = rgb.red(), g = rgb.green(), b = rgb.blue();
  const int lo = std::min({r, g, b}), hi = std::max({r, g, b});
  if (lo >= 200 && hi - lo <= 40) return kInk;
  return c;
}
