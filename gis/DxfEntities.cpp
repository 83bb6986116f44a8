// The ENTITIES section: the walk with its dispatch and the readers of the geometric and
// text entities.
#include <algorithm>
#include <cmath>

#include "gis/DxfReader.h"

namespace DxfImport {

namespace {
// The groups every entity may carry.
struct Common {
  // The defaults are what the DXF means by a missing group: layer "0" and colour 256, which is "by
  // layer". A trueColor of -1 stands for none given.
  explicit Common(Reader& r) : reader(r) {}
  Reader& reader;
  QString layer = QStringLiteral("0");
  int color = 256;
  int trueColor = -1;
  QString linetype;
  bool invisible = false;
  // Returns true when the group was one of its own, and the readers then go on to the next. Codes
  // 6, 8, 60, 62 and 420 therefore never reach a reader's own switch, and a case added there for
  // one of them would not run.
  bool take(const PairIndex& px, std::size_t j) {
    switch (px.code(j)) {
      case 8:
        layer = reader.layerName(px.name(j));
        return true;
      case 60:
        invisible = px.integer(j) != 0;
        return true;
      case 62:
        color = px.integer(j);
        return true;
      case 420:
        trueColor = px.integer(j);
        return true;
      case 6:
        linetype = px.name(j);
        return true;
      default:
        return false;
    }
  }
};

QPointF scaled(const QPointF& p, double s) {
  return QPointF(p.x() * s, p.y() * s);
}

// Attachment points run 1 to 9 by rows, left to right, so the remainder by 3 gives the column: 4
// gives 0 (left), 5 gives 1 (centre) and 6 gives 2 (right), the codes a TEXT uses in group 72.
int mtextHAlign(int a) {
  const int m = a % 3;
  return m == 1 ? 0 : (m == 2 ? 1 : 2);
}
// The rows run from the top down while the TEXT codes run upwards: 1 to 3 give 3 (top), 4 to 6
// give 2 (middle) and 7 to 9 give 1 (bottom).
int mtextVAlign(int a) {
  return a < 4 ? 3 : (a < 7 ? 2 : 1);
}
}  // namespace

// The points tessellateBulge appends for one segment.
std::size_t Reader::bulgePointCount(const Vertex& a, const Vertex& b) {
  const double chord = std::hypot(b.x - a.x, b.y - a.y);
  // A straight or zero-length segment adds only its end. The comparisons are written negated so
  // that a NaN also lands here and never reaches the conversion to int.
  if (!(std::fabs(a.bulge) >= 1e-9) || !(chord >= 1e-9)) return 1;
  // The bulge is the tangent of a quarter of the arc's angle. A bulge of 0.5 gives about 106.3
  // degrees, and at 5 degrees a step that is 22 points; a bulge of 0.01 gives about 2.3 degrees
  // and is raised to 2.
  const double theta = 4.0 * std::atan(a.bulge);
  return std::size_t(std::clamp(int(std::ceil(std::fabs(theta) / (5.0 * M_PI / 180.0))), 2, 180));
}

// Needs at least one vertex, since it reads v[0] and takes n - 1 of an unsigned size; the callers
// turn away fewer than two. A closed line ends on its first point again: a square of four straight
// sides gives 1 + 4 = 5 points.
std::vector<QPointF> Reader::tessellate(const std::vector<Vertex>& v, bool closed) {
  std::vector<QPointF> pts;
  const std::size_t n = v.size();
  // The exact count first: a growing vector would keep up to twice the room.
  std::size_t count = 1;
  const std::size_t segments = closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) count += bulgePointCount(v[i], v[(i + 1) % n]);
  pts.reserve(count);
  pts.emplace_back(v[0].x, v[0].y);
  for (std::size_t i = 0; i < segments; ++i) {
    const Vertex& a = v[i];
    const Vertex& b = v[(i + 1) % n];
    tessellateBulge(pts, QPointF(a.x, a.y), QPointF(b.x, b.y), a.bulge);
  }
  return pts;
}

// Looks ahead over the section without making any record. The numbers are only a reserve: entities
// that are later refused or lie in paper space are counted too, which costs some room but changes
// no result.
void Reader::reserveResults(std::size_t from) {
  // Counted first so that the record lists are allocated once: growing them would hold up
  // to twice their size, and the old and new blocks together while they move. The lines come
  // in chunks of their full size (Polylines) and need no count.
  const std::size_t n = size();
  std::size_t tx = 0, pt = 0, ha = 0;
  qint64 copies = 0;
  for (std::size_t i = from + 1; i < n; ++i) {
    if (px_.code(i) != 0) continue;
    if (px_.valueIs(i, "ENDSEC")) break;
    if (px_.valueIs(i, "TEXT") || px_.valueIs(i, "MTEXT") || px_.valueIs(i, "ATTRIB"))
      ++tx;
    else if (px_.valueIs(i, "POINT"))
      ++pt;
    else if (px_.valueIs(i, "HATCH"))
      ++ha;
    else if (px_.valueIs(i, "INSERT")) {
      // The name and the array of the insertion.
      InsertRef ref;
      // This loop leaves i where it is; the outer loop then steps over the same groups, as their
      // codes are not 0.
      for (std::size_t j = i + 1; j < n && px_.code(j) != 0; ++j) {
        if (px_.code(j) == 2)
          ref.name = nameKey(px_.name(j));
        else
          readArray(j, ref);
      }
      // An insertion of an unknown block reserves nothing. For a known one the block's totals are
      // multiplied by the copies of the array: 3 texts in a block inserted as 2 by 5 need room for
      // 30.
      if (!blocks_.contains(ref.name)) continue;
      const Totals& t = totalsOf(ref.name);
      const qint64 k = ref.copies();
      // An insertion that would pass the limit is left out of the count as a whole, and a smaller
      // one after it may still fit. This keeps a file with huge arrays from asking for memory by
      // its numbers alone.
      if (copies + times(t.all(), k) > maxCopies_) continue;
      copies += times(t.all(), k);
      tx += std::size_t(times(t.texts, k));
      pt += std::size_t(times(t.points, k));
      ha += std::size_t(times(t.hatches, k));
    }
  }
  res_.texts.reserve(res_.texts.size() + tx);
  res_.points.reserve(res_.points.size() + pt);
  res_.hatches.reserve(res_.hatches.size() + ha);
  // The count left the index of the section's last chunks (and their pages) behind: the walk
  // makes each again as it comes to it, and would hold these to its end.
  px_.releaseAll();
}

// Starts at the pair after from and moves from one group 0 to the next. Each reader gets the index
// of its entity's group 0 and returns the index where the walk goes on, so a reader that owns
// following entities (vertices, attributes) has to return the place after them.
void Reader::walkEntities(std::size_t from) {
  reserveResults(from);
  const std::size_t n = size();
  std::size_t i = from + 1;
  while (i < n) {
    if (px_.code(i) != 0) {
      ++i;
      continue;
    }
    if (px_.valueIs(i, "ENDSEC")) return;
    // Nothing before this entity is read again.
    if ((i & 0xffff) == 0 || i - released_ > 0x20000) {
      // Done now and then, not for each entity. The second half of the test is needed because the
      // walk jumps from entity to entity and may seldom land on an exact multiple of 0x10000.
      px_.releaseBefore(i);
      released_ = i;
    }
    std::size_t next;
    // The sizes before the entity serve twice: to take its records out again if it is refused, and
    // to tell whether it gave any.
    const std::size_t lines = res_.polylines.size(), texts = res_.texts.size(),
                      hatches = res_.hatches.size(), points = res_.points.size();
    const std::size_t before = lines + texts + hatches + points;
    // The mark for bad numbers belongs to one entity. Without clearing it, one refused entity
    // would have the following ones refused as well.
    clearBad();
    const bool insert = px_.valueIs(i, "INSERT");
    // Tested before the dispatch, so an entity of paper space of any type is counted once and is
    // never also listed as unsupported.
    if (inPaperSpace(i)) {
      next = skipPaperSpace(i);
      ++res_.paperSpaceCount;
    } else if (px_.valueIs(i, "LINE"))
      next = readLine(i, false, res_.polylines);
    else if (px_.valueIs(i, "LWPOLYLINE"))
      next = readLwPolyline(i, false, res_.polylines);
    else if (px_.valueIs(i, "POLYLINE"))
      next = readPolyline(i, false, res_.polylines);
    else if (px_.valueIs(i, "POINT"))
      next = readPoint(i, false, res_.points);
    else if (px_.valueIs(i, "CIRCLE") || px_.valueIs(i, "ARC"))
      next = readCircle(i, false, res_.polylines);
    else if (px_.valueIs(i, "TEXT"))
      next = readText(i, TextKind::Entity, QStringLiteral("0"), res_.texts);
    else if (px_.valueIs(i, "MTEXT"))
      next = readMText(i, s_, res_.texts);
    else if (px_.valueIs(i, "HATCH"))
      next = readHatch(i, false, res_.hatches);
    else if (insert)
      next = readInsert(i);  // refuses by itself, with its attributes one by one
    else if (px_.valueIs(i, "SEQEND") || px_.valueIs(i, "VERTEX"))
      next = next0(i + 1);
    else {
      // ATTRIB is not among the types above, so one met here on its own, outside its insertion, is
      // counted as unsupported. A stray VERTEX or SEQEND is passed over without a count.
      unsupported(px_.text(i));
      next = next0(i + 1);
    }
    // A number that is not finite or out of range refuses the entity whole (a polyline with
    // its vertices), never read as 0.
    if (!insert && bad()) {
      while (res_.polylines.size() > lines) res_.polylines.pop_back();
      // These lists only grow at the end during a reader, so cutting them back to the old sizes
      // removes exactly what this entity added.
      res_.texts.resize(texts);
      res_.hatches.resize(hatches);
      res_.points.resize(points);
      refuse(px_.text(i));
    }
    // Counts entities, not records: an insertion that makes 500 records adds one, and an entity
    // that was refused or gave nothing adds none.
    if (res_.polylines.size() + res_.texts.size() + res_.hatches.size() + res_.points.size() >
        before)
      ++res_.entitiesRead;
    // Ensures progress whatever a reader returns; an index not beyond i would repeat the same
    // entity for ever.
    i = next > i ? next : i + 1;
  }
}

// The first group 67 decides, and only the value 1 means paper space. An entity without the group
// is in model space.
bool Reader::inPaperSpace(std::size_t i) const {
  const std::size_t e = next0(i + 1);
  for (std::size_t j = i + 1; j < e; ++j)
    if (px_.code(j) == 67) return px_.integer(j) == 1;
  return false;
}

std::size_t Reader::skipPaperSpace(std::size_t i) const {
  // The vertices of a polyline and the attributes of an insertion go with it.
  const std::size_t n = size();
  // For a POLYLINE with two vertices and a SEQEND this goes over four entities and returns the
  // start of the fifth. If it stopped after an insertion's own groups, its attributes would next
  // be met by walkEntities and reported as unsupported.
  std::size_t e = next0(i + 1);
  if (px_.valueIs(i, "POLYLINE"))
    while (e < n && px_.is(e, 0, "VERTEX")) e = next0(e + 1);
  else if (px_.valueIs(i, "INSERT"))
    while (e < n && px_.is(e, 0, "ATTRIB")) e = next0(e + 1);
  if ((px_.valueIs(i, "POLYLINE") || px_.valueIs(i, "INSERT")) && e < n && px_.is(e, 0, "SEQEND"))
    e = next0(e + 1);
  return e;
}

// With block set, the coordinates stay in the block's own units, and neither the range check nor
// the line type is applied here. Otherwise they are scaled by s_ to the drawing's metres.
std::size_t Reader::readLine(std::size_t i, bool block, Polylines& out) {
  const std::size_t e = next0(i + 1);
  Common c(*this);
  double v[4] = {0, 0, 0, 0};
  int have = 0;
  for (std::size_t j = i + 1; j < e; ++j) {
    if (c.take(px_, j)) continue;
    switch (px_.code(j)) {
      case 10:
        v[0] = px_.real(j);
        have |= 1;
        break;
      case 20:
        v[1] = px_.real(j);
        have |= 2;
        break;
      case 11:
        v[2] = px_.real(j);
        have |= 4;
        break;
      case 21:
        v[3] = px_.real(j);
        have |= 8;
        break;
      default:
        break;
    }
  }
  // One bit for each of the four coordinates, 1 + 2 + 4 + 8 = 15. A line lacking one gives no
  // record, instead of running to a false 0.
  if (have != 15) return e;
  const double s = block ? 1.0 : s_;
  Polyline p;
  p.points = {QPointF(v[0] * s, v[1] * s), QPointF(v[2] * s, v[3] * s)};
  if (!block && !sane(p.points)) return e;
  p.color = entityColor(c.color, c.layer, c.trueColor);
  p.colorFrom = colorFrom(c.color, c.trueColor);
  p.layer = c.layer;
  p.invisible = c.invisible;
  if (!block) p.penStyle = penStyleFromDxfLinetypeName(c.linetype);
  out.push_back(std::move(p));
  return e;
}

// The vertices have no entities of their own here: they are runs of groups in the one entity, told
// apart by each new group 10.
std::size_t Reader::readLwPolyline(std::size_t i, bool block, Polylines& out) {
  const std::size_t e = next0(i + 1);
  Common c(*this);
  Ocs ocs;
  double elevation = 0;
  bool hasElevation = false;
  int flags = 0;
  std::vector<Vertex> v;
  bool open = false;
  double cx = 0, cy = 0, cb = 0;
  for (std::size_t j = i + 1; j < e; ++j) {
    if (c.take(px_, j)) continue;
    const int code = px_.code(j);
    switch (code) {
      case 210:
      case 220:
      case 230:
        ocs.read(code, px_.real(j));
        break;
      case 38:
        elevation = px_.real(j);
        hasElevation = true;
        break;
      case 70:
        flags = px_.integer(j);
        break;
      // A new X closes the vertex before it, and the last one is closed after the loop. The bulge
      // goes back to 0 because group 42 is written only for vertices that have one; otherwise an
      // arc would be carried on to the next segments.
      case 10:
        if (open) v.push_back(Vertex{cx, cy, cb});
        cx = px_.real(j);
        cb = 0;
        open = true;
        break;
      case 20:
        cy = px_.real(j);
        break;
      case 42:
        cb = px_.real(j);
        break;
      default:
        break;
    }
  }
  if (open) v.push_back(Vertex{cx, cy, cb});
  if (v.size() < 2) return e;
  Polyline p;
  // Arcs are resolved in the entity's own plane and the points turned to world coordinates
  // afterwards. The other way round, a mirrored extrusion such as (0, 0, -1) would make the arcs
  // bend to the wrong side.
  p.points = tessellate(v, (flags & 1) != 0);
  p.color = entityColor(c.color, c.layer, c.trueColor);
  p.colorFrom = colorFrom(c.color, c.trueColor);
  p.layer = c.layer;
  p.invisible = c.invisible;
  if (!block) {
    for (QPointF& q : p.points) q = scaled(ocs.toWcs(q, elevation), s_);
    if (!sane(p.points)) return e;
    // Set only when the file gives group 38, so that a line without a height keeps the record's
    // default. The value is scaled like the coordinates: 105000 at a scale of 0.001 becomes 105.
    if (hasElevation) p.elevation = elevation * s_;
    p.penStyle = penStyleFromDxfLinetypeName(c.linetype);
  } else {
    for (QPointF& q : p.points) q = ocs.toWcs(q, elevation);
  }
  out.push_back(std::move(p));
  return e;
}

// The old form of polyline, whose vertices are entities after the header, up to a SEQEND. It
// returns the place after that SEQEND even when the line is dropped, so its vertices are not
// walked again.
std::size_t Reader::readPolyline(std::size_t i, bool block, Polylines& out) {
  const std::size_t n = size();
  std::size_t e = next0(i + 1);
  Common c(*this);
  double headerZ = 0;
  bool hasHeaderZ = false;
  int flags = 0;
  for (std::size_t j = i + 1; j < e; ++j) {
    if (c.take(px_, j)) continue;
    switch (px_.code(j)) {
      case 30:
        headerZ = px_.real(j);
        hasHeaderZ = true;
        break;
      case 70:
        flags = px_.integer(j);
        break;
      default:
        break;
    }
  }
  std::vector<Vertex> v;
  bool allZ = true;
  std::vector<double> zs;
  std::size_t k = e;
  // In a block the vertices also end at the block's end, so that a missing SEQEND does not
  // swallow the blocks after it.
  while (k < n && !px_.is(k, 0, "SEQEND") && !(block && px_.is(k, 0, "ENDBLK"))) {
    const std::size_t ve = next0(k + 1);
    // Only the geometry of a VERTEX is read; layer, colour and visibility come from the header.
    // Other entities met before the SEQEND are stepped over.
    if (px_.is(k, 0, "VERTEX")) {
      Vertex vx{0, 0, 0};
      bool hasZ = false;
      double z = 0;
      for (std::size_t j = k + 1; j < ve; ++j) {
        switch (px_.code(j)) {
          case 10:
            vx.x = px_.real(j);
            break;
          case 20:
            vx.y = px_.real(j);
            break;
          case 30:
            z = px_.real(j);
            hasZ = true;
            break;
          case 42:
            vx.bulge = px_.real(j);
            break;
          default:
            break;
        }
      }
      v.push_back(vx);
      if (hasZ)
        zs.push_back(z);
      else
        allZ = false;
    }
    k = ve;
  }
  const std::size_t after =
      k < n && px_.is(k, 0, "SEQEND") ? next0(k + 1) : k;  // past the SEQEND's groups
  if (v.size() < 2) return after;
  Polyline p;
  p.points = tessellate(v, (flags & 1) != 0);
  p.color = entityColor(c.color, c.layer, c.trueColor);
  p.colorFrom = colorFrom(c.color, c.trueColor);
  p.layer = c.layer;
  p.invisible = c.invisible;
  if (!block) {
    for (QPointF& q : p.points) q = scaled(q, s_);
    if (!sane(p.points)) return after;
    // The height is taken from the vertices only if each one has a Z and they agree within 1e-6.
    // With 105, 105, 105 the line is at 105. With 105 and 106, or all at 0, the header's Z is used
    // if it is not 0; failing that, no elevation is set.
    bool flat = allZ && !zs.empty();
    for (double z : zs) flat = flat && std::fabs(z - zs.front()) <= 1e-6;
    if (flat && zs.front() != 0)
      p.elevation = zs.front() * s_;
    else if (hasHeaderZ && headerZ != 0)
      p.elevation = headerZ * s_;
    p.penStyle = penStyleFromDxfLinetypeName(c.linetype);
  }
  out.push_back(std::move(p));
  return after;
}

// Reads a plain point and, outside blocks, the extra survey data that follows the application name
// in group 1001. Groups 1040 and 1071 ahead of that name are ignored.
std::size_t Reader::readPoint(std::size_t i, bool block, std::vector<Point>& out) {
  const std::size_t e = next0(i + 1);
  Common c(*this);
  double x = 0, y = 0;
  int have = 0;
  bool ours = false;
  int reals = 0;
  Point p;
  for (std::size_t j = i + 1; j < e; ++j) {
    if (c.take(px_, j)) continue;
    switch (px_.code(j)) {
      case 10:
        x = px_.real(j);
        have |= 1;
        break;
      case 20:
        y = px_.real(j);
        have |= 2;
        break;
      case 1001:
        if (!block && px_.name(j) == QLatin1String("MARVENDO")) ours = true;
        break;
      case 1040:
        if (ours) {
          const double v = px_.real(j);
          // The values are known only by their order, so the counter moves on even when a value is
          // not kept. A negative size or sigma means not given and leaves the default, which apply
          // in turn reads as absent.
          switch (reals++) {
            case 0:
              if (v >= 0) p.markerSize = v * s_;
              break;
            case 1:
              if (v >= 0) p.textHeight = v * s_;
              break;
            // Below the datum is a real elevation: only a missing value stays NaN.
            case 2:
              p.elevation = v * s_;
              break;
            case 3:
              if (v >= 0) p.sigmaX = v;
              break;
            case 4:
              if (v >= 0) p.sigmaY = v;
              break;
            case 5:
              if (v >= 0) p.sigmaZ = v;
              break;
            default:
              break;
          }
        }
        break;
      case 1071:
        if (ours) p.order = px_.integer(j);
        break;
      default:
        break;
    }
  }
  // Both X and Y must have been given (1 + 2); otherwise the point is dropped, not put on an axis.
  if (have != 3) return e;
  const double s = block ? 1.0 : s_;
  p.pos = QPointF(x * s, y * s);
  if (!block && !sane(p.pos)) return e;
  p.color = entityColor(c.color, c.layer, c.trueColor);
  p.colorFrom = colorFrom(c.color, c.trueColor);
  p.layer = c.layer;
  p.invisible = c.invisible;
  out.push_back(std::move(p));
  return e;
}

// A CIRCLE has no angles in the file, so the defaults 0 and 360 make it the full turn, and one
// reader serves both. Either one becomes a polyline of straight steps.
std::size_t Reader::readCircle(std::size_t i, bool block, Polylines& out) {
  const std::size_t e = next0(i + 1);
  Common c(*this);
  Ocs ocs;
  double elevation = 0, cx = 0, cy = 0, r = 0, a0 = 0, a1 = 360;
  for (std::size_t j = i + 1; j < e; ++j) {
    if (c.take(px_, j)) continue;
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
      case 10:
        cx = px_.real(j);
        break;
      case 20:
        cy = px_.real(j);
        break;
      case 40:
        r = px_.real(j);
        break;
      case 50:
        a0 = px_.real(j);
        break;
      case 51:
        a1 = px_.real(j);
        break;
      default:
        break;
    }
  }
  if (!(r > 0)) return e;
  const double s = block ? 1.0 : s_;
  // The sweep folded into (0, 360] in one step, not by adding 360 until it is positive
  // (endless for angles such as 1e300).
  double w = a1 - a0;
  // Two finite angles can differ by more than a double holds, as with 1e308 and -1e308. Neither
  // number is bad by itself, so the mark is set by hand here.
  if (!std::isfinite(w)) outOfRange_ = true;
  if (!std::isfinite(w) || !saneSize(r * s)) return e;
  // An arc from 350 to 10 gives -340, which becomes 20 degrees. Equal angles give 0, which becomes
  // a full turn.
  if (w <= 0) {
    w = std::fmod(w, 360.0);
    if (w <= 0) w += 360.0;
  }
  // One step for each 5 degrees begun: a full circle has 72 steps and 73 points, the last on the
  // first. The 20 degrees of a short arc would give 4 and are raised to 8. The clamp is done on
  // the double, ahead of the conversion to int.
  const int steps = int(std::clamp(std::ceil(w / 5.0), 8.0, 144.0));
  Polyline p;
  p.points.reserve(std::size_t(steps) + 1);
  for (int k = 0; k <= steps; ++k) {
    const double a = (a0 + double(k) / steps * w) * M_PI / 180.0;
    const QPointF q(cx + r * std::cos(a), cy + r * std::sin(a));
    p.points.push_back(scaled(ocs.toWcs(q, elevation), s));
  }
  if (!sane(p.points)) return e;
  p.color = entityColor(c.color, c.layer, c.trueColor);
  p.colorFrom = colorFrom(c.color, c.trueColor);
  p.layer = c.layer;
  p.invisible = c.invisible;
  out.push_back(std::move(p));
  return e;
}

// Goes through the groups in file order with a single index, because the same codes mean different
// things before and inside the boundary paths. Only solid hatches with polyline boundaries are
// taken; others are counted as unsupported.
std::size_t Reader::readHatch(std::size_t i, bool block, std::vector<Hatch>& out) {
  const double s = block ? 1.0 : s_;
  const std::size_t e = next0(i + 1);
  Common c(*this);
  Ocs ocs;
  double elevation = 0;
  int solid = 0;
  std::size_t j = i + 1;
  for (; j < e; ++j) {
    const int code = px_.code(j);
    // Stops ahead of the path data, so that the elevation point's group 30 and the extrusion are
    // known before the first vertex is converted, and the vertices' groups are not taken for
    // header ones.
    if (code == 91 || code == 92) break;
    if (c.take(px_, j)) continue;
    if (code == 70) solid = px_.integer(j);
    if (code == 30) elevation = px_.real(j);  // of the elevation point
    if (code == 210 || code == 220 || code == 230) ocs.read(code, px_.real(j));
  }
  if (j >= e || px_.code(j) != 91) {
    unsupported(QStringLiteral("HATCH"));
    return e;
  }
  const int paths = px_.integer(j);
  ++j;
  if (paths <= 0) {
    unsupported(QStringLiteral("HATCH"));
    return e;
  }
  Hatch h;
  for (int pth = 0; pth < paths; ++pth) {
    // Fewer paths than announced end the reading here, and the loops found so far are kept.
    if (j >= e || px_.code(j) != 92) break;
    const int type = px_.integer(j);
    ++j;
    // Bit 2 of the type marks a boundary given as a polyline. One path given in another way drops
    // the whole hatch, since filling the remaining loops alone would cover the wrong area.
    if ((type & 2) == 0) {
      unsupported(QStringLiteral("HATCH"));
      return e;
    }
    bool bulges = false;
    qint64 m = 0;
    // The groups before the vertices may come in any order: 72 tells whether bulges follow, 93 how
    // many vertices there are. A negative or missing count leaves the loop empty.
    while (j < e && (px_.code(j) == 72 || px_.code(j) == 73 || px_.code(j) == 93)) {
      if (px_.code(j) == 72)
        bulges = px_.integer(j) != 0;
      else if (px_.code(j) == 93)
        m = px_.integer(j);
      ++j;
    }
    std::vector<QPointF> loop;
    for (qint64 k = 0; k < m && j < e; ++k) {
      double x = 0, y = 0;
      bool moved = false;
      if (px_.code(j) == 10) {
        x = px_.real(j);
        ++j;
        moved = true;
      }
      if (j < e && px_.code(j) == 20) {
        y = px_.real(j);
        ++j;
        moved = true;
      }
      if (bulges && j < e && px_.code(j) == 42) {
        ++j;
        moved = true;
      }
      // A count larger than the vertices given ends with them, not with (0, 0) fillers.
      if (!moved) break;
      // The boundary lies in the hatch's object coordinate system.
      const QPointF w = ocs.toWcs(QPointF(x, y), elevation);
      loop.emplace_back(w.x() * s, w.y() * s);
    }
    // Steps over the handles of the source objects: a 97 with value 2 and its two 330 groups are
    // three pairs. Left unread, they would stand where the next 92 is expected and end the hatch
    // after its first path.
    if (j < e && px_.code(j) == 97) {
      const int refs = px_.integer(j);
      ++j;
      for (int k = 0; k < refs && j < e && px_.code(j) == 330; ++k) ++j;
    }
    // Fewer than three points enclose nothing. If no loop remains, the test below drops the hatch,
    // so a stored one has at least one loop; apply relies on this when it takes the first.
    if (loop.size() >= 3) h.loops.push_back(std::move(loop));
  }
  if (solid == 0 || h.loops.empty()) {
    // One refused for its numbers is counted as that, not twice.
    if (!bad()) unsupported(QStringLiteral("HATCH"));
    return e;
  }
  for (const auto& l : h.loops)
    if (!sane(l)) return e;  // refused by the caller
  h.color = entityColor(c.color, c.layer, c.trueColor);
  h.colorFrom = colorFrom(c.color, c.trueColor);
  h.layer = c.layer;
  h.invisible = c.invisible;
  out.push_back(std::move(h));
  return e;
}

// Serves TEXT and ATTRIB, inside blocks and out. The kind sets three things: whether lengths are
// scaled by s_, which group holds the vertical alignment, and whether survey-label data is looked
// for, which is done for Entity only.
std::size_t Reader::readText(std::size_t i, TextKind kind, const QString& defaultLayer,
                             std::vector<Text>& out) {
  const std::size_t e = next0(i + 1);
  const bool block = kind == TextKind::Block || kind == TextKind::BlockAttrib;
  const bool attrib = kind == TextKind::Attrib || kind == TextKind::BlockAttrib;
  // In an ATTRIB the vertical alignment is group 74, as 73 is its field length; in a TEXT it is
  // 73.
  const int vCode = attrib ? 74 : 73;
  int flags = 0;  // of an ATTRIB: bit 1 invisible
  Common c(*this);
  // Replaces the "0" set by Common before the groups are read, so a layer named in the entity
  // still wins over the caller's default.
  c.layer = defaultLayer;
  Ocs ocs;
  double z1 = 0, z2 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, height = 1, rotation = 0;
  int h = 0, v = 0;
  QString style, text;
  bool ours = false;
  Text t;
  for (std::size_t j = i + 1; j < e; ++j) {
    if (c.take(px_, j)) continue;
    const int code = px_.code(j);
    if (code == vCode) {
      v = px_.integer(j);
      continue;
    }
    if (attrib && code == 70) {
      flags = px_.integer(j);
      continue;
    }
    switch (code) {
      case 210:
      case 220:
      case 230:
        // Once the survey-label data has started its groups are not the extrusion.
        if (!ours) ocs.read(code, px_.real(j));
        break;
      case 30:
        z1 = px_.real(j);
        break;
      case 31:
        z2 = px_.real(j);
        break;
      case 10:
        x1 = px_.real(j);
        break;
      case 20:
        y1 = px_.real(j);
        break;
      case 11:
        x2 = px_.real(j);
        break;
      case 21:
        y2 = px_.real(j);
        break;
      case 40:
        height = px_.real(j);
        break;
      case 50:
        rotation = px_.real(j);
        break;
      case 72:
        h = px_.integer(j);
        break;
      case 7:
        style = px_.name(j);
        break;
      case 1:
        text = px_.text(j);
        break;
      case 1001:
        if (kind == TextKind::Entity && px_.name(j) == QLatin1String("MARVENDO")) ours = true;
        break;
      case 1000:
        if (ours && px_.name(j) == QLatin1String("SURVEYLABEL_ELEV")) t.elevationLabel = true;
        break;
      case 1071:
        if (ours) t.surveyPointOrder = px_.integer(j);
        break;
      default:
        break;
    }
  }
  // An empty text or a height that is not above 0 gives no record. The negated comparison also
  // turns away a NaN.
  if (text.isEmpty() || !(height > 0)) return e;
  // Once either alignment is not 0, the DXF places the text by its second point (11, 21, 31), and
  // the first is no longer the anchor. The Z has to come from the same point, because the
  // extrusion can mix it into X and Y.
  const bool second = h != 0 || v != 0;
  const QPointF anchor = second ? QPointF(x2, y2) : QPointF(x1, y1);
  if (block) {
    t.pos = ocs.toWcs(anchor, second ? z2 : z1);
    t.height = height;
    t.rotation = ocs.angleToWcs(rotation);
  } else {
    t.pos = scaled(ocs.toWcs(anchor, second ? z2 : z1), s_);
    if (!sane(t.pos) || !saneSize(height * s_)) return e;
    t.height = height * s_;
    t.rotation = ocs.angleToWcs(rotation);
  }
  // Bearings and tolerances written as %%d, %%p, %%c read as their signs, as in MTEXT.
  t.text = replaceDxfControlCodes(text);
  t.hAlign = h;
  t.vAlign = v;
  t.fontFamily = fontForStyle(style);
  t.color = entityColor(c.color, c.layer, c.trueColor);
  t.colorFrom = colorFrom(c.color, c.trueColor);
  t.layer = c.layer;
  t.invisible = c.invisible || (flags & 1) != 0;
  out.push_back(std::move(t));
  return e;
}

// The caller gives the scale, so there is no block flag as in the other readers. Position and
// height are scaled by it and the range is checked in each case.
std::size_t Reader::readMText(std::size_t i, double scale, std::vector<Text>& result) {
  Text t;
  Text* out = &t;
  const std::size_t e = next0(i + 1);
  Common c(*this);
  double x = 0, y = 0, dx = 0, dy = 0, height = 1, rotation = 0;
  bool direction = false;
  int attach = 1;
  QString style, last, chunks;
  for (std::size_t j = i + 1; j < e; ++j) {
    if (c.take(px_, j)) continue;
    switch (px_.code(j)) {
      case 10:
        x = px_.real(j);
        break;
      case 20:
        y = px_.real(j);
        break;
      case 11:
        dx = px_.real(j);
        direction = true;
        break;
      case 21:
        dy = px_.real(j);
        break;
      case 40:
        height = px_.real(j);
        break;
      case 50:
        rotation = px_.real(j);
        break;
      case 71:
        attach = px_.integer(j);
        break;
      case 3:
        chunks += px_.text(j);
        break;
      case 7:
        style = px_.name(j);
        break;
      case 1:
        last = px_.text(j);
        break;
      default:
        break;
    }
  }
  // Long contents are split: the group 3 pieces come in order and group 1 holds the end. They are
  // joined before cleaning because a formatting code may be cut between two pieces.
  const QString text = cleanMTextFormatting(chunks + last);
  // Only codes and paragraph breaks: nothing to show.
  if (text.trimmed().isEmpty() || !(height > 0)) return e;
  const QPointF pos(x * scale, y * scale);
  if (!sane(pos) || !saneSize(height * scale)) return e;
  out->text = text;
  out->pos = pos;
  out->height = height * scale;
  // A direction vector wins over the angle, wherever the two stand in the entity: (0, 1) gives 90
  // degrees. Group 50 is taken as radians here, unlike in readText, and turned into degrees.
  out->rotation = direction ? std::atan2(dy, dx) * 180.0 / M_PI : rotation * 180.0 / M_PI;
  out->hAlign = mtextHAlign(attach);
  out->vAlign = mtextVAlign(attach);
  out->fontFamily = fontForStyle(style);
  out->color = entityColor(c.color, c.layer, c.trueColor);
  out->colorFrom = colorFrom(c.color, c.trueColor);
  out->layer = c.layer;
  out->invisible = c.invisible;
  result.push_back(std::move(t));
  return e;
}

}  // namespace DxfImport
