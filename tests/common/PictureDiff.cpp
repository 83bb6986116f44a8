#include "tests/common/PictureDiff.h"

#include <QColor>
#include <cstdlib>

namespace PictureDiff {

Result compare(const QImage& a, const QImage& b, int levels) {
  Result r;
  if (a.size() != b.size() || a.isNull()) {
    r.total = std::max<qint64>(1, qint64(a.width()) * a.height());
    r.differing = r.total;
    return r;
  }
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  r.map = QImage(x.size(), QImage::Format_RGB32);
  r.total = qint64(x.width()) * x.height();
  for (int row = 0; row < x.height(); ++row) {
    const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    QRgb* m = reinterpret_cast<QRgb*>(r.map.scanLine(row));
    for (int col = 0; col < x.width(); ++col) {
      const bool diff = std::abs(qRed(p[col]) - qRed(q[col])) > levels ||
                        std::abs(qGreen(p[col]) - qGreen(q[col])) > levels ||
                        std::abs(qBlue(p[col]) - qBlue(q[col])) > levels ||
                        std::abs(qAlpha(p[col]) - qAlpha(q[col])) > levels;
      if (diff) {
        ++r.differing;
        m[col] = qRgb(255, 0, 0);
      } else {
        const int g = qGray(p[col]) / 3 + 40;
        m[col] = qRgb(g, g, g);
      }
    }
  }
  return r;
}

QString writeMap(const Result& r, const QString& name) {
  QString safe = name;
  for (QChar& ch : safe)
    if (!ch.isLetterOrNumber() && ch != QLatin1Char('-')) ch = QLatin1Char('_');
  const QString path = QDir::temp().filePath(safe + QStringLiteral(".png"));
  if (r.map.isNull() || !r.map.save(path, "PNG")) return QString();
  return path;
}

QString describe(const Result& r, const QString& name, bool withMap) {
  QString s = QStringLiteral("%1 % (%2 of %3 pixels differ)")
                  .arg(100.0 * r.fraction(), 0, 'f', 4)
                  .arg(r.differing)
                  .arg(r.total);
  if (withMap) s += QStringLiteral("; map: ") + writeMap(r, name);
  return s;
}

}  // namespace PictureDiff
