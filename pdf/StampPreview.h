#pragma once
// The miniature of one sheet that the automatic stamp position needs: the sheet's size, the
// places of the signatures already on it and the new stamp's size, all as sheet fractions.
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class StampPreview {
 public:
  QSizeF sheetSize = QSizeF(595, 842);   // points
  QList<QRectF> signatureRects;          // fractions, from the sheet's left and top edges
  QSizeF stampSize = QSizeF(0.36, 0.1);  // shares of the sheet's width and height

  // The stamp's top-left corner: 24 points from the lower-right corner, moved aside (left,
  // then a row up) while it would cover a signature; at most 20 moves; not clamped.
  QPointF suggestPosition() const;
};
