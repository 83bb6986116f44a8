// Survey points: declutter grid, markers, and name/elevation labels in eight
// positions pulled in toward the marker by a measured, remembered amount.
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>
#include <vector>

#include "base/NumeroBr.h"
#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"
#include "canvas/SceneBands.h"
#include "canvas/SceneMarks.h"
#include "canvas/ScenePasses.h"
#include "canvas/StrokeRaster.h"

namespace {
struct MeasureKey {
  QString text;
  int pixelSize;
  bool operator==(const MeasureKey& o) const { return pixelSize == o.pixelSize && text == o.text; }
};
size_t qHash(const MeasureKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.text, k.pixelSize);
}

struct PullKey {
  QString text;
  int code;
  qint64 rotation, marker, spacing;
  bool operator==(const PullKey& o) const {
    return code == o.code && rotation == o.rotation && marker == o.marker && spacing == o.spacing &&
           text == o.text;
  }
};
size_t qHash(const PullKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.text, k.code, k.rotation, k.marker, k.spacing);
}

QHash<MeasureKey, QSizeF>& medidaCache() {
  static QHash<MeasureKey, QSizeF> c;
  return c;
}
QHash<PullKey, QPointF>& pullCache() {
  static QHash<PullKey, QPointF> c;
  return c;
}

// Rounded to `unit`, with NaN and huge values folded into fixed ends so that the key
// stays a valid integer.
qint64 keyPart(double v, double unit) {
  if (std::isnan(v)) return std::numeric_limits<qint64>::min();
  const double r = std::round(v / unit);
  if (r > 1e15) return std::numeric_limits<qint64>::max();
  if (r < -1e15) return std::numeric_limits<qint64>::min() + 1;
  return qint64(r);
}

// max(v, floor) that also takes NaN to the floor.
double atLeast(double v, double floor) {
  return v > floor ? v : floor;
}

// Sizes in pixels are bounded so that a huge value in a drawing file stays drawable.
constexpr double kMaxPx = 1.0e7;

struct PointCtx {
  QPointF s;
  double h = 0, p = 0, t = 0, k = 1;
  const CadCanvas::SurveyPoint* pt = nullptr;
};

void drawSurveyPointLabel(QPainter& painter, const PointCtx& c, const QString& text, int code) {
  const QFont& font = painter.font();
  const QFontMetricsF fm(font);
  QSizeF wh;
  {
    auto& mc = medidaCache();
    const MeasureKey key{text, font.pixelSize()};
    auto it = mc.constFind(key);
    if (it != mc.constEnd()) {
      wh = it.value();
    } else {
      wh = QSizeF(std::max(1.0, fm.horizontalAdvance(text)), std::max(1.0, fm.height()));
      if (mc.size() > 50000) mc.clear();
      mc.insert(key, wh);
    }
  }
  const double w = wh.width(), ht = wh.height();
  const QRectF B(-w / 2, -ht / 2, w, ht);
  const double angle = c.pt->textRotation - 90.0;
  QTransform rot;
  rot.rotate(angle);
  rot.scale(c.k, c.k);
  const QRectF R = rot.mapRect(B);

  QPointF A = c.s;
  const double hp = c.h + c.p;
  if (code == 0 || code == 3 || code == 5)
    A.rx() = c.s.x() - hp - R.width() / 2;
  else if (code == 2 || code == 4 || code == 7)
    A.rx() = c.s.x() + hp + R.width() / 2;
  if (code == 0 || code == 1 || code == 2)
    A.ry() = c.s.y() - hp - R.height() / 2;
  else if (code == 5 || code == 6 || code == 7)
    A.ry() = c.s.y() + hp + R.height() / 2;

  double dx = (code == 0 || code == 3 || code == 5)   ? 1
              : (code == 2 || code == 4 || code == 7) ? -1
                                                      : 0;
  double dy = (code == 0 || code == 1 || code == 2) ? 1 : (code >= 5) ? -1 : 0;
  const double dl = std::hypot(dx, dy);
  const QPointF d(dx / dl, dy / dl);

  QPointF o(0, 0);
  const double t = c.t;
  const double th = atLeast(c.pt->textHeight, 1e-9);
  const PullKey key{text, code, keyPart(c.pt->textRotation, 0.01),
                    keyPart(c.pt->markerSize / th, 1e-4), keyPart(c.pt->labelSpacing / th, 1e-4)};
  auto& pc = pullCache();
  auto cached = t >= 2 ? pc.constFind(key) : pc.constEnd();
  if (t >= 2 && cached != pc.constEnd()) {
    o = cached.value() * t;
  } else {
    const QRectF ink = t >= 2 ? fm.tightBoundingRect(text) : QRectF();
    if (t >= 2 && !ink.isEmpty()) {
      const QRectF q(-w / 2 + ink.left(), -ht / 2 + fm.ascent() + ink.top(), ink.width(),
                     ink.height());
      const QPolygonF qp = rot.map(QPolygonF(q));
      const std::vector<QPointF> corners{qp.at(0), qp.at(1), qp.at(2), qp.at(3)};
      const QRectF keep(c.s.x() - hp, c.s.y() - hp, 2 * hp, 2 * hp);
      auto overlaps = [&](double u) {
        return CadCanvas::labelOverlapsKeepOut(A, d, corners, keep, u);
      };
      const double D = c.h + std::hypot(R.width(), R.height()) + c.p + 1;
      if (!overlaps(0) && std::isfinite(D)) {
        const double step = std::max(D / 80.0, 0.5);
        double freeU = 0, hit = -1;
        // At most 80 steps however large the marker or spacing is.
        for (int i = 1; i <= 80; ++i) {
          const double u = i * step;
          if (u > D) break;
          if (overlaps(u)) {
            hit = u;
            break;
          }
          freeU = u;
        }
        if (hit > 0) {
          double lo = freeU, hi = hit;
          for (int b = 0; b < 14; ++b) {
            const double mid = (lo + hi) / 2;
            if (overlaps(mid))
              hi = mid;
            else
              lo = mid;
          }
          const double a = lo;
          double g = a / 3;
          if (code == 1 || code == 3 || code == 4 || code == 6) g = std::max(g, 0.3 * t);
          o = d * (a - g);
        }
      }
    }
    if (t >= 2) {
      if (pc.size() > 20000) pc.clear();
      pc.insert(key, o / t);
    }
  }

  // A label wholly outside the widget would paint nothing: skip the glyphs.
  const QRectF placed = R.translated(A + o);
  if (!placed.intersects(QRectF(0, 0, painter.device()->width(), painter.device()->height())
                             .adjusted(-2, -2, 2, 2)) &&
      painter.transform().isIdentity())
    return;
  painter.save();
  painter.translate(A + o);
  painter.rotate(angle);
  painter.scale(c.k, c.k);
  painter.drawText(B, Qt::AlignHCenter | Qt::AlignVCenter, text);
  painter.restore();
}
}  // namespace

void ScenePasses::clearLabelCaches() {
  medidaCache().clear();
  pullCache().clear();
}
int ScenePasses::measureCacheSize() {
  return int(medidaCache().size());
}
int ScenePasses::pullCacheSize() {
  return int(pullCache().size());
}

namespace {
// A point that passed the declutter grid and the culls, with what its marker needs.
struct PointMark {
  std::size_t index = 0;
  QPointF s;
  double t = 0, m = 0, sp = 0;
  QColor col;
};

// The marker: the square outline at the point's size and the small filled dot. With
// `dot` (the dot's outline flattened once for the frame), the dot is filled from it,
// moved onto the point in `scratch`.
void drawMarker(QPainter& p, const PointMark& k, const QPolygonF* dot = nullptr,
                QPolygonF* scratch = nullptr) {
  p.setPen(QPen(QBrush(k.col), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(k.s.x() - k.m / 2, k.s.y() - k.m / 2, k.m, k.m));
  p.setPen(Qt::NoPen);
  p.setBrush(k.col);
  if (!dot || !scratch) {
    p.drawEllipse(QRectF(k.s.x() - 1.5, k.s.y() - 1.5, 3, 3));
    return;
  }
  scratch->resize(dot->size());
  for (qsizetype i = 0; i < dot->size(); ++i) (*scratch)[i] = dot->at(i) + k.s;
  p.drawPolygon(*scratch, Qt::WindingFill);
}

// The label font and pen the point leaves on the painter, as the next point finds them.
void setLabelState(QPainter& p, const PointMark& k) {
  const double t = k.t;
  const double F = t <= 24 ? 24 : (t <= 2000 ? t : 2000);
  const int Fi = int(std::round(F));
  const QFont cur = p.font();
  if (cur.pixelSize() != Fi || cur.hintingPreference() != QFont::PreferNoHinting) {
    QFont f = cur;
    f.setPixelSize(Fi);
    f.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(f);
  }
  p.setPen(QPen(QBrush(k.col), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  p.setBrush(Qt::NoBrush);
}

bool hasLabel(const CadCanvas::SurveyPoint& pt, double t) {
  return t >= 0.6 && ((pt.showName && pt.namePositions != 0) ||
                      (pt.showElevation && pt.elevationPositions != 0));
}

// Below this many markers the threads cost more than they save.
constexpr std::size_t kParallelMarksFrom = 4000;

// Markers painted once for each place within a pixel (in sixteenths), colour and size,
// then copied onto the frame: a marker lands at most a 32nd of a pixel from where the
// painter would put it, a few levels of its edge pixels, at a fraction of the cost.
struct MarkerSprites {
  static constexpr int kSteps = 16;
  static constexpr double kMaxMarker = 8;  // larger markers are painted one by one
  struct Set {
    QRgb colour = 0;
    double m = 0;
    int side = 0, centre = 0;
    std::vector<QImage> images;  // kSteps * kSteps, null until needed
  };
  std::vector<Set> sets;
  struct Use {
    int set = -1, image = 0, x = 0, y = 0;  // x, y: the image's top left on the frame
  };

  // Where mark k's picture comes from; set -1 when it is painted directly.
  Use use(const PointMark& k) {
    Use u;
    if (!(k.m <= kMaxMarker) || std::fabs(k.s.x()) > 1e6 || std::fabs(k.s.y()) > 1e6) return u;
    const QRgb rgba = k.col.rgba();
    for (std::size_t i = 0; i < sets.size() && u.set < 0; ++i)
      if (sets[i].colour == rgba && sets[i].m == k.m) u.set = int(i);
    if (u.set < 0) {
      if (sets.size() >= 32) return u;
      Set st;
      st.colour = rgba;
      st.m = k.m;
      st.centre = int(std::ceil(std::max(k.m / 2, 1.5))) + 3;
      st.side = 2 * st.centre;
      st.images.resize(kSteps * kSteps);
      sets.push_back(std::move(st));
      u.set = int(sets.size()) - 1;
    }
    int ix = int(std::floor(k.s.x())), iy = int(std::floor(k.s.y()));
    int qx = int(std::lround((k.s.x() - ix) * kSteps)),
        qy = int(std::lround((k.s.y() - iy) * kSteps));
    if (qx == kSteps) qx = 0, ++ix;
    if (qy == kSteps) qy = 0, ++iy;
    u.image = qy * kSteps + qx;
    const Set& st = sets[std::size_t(u.set)];
    u.x = ix - st.centre;
    u.y = iy - st.centre;
    return u;
  }

  // Paints image `image` of set `set`: the marker as drawMarker paints it, alone on a
  // clear picture.
  void build(int set, int image, const PointMark& like, const QPolygonF& dot) {
    Set& st = sets[std::size_t(set)];
    QImage img(st.side, st.side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    PointMark k = like;
    k.s = QPointF(st.centre + double(image % kSteps) / kSteps,
                  st.centre + double(image / kSteps) / kSteps);
    QPolygonF scratch;
    drawMarker(p, k, &dot, &scratch);
    p.end();
    st.images[std::size_t(image)] = img;
  }

  const QImage& image(const Use& u) const {
    return sets[std::size_t(u.set)].images[std::size_t(u.image)];
  }

  // Source-over of the picture onto `rows` of the frame.
  void copy(const Use& u, const StrokeRaster::Rows& rows) const {
    const QImage& img = image(u);
    const int top = std::max(u.y, rows.y0), bottom = std::min(u.y + img.height(), rows.y1);
    const int left = std::max(u.x, rows.x0), right = std::min(u.x + img.width(), rows.width);
    for (int y = top; y < bottom; ++y) {
      const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(y - u.y));
      QRgb* dst = reinterpret_cast<QRgb*>(rows.bits + qsizetype(y - rows.y0) * rows.bytesPerLine);
      for (int x = left; x < right; ++x) {
        const QRgb s = src[x - u.x];
        const uint a = qAlpha(s);
        if (a == 0) continue;
        dst[x] = a == 255 ? s : s + StrokeRaster::byteMul(dst[x], 255 - a);
      }
    }
  }
};
}  // namespace

void ScenePasses::surveyPoints(CadCanvas& c, QPainter& p) {
  p.setFont(QFont(QStringLiteral("Segoe UI")));
  const int W = c.width(), H = c.height();
  const bool declutter = !c.printRendering;
  // Checked after the declutter grid, which every point passes as in a whole frame.
  const QRectF paintable = ScenePasses::paintableRect(c, p);
  const int gw = std::max(1, W / 6 + 2), gh = std::max(1, H / 6 + 2);
  std::vector<bool> taken;
  if (declutter) taken.assign(std::size_t(gw) * std::size_t(gh), false);
  const double scale = c.viewScale;
  LayerLookup shown(c);

  // The points to draw, in order; labels need the GUI thread's caches and fonts.
  std::vector<PointMark> marks;
  bool labels = false;
  QColor lastColour;
  QColor lastShown;
  // A strip of a shifted frame looks only at the points near it: no point farther than
  // the largest reach any point's marker and labels have can paint in it, and none
  // farther than that and a declutter cell can take a cell from one that does.
  std::vector<int> near;
  bool nearOnly = false;
  if (paintable != QRectF(c.rect()) && scale > 0 && std::isfinite(scale)) {
    const CadSpatialIndex& ix = c.index();
    const CadSpatialIndex::PointSizes& z = ix.pointSizes();
    const double t0 = std::min(atLeast(z.textHeight * scale, 0.05), kMaxPx);
    const double m = std::min(atLeast(z.markerSize * scale, 0.5), kMaxPx);
    const double sp = std::min(atLeast(z.labelSpacing * scale, 0), kMaxPx);
    const double reach = (double(std::max<qsizetype>(z.nameLength, 10)) * 0.8 + 2) * t0 + sp + m +
                         4 + 2 + 6 * std::sqrt(2.0) + 1;
    const CadSpatialIndex::Box q =
        CadSpatialIndex::around(c, paintable.adjusted(-reach, -reach, reach, reach));
    if (std::isfinite(q.x0) && std::isfinite(q.y0) && std::isfinite(q.x1) && std::isfinite(q.y1)) {
      ix.points(q, near);
      nearOnly = true;
    }
  }
  const std::size_t count = nearOnly ? near.size() : c.surveyPoints.size();
  for (std::size_t at = 0; at < count; ++at) {
    const std::size_t i = nearOnly ? std::size_t(near[at]) : at;
    const CadCanvas::SurveyPoint& pt = c.surveyPoints.at(i);
    if (!shown(pt.layer)) continue;
    const QPointF s = c.toScreen(QPointF(pt.x, pt.y));
    if (!SceneMarks::finite(s)) continue;  // nothing to place
    if (declutter && pt.markerSize * scale < 6 && s.x() >= 0 && s.x() < W && s.y() >= 0 &&
        s.y() < H) {
      const std::size_t cell =
          std::size_t(int(s.y()) / 6) * std::size_t(gw) + std::size_t(int(s.x()) / 6);
      if (cell < taken.size()) {
        if (taken[cell]) continue;
        taken[cell] = true;
      }
    }
    const double t0 = std::min(atLeast(pt.textHeight * scale, 0.05), kMaxPx);
    const double m = std::min(atLeast(pt.markerSize * scale, 0.5), kMaxPx);
    const double sp = std::min(atLeast(pt.labelSpacing * scale, 0), kMaxPx);
    const double margin = (std::max<qsizetype>(pt.name.size(), 10) * 0.8 + 2) * t0 + sp + m + 4;
    if (s.x() < -2 - margin || s.x() > W + 2 + margin || s.y() < -2 - margin ||
        s.y() > H + 2 + margin)
      continue;
    if (s.x() < paintable.left() - 2 - margin || s.x() > paintable.right() + 2 + margin ||
        s.y() < paintable.top() - 2 - margin || s.y() > paintable.bottom() + 2 + margin)
      continue;
    PointMark k;
    k.index = i;
    k.s = s;
    k.t = t0;
    k.m = m;
    k.sp = sp;
    if (pt.color != lastColour || !lastShown.isValid()) {
      lastColour = pt.color;
      lastShown = c.paintedColor(pt.color);
    }
    k.col = lastShown;
    labels = labels || hasLabel(pt, t0);
    marks.push_back(k);
  }

  // Markers alone, many of them, into an image: in bands on several threads (but by
  // the reference painter, which keeps the single-threaded road).
  QImage* img =
      c.scenePainter == CadCanvas::ScenePainter::Reference ? nullptr : SceneBands::plainImage(c, p);
  const int threads = SceneBands::threads();
  if (!labels && img && threads > 1 && marks.size() >= kParallelMarksFrom && img->height() > 0) {
    const int bands = SceneBands::bandCount(img->height(), threads);
    std::vector<std::vector<int>> lists(static_cast<std::size_t>(bands));
    for (std::size_t k = 0; k < marks.size(); ++k) {
      // The outline's square or the dot, whichever is larger, and the pen's pixel.
      const double r = std::max(marks[k].m / 2, 1.5) + 2;
      int b0 = 0, b1 = 0;
      if (!SceneBands::bandsReached(img->height(), bands, marks[k].s.y() - r, marks[k].s.y() + r,
                                    &b0, &b1))
        continue;
      for (int b = b0; b <= b1; ++b) lists[std::size_t(b)].push_back(int(k));
    }
    QPainterPath circle;
    circle.addEllipse(QRectF(-1.5, -1.5, 3, 3));
    const QPolygonF dot = circle.toFillPolygon();
    // Each marker's picture, painted the first time a marker needs it.
    MarkerSprites sprites;
    std::vector<MarkerSprites::Use> uses(marks.size());
    for (std::size_t k = 0; k < marks.size(); ++k) {
      uses[k] = sprites.use(marks[k]);
      const MarkerSprites::Use& u = uses[k];
      if (u.set >= 0 && sprites.image(u).isNull()) sprites.build(u.set, u.image, marks[k], dot);
    }
    // The very buffer the frame's painter draws into (bits() could detach a copy).
    uchar* bits = const_cast<uchar*>(img->constBits());
    const qsizetype bpl = img->bytesPerLine();
    const int width = img->width();
    SceneBands::paint(*img, bands, threads, [&](QPainter& bp, int b, int y0, int y1) {
      QPolygonF scratch;
      const StrokeRaster::Rows rows{bits + qsizetype(y0) * bpl, bpl, width, y0, y1};
      for (int k : lists[std::size_t(b)]) {
        if (uses[std::size_t(k)].set >= 0)
          sprites.copy(uses[std::size_t(k)], rows);
        else
          drawMarker(bp, marks[std::size_t(k)], &dot, &scratch);
      }
    });
    if (!marks.empty()) setLabelState(p, marks.back());
    return;
  }

  for (const PointMark& mk : marks) {
    const CadCanvas::SurveyPoint& pt = c.surveyPoints.at(mk.index);
    drawMarker(p, mk);
    setLabelState(p, mk);
    const double t = mk.t;
    if (t < 0.6) continue;
    const double F = t <= 24 ? 24 : (t <= 2000 ? t : 2000);
    const double k = std::min(t, 2000.0) / F;
    PointCtx ctx;
    ctx.s = mk.s;
    ctx.h = mk.m / 2;
    ctx.p = mk.sp;
    ctx.t = t;
    ctx.k = k;
    ctx.pt = &pt;
    if (pt.showName)
      for (int b = 0; b < 8; ++b)
        if (pt.namePositions & (1 << b)) drawSurveyPointLabel(p, ctx, pt.name, b);
    if (pt.showElevation) {
      // The Brazilian form: "650.000" would read as six hundred fifty thousand.
      const QString e = NumeroBr::texto(pt.elevation, 3);
      for (int b = 0; b < 8; ++b)
        if (pt.elevationPositions & (1 << b)) drawSurveyPointLabel(p, ctx, e, b);
    }
  }
}

void ScenePasses::surveyPointAndInfoBlockMarks(CadCanvas& c, QPainter& p) {
  const QColor sel = CadCanvas::viewAppearance().selectionHighlightColor;
  for (int i : c.selectedSurveyPoints) {
    if (i < 0 || std::size_t(i) >= c.surveyPoints.size()) continue;
    const CadCanvas::SurveyPoint& pt = c.surveyPoints.at(std::size_t(i));
    const QPointF s = c.toScreen(QPointF(pt.x, pt.y));
    if (!SceneMarks::finite(s)) continue;
    const double m = std::min(atLeast(pt.markerSize * c.viewScale, 0.5), kMaxPx);
    const double r = std::max(m / 2, 6.0) + 4;
    SceneMarks::dashedOutline(p, QPolygonF(QRectF(s.x() - r, s.y() - r, 2 * r, 2 * r)));
    SceneMarks::grips(p, sel, &s, 1);
  }
  for (int i : c.selectedInfoBlocks) {
    if (i < 0 || std::size_t(i) >= c.infoBlocks.size()) continue;
    const CadCanvas::PropertyInfoBlock& b = c.infoBlocks.at(std::size_t(i));
    const QPointF s = c.toScreen(QPointF(b.x, b.y));
    if (!SceneMarks::finite(s)) continue;
    SceneMarks::dashedOutline(p, QPolygonF(QRectF(s.x() - 10, s.y() - 10, 20, 20)));
    SceneMarks::grips(p, sel, &s, 1);
  }
}
