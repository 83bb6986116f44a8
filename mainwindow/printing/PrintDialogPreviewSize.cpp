/*
 * Hands the page size unchanged to SheetSize, which works out the pixels.
 */
#include "mainwindow/printing/PrintDialog.h"
#include "pdf/SheetSize.h"

QSize PrintDialog::placementPreviewSize(const QSizeF& page) {
  return SheetSize::placementPicture(page);
}
