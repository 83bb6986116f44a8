#pragma once
// Labels drawn in a colour over a translucent black halo (a 3 px stroke of the glyph
// outlines), so they read over any imagery. Outlining and stroking a text costs far more
// than drawing a picture, and a view draws many labels: each label is drawn once into a
// picture kept for the next paints, placed on whole device pixels. The pictures are kept
// process-wide and looked up on the GUI thread; the ones a frame lacks are made on
// several threads at once.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace HaloLabels {

struct Picture {
  QImage image;
  QPointF origin;  // where the text's base point lies in the picture, in logical pixels
  QRectF metrics;  // QFontMetricsF::boundingRect of the text, for placing it
  bool isNull() const { return image.isNull(); }
};

struct Request {
  QFont font;
  QColor colour;
  qreal dpr = 1;
  QString text;
};

// The pictures of `wanted`, in its order: the kept ones looked up, the missing ones made
// on up to `threads` threads and kept. `blended`: the halo and text blended straight into
// the picture's rows (canvas/StrokeRaster.h), several times faster than the painter; the
// painter offsets curves by approximations of its own, so inside the tight bowls of
// small glyphs a few pixels of the halo differ by up to a third of the range. Else painted
// by QPainter, as picture() does. Each kind is kept apart. GUI thread.
std::vector<Picture> pictures(const std::vector<Request>& wanted, int threads,
                              bool blended = false);
// One picture painted by QPainter (made now when not kept yet). GUI thread.
Picture picture(const Request& r);

// Draws `pic` with the text's base point at `base`, rounded to whole device pixels of `p`.
void draw(QPainter& p, const QPointF& base, const Picture& pic);

// Forgets every kept picture, and how many are kept.
void clear();
int size();

}  // namespace HaloLabels
