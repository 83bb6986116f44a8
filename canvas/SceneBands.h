#pragma once
// Horizontal bands of a frame painted on several threads straight into the image the
// frame's painter draws on: each band gets its own painter over its own rows, so
// threads never share a pixel, and each paints its items in draw order.
#include <cstddef>
#include <functional>
#include <vector>

class CadCanvas;
class QImage;
class QPainter;
class QRect;
class QSize;

namespace SceneBands {
// The image under `p` when it draws into it untransformed, unclipped, opaque,
// antialiased and source-over, at the canvas's size in 32 bits: the only case bands
// reproduce pixel for pixel. Null otherwise. With `clip`, a painter clipped to one
// rectangle passes too, the rectangle (within the image) given there; unclipped, it is
// left null.
QImage* plainImage(const CadCanvas& c, const QPainter& p, QRect* clip = nullptr);
// The same for any widget of logical size `size`.
QImage* plainImage(const QSize& size, const QPainter& p, QRect* clip = nullptr);

// How many bands a frame of `height` rows is cut into for `threads` threads.
int bandCount(int height, int threads);
// The first row of band `b` of `bands` over `height` rows.
int bandTop(int height, int bands, int b);
// The bands rows [top, bottom] reach (clamped to the image), as [*first, *last];
// false when they miss the image.
bool bandsReached(int height, int bands, double top, double bottom, int* first, int* last);

// Threads the frame may use.
int threads();

// Paints band after band on `threads` threads: `paint` gets a painter over the rows
// [y0, y1) of `img` (clipped to them; widget coordinates land where they do on the
// whole image), and the band's index. Returns when every band is done.
void paint(QImage& img, int bands, int threads,
           const std::function<void(QPainter& p, int band, int y0, int y1)>& paint);

// Calls `fn` over consecutive slices [begin, end) of [0, n), on up to `threads`
// threads, each given `perThread` items at least; returns when every slice is done.
void forSlices(std::size_t n, int threads,
               const std::function<void(std::size_t begin, std::size_t end)>& fn,
               std::size_t perThread = 2048);
}  // namespace SceneBands
