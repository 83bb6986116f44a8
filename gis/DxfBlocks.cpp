// The BLOCKS section and the INSERT entities that copy a block into the drawing, with the
// ATTRIB texts that follow them. A block holds what the ENTITIES section may hold, other
// insertions too: they are expanded through the chain of insertions, the layer "0" and the
// colour BYBLOCK of each level taking the insertion's, as CAD programs draw them.
#include <cmath>

#include "gis/DxfReader.h"

namespace DxfImport {

namespace {
const QColor kDefaultGrey(0xd7, 0xdd, 0xe5);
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
    clearBad();
    for (std::size_t j = i + 1; j < k; ++j) {
      switch (px_.code(j)) {
        case 2:
          name = nameKey(px_.name(j));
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
    b.baseRefused = px_.nonFinite();
    // The layouts of paper space other than the active one: not the model, counted.
    if (name.startsWith(QLatin1String("*paper_space")) || name == QLatin1String("$paper_space")) {
      k = skipLayoutBlock(k);
      if (k < n) k = next0(k + 1);
      i = k;
      continue;
    }
    blockUnsupported_ = &b.unsupported;
    blockRefused_ = &b.refused;
    while (k < n && !px_.is(k, 0, "ENDBLK")) {
      std::size_t e;
      const std::size_t lines = b.polylines.size(), texts = b.texts.size(),
                        points = b.points.size(), hatches = b.hatches.size();
      clearBad();
      bool insert = false;
      if (px_.valueIs(k, "LINE")) {
        e = readLine(k, true, b.polylines);
      } else if (px_.valueIs(k, "LWPOLYLINE")) {
        e = readLwPolyline(k, true, b.polylines);
      } else if (px_.valueIs(k, "POLYLINE")) {
        e = readPolyline(k, true, b.polylines);
      } else if (px_.valueIs(k, "CIRCLE") || px_.valueIs(k, "ARC")) {
        e = readCircle(k, true, b.polylines);
      } else if (px_.valueIs(k, "TEXT")) {
        e = readText(k, TextKind::Block, QStringLiteral("0"), b.texts);
      } else if (px_.valueIs(k, "MTEXT")) {
        e = readMText(k, 1.0, b.texts);
      } else if (px_.valueIs(k, "POINT")) {
        e = readPoint(k, true, b.points);
      } else if (px_.valueIs(k, "HATCH")) {
        e = readHatch(k, true, b.hatches);
      } else if (px_.valueIs(k, "INSERT")) {
        insert = true;
        InsertRef ref;
        bool refused = false;
        e = readInsertRef(k, true, ref, &refused);
        if (refused)
          refuse(QStringLiteral("INSERT"));
        else
          b.inserts.push_back(std::move(ref));
      } else if (px_.valueIs(k, "ATTDEF") || px_.valueIs(k, "SEQEND") || px_.valueIs(k, "VERTEX")) {
        // An attribute definition is the template of the insertions' ATTRIBs: not drawn.
        e = next0(k + 1);
      } else {
        unsupported(px_.text(k));
        e = next0(k + 1);
      }
      if (!insert && bad()) {
        while (b.polylines.size() > lines) b.polylines.pop_back();
        b.texts.resize(texts);
        b.points.resize(points);
        b.hatches.resize(hatches);
        refuse(px_.text(k));
      }
      k = e > k ? e : k + 1;
    }
    blockUnsupported_ = nullptr;
    blockRefused_ = nullptr;
    if (k < n) k = next0(k + 1);  // the ENDBLK's groups
    if (!name.isEmpty()) blocks_.insert(name, std::move(b));
    i = k;
  }
}

std::size_t Reader::skipLayoutBlock(std::size_t k) {
  // One for each entity, as ezdxf counts a layout: vertices and attributes go with theirs.
  const std::size_t n = size();
  while (k < n && !px_.is(k, 0, "ENDBLK")) {
    if (!px_.valueIs(k, "VERTEX") && !px_.valueIs(k, "SEQEND") && !px_.valueIs(k, "ATTRIB"))
      ++res_.paperSpaceCount;
    k = next0(k + 1);
  }
  return k;
}

void Reader::readArray(std::size_t j, InsertRef& ref) const {
  switch (px_.code(j)) {
    case 70:
      ref.columns = px_.integer(j);
      break;
    case 71:
      ref.rows = px_.integer(j);
      break;
    case 44:
      ref.columnSpacing = px_.real(j);
      break;
    case 45:
      ref.rowSpacing = px_.real(j);
      break;
    default:
      break;
  }
}

std::size_t Reader::readInsertRef(std::size_t i, bool block, InsertRef& ref, bool* refused) {
  const std::size_t n = size();
  std::size_t e = next0(i + 1);
  clearBad();
  for (std::size_t j = i + 1; j < e; ++j) {
    const int code = px_.code(j);
    switch (code) {
      case 210:
      case 220:
      case 230:
        ref.ocs.read(code, px_.real(j));
        break;
      case 30:
        ref.elevation = px_.real(j);
        break;
      case 2:
        ref.name = nameKey(px_.name(j));
        break;
      case 8:
        ref.layer = layerName(px_.name(j));
        break;
      case 60:
        ref.invisible = px_.integer(j) != 0;
        break;
      case 62:
        ref.color = px_.integer(j);
        break;
      case 420:
        ref.trueColor = px_.integer(j);
        break;
      case 10:
        ref.x = px_.real(j);
        break;
      case 20:
        ref.y = px_.real(j);
        break;
      case 41:
        ref.sx = px_.real(j);
        break;
      case 42:
        ref.sy = px_.real(j);
        break;
      case 50:
        ref.rotation = px_.real(j);
        break;
      default:
        readArray(j, ref);
        break;
    }
  }
  *refused = px_.nonFinite();
  // Each attribute is refused alone for its numbers.
  while (e < n && px_.is(e, 0, "ATTRIB")) {
    const std::size_t before = ref.attribs.size();
    clearBad();
    const std::size_t a = e;
    e = readText(e, block ? TextKind::BlockAttrib : TextKind::Attrib, ref.layer, ref.attribs);
    if (bad()) {
      ref.attribs.resize(before);
      if (!*refused) refuse(QStringLiteral("ATTRIB"));
    }
    if (e <= a) e = a + 1;
  }
  if (e < n && px_.is(e, 0, "SEQEND")) e = next0(e + 1);
  return e;
}

QPointF Reader::Level::apply(const QPointF& p) const {
  const double qx = (p.x() - base.x()) * ref->sx, qy = (p.y() - base.y()) * ref->sy;
  return ref->ocs.toWcs(
      QPointF(qx * cs - qy * sn + ref->x + offset.x(), qx * sn + qy * cs + ref->y + offset.y()),
      ref->elevation);
}

Reader::Level Reader::levelOf(const InsertRef& ref, const QPointF& base,
                              const Level* parent) const {
  Level l;
  l.ref = &ref;
  l.base = base;
  const double rad = ref.rotation * M_PI / 180.0;
  l.cs = std::cos(rad);
  l.sn = std::sin(rad);
  l.layer = parent && ref.layer == QLatin1String("0") ? parent->layer : ref.layer;
  // A frozen insertion hides everything in it, at any depth ("off" does not reach inside).
  if (parent && !parent->frozen.isEmpty())
    l.frozen = parent->frozen;
  else if (frozenLayers_.contains(l.layer))
    l.frozen = l.layer;
  l.invisible = ref.invisible || (parent && parent->invisible);
  if (ref.trueColor >= 0)
    l.color =
        QColor((ref.trueColor >> 16) & 0xff, (ref.trueColor >> 8) & 0xff, ref.trueColor & 0xff);
  else if (ref.color == 0)
    l.color = parent ? parent->color : kDefaultGrey;
  else if (ref.color == 256)
    l.color = layerColor(l.layer);
  else
    l.color = aciColor(ref.color < 0 ? (ref.color == INT32_MIN ? 256 : -ref.color) : ref.color);
  return l;
}

template <class R>
void Reader::resolve(R& r, const Level& level) {
  if (r.layer == QLatin1String("0")) r.layer = level.layer;
  if (r.colorFrom == ColorByBlock)
    r.color = level.color;
  else if (r.colorFrom == ColorByLayer)
    r.color = layerColor(r.layer);
  r.colorFrom = ColorOwn;
  // The drawing keeps no block references: what a frozen insertion hides goes to its frozen
  // layer, hidden with it, in the colour it was drawn in.
  if (!level.frozen.isEmpty()) {
    r.layer = level.frozen;
    r.invisible = false;  // hidden by the frozen layer already, and said so
    ++res_.frozenInsertRecords;
    if (!frozenUsed_.contains(level.frozen)) {
      frozenUsed_.insert(level.frozen);
      res_.frozenInsertLayers << level.frozen;
    }
  } else if (level.invisible) {
    r.invisible = true;
  }
}

QPointF Reader::throughChain(const std::vector<Level>& chain, QPointF p, std::size_t levels) const {
  for (std::size_t k = std::min(levels, chain.size()); k-- > 0;) p = chain[k].apply(p);
  return QPointF(p.x() * s_, p.y() * s_);
}

const Reader::Totals& Reader::totalsOf(const QString& name, int depth) {
  static const Totals kNone;
  const auto known = totals_.constFind(name);
  if (known != totals_.constEnd()) return known.value();
  const auto b = blocks_.constFind(name);
  if (b == blocks_.constEnd()) return kNone;
  // Marked first: a block that inserts itself adds nothing more.
  totals_.insert(name, Totals());
  Totals t;
  t.polylines = qint64(b->polylines.size());
  t.texts = qint64(b->texts.size());
  t.points = qint64(b->points.size());
  t.hatches = qint64(b->hatches.size());
  if (depth < kMaxDepth) {
    for (const InsertRef& in : b->inserts) {
      const Totals c = totalsOf(in.name, depth + 1);
      const qint64 k = in.copies();
      t.texts += times(qint64(in.attribs.size()), k);
      t.polylines += times(c.polylines, k);
      t.texts += times(c.texts, k);
      t.points += times(c.points, k);
      t.hatches += times(c.hatches, k);
    }
  }
  // Beyond any sensible count (and never overflowing) a block is as large as the limit.
  const qint64 cap = qint64(1) << 50;
  t.polylines = std::min(t.polylines, cap);
  t.texts = std::min(t.texts, cap);
  t.points = std::min(t.points, cap);
  t.hatches = std::min(t.hatches, cap);
  totals_.insert(name, t);
  return totals_[name];
}

namespace {
// The copies of an insertion, rows outside and columns inside as ezdxf makes them, until `f`
// says to stop: f(row, column).
template <class F>
void eachCopy(const InsertRef& ref, F&& f) {
  const qint64 rows = ref.rowSpacing != 0 ? std::max(ref.rows, 1) : 1;
  const qint64 columns = ref.columnSpacing != 0 ? std::max(ref.columns, 1) : 1;
  for (qint64 r = 0; r < rows; ++r)
    for (qint64 c = 0; c < columns; ++c)
      if (!f(r, c)) return;
}
}  // namespace

void Reader::placeCopy(Level& level, qint64 row, qint64 column) const {
  // The grid turns with the insertion and is not scaled.
  const double gx = double(column) * level.ref->columnSpacing;
  const double gy = double(row) * level.ref->rowSpacing;
  level.offset = QPointF(gx * level.cs - gy * level.sn, gx * level.sn + gy * level.cs);
}

void Reader::expand(const BlockDef& b, std::vector<Level>& chain) {
  const Level& level = chain.back();
  // Every copy costs one at least: a copy of an empty block is work too, and a file must not
  // ask for billions of them.
  const qint64 own = std::max<qint64>(
      1, qint64(b.polylines.size() + b.texts.size() + b.points.size() + b.hatches.size()));
  if (expanded_ + own > maxCopies_) {
    res_.blockCopiesCut = true;
    return;
  }
  expanded_ += own;
  for (auto it = b.unsupported.constBegin(); it != b.unsupported.constEnd(); ++it) {
    res_.unsupportedCount += it.value();
    if (!res_.unsupportedTypes.contains(it.key())) res_.unsupportedTypes.append(it.key());
  }
  for (auto it = b.refused.constBegin(); it != b.refused.constEnd(); ++it) {
    res_.refusedNumbers += it.value();
    if (!res_.refusedNumberTypes.contains(it.key())) res_.refusedNumberTypes.append(it.key());
  }
  // A record the insertion places out of range is refused, and said.
  const auto refused = [&] { refuse(QStringLiteral("INSERT")); };
  for (const Polyline& bp : b.polylines) {
    Polyline p;
    p.points.reserve(bp.points.size());
    for (const QPointF& q : bp.points) p.points.push_back(throughChain(chain, q));
    if (!sane(p.points)) {
      refused();
      continue;
    }
    p.color = bp.color;
    p.colorFrom = bp.colorFrom;
    p.layer = bp.layer;
    p.invisible = bp.invisible;
    resolve(p, level);
    res_.polylines.push_back(std::move(p));
  }
  // A text takes each level's scale and turn, from the innermost out.
  const auto placeText = [&](Text& t, std::size_t levels) {
    t.pos = throughChain(chain, t.pos, levels);
    double rotation = t.rotation, height = t.height;
    for (std::size_t k = levels; k-- > 0;) {
      rotation = chain[k].ref->ocs.angleToWcs(rotation + chain[k].ref->rotation);
      height *= chain[k].ref->sy;
    }
    t.rotation = rotation;
    t.height = height * s_;
    if (sane(t.pos) && saneSize(t.height)) return true;
    refused();
    return false;
  };
  for (const Text& bt : b.texts) {
    Text t = bt;
    if (!placeText(t, chain.size())) continue;
    resolve(t, level);
    res_.texts.push_back(std::move(t));
  }
  for (const Point& bp : b.points) {
    Point p;
    p.pos = throughChain(chain, bp.pos);
    if (!sane(p.pos)) {
      refused();
      continue;
    }
    p.color = bp.color;
    p.colorFrom = bp.colorFrom;
    p.layer = bp.layer;
    p.invisible = bp.invisible;
    resolve(p, level);
    res_.points.push_back(std::move(p));
  }
  for (const Hatch& bh : b.hatches) {
    Hatch h;
    bool ok = true;
    for (const auto& loop : bh.loops) {
      std::vector<QPointF> l;
      l.reserve(loop.size());
      for (const QPointF& q : loop) l.push_back(throughChain(chain, q));
      ok = ok && sane(l);
      h.loops.push_back(std::move(l));
    }
    if (!ok) {
      refused();
      continue;
    }
    h.color = bh.color;
    h.colorFrom = bh.colorFrom;
    h.layer = bh.layer;
    h.invisible = bh.invisible;
    resolve(h, level);
    res_.hatches.push_back(std::move(h));
  }
  for (const InsertRef& in : b.inserts) {
    const auto child = blocks_.constFind(in.name);
    bool cycle = false;
    for (const Level& l : chain) cycle = cycle || l.ref->name == in.name;
    if (child == blocks_.constEnd() || cycle || int(chain.size()) >= kMaxDepth) {
      unsupported(QStringLiteral("INSERT"));
      continue;
    }
    if (child->baseRefused) {
      refused();
      continue;
    }
    eachCopy(in, [&](qint64 row, qint64 column) {
      // The attributes of each copy are work too.
      const qint64 attribs = qint64(in.attribs.size());
      if (expanded_ + attribs + 1 > maxCopies_) {
        res_.blockCopiesCut = true;
        return false;
      }
      expanded_ += attribs;
      Level l = levelOf(in, child->base, &chain.back());
      placeCopy(l, row, column);
      // The attributes lie in this block's coordinates, the copy's offset turned into them;
      // the insertion gives their layer and colour.
      const QPointF shift = in.ocs.toWcs(l.offset, 0);
      chain.push_back(l);
      for (const Text& a : in.attribs) {
        Text t = a;
        t.pos += shift;
        if (!placeText(t, chain.size() - 1)) continue;
        resolve(t, chain.back());
        res_.texts.push_back(std::move(t));
      }
      expand(child.value(), chain);
      chain.pop_back();
      return true;
    });
  }
}

std::size_t Reader::readInsert(std::size_t i) {
  InsertRef ref;
  bool refused = false;
  const std::size_t e = readInsertRef(i, false, ref, &refused);
  const auto it = blocks_.constFind(ref.name);
  // An insertion whose own numbers, or its block's base point, are not finite goes whole.
  if (refused || (it != blocks_.constEnd() && it->baseRefused)) {
    refuse(QStringLiteral("INSERT"));
    return e;
  }
  if (it == blocks_.constEnd()) {
    // The attributes are drawn all the same: its layer for "0", its colour for BYBLOCK.
    const Level top = levelOf(ref, QPointF(), nullptr);
    for (Text& a : ref.attribs) {
      resolve(a, top);
      res_.texts.push_back(std::move(a));
    }
    unsupported(QStringLiteral("INSERT"));
    return e;
  }
  const qint64 records = totalsOf(ref.name).all();
  // A few kilobytes can ask for billions of copies: past the limit the drawing is cut. The
  // copies of an array after the first cost one at least, and carry the attributes again.
  const qint64 more = ref.copies() - 1;
  const qint64 cost = std::min(
      records + times(more, std::max<qint64>(records, 1)) + times(more, qint64(ref.attribs.size())),
      qint64(1) << 52);
  if (copiedRecords_ + cost > maxCopies_) {
    res_.blockCopiesCut = true;
    unsupported(QStringLiteral("INSERT"));
    // Its attributes, one set, are drawn still.
    const Level top = levelOf(ref, it->base, nullptr);
    for (Text& a : ref.attribs) {
      resolve(a, top);
      res_.texts.push_back(std::move(a));
    }
    return e;
  }
  copiedRecords_ += cost;
  eachCopy(ref, [&](qint64 row, qint64 column) {
    if (expanded_ + 1 > maxCopies_) {
      res_.blockCopiesCut = true;
      return false;
    }
    Level top = levelOf(ref, it->base, nullptr);
    placeCopy(top, row, column);
    const QPointF shift = ref.ocs.toWcs(top.offset, 0);
    // The attributes are drawn with the insertion: its layer for "0", its colour for BYBLOCK.
    for (const Text& a : ref.attribs) {
      Text t = a;
      t.pos += QPointF(shift.x() * s_, shift.y() * s_);
      if (!sane(t.pos)) {
        refuse(QStringLiteral("INSERT"));
        continue;
      }
      resolve(t, top);
      res_.texts.push_back(std::move(t));
    }
    std::vector<Level> chain{top};
    expand(it.value(), chain);
    return true;
  });
  return e;
}

}  // namespace DxfImport
