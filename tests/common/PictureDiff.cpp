/*
 * Compares two images channel by channel, counts the differing pixels and paints them on a map,
 * which can then be saved as a PNG and quoted in a one-line summary for a test message.
 */
#include "tests/common/PictureDiff.h"

#include <QColor>
#include <cstdlib>

namespace PictureDiff {

Result compare(const QImage& a, const QImage& b, int levels) {
  Result r;
  if (a.size() != b.size() || a.isNull()) {
    // Images that cannot be compared count as wholly different and get no map. The minimum of 1
    // makes two null images differ as well.
    r.total = std::max<qint64>(1, qint64(a.width()) * a.height());
    r.differing = r.total;
    return r;
  }
  // Read pixel by pixel rather than through convertToFormat, whose helper threads the
  // thread checker cannot follow.
  auto readable = [](const QImage& i) {
    const QImage::Format f = i.format();
    return f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied ||
                   f == QImage::Format_RGB32
               ? i
               : i.convertToFormat(QImage::Format_ARGB32);
  };
  const QImage x = readable(a), y = readable(b);
  const bool px = x.format() == QImage::Format_ARGB32_Premultiplied,
             py = y.format() == QImage::Format_ARGB32_Premultiplied;
  r.map = QImage(x.size(), QImage::Format_RGB32);
  r.total = qint64(x.width()) * x.height();
  for (int row = 0; row < x.height(); ++row) {
    const QRgb* rp = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const QRgb* rq = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    QRgb* m = reinterpret_cast<QRgb*>(r.map.scanLine(row));
    for (int col = 0; col < x.width(); ++col) {
      // Premultiplied colours are scaled by their alpha, so they are undone before being set
      // against plain ones.
      const QRgb p = px ? qUnpremultiply(rp[col]) : rp[col],
                 q = py ? qUnpremultiply(rq[col]) : rq[col];
      // The tolerance is inclusive and per channel: with levels 2, 100 against 102 matches and 100
      // against 103 differs.
      const bool diff =
          std::abs(qRed(p) - qRed(q)) > levels || std::abs(qGreen(p) - qGreen(q)) > levels ||
          std::abs(qBlue(p) - qBlue(q)) > levels || std::abs(qAlpha(p) - qAlpha(q)) > levels;
      if (diff) {
        ++r.differing;
        m[col] = qRgb(255, 0, 0);
      } else {
        // Matching pixels are squeezed into greys 40 to 125, so the picture stays recognisable and
        // the red stands out.
        const int g = qGray(p) / 3 + 40;
        m[col] = qRgb(g, g, g);
      }
    }
  }
  return r;
}

QString writeMap(const Result& r, const QString& name) {
  QString safe = name;
  // Names that differ only in replaced characters share one file, and the later map overwrites the
  // earlier.
  for (QChar& ch : safe)
    if (!ch.isLetterOrNumber() && ch != QLatin1Char('-')) ch = QLatin1Char('_');
  const QString path = QDir::temp().filePath(safe + QStringLiteral(".png"));
  if (r.map.isNull() || !r.map.save(path, "PNG")) return QString();
  return path;
}

QString describe(const Result& r, const QString& name, bool withMap) {
  // One differing pixel in 800 reads as 0.1250 %.
  QString s = QStringLiteral("%1 % (%2 of %3 pixels differ)")
                  .arg(100.0 * r.fraction(), 0, 'f', 4)
                  .arg(r.differing)
                  .arg(r.total);
  if (withMap) s += QStringLiteral("; map: ") + writeMap(r, name);
  return s;
}

}  // namespace PictureDiff
