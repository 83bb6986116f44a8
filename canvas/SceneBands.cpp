#include "canvas/SceneBands.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>

#include "base/SemExcecao.h"
#include "canvas/CadCanvas.h"

QImage* SceneBands::plainImage(const CadCanvas& c, const QPainter& p, QRect* clip) {
  return plainImage(c.size(), p, clip);
}

QImage* SceneBands::plainImage(const QSize& size, const QPainter& p, QRect* clip) {
  if (clip) *clip = QRect();
  QImage* img = p.device() && p.device()->devType() == QInternal::Image
                    ? static_cast<QImage*>(p.device())
                    : nullptr;
  const bool plain =
      img && p.transform().isIdentity() && p.deviceTransform().isIdentity() && p.opacity() == 1.0 &&
      p.compositionMode() == QPainter::CompositionMode_SourceOver && img->size() == size &&
      img->depth() == 32 && p.testRenderHint(QPainter::Antialiasing);
  if (!plain) return nullptr;
  if (!p.hasClipping()) return img;
  if (!clip) return nullptr;
  const QRegion region = p.clipRegion();
  if (region.rectCount() != 1) return nullptr;
  *clip = region.boundingRect().intersected(img->rect());
  return clip->isEmpty() ? nullptr : img;
}

int SceneBands::threads() {
  return std::min(16, QThread::idealThreadCount());
}

int SceneBands::bandCount(int height, int threads) {
  return std::min(threads * 2, std::max(1, height / 16));
}

int SceneBands::bandTop(int height, int bands, int b) {
  return int(qint64(height) * b / bands);
}

bool SceneBands::bandsReached(int H, int bands, double top, double bottom, int* first, int* last) {
  top = std::max(0.0, top);
  bottom = std::min(double(H), bottom);
  if (bottom < 0 || top > H) return false;
  int b0 = std::clamp(int(top * bands / H), 0, bands - 1);
  int b1 = std::clamp(int(bottom * bands / H), 0, bands - 1);
  while (b0 > 0 && bandTop(H, bands, b0) > top) --b0;
  while (b1 < bands - 1 && bandTop(H, bands, b1 + 1) <= bottom) ++b1;
  *first = b0;
  *last = b1;
  return true;
}

void SceneBands::paint(QImage& img, int bands, int threads,
                       const std::function<void(QPainter& p, int band, int y0, int y1)>& fn) {
  const int H = img.height(), W = img.width();
  if (H <= 0 || W <= 0 || bands <= 0) return;
  // The very buffer the frame's painter draws into (bits() could detach a copy).
  uchar* bits = const_cast<uchar*>(img.constBits());
  const qsizetype bpl = img.bytesPerLine();
  const QImage::Format format = img.format();
  // Plain threads, joined before the frame goes on: each takes the next band.
  std::atomic<int> next{0};
  auto work = [&] {
    for (int b = next++; b < bands; b = next++) {
      const int y0 = bandTop(H, bands, b), y1 = bandTop(H, bands, b + 1);
      if (y1 <= y0) continue;
      // The whole image clipped to the band's rows, not an image of those rows alone:
      // strokes of a pixel or less are laid out from where they enter the device, so a
      // device cut at the band would shift them there.
      QImage band(bits, W, H, bpl, format);
      QPainter bp(&band);
      bp.setRenderHint(QPainter::Antialiasing, true);
      bp.setClipRect(QRect(0, y0, W, y1 - y0));
      fn(bp, b, y0, y1);
      bp.end();
    }
  };
  SemExcecao::emFios(threads, [&](int) { work(); });
}

void SceneBands::forSlices(std::size_t n, int threads,
                           const std::function<void(std::size_t, std::size_t)>& fn,
                           std::size_t perThread) {
  if (n == 0) return;
  // A few thousand small items a thread at least: starting a thread costs about that much.
  const std::size_t parts =
      std::min(std::size_t(std::max(1, threads)), n / std::max<std::size_t>(1, perThread) + 1);
  SemExcecao::emFios(int(parts), [&](int k) {
    const std::size_t t = std::size_t(k);
    fn(n * t / parts, n * (t + 1) / parts);
  });
}
