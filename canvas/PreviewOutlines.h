#pragma once
// The dashed outlines a command previews over the drawing, painted with a dasher of our
// own: each list one line through its points, dashes of 4 and gaps of 2 pen widths running
// on along the list as a dash line pen's do. Qt's dasher costs seconds for the outlines of
// thousands of thin parcels; here the cost follows the pixels covered: a segment outside the
// view draws nothing, and one that rounds (to a quarter pixel) onto a segment already drawn
// is not drawn again. The pattern still advances over both.
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <vector>

class QPainter;

namespace PreviewOutlines {

// `lists` in widget coordinates; `pen` gives colour, width and caps (its style is ignored).
void paint(QPainter& p, const std::vector<std::vector<QPointF>>& lists, const QRectF& view,
           const QPen& pen);

}  // namespace PreviewOutlines
