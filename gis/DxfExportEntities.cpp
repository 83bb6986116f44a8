// The ENTITIES of the DXF export: polylines, survey points with their shown labels, text
// labels and hatches.
#include <QJsonObject>

#include <algorithm>
#include <cmath>

#include "gis/DxfExportContext.h"
#include "gis/PaintedShapes.h"
#include "gis/SurveyLabelSpots.h"

namespace DxfExport {

namespace {

// Turns the drawing into DXF entities by sending pairs of group code and value through the
// DxfWriter held in the Context. writeEntities() walks polylines, survey points, text labels,
// tables and hatches in that order and passes their shapes to polyline(), textEntity() and
// mtextEntity(). R12 output gets POLYLINE with VERTEX records, one TEXT per line and plain hatch
// outlines; the newer format gets LWPOLYLINE, MTEXT and HATCH. The order of pairs matters, since
// entity() opens an entity and the pairs after it belong to that entity. The layer names, style
// names and tableShapes of the Context must be filled beforehand.
const char* linetypeName(int style, bool r12) {
  switch (style) {
    case 2:
      return "DASHED";
    case 3:
      return "DOT";
    case 4:
      return "DASHDOT";
    case 5:
      return "DIVIDE";
    case 6:
      return "DASHED2";
    default:
      return r12 ? "CONTINUOUS" : "Continuous";
  }
}

// The standard line weights, hundredths of a millimetre.
int lineWeight(double mm) {
  // Ascending order matters for ties: the search replaces its choice only for a strictly nearer
  // weight, so the lighter one stays. 0.75 mm gives 75, midway between 70 and 80, and is written
  // as 70. Above the list the last entry wins: 5 mm gives 211.
  static const int w[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                          53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  if (!std::isfinite(mm) || mm <= 0) return 0;
  const double v = mm * 100;
  int best = 0;
  for (int c : w)
    if (std::fabs(c - v) < std::fabs(best - v)) best = c;
  return best;
}

// Exact comparison, no tolerance: a figure whose ends differ by a rounding error stays open.
bool samePoint(const QPointF& a, const QPointF& b) {
  return a.x() == b.x() && a.y() == b.y();
}

void polyline(Context& x, const std::vector<QPointF>& pts0, const QColor& color,
              const QString& layer, int style, double weightMm, double elevation,
              bool forceClosed) {
  DxfWriter& w = x.w;
  std::vector<QPointF> pts = pts0;
  // A figure that ends on its first point is written closed, without the repeated point;
  // the reader puts it back.
  bool closed = forceClosed;
  // At least three points, so a two-point line with equal ends keeps both. A, B, C, A is written
  // as three vertices with the closed flag set.
  if (pts.size() >= 3 && samePoint(pts.front(), pts.back())) {
    closed = true;
    pts.pop_back();
  }
  // NaN is how callers say "no elevation"; it and zero both end as a flat figure, without group 38
  // or with 0 in group 30.
  const bool hasZ = std::isfinite(elevation) && elevation != 0;
  const char* lt = linetypeName(style, w.r12());
  if (!w.r12()) {
    x.entity("LWPOLYLINE", layer, color, lt);
    w.integer(370, lineWeight(weightMm));
    w.raw(100, "AcDbPolyline");
    // Group 90 announces the number of vertices, so it must be taken after the repeated end point
    // has been dropped.
    w.integer(90, static_cast<long long>(pts.size()));
    w.integer(70, closed ? 1 : 0);
    if (hasZ) w.num(38, elevation);
    for (const QPointF& p : pts) {
      w.num(10, p.x());
      w.num(20, p.y());
    }
    return;
  }
  x.entity("POLYLINE", layer, color, lt);
  // Says that VERTEX records follow; the SEQEND below ends them. Without that end mark a reader
  // would not know where the figure stops.
  w.integer(66, 1);
  w.num(10, 0);
  w.num(20, 0);
  // In R12 the elevation stands here on the POLYLINE itself; the vertices below carry only x and
  // y.
  w.num(30, hasZ ? elevation : 0);
  w.integer(70, closed ? 1 : 0);
  for (const QPointF& p : pts) {
    w.raw(0, "VERTEX");
    w.str(8, x.layer(layer));
    w.num(10, p.x());
    w.num(20, p.y());
  }
  w.raw(0, "SEQEND");
  w.str(8, x.layer(layer));
}

void textEntity(Context& x, const QString& text, const QPointF& pos, double height, double rotation,
                const QColor& color, const QString& layer, int h, int v, const QString& style) {
  DxfWriter& w = x.w;
  x.entity("TEXT", layer, color);
  if (!w.r12()) w.raw(100, "AcDbText");
  w.num(10, pos.x());
  w.num(20, pos.y());
  w.num(30, 0);
  w.num(40, height);
  w.str(1, text);
  if (rotation != 0) w.num(50, rotation);
  w.str(7, style);
  if (h != 0) w.integer(72, h);
  // Once a text is justified, readers place it by the second point (11, 21, 31) and not by the
  // first, so the same position is written in both. A plain left, baseline text needs only the
  // first.
  if (h != 0 || v != 0) {
    w.num(11, pos.x());
    w.num(21, pos.y());
    w.num(31, 0);
  }
  // TEXT carries its subclass marker twice in the newer format, and the vertical justification in
  // group 73 belongs after the second one.
  if (!w.r12()) w.raw(100, "AcDbText");
  if (v != 0) w.integer(73, v);
}

QString mtextEscaped(const QStringList& lines) {
  QStringList out;
  for (QString l : lines) {
    // The backslash goes first; done later, it would double the backslashes put before the braces.
    // "a{b" becomes "a\{b", which cleanMTextFormatting() of the import turns back into "a{b".
    l.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    l.replace(QLatin1Char('{'), QLatin1String("\\{"));
    l.replace(QLatin1Char('}'), QLatin1String("\\}"));
    out << l;
  }
  return out.join(QLatin1String("\\P"));
}

void mtextEntity(Context& x, const CadCanvas::TextLabel& t, const QStringList& lines) {
  DxfWriter& w = x.w;
  x.entity("MTEXT", t.layer, t.color);
  w.raw(100, "AcDbMText");
  w.num(10, t.x);
  w.num(20, t.y);
  w.num(30, 0);
  w.num(40, t.height);
  const int col =
      (t.horizontalAlign == 1 || t.horizontalAlign == 4) ? 2 : (t.horizontalAlign == 2 ? 3 : 1);
  // Group 71 counts the nine anchor points from 1 at top left, row by row. Right and top (2 and 3)
  // give 0 * 3 + 3 = 3; left and baseline (0 and 0) give 2 * 3 + 1 = 7, bottom left.
  const int row = t.verticalAlign == 3 ? 0 : (t.verticalAlign == 2 ? 1 : 2);
  w.integer(71, row * 3 + col);
  w.integer(72, 1);
  const QString s = mtextEscaped(lines);
  // Chunks of 250 characters in groups 3, the last one in group 1; a surrogate pair stays
  // in one chunk.
  qsizetype at = 0;
  // Strictly more than 250, so that group 1 gets the remainder and is not left empty: 600
  // characters go out as 250, 250 and 100, and exactly 250 go straight into group 1.
  while (s.size() - at > 250) {
    qsizetype n = 250;
    if (s.at(at + n - 1).isHighSurrogate()) --n;
    w.str(3, s.mid(at, n));
    at += n;
  }
  w.str(1, s.mid(at));
  w.str(7, x.style(t.fontFamily));
  const double r = t.rotation * M_PI / 180.0;
  // The rotation is written as a direction vector: 90 degrees becomes (0, 1), apart from rounding.
  w.num(11, std::cos(r));
  w.num(21, std::sin(r));
  w.num(31, 0);
}

}  // namespace

// Extended data must come after the ordinary groups of the entity, so this is called last for a
// point. The six reals carry no names; their order is the only key to them and must not change.
void Context::marvendoPointData(const CadCanvas::SurveyPoint& p, int order) {
  w.raw(1001, "MARVENDO");
  for (double v : {p.markerSize, p.textHeight, p.elevation, p.sigmaX, p.sigmaY, p.sigmaZ})
    w.num(1040, v);
  w.integer(1071, order);
}

void writeEntities(Context& x) {
  const CadCanvas& c = x.c;
  DxfWriter& w = x.w;

  for (std::size_t i = 0; i < c.polylines.size(); ++i) {
    const CadCanvas::Vertices& v = c.polylines.at(i);
    if (v.size() < 2) continue;
    const std::vector<QPointF> pts(v.begin(), v.end());
    const double z = LineRecords::elevation(c, i);
    // The colour, layer and style lists may be shorter than the polyline list; each is checked by
    // itself and has its own default.
    const QColor col = i < c.polylineColors.size() ? c.polylineColors.at(i) : QColor();
    const QString layer =
        i < c.polylineLayers.size() ? c.polylineLayers.at(i) : QStringLiteral("0");
    const CadCanvas::LineStyle st =
        i < c.polylineStyles.size() ? c.polylineStyles.at(i) : CadCanvas::LineStyle();
    polyline(x, pts, col, layer, st.type, st.weightMm, z, false);
    ++x.sum.polylines;
    w.flushIfBig();
  }

  const double cap = SurveyLabelSpots::capHeightRatio();
  for (std::size_t i = 0; i < c.surveyPoints.size(); ++i) {
    const CadCanvas::SurveyPoint& p = c.surveyPoints.at(i);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    // The index in the drawing, not a count of points written: a skipped point leaves a gap. The
    // labels below repeat it in group 1071, which ties them to their point.
    const int order = int(i);
    x.entity("POINT", p.layer, p.color);
    if (!w.r12()) w.raw(100, "AcDbPoint");
    w.num(10, p.x);
    w.num(20, p.y);
    w.num(30, p.elevation);
    x.marvendoPointData(p, order);
    ++x.sum.points;
    // The shown labels, where the scene painter puts them.
    auto labels = [&](const QString& text, int positions, const char* kind) {
      if (text.isEmpty()) return;
      // Each set bit is one label position, so a text can appear several times: positions 5 has
      // bits 0 and 2 and writes two TEXT entities, both counted in the summary.
      for (int b = 0; b < 8; ++b) {
        if (!(positions & (1 << b))) continue;
        const QPointF at = SurveyLabelSpots::centre(p, text, b);
        textEntity(x, text, at, p.textHeight * cap, SurveyLabelSpots::labelRotation(p), p.color,
                   p.layer, 1, 2, QStringLiteral("Standard"));
        w.raw(1001, "MARVENDO");
        w.raw(1000, kind);
        w.integer(1071, order);
        ++x.sum.labels;
      }
    };
    if (p.showName) labels(p.name, p.namePositions, "SURVEYLABEL_NAME");
    if (p.showElevation)
      labels(SurveyLabelSpots::elevationText(p.elevation), p.elevationPositions,
             "SURVEYLABEL_ELEV");
    w.flushIfBig();
  }

  for (std::size_t i = 0; i < c.textLabels.size(); ++i) {
    const CadCanvas::TextLabel& t = c.textLabels.at(i);
    if (t.text.isEmpty() || !std::isfinite(t.x) || !std::isfinite(t.y)) continue;
    const QStringList lines = t.text.split(QLatin1Char('\n'));
    // Line breaks alone show nothing and would write nothing (R12) or an empty MTEXT: left
    // out, counted apart from the texts written.
    if (std::all_of(lines.begin(), lines.end(), [](const QString& l) { return l.isEmpty(); })) {
      ++x.sum.emptyTextsLeftOut;
      continue;
    }
    // Aligned and fit texts need a second base-line point the drawing has not: left.
    const int h = (t.horizontalAlign >= 0 && t.horizontalAlign <= 4 && t.horizontalAlign != 3)
                      ? t.horizontalAlign
                      : 0;
    const int v = (t.verticalAlign >= 0 && t.verticalAlign <= 3) ? t.verticalAlign : 0;
    if (lines.size() > 1 && !w.r12()) {
      mtextEntity(x, t, lines);
    } else {
      // R12 has no MTEXT: one TEXT per line, each line below the one before.
      const double r = t.rotation * M_PI / 180.0;
      // Unit vector pointing down the page of the rotated text. Unrotated it is (0, -1); at 90
      // degrees it is (1, 0), so the next line stands to the right.
      const QPointF down(std::sin(r), -std::cos(r));
      for (int k = 0; k < lines.size(); ++k) {
        // Lines are 5/3 of the height apart: with height 3, the second stands 5 units below the
        // first. Empty lines are skipped only after k has moved on, so they still leave their gap.
        const QPointF at = QPointF(t.x, t.y) + down * (k * t.height * 5.0 / 3.0);
        if (lines[k].isEmpty()) continue;
        textEntity(x, lines[k], at, t.height, t.rotation, t.color, t.layer, h, v,
                   x.style(t.fontFamily));
      }
    }
    ++x.sum.texts;
    w.flushIfBig();
  }

  // Tables as the lines and texts they paint.
  for (std::size_t i = 0; i < c.tables.size(); ++i) {
    const CadCanvas::TableEntity& t = c.tables.at(i);
    // Read by the table's index without a check: tableShapes must hold one entry for each table,
    // in the same order.
    const PaintedShapes::Shapes& s = x.tableShapes[i];
    for (const auto& l : s.lines)
      polyline(x, l, QColor(0xd7, 0xdd, 0xe5), t.layer, 1, 0.25, std::nan(""), false);
    for (const auto& tx : s.texts)
      textEntity(x, tx.text, tx.baseline, tx.height, 0, tx.color, t.layer, 0, 0,
                 QStringLiteral("Standard"));
    ++x.sum.tables;
  }
  x.sum.infoBlocks = int(c.infoBlocks.size());  // their texts are text labels, written above

  for (std::size_t i = 0; i < c.hatches.size(); ++i) {
    const CadCanvas::HatchEntity& h = c.hatches.at(i);
    std::vector<std::vector<QPointF>> loops;
    // Fewer than three points enclose no area, so such loops are dropped; a hatch left with none
    // is neither written nor counted.
    if (h.boundary.size() >= 3) loops.emplace_back(h.boundary.begin(), h.boundary.end());
    for (const CadCanvas::Vertices& l : h.extraLoops)
      if (l.size() >= 3) loops.emplace_back(l.begin(), l.end());
    if (loops.empty()) continue;
    ++x.sum.hatches;
    if (w.r12()) {
      // No HATCH in R12: the boundaries.
      for (const auto& l : loops) polyline(x, l, h.color, h.layer, 1, 0, std::nan(""), true);
      continue;
    }
    const bool solid = h.pattern == QLatin1String("SOLIDO");
    x.entity("HATCH", h.layer, h.color);
    w.raw(100, "AcDbHatch");
    w.num(10, 0);
    w.num(20, 0);
    w.num(30, 0);
    w.num(210, 0);
    w.num(220, 0);
    w.num(230, 1);
    // Patterns of like look: crossed lines, close diagonals, horizontal lines.
    const double s = h.scale > 0 && std::isfinite(h.scale) ? h.scale : 1.0;
    struct Line {
      double angle, dx, dy;
    };
    std::vector<Line> lines;
    const char* name = "SOLID";
    const double d = s * std::sqrt(0.5);
    if (!solid) {
      if (h.pattern == QLatin1String("NET")) {
        name = "ANSI37";
        lines.push_back(Line{45, -d, d});
        lines.push_back(Line{135, -d, -d});
      } else if (h.pattern == QLatin1String("STEEL")) {
        name = "ANSI31";
        lines.push_back(Line{45, -d / 2, d / 2});
      } else {
        // Also taken for a pattern name not known here, so the hatch still shows as horizontal
        // lines.
        name = "LINE";
        lines.push_back(Line{0, 0, s});
      }
    }
    w.raw(2, name);
    w.integer(70, solid ? 1 : 0);
    w.integer(71, 0);
    w.integer(91, static_cast<long long>(loops.size()));
    for (std::size_t k = 0; k < loops.size(); ++k) {
      // Bit 2 marks a loop given as a polyline, bit 1 the outer one: 3 for the first loop, 2 for
      // the others.
      w.integer(92, k == 0 ? 3 : 2);
      w.integer(72, 0);
      w.integer(73, 1);
      w.integer(93, static_cast<long long>(loops[k].size()));
      for (const QPointF& p : loops[k]) {
        w.num(10, p.x());
        w.num(20, p.y());
      }
      w.integer(97, 0);
    }
    w.integer(75, 1);
    w.integer(76, 1);
    // A solid fill has no pattern lines, and these groups must then be absent. For the others,
    // group 78 must equal the number of line records that follow it.
    if (!solid) {
      w.num(52, 0);
      w.num(41, s);
      w.integer(77, 0);
      w.integer(78, int(lines.size()));
      for (const Line& l : lines) {
        w.num(53, l.angle);
        w.num(43, 0);
        w.num(44, 0);
        w.num(45, l.dx);
        w.num(46, l.dy);
        w.integer(79, 0);
      }
    }
    w.integer(98, 0);
    w.flushIfBig();
  }
}

}  // namespace DxfExport
