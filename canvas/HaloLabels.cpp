#include "canvas/HaloLabels.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "canvas/SceneBands.h"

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

QHash<Key, HaloLabels::Picture>& kept() {
  static QHash<Key, HaloLabels::Picture> c;
  return c;
}

QPen halo() {
  QPen p(QColor(0, 0, 0, 200), 3);
  p.setCapStyle(Qt::SquareCap);
  p.setJoinStyle(Qt::BevelJoin);
  return p;
}

// Safe on any thread: the font is the caller's own copy.
HaloLabels::Picture make(const HaloLabels::Request& r) {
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

std::vector<HaloLabels::Picture> HaloLabels::pictures(const std::vector<Request>& wanted,
                                                      int threads) {
  auto& c = kept();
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
        for (std::size_t k = b; k < e; ++k) out[missing[k]] = make(own[k]);
      },
      8);
  if (c.size() + int(missing.size()) > kKeep) c.clear();
  for (std::size_t i : missing) c.insert(keys[i], out[i]);
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (out[i].isNull()) out[i] = out[first.value(keys[i])];
  return out;
}

HaloLabels::Picture HaloLabels::picture(const Request& r) {
  return pictures({r}, 1).front();
}

void HaloLabels::draw(QPainter& p, const QPointF& base, const Picture& pic) {
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QPointF corner = base - pic.origin;
  p.drawImage(QPointF(std::round(corner.x() * dpr) / dpr, std::round(corner.y() * dpr) / dpr),
              pic.image);
}

void HaloLabels::clear() {
  kept().clear();
}

int HaloLabels::size() {
  return kept().size();
}
