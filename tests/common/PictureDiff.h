#pragma once
// Two pictures of one scene compared pixel by pixel: the share of pixels whose colour
// differs by more than a number of levels in any channel, and a map of them for the
// failure report.
#include <QDir>
#include <QImage>
#include <QString>

namespace PictureDiff {

struct Result {
  qint64 differing = 0;
  qint64 total = 0;
  QImage map;  // differing pixels in red over a grey copy of the first picture
  double fraction() const { return total > 0 ? double(differing) / double(total) : 1.0; }
};

// Pictures of different sizes differ everywhere.
Result compare(const QImage& a, const QImage& b, int levels = 32);

// Writes `r.map` as `<name>.png` in the temporary folder of the test; returns its path.
QString writeMap(const Result& r, const QString& name);

// "0.0123 % (45 of 2073600 pixels differ; map: /tmp/x.png)", the map written when
// `withMap`.
QString describe(const Result& r, const QString& name, bool withMap);

}  // namespace PictureDiff
