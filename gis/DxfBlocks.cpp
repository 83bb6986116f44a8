// The BLOCKS section (one level: blocks hold no inserts) and the INSERT entities that copy
// a block into the drawing, with the ATTRIB texts that follow them.
#include <cmath>

#include "gis/DxfReader.h"

namespace DxfImport {

namespace {
struct Colours {
  QString layer = QStringLiteral("0");
  int color = 256;
  int trueColor = -1;
  bool take(const PairIndex& px, std::size_t j) {
    switch (px.code(j)) {
      case 8: layer = px.name(j); return true;
      case 62: color = px.integer(j); return true;
      case 420: trueColor = px.integer(j); return true;
      default: return false;
    }
  }
};
}  // namespace

void Reader::readBlocks(std::size_t from) {
  const std::size_t n = size();
  std::size_t i = from + 1;
  while (i < n) {
    if (px_.is(i, 0, "ENDSEC")) return;
    if (!px_.is(i, 0, "BLOCK")) {
      ++i;
      continue;
    }
    BlockDef b;
    QString name;
    std::size_t k = next0(i + 1);
    for (std::size_t j = i + 1; j < k; ++j) {
      switch (px_.code(j)) {
        case 2: name = px_.name(j); break;
        case 10: b.base.setX(px_.real(j)); break;
        case 20: b.base.setY(px_.real(j)); break;
        default: break;
      }
    }
    while (k < n && !px_.is(k, 0, "ENDBLK")) {
      std::size_t e = next0(k + 1);
      Colours c;
      if (px_.valueIs(k, "LINE")) {
        double v[4] = {0, 0, 0, 0};
        int have = 0;
        for (std::size_t j = k + 1; j < e; ++j) {
          if (c.take(px_, j)) continue;
          switch (px_.code(j)) {
            case 10: v[0] = px_.real(j); have |= 1; break;
            case 20: v[1] = px_.real(j); have |= 2; break;
            case 11: v[2] = px_.real(j); have |= 4; break;
            case 21: v[3] = px_.real(j); have |= 8; break;
            default: break;
          }
        }
        if (have == 15) {
          Polyline p;
          p.points = {QPointF(v[0], v[1]), QPointF(v[2], v[3])};
          p.color = entityColor(c.color, c.layer, c.trueColor);
          p.layer = c.layer;
          b.polylines.push_back(std::move(p));
        }
      } else if (px_.valueIs(k, "LWPOLYLINE") || px_.valueIs(k, "POLYLINE")) {
        const bool heavy = px_.valueIs(k, "POLYLINE");
        std::vector<Vertex> v;
        int flags = 0;
        bool open = false;
        double cx = 0, cy = 0, cb = 0;
        for (std::size_t j = k + 1; j < e; ++j) {
          if (c.take(px_, j)) continue;
          switch (px_.code(j)) {
            case 70: flags = px_.integer(j); break;
            case 10:
              if (heavy) break;
              if (open) v.push_back(Vertex{cx, cy, cb});
              cx = px_.real(j);
              cb = 0;
              open = true;
              break;
            case 20: if (!heavy) cy = px_.real(j); break;
            case 42: if (!heavy) cb = px_.real(j); break;
            default: break;
          }
        }
        if (open) v.push_back(Vertex{cx, cy, cb});
        if (heavy) {
          std::size_t q = e;
          while (q < n && !px_.is(q, 0, "SEQEND") && !px_.is(q, 0, "ENDBLK")) {
            const std::size_t qe = next0(q + 1);
            if (px_.is(q, 0, "VERTEX")) {
              Vertex vx{0, 0, 0};
              for (std::size_t j = q + 1; j < qe; ++j) {
                switch (px_.code(j)) {
                  case 10: vx.x = px_.real(j); break;
                  case 20: vx.y = px_.real(j); break;
                  case 42: vx.bulge = px_.real(j); break;
                  default: break;
                }
              }
              v.push_back(vx);
            }
            q = qe;
          }
          // Past the SEQEND's own groups; an ENDBLK ends the block as usual.
          e = q < n && px_.is(q, 0, "SEQEND") ? next0(q + 1) : q;
        }
        if (v.size() >= 2) {
          Polyline p;
          p.points = tessellate(v, (flags & 1) != 0);
          p.color = entityColor(c.color, c.layer, c.trueColor);
          p.layer = c.layer;
          b.polylines.push_back(std::move(p));
        }
      } else if (px_.valueIs(k, "TEXT")) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, height = 1, rotation = 0;
        int h = 0, vv = 0;
        QString style, text;
        for (std::size_t j = k + 1; j < e; ++j) {
          if (c.take(px_, j)) continue;
          switch (px_.code(j)) {
            case 10: x1 = px_.real(j); break;
            case 20: y1 = px_.real(j); break;
            case 11: x2 = px_.real(j); break;
            case 21: y2 = px_.real(j); break;
            case 40: height = px_.real(j); break;
            case 50: rotation = px_.real(j); break;
            case 72: h = px_.integer(j); break;
            case 73: vv = px_.integer(j); break;
            case 7: style = px_.name(j); break;
            case 1: text = px_.text(j); break;
            default: break;
          }
        }
        if (!text.isEmpty() && height > 0) {
          Text t;
          const bool second = h != 0 || vv != 0;
          t.pos = second ? QPointF(x2, y2) : QPointF(x1, y1);
          t.text = replaceDxfControlCodes(text);
          t.height = height;
          t.rotation = rotation;
          t.hAlign = h;
          t.vAlign = vv;
          t.fontFamily = fontForStyle(style);
          t.color = entityColor(c.color, c.layer, c.trueColor);
          t.layer = c.layer;
          b.texts.push_back(std::move(t));
        }
      } else if (px_.valueIs(k, "MTEXT")) {
        Text t;
        e = readMText(k, &t, 1.0);
        if (!t.text.isEmpty()) b.texts.push_back(std::move(t));
      } else if (px_.valueIs(k, "POINT")) {
        double x = 0, y = 0;
        int have = 0;
        for (std::size_t j = k + 1; j < e; ++j) {
          if (c.take(px_, j)) continue;
          if (px_.code(j) == 10) { x = px_.real(j); have |= 1; }
          else if (px_.code(j) == 20) { y = px_.real(j); have |= 2; }
        }
        if (have == 3) {
          Point p;
          p.pos = QPointF(x, y);
          p.color = entityColor(c.color, c.layer, c.trueColor);
          p.layer = c.layer;
          b.points.push_back(std::move(p));
        }
      }
      k = e > k ? e : k + 1;
    }
    if (k < n) k = next0(k + 1);  // the ENDBLK's groups
    if (!name.isEmpty()) blocks_.insert(name, std::move(b));
    i = k;
  }
}

std::size_t Reader::readInsert(std::size_t i) {
  const std::size_t n = size();
  std::size_t e = next0(i + 1);
  Ocs ocs;
  double elevation = 0, x = 0, y = 0, sx = 1, sy = 1, r = 0;
  QString name, layer = QStringLiteral("0");
  for (std::size_t j = i + 1; j < e; ++j) {
    const int code = px_.code(j);
    switch (code) {
      case 210: case 220: case 230: ocs.read(code, px_.real(j)); break;
      case 30: elevation = px_.real(j); break;
      case 2: name = px_.name(j); break;
      case 8: layer = px_.name(j); break;
      case 10: x = px_.real(j); break;
      case 20: y = px_.real(j); break;
      case 41: sx = px_.real(j); break;
      case 42: sy = px_.real(j); break;
      case 50: r = px_.real(j); break;
      default: break;
    }
  }
  while (e < n && px_.is(e, 0, "ATTRIB")) {
    Text t;
    bool made = false;
    const std::size_t next = readAttrib(e, layer, &t, &made);
    if (made) res_.texts.push_back(std::move(t));
    e = next;
  }
  if (e < n && px_.is(e, 0, "SEQEND")) e = next0(e + 1);

  const auto it = blocks_.constFind(name);
  if (it == blocks_.constEnd()) {
    unsupported(QStringLiteral("INSERT"));
    return e;
  }
  const BlockDef& b = it.value();
  const qint64 records = qint64(b.polylines.size() + b.texts.size() + b.points.size());
  // A few kilobytes can ask for billions of copies: past the limit the drawing is cut.
  if (copiedRecords_ + records > maxCopies_) {
    res_.blockCopiesCut = true;
    unsupported(QStringLiteral("INSERT"));
    return e;
  }
  copiedRecords_ += records;

  const double rad = r * M_PI / 180.0;
  const double cs = std::cos(rad), sn = std::sin(rad);
  const double s = s_;
  auto insertPoint = [&](const QPointF& p) {
    const double qx = (p.x() - b.base.x()) * sx, qy = (p.y() - b.base.y()) * sy;
    const QPointF w = ocs.toWcs(QPointF(qx * cs - qy * sn + x, qx * sn + qy * cs + y), elevation);
    return QPointF(w.x() * s, w.y() * s);
  };
  auto layerOf = [&](const QString& l) { return l == QLatin1String("0") ? layer : l; };
  for (const Polyline& bp : b.polylines) {
    Polyline p;
    p.points.reserve(bp.points.size());
    for (const QPointF& q : bp.points) p.points.push_back(insertPoint(q));
    if (!sane(p.points)) continue;
    p.color = bp.color;
    p.layer = layerOf(bp.layer);
    res_.polylines.push_back(std::move(p));
  }
  for (const Text& bt : b.texts) {
    Text t = bt;
    t.pos = insertPoint(bt.pos);
    t.layer = layerOf(bt.layer);
    t.height = bt.height * sy * s;
    t.rotation = ocs.angleToWcs(bt.rotation + r);
    if (!sane(t.pos) || !(std::fabs(t.height) <= kMaxCoordinate)) continue;
    res_.texts.push_back(std::move(t));
  }
  for (const Point& bp : b.points) {
    Point p;
    p.pos = insertPoint(bp.pos);
    if (!sane(p.pos)) continue;
    p.color = bp.color;
    p.layer = layerOf(bp.layer);
    res_.points.push_back(std::move(p));
  }
  return e;
}

}  // namespace DxfImport
