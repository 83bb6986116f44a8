// The BLOCKS section (one level: blocks hold no inserts) and the INSERT entities that copy
// a block into the drawing, with the ATTRIB texts that follow them.
#include <cmath>

#include "gis/DxfReader.h"

namespace DxfImport {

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
        case 2:
          name = px_.name(j);
          break;
        case 10:
          b.base.setX(px_.real(j));
          break;
        case 20:
          b.base.setY(px_.real(j));
          break;
        default:
          break;
      }
    }
    while (k < n && !px_.is(k, 0, "ENDBLK")) {
      std::size_t e;
      if (px_.valueIs(k, "LINE"))
        e = readLine(k, true, b.polylines);
      else if (px_.valueIs(k, "LWPOLYLINE"))
        e = readLwPolyline(k, true, b.polylines);
      else if (px_.valueIs(k, "POLYLINE"))
        e = readPolyline(k, true, b.polylines);
      else if (px_.valueIs(k, "TEXT"))
        e = readText(k, TextKind::Block, QStringLiteral("0"), b.texts);
      else if (px_.valueIs(k, "MTEXT"))
        e = readMText(k, 1.0, b.texts);
      else if (px_.valueIs(k, "POINT"))
        e = readPoint(k, true, b.points);
      else
        e = next0(k + 1);  // any other kind: nothing, and not counted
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
      case 210:
      case 220:
      case 230:
        ocs.read(code, px_.real(j));
        break;
      case 30:
        elevation = px_.real(j);
        break;
      case 2:
        name = px_.name(j);
        break;
      case 8:
        layer = px_.name(j);
        break;
      case 10:
        x = px_.real(j);
        break;
      case 20:
        y = px_.real(j);
        break;
      case 41:
        sx = px_.real(j);
        break;
      case 42:
        sy = px_.real(j);
        break;
      case 50:
        r = px_.real(j);
        break;
      default:
        break;
    }
  }
  while (e < n && px_.is(e, 0, "ATTRIB")) e = readText(e, TextKind::Attrib, layer, res_.texts);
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
