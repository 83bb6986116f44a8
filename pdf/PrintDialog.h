#pragma once
// The print dialog. For now only the size rule of the sheet pictures shown by the stamp
// placement dialog, which the batch signing also uses.
#include <QSize>
#include <QSizeF>

class PrintDialog {
 public:
  // The sheet fitted into 2600 × 1900 pixels, proportions kept, each side at least 4; a
  // size that is zero, negative or not finite counts as A4 portrait.
  static QSize placementPreviewSize(const QSizeF& page);
};
