// The polyline pass as the screen can show it: only the polylines near the view
// (through the spatial index), their vertices merged where they fall within half a
// device pixel, a polyline smaller than a pixel filled as the square its pen would
// cover, pens built once per frame, and the frame cut in bands stroked on several
// threads when the painter draws straight into an image.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QThread>

#include <QHash>

#include <functional>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"
#include "canvas/SceneBands.h"
#include "canvas/SceneMarks.h"
#include "canvas/ScenePasses.h"
#include "canvas/StrokeRaster.h"

namespace {
constexpr double kScreenPxPerMm = 3.78;
// Below this many polylines the threads cost more than they save.
constexpr std::size_t kParallelFrom = 4000;
// A symbol costs a fill, marks and strokes over its area: symbols covering this many
// pixels together pay for the threads.
constexpr double kParallelSymbolPixels = 1e5;

enum class Kind : unsigned char { Plain, Selected, Symbol };

struct Item {
  int poly = 0;
  Kind kind = Kind::Plain;
  int pen = 0;  // into Frame::pens
  // Screen box of the vertices; `reach` pixels around it hold every painted pixel.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, reach = 0;
  bool boxKnown = true;
};

struct Frame {
  const CadCanvas* c = nullptr;
  double ox = 0, oy = 0, scale = 1;
  double half = 0.5;  // half a device pixel, in widget units
  double unit = 1;    // one device pixel, in widget units
  bool print = false, dark = false, antialias = true;
  double ppm = 0;
  QColor selection;
  std::vector<QPen> pens;
  std::vector<double> penWidths;
  std::vector<QRgb> premultiplied;
  // Length of a pen's first dash in pixels (infinite when solid); a path shorter than
  // it is stroked whole, as a solid pen would. Zero for pens only the painter strokes.
  std::vector<double> firstDash;
  std::vector<Item> items;
};

QPointF screenOf(const Frame& f, const QPointF& w) {
  return QPointF(f.ox + w.x() * f.scale, f.oy - w.y() * f.scale);
}

void simplified(const Frame& f, const CadCanvas::Vertices& v, double tolerance, QPolygonF& out) {
  ScenePasses::simplifiedScreenPolygon(*f.c, v, tolerance, out);
}

double firstDashOf(const QPen& pen, double width) {
  if (pen.capStyle() != Qt::SquareCap || pen.joinStyle() != Qt::BevelJoin ||
      pen.brush().style() != Qt::SolidPattern || !(width > 0))
    return 0;
  if (pen.style() == Qt::SolidLine) return INFINITY;
  if (pen.style() == Qt::NoPen || pen.dashOffset() != 0) return 0;
  const QList<qreal> pattern = pen.dashPattern();
  return pattern.isEmpty() ? 0 : pattern.first() * width;
}

// Pens are shared by every polyline of the same colour, weight and type.
struct PenKey {
  QRgb rgba;
  double weight;
  int type;
  bool operator==(const PenKey& o) const {
    return rgba == o.rgba && std::memcmp(&weight, &o.weight, sizeof weight) == 0 && type == o.type;
  }
};
size_t qHash(const PenKey& k, size_t seed = 0) {
  quint64 w;
  std::memcpy(&w, &k.weight, sizeof w);
  return qHashMulti(seed, k.rgba, w, k.type);
}

// Rows of a premultiplied 32-bit image the painter draws into untransformed:
// sub-pixel polylines are blended into it directly, as their coverage of each pixel.
using Direct = StrokeRaster::Rows;

void blendRect(const Direct& d, const QRectF& r, QRgb premultiplied) {
  const int ix0 = std::max(d.x0, int(std::floor(r.left()))),
            ix1 = std::min(d.width - 1, int(std::ceil(r.right())) - 1);
  const int iy0 = std::max(d.y0, int(std::floor(r.top()))),
            iy1 = std::min(d.y1 - 1, int(std::ceil(r.bottom())) - 1);
  const uint sa = qAlpha(premultiplied), sr = qRed(premultiplied), sg = qGreen(premultiplied),
             sb = qBlue(premultiplied);
  for (int y = iy0; y <= iy1; ++y) {
    const double cy = std::min(r.bottom(), y + 1.0) - std::max(r.top(), double(y));
    if (!(cy > 0)) continue;
    QRgb* row = reinterpret_cast<QRgb*>(d.bits + qsizetype(y - d.y0) * d.bytesPerLine);
    for (int x = ix0; x <= ix1; ++x) {
      const double cx = std::min(r.right(), x + 1.0) - std::max(r.left(), double(x));
      if (!(cx > 0)) continue;
      const uint cov = uint(std::lround(std::min(1.0, cx * cy) * 255));
      if (cov == 0) continue;
      // source * coverage over the destination, all premultiplied
      const uint a = (sa * cov + 127) / 255;
      const uint inv = 255 - a;
      const QRgb o = row[x];
      auto ch = [&](uint s, uint dv) {
        return std::min(255u, (s * cov + 127) / 255 + (dv * inv + 127) / 255);
      };
      row[x] = qRgba(int(ch(sr, uint(qRed(o)))), int(ch(sg, uint(qGreen(o)))),
                     int(ch(sb, uint(qBlue(o)))),
                     int(std::min(255u, a + (uint(qAlpha(o)) * inv + 127) / 255)));
    }
  }
}

// Whether pen `pen` draws `poly` as one unbroken stroke: solid, or a dashed pen whose
// first dash is longer than the open path.
bool solidOver(const Frame& f, int pen, const QPolygonF& poly) {
  const double dash = f.firstDash[std::size_t(pen)];
  if (dash == INFINITY) return true;
  if (!(dash > 0) || poly.size() < 2 || poly.first() == poly.last()) return false;
  double length = 0;
  for (qsizetype k = 1; k < poly.size(); ++k) {
    const QPointF d = poly.at(k) - poly.at(k - 1);
    length += std::hypot(d.x(), d.y());
  }
  return length < dash * 0.999;
}

// Draws the frame's items listed for band [top, bottom) of the widget.
void paintBand(const Frame& f, QPainter& p, const std::vector<int>& list, const Direct* direct) {
  const CadCanvas& c = *f.c;
  QPolygonF poly;
  QPainterPath path;
  StrokeRaster::Scratch scratch;
  int current = -1;
  QHash<QString, Simbologia::Receita> recipes;
  const Simbologia::Receita* recipe = nullptr;
  QString recipeLayer;
  p.setBrush(Qt::NoBrush);
  // Painting one colour over itself in either order gives the same pixels (source-over
  // of one premultiplied colour commutes), so each run of plain polylines of one colour
  // is stroked pen by pen: the painter changes pens a few times instead of at every one.
  std::vector<int> order(list.begin(), list.end());
  auto colourOf = [&](int index) {
    return f.premultiplied[std::size_t(f.items[std::size_t(index)].pen)];
  };
  for (std::size_t a = 0; a < order.size();) {
    const Item& first = f.items[std::size_t(order[a])];
    std::size_t b = a + 1;
    if (first.kind == Kind::Plain)
      while (b < order.size() && f.items[std::size_t(order[b])].kind == Kind::Plain &&
             colourOf(order[b]) == colourOf(order[a]))
        ++b;
    if (b - a > 2)
      std::stable_sort(
          order.begin() + std::ptrdiff_t(a), order.begin() + std::ptrdiff_t(b),
          [&](int x, int y) { return f.items[std::size_t(x)].pen < f.items[std::size_t(y)].pen; });
    a = b;
  }
  // The drawing's polylines lie all over memory: each one's list is asked for well
  // before it is drawn, and its vertices a little later, so the wait overlaps the work.
  auto listOf = [&](std::size_t n) -> const CadCanvas::Vertices& {
    return c.polylines.at(std::size_t(f.items[std::size_t(order[n])].poly));
  };
  for (std::size_t n = 0; n < order.size(); ++n) {
    if (n + 16 < order.size()) __builtin_prefetch(&listOf(n + 16));
    if (n + 8 < order.size()) __builtin_prefetch(listOf(n + 8).constData());
    const int index = order[n];
    const Item& it = f.items[std::size_t(index)];
    const CadCanvas::Vertices& v = c.polylines.at(std::size_t(it.poly));
    if (it.kind == Kind::Selected) {
      p.setPen(
          QPen(QBrush(QColor(0x9a, 0xa4, 0xad)), 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
      p.setBrush(Qt::NoBrush);
      current = -1;
      c.drawWorldPolyline(p, v);
      QPolygonF s;
      s.reserve(v.size());
      for (const QPointF& w : v) s << screenOf(f, w);
      SceneMarks::grips(p, f.selection, s);
      continue;
    }
    if (it.kind == Kind::Symbol) {
      // Each band builds its own recipes, once per layer: its thread then shares no pen
      // or brush data with the others.
      const QString& layer = c.polylineLayers.at(std::size_t(it.poly));
      if (!recipe || layer.constData() != recipeLayer.constData()) {
        auto r = recipes.find(layer);
        if (r == recipes.end())
          r = recipes.insert(layer, Simbologia::receita(c.layerSymbols.value(layer),
                                                        f.print ? c.pixelsPerMm : kScreenPxPerMm,
                                                        f.ppm, f.print ? false : f.dark));
        recipe = &r.value();
        recipeLayer = layer;
      }
      simplified(f, v, f.half / 32, poly);
      const QPointF d = v.front() - v.back();
      const bool closed = v.size() >= 4 && std::hypot(d.x(), d.y()) < 1e-6;
      current = -1;
      Simbologia::desenhar(p, poly, *recipe, closed);
      continue;
    }
    if (v.size() < 2) continue;
    if (it.boxKnown && it.x1 - it.x0 <= f.unit && it.y1 - it.y0 <= f.unit &&
        f.penWidths[std::size_t(it.pen)] == 0) {
      // The whole polyline inside a device pixel: the square its capped pen covers.
      const double w = f.penWidths[std::size_t(it.pen)];
      const double g = (w > 0 ? w : f.unit) / 2;
      const QRectF r(it.x0 - g, it.y0 - g, it.x1 - it.x0 + 2 * g, it.y1 - it.y0 + 2 * g);
      if (direct) {
        blendRect(*direct, r, f.premultiplied[std::size_t(it.pen)]);
      } else {
        p.fillRect(r, f.pens[std::size_t(it.pen)].color());
      }
      continue;
    }
    // A wide pen turns at every vertex: its outline would move by half its width times
    // the turn, so only vertices the rasterizer cannot tell apart are merged under it.
    const double width = f.penWidths[std::size_t(it.pen)];
    simplified(f, v, width > f.unit ? f.half / 32 : f.half, poly);
    // A lone segment the painter rasterizes by a line routine of its own: left to it.
    if (direct && width > 0 && v.size() >= 3 && it.boxKnown &&
        it.x1 - it.x0 <= StrokeRaster::kMaxSide && it.y1 - it.y0 <= StrokeRaster::kMaxSide &&
        solidOver(f, it.pen, poly)) {
      if (StrokeRaster::stroke(poly.constData(), int(poly.size()), width,
                               f.premultiplied[std::size_t(it.pen)], *direct, scratch))
        continue;
    }
    if (current != it.pen) {
      p.setPen(f.pens[std::size_t(it.pen)]);
      p.setBrush(Qt::NoBrush);
      current = it.pen;
    }
    path.clear();
    path.moveTo(poly.at(0));
    for (qsizetype k = 1; k < poly.size(); ++k) path.lineTo(poly.at(k));
    p.drawPath(path);
  }
}

}  // namespace

void ScenePasses::simplifiedScreenPolygon(const CadCanvas& c, const CadCanvas::Vertices& v,
                                          double tolerance, QPolygonF& out) {
  out.clear();
  const qsizetype n = v.size();
  if (n == 0) return;
  // As toScreen maps, term for term, so unmerged vertices land where it puts them.
  const double ox = c.width() / 2.0 + c.panX, oy = c.height() / 2.0 + c.panY, s = c.viewScale;
  auto screen = [&](const QPointF& w) { return QPointF(ox + w.x() * s, oy - w.y() * s); };
  out.reserve(n);
  out << screen(v.front());
  const double t2 = tolerance * tolerance;
  bool pendingLast = false;
  for (qsizetype i = 1; i < n; ++i) {
    const QPointF q = screen(v.at(i));
    const QPointF d = q - out.last();
    if (d.x() * d.x() + d.y() * d.y() < t2) {  // NaN is kept, as the stroker gets it
      pendingLast = i == n - 1;
      continue;
    }
    out << q;
  }
  if (pendingLast) {
    const QPointF q = screen(v.back());
    if (out.size() > 1)
      out.last() = q;
    else
      out << q;
  }
}

double ScenePasses::deviceUnit(const QPainter& p) {
  const double k = std::sqrt(std::fabs(p.deviceTransform().determinant()));
  return k > 0 && std::isfinite(k) ? 1.0 / k : 1.0;
}

void ScenePasses::polylinesFast(CadCanvas& c, QPainter& p) {
  Frame f;
  f.c = &c;
  f.scale = c.viewScale;
  f.ox = c.width() / 2.0 + c.panX;
  f.oy = c.height() / 2.0 + c.panY;
  f.unit = ScenePasses::deviceUnit(p);
  f.half = f.unit / 2;
  f.print = c.printRendering;
  f.dark = !CadCanvas::viewAppearance().whiteBackground;
  f.selection = CadCanvas::viewAppearance().selectionHighlightColor;
  f.antialias = p.testRenderHint(QPainter::Antialiasing);
  {
    const QPointF o = c.toScreen(QPointF(0, 0)), e = c.toScreen(QPointF(1, 0));
    f.ppm = std::hypot(e.x() - o.x(), e.y() - o.y());
  }
  const QRectF cull = QRectF(c.rect()).adjusted(-40, -40, 40, 40);
  // Strips of a shifted frame: only what reaches them is stroked.
  const QRectF paintable = ScenePasses::paintableRect(c, p);
  const bool strip = paintable != QRectF(c.rect());

  // Candidates: the polylines the index puts near the view, or all of them when the
  // view holds the whole drawing anyway.
  std::vector<int> ids;
  bool scanAll = c.scenePainter == CadCanvas::ScenePainter::FastScanAll;
  const double s = f.scale;
  // A print copy paints once or a few times: building an index for it would cost more
  // than the one scan it saves.
  if (c.printRendering && !(c.spatialIndex && c.spatialIndex->fullBuilds() > 0)) scanAll = true;
  if (!scanAll && s > 0 && std::isfinite(s)) {
    const CadSpatialIndex& ix = c.index();
    // A strip asks the index only around itself, by the farthest any stroke or symbol
    // reaches from its polyline; the selection, drawn wider, is added whole below.
    QRectF ask = cull;
    if (strip) {
      const double pxPerMm = f.print ? c.pixelsPerMm : kScreenPxPerMm;
      double m =
          std::max(ix.maxWeightMm(), CadCanvas::LineStyle().weightMm) * pxPerMm + 1 + f.unit + 2;
      for (auto k = c.layerSymbols.constBegin(); k != c.layerSymbols.constEnd(); ++k)
        m = std::max(m, Simbologia::alcance(k.value(), pxPerMm, f.ppm));
      m = std::max(m, 40.0) + 1;
      if (std::isfinite(m)) ask = cull.intersected(paintable.adjusted(-m, -m, m, m));
    }
    // One pixel more than the cull rectangle: a polyline's box is at least a pixel.
    const CadSpatialIndex::Box q = CadSpatialIndex::around(c, ask);
    CadSpatialIndex::Box ext;
    const bool whole = ix.polylineExtent(&ext) && q.x0 <= ext.x0 && q.y0 <= ext.y0 &&
                       q.x1 >= ext.x1 && q.y1 >= ext.y1;
    if (whole ||
        !(std::isfinite(q.x0) && std::isfinite(q.y0) && std::isfinite(q.x1) && std::isfinite(q.y1)))
      scanAll = true;
    else
      ix.polylinesMeeting(q, ids);
    if (strip && !scanAll && !c.selectedObjects.empty()) {
      const std::size_t n = ids.size();
      for (int sel : c.selectedObjects) ids.push_back(sel);
      std::inplace_merge(ids.begin(), ids.begin() + std::ptrdiff_t(n), ids.end());
      ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
  } else {
    scanAll = true;
  }
  if (scanAll) {
    ids.resize(c.polylines.size());
    std::iota(ids.begin(), ids.end(), 0);
  }

  // Each candidate measured and culled exactly as the straightforward pass does, in
  // slices on several threads for a long list: each slice keeps its items in order with
  // pens of its own, numbered by first use; merged in slice order they number the
  // frame's pens exactly as one pass in draw order would.
  const bool symbols = !c.layerSymbols.isEmpty();
  const int threads = SceneBands::threads();
  const std::size_t sliceCount =
      ids.size() >= kParallelFrom
          ? std::min<std::size_t>(std::size_t(threads), ids.size() / 2048 + 1)
          : 1;
  struct Slice {
    std::vector<Item> items;
    std::vector<PenKey> keys;     // its pens, by first use
    std::vector<int> firstOfKey;  // a polyline drawn with each
    std::vector<int> global;      // each pen's number in the frame
    std::vector<std::vector<int>> bands;
    double symbolPixels = 0;  // what its symbols cover, each capped at the view
  };
  std::vector<Slice> slices(sliceCount);
  const double viewPixels = double(c.width()) * c.height();
  auto measure = [&](std::size_t sl) {
    Slice& out = slices[sl];
    const std::size_t begin = ids.size() * sl / sliceCount,
                      end = ids.size() * (sl + 1) / sliceCount;
    ScenePasses::LayerLookup visible(c);
    std::vector<std::pair<PenKey, int>> recent;
    std::size_t nextRecent = 0;
    QHash<PenKey, int> keys;
    QString lastSymbolLayer;
    double lastSymbolReach = 0;
    for (std::size_t k = begin; k < end; ++k) {
      const int id = ids[k];
      const std::size_t i = std::size_t(id);
      if (i >= c.polylines.size()) continue;
      const bool hasLayer = i < c.polylineLayers.size();
      if (hasLayer && !visible(c.polylineLayers.at(i))) continue;
      const CadCanvas::Vertices& v = c.polylines.at(i);
      QRectF box;
      bool finiteBox = false;
      if (!ScenePasses::polylineMeetsView(c, v, cull, &box, &finiteBox)) continue;
      Item it;
      it.poly = id;
      // NaN among the vertices: min/max may have skipped it, so the box is unsure.
      it.boxKnown = finiteBox && v.size() >= 1;
      it.x0 = box.left();
      it.y0 = box.top();
      it.x1 = box.left() + box.width();
      it.y1 = box.top() + box.height();
      for (const QPointF& w : v)
        if (std::isnan(w.x()) || std::isnan(w.y())) it.boxKnown = false;
      if (c.selectedObjects.count(id)) {
        it.kind = Kind::Selected;
      } else if (symbols && hasLayer && v.size() >= 2 &&
                 c.layerSymbols.contains(c.polylineLayers.at(i))) {
        it.kind = Kind::Symbol;
        const QString& layer = c.polylineLayers.at(i);
        if (layer.constData() != lastSymbolLayer.constData() || layer != lastSymbolLayer) {
          lastSymbolLayer = layer;
          lastSymbolReach = Simbologia::alcance(c.layerSymbols.value(layer),
                                                f.print ? c.pixelsPerMm : kScreenPxPerMm, f.ppm);
        }
        it.reach = lastSymbolReach;
        if (!std::isfinite(it.reach)) it.boxKnown = false;
        out.symbolPixels += it.boxKnown ? std::min(viewPixels, (it.x1 - it.x0 + 2 * it.reach) *
                                                                   (it.y1 - it.y0 + 2 * it.reach))
                                        : viewPixels;
      } else {
        CadCanvas::LineStyle st;
        if (i < c.polylineStyles.size()) st = c.polylineStyles.at(i);
        const QColor col =
            i < c.polylineColors.size() ? c.polylineColors.at(i) : QColor(0xd7, 0xdd, 0xe5);
        const PenKey key{col.rgba(), st.weightMm, st.type};
        int pen = -1;
        for (std::size_t r = 0; r < recent.size() && pen < 0; ++r)
          if (recent[r].first == key) pen = recent[r].second;
        if (pen < 0) {
          auto at = keys.constFind(key);
          if (at == keys.constEnd()) {
            out.keys.push_back(key);
            out.firstOfKey.push_back(id);
            at = keys.insert(key, int(out.keys.size()) - 1);
          }
          pen = at.value();
          if (recent.size() < 16)
            recent.push_back({key, pen});
          else
            recent[nextRecent++ % 16] = {key, pen};
        }
        it.pen = pen;  // the slice's number until merged
      }
      out.items.push_back(it);
    }
  };
  // Pens in the frame's order of first use, then each item's reach by its pen and the
  // strips' culling.
  auto merge = [&] {
    QHash<PenKey, int> keys;
    for (Slice& sl : slices) {
      sl.global.resize(sl.keys.size());
      for (std::size_t k = 0; k < sl.keys.size(); ++k) {
        auto at = keys.constFind(sl.keys[k]);
        if (at == keys.constEnd()) {
          double w = 0;
          f.pens.push_back(ScenePasses::polylinePen(c, std::size_t(sl.firstOfKey[k]), &w));
          f.penWidths.push_back(w);
          f.premultiplied.push_back(qPremultiply(f.pens.back().color().rgba()));
          f.firstDash.push_back(firstDashOf(f.pens.back(), w));
          at = keys.insert(sl.keys[k], int(f.pens.size()) - 1);
        }
        sl.global[k] = at.value();
      }
    }
  };
  auto place = [&](Slice& sl) {
    std::size_t kept = 0;
    for (Item it : sl.items) {
      if (it.kind == Kind::Plain) {
        it.pen = sl.global[std::size_t(it.pen)];
        const double w = f.penWidths[std::size_t(it.pen)];
        it.reach = (w > 0 ? w : f.unit) + 2;
      }
      if (strip && it.boxKnown && it.kind != Kind::Selected &&
          (it.x1 + it.reach < paintable.left() || it.x0 - it.reach > paintable.right() ||
           it.y1 + it.reach < paintable.top() || it.y0 - it.reach > paintable.bottom()))
        continue;
      sl.items[kept++] = it;
    }
    sl.items.resize(kept);
  };

  // Bands straight on the image's memory, when the painter adds nothing in between;
  // a strip's single clip rectangle, painted on one thread, limits what is written.
  QRect clip;
  QImage* img = SceneBands::plainImage(c, p, &clip);
  const bool premultipliedImage = img && (img->format() == QImage::Format_ARGB32_Premultiplied ||
                                          img->format() == QImage::Format_RGB32);
  // The very buffer the painter draws into (bits() could detach a copy).
  uchar* bits = img ? const_cast<uchar*>(img->constBits()) : nullptr;
  auto eachSlice = [&](const std::function<void(std::size_t)>& fn) {
    if (sliceCount == 1) return fn(0);
    SceneBands::forSlices(
        sliceCount, int(sliceCount),
        [&](std::size_t a, std::size_t b) {
          for (std::size_t sl = a; sl < b; ++sl) fn(sl);
        },
        1);
  };
  eachSlice(measure);
  merge();
  eachSlice([&](std::size_t sl) { place(slices[sl]); });
  std::vector<std::size_t> offsets(sliceCount + 1, 0);
  for (std::size_t sl = 0; sl < sliceCount; ++sl)
    offsets[sl + 1] = offsets[sl] + slices[sl].items.size();
  f.items.resize(offsets[sliceCount]);
  double symbolPixels = 0;
  for (const Slice& sl : slices) symbolPixels += sl.symbolPixels;
  const bool parallel =
      img && clip.isNull() && threads > 1 &&
      (f.items.size() >= kParallelFrom || symbolPixels >= kParallelSymbolPixels) &&
      img->height() > 0 && img->width() > 0;
  if (!parallel) {
    for (std::size_t sl = 0; sl < sliceCount; ++sl)
      std::copy(slices[sl].items.begin(), slices[sl].items.end(),
                f.items.begin() + std::ptrdiff_t(offsets[sl]));
    std::vector<int> all(f.items.size());
    std::iota(all.begin(), all.end(), 0);
    Direct d;
    if (premultipliedImage) {
      const QRect rows = clip.isNull() ? img->rect() : clip;
      d = Direct{bits + qsizetype(rows.top()) * img->bytesPerLine(),
                 img->bytesPerLine(),
                 rows.right() + 1,
                 rows.top(),
                 rows.bottom() + 1,
                 rows.left()};
    }
    paintBand(f, p, all, premultipliedImage ? &d : nullptr);
    return;
  }
  // QPen fills in the dash pattern of a standard style the first time it is asked, in
  // data its copies share: asked here once, the threads only read it.
  for (const QPen& pen : f.pens) (void)pen.dashPattern();
  const int H = img->height(), W = img->width();
  const int bands = SceneBands::bandCount(H, threads);
  // Each slice's items placed in the frame's list, and listed for the bands their
  // painted pixels can reach, in draw order.
  eachSlice([&](std::size_t s) {
    Slice& sl = slices[s];
    sl.bands.assign(std::size_t(bands), {});
    for (std::size_t k = 0; k < sl.items.size(); ++k) {
      const Item& it = sl.items[k];
      const int index = int(offsets[s] + k);
      f.items[std::size_t(index)] = it;
      int b0 = 0, b1 = bands - 1;
      if (it.boxKnown && it.kind != Kind::Selected &&
          !SceneBands::bandsReached(H, bands, it.y0 - it.reach, it.y1 + it.reach, &b0, &b1))
        continue;
      for (int band = b0; band <= b1; ++band) sl.bands[std::size_t(band)].push_back(index);
    }
  });
  const qsizetype bpl = img->bytesPerLine();
  SceneBands::paint(*img, bands, threads, [&](QPainter& bp, int b, int y0, int y1) {
    std::vector<int> list;
    for (const Slice& sl : slices)
      list.insert(list.end(), sl.bands[std::size_t(b)].begin(), sl.bands[std::size_t(b)].end());
    if (list.empty()) return;
    const Direct d{bits + qsizetype(y0) * bpl, bpl, W, y0, y1};
    paintBand(f, bp, list, premultipliedImage ? &d : nullptr);
  });
}
