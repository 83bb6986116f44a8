// The PDF page renderer library: poppler's Qt 6 interface behind the small C interface the
// program loads at run time, so poppler stays out of the program and its static library.
#include <poppler-qt6.h>

#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "pdf/render/MarvendoPdfRender.h"

#define MRVD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// The largest picture drawn: 2^28 pixels (1 GB of RGB32).
constexpr int64_t kMaxPixels = int64_t(1) << 28;
constexpr int64_t kMaxSide = 1 << 20;

struct Doc {
  std::unique_ptr<Poppler::Document> pdf;
};
}  // namespace

MRVD_EXPORT int64_t mrvd_pdfrender_version(void) {
  return MRVD_PDFRENDER_INTERFACE;
}

MRVD_EXPORT void* mrvd_pdfrender_open(const char* path) {
  if (!path) return nullptr;
  // poppler's complaints about damaged files would go to the program's own log channel.
  static const bool quiet = [] {
    Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
    return true;
  }();
  (void)quiet;
  std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(QString::fromUtf8(path));
  if (!pdf || pdf->isLocked()) return nullptr;
  pdf->setRenderBackend(Poppler::Document::SplashBackend);
  pdf->setRenderHint(Poppler::Document::Antialiasing, true);
  pdf->setRenderHint(Poppler::Document::TextAntialiasing, true);
  pdf->setPaperColor(Qt::white);
  auto* d = new Doc;
  d->pdf = std::move(pdf);
  return d;
}

MRVD_EXPORT int64_t mrvd_pdfrender_count(void* doc) {
  auto* d = static_cast<Doc*>(doc);
  return d && d->pdf ? qMax(0, d->pdf->numPages()) : 0;
}

MRVD_EXPORT int32_t mrvd_pdfrender_draw(void* doc, int64_t index, void* pixels, int64_t width,
                                        int64_t height, int64_t stride) {
  auto* d = static_cast<Doc*>(doc);
  if (!d || !d->pdf || !pixels || width <= 0 || height <= 0 || width > kMaxSide ||
      height > kMaxSide || width * height > kMaxPixels || stride < width * 4)
    return 0;
  if (index < 0 || index >= mrvd_pdfrender_count(doc)) return 0;
  std::unique_ptr<Poppler::Page> page(d->pdf->page(int(index)));
  if (!page) return 0;
  const QSizeF points = page->pageSizeF();  // as shown: rotation applied
  if (!(points.width() > 0) || !(points.height() > 0) || !std::isfinite(points.width()) ||
      !std::isfinite(points.height()))
    return 0;
  const double xres = 72.0 * double(width) / points.width();
  const double yres = 72.0 * double(height) / points.height();
  QImage img = page->renderToImage(xres, yres, 0, 0, int(width), int(height));
  if (img.isNull()) return 0;
  if (img.size() != QSize(int(width), int(height))) {
    // A rounding of the page's pixel size: the picture is stretched over the rest.
    QImage fitted(int(width), int(height), QImage::Format_RGB32);
    fitted.fill(Qt::white);
    QPainter p(&fitted);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, double(width), double(height)), img);
    p.end();
    img = fitted;
  }
  // Transparent paper is white paper.
  if (img.hasAlphaChannel()) {
    QImage white(img.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter p(&white);
    p.drawImage(0, 0, img);
    p.end();
    img = white;
  } else {
    img = img.convertToFormat(QImage::Format_RGB32);
  }
  auto* out = static_cast<unsigned char*>(pixels);
  for (int64_t y = 0; y < height; ++y) {
    const auto* src = reinterpret_cast<const quint32*>(img.constScanLine(int(y)));
    auto* dst = reinterpret_cast<quint32*>(out + y * stride);
    for (int64_t x = 0; x < width; ++x) dst[x] = src[x] | 0xff000000u;
  }
  return 1;
}

MRVD_EXPORT void mrvd_pdfrender_close(void* doc) {
  delete static_cast<Doc*>(doc);
}
