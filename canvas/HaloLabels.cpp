#include "canvas/HaloLabels.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "canvas/SceneBands.h"
#include "canvas/StrokeRaster.h"

namespace {

// More than this many labels kept: the next frame starts the cache again.
constexpr int kKeep = 4096;

struct Key {
  QString font;  // QFont::key()
  QRgb colour = 0;
  qreal dpr = 1;
  QString text;
  bool operator==(const Key& o) const {
    return colour == o.colour && dpr == o.dpr && text == o.text && font == o.font;
  }
};
size_t qHash(const Key& k, size_t seed = 0) {
  return qHashMulti(seed, k.text, k.colour, k.dpr, k.font);
}

// The pictures made straight into their rows, and those the painter made.
QHash<Key, HaloLabels::Picture>& kept(bool direct) {
  static QHash<Key, HaloLabels::Picture> d, p;
  return direct ? d : p;
}

QPen halo() {
  QPen p(QColor(0, 0, 0, 200), 3);
  p.setCapStyle(Qt::SquareCap);
  p.setJoinStyle(Qt::BevelJoin);
  return p;
}

// The closed contours of `path` in device pixels of a picture (`origin` and `dpr`), its
// curves replaced by lines within kFlat of them.
constexpr double kFlat = 0.05;
bool contours(const QPainterPath& path, const QPointF& origin, qreal dpr,
              std::vector<std::vector<QPointF>>& out) {
  out.clear();
  const int n = path.elementCount();
  QPointF last;
  auto at = [&](int i) { return (QPointF(path.elementAt(i)) + origin) * dpr; };
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      out.emplace_back();
      last = at(i);
      out.back().push_back(last);
    } else if (out.empty()) {
      return false;
    } else if (e.isLineTo()) {
      last = at(i);
      out.back().push_back(last);
    } else if (e.isCurveTo() && i + 2 < n) {
      const QPointF p0 = last, p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
      const QPointF a = p0 - 2 * p1 + p2, b = p1 - 2 * p2 + p3;
      const double m = std::max(std::hypot(a.x(), a.y()), std::hypot(b.x(), b.y()));
      if (!std::isfinite(m)) return false;
      const int k = int(std::clamp(std::ceil(std::sqrt(0.75 * m / kFlat)), 1.0, 256.0));
      for (int j = 1; j < k; ++j) {
        const double t = double(j) / k, u = 1 - t;
        out.back().push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) +
                             p3 * (t * t * t));
      }
      last = p3;
      out.back().push_back(last);
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

// The same picture as paint() makes, the halo stroked and the text filled straight into
// the picture's rows: the painter's stroker costs most of a label.
bool makeDirect(const HaloLabels::Request& r, const QPainterPath& path, HaloLabels::Picture& pic) {
  std::vector<std::vector<QPointF>> rings;
  if (!contours(path, pic.origin, r.dpr, rings)) return false;
  QImage& img = pic.image;
  StrokeRaster::Rows rows;
  rows.bits = img.bits();
  rows.bytesPerLine = img.bytesPerLine();
  rows.width = img.width();
  rows.y0 = 0;
  rows.y1 = img.height();
  const int side = std::max(img.width(), img.height()) + 8;
  StrokeRaster::Scratch s;
  for (const std::vector<QPointF>& ring : rings)
    if (ring.size() >= 2 &&
        !StrokeRaster::appendOutline(ring.data(), int(ring.size()), 3 * r.dpr, s))
      return false;
  if (!StrokeRaster::fill(s, qPremultiply(qRgba(0, 0, 0, 200)), rows, StrokeRaster::Rule::NonZero,
                          side))
    return false;
  std::vector<const QPointF*> ptrs;
  std::vector<int> sizes;
  for (const std::vector<QPointF>& ring : rings) {
    ptrs.push_back(ring.data());
    sizes.push_back(int(ring.size()));
  }
  const StrokeRaster::Rule rule = path.fillRule() == Qt::WindingFill ? StrokeRaster::Rule::NonZero
                                                                     : StrokeRaster::Rule::OddEven;
  return StrokeRaster::fillPolygons(ptrs.data(), sizes.data(), int(ptrs.size()), rule,
                                    qPremultiply(r.colour.rgba()), rows, s, side);
}

// Safe on any thread: the font is the caller's own copy. `direct`: stroked and filled
// straight into the rows where it can, else by the painter.
HaloLabels::Picture make(const HaloLabels::Request& r, bool direct) {
  QPainterPath path;
  path.addText(QPointF(0, 0), r.font, r.text);
  // The 3 px pen reaches 1.5 px out of the outline; one more for the smoothing.
  const QRectF box = path.boundingRect().adjusted(-3, -3, 3, 3);
  HaloLabels::Picture pic;
  pic.image = QImage(int(std::ceil(box.width() * r.dpr)) + 1,
                     int(std::ceil(box.height() * r.dpr)) + 1, QImage::Format_ARGB32_Premultiplied);
  pic.image.setDevicePixelRatio(r.dpr);
  pic.image.fill(Qt::transparent);
  pic.origin = -box.topLeft();
  pic.metrics = QFontMetricsF(r.font).boundingRect(r.text);
  if (direct) {
    if (makeDirect(r, path, pic)) return pic;
    pic.image.fill(Qt::transparent);
  }
  QPainter q(&pic.image);
  q.setRenderHint(QPainter::Antialiasing);
  q.translate(pic.origin);
  q.setPen(halo());
  q.setBrush(Qt::NoBrush);
  q.drawPath(path);
  q.setPen(Qt::NoPen);
  q.setBrush(r.colour);
  q.drawPath(path);
  q.end();
  return pic;
}

}  // namespace

namespace {
std::vector<HaloLabels::Picture> lookUp(const std::vector<HaloLabels::Request>& wanted, int threads,
                                        bool direct) {
  using HaloLabels::Picture;
  using HaloLabels::Request;
  auto& c = kept(direct);
  std::vector<Picture> out(wanted.size());
  std::vector<Key> keys(wanted.size());
  std::vector<std::size_t> missing;
  QHash<Key, std::size_t> first;  // a text asked twice is made once
  // Most requests share one font: its key is made once.
  QFont lastFont;
  QString lastKey;
  bool haveLast = false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const Request& r = wanted[i];
    if (!haveLast || !(r.font == lastFont)) {
      lastFont = r.font;
      lastKey = r.font.key();
      haveLast = true;
    }
    keys[i] = Key{lastKey, r.colour.rgba(), r.dpr, r.text};
    auto it = c.constFind(keys[i]);
    if (it != c.constEnd()) {
      out[i] = it.value();
    } else if (!first.contains(keys[i])) {
      first.insert(keys[i], i);
      missing.push_back(i);
    }
  }
  if (missing.empty()) return out;
  // On threads each picture gets its own font, made here from the description: copies
  // of one font share the engine they look up, which threads must not do at once.
  const bool parallel = threads > 1 && missing.size() > 8;
  std::vector<Request> own(missing.size());

  for (std::size_t k = 0; k < missing.size(); ++k) {
    const Request& w = wanted[missing[k]];
    if (parallel)
      own[k].font.fromString(w.font.toString());
    else
      own[k].font = w.font;
    own[k].colour = w.colour;
    own[k].dpr = w.dpr;
    own[k].text = w.text;
  }
  SceneBands::forSlices(
      missing.size(), parallel ? threads : 1,
      [&](std::size_t b, std::size_t e) {
        for (std::size_t k = b; k < e; ++k) out[missing[k]] = make(own[k], direct);
      },
      8);
  if (c.size() + int(missing.size()) > kKeep) c.clear();
  for (std::size_t i : missing) c.insert(keys[i], out[i]);
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (out[i].isNull()) out[i] = out[first.value(keys[i])];
  return out;
}

}  // namespace

std::vector<HaloLabels::Picture> HaloLabels::pictures(const std::vector<Request>& wanted,
                                                      int threads, bool blended) {
  return lookUp(wanted, threads, blended);
}

HaloLabels::Picture HaloLabels::picture(const Request& r) {
  return lookUp({r}, 1, false).front();
}

void HaloLabels::draw(QPainter& p, const QPointF& base, const Picture& pic) {
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QPointF corner = base - pic.origin;
  p.drawImage(QPointF(std::round(corner.x() * dpr) / dpr, std::round(corner.y() * dpr) / dpr),
              pic.image);
}

void HaloLabels::clear() {
  kept(true).clear();
  kept(false).clear();
}

int HaloLabels::size() {
  return kept(true).size() + kept(false).size();
}
