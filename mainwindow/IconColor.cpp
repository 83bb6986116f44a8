/*
 * Paints the tinted parts of an icon chosen by name, in one of two passes: soft fills or strong
 * marks. IconColor::paint picks the pass, and underlay or overlay then walks a chain of name tests
 * and draws the matching branch through small pen and brush helpers. Coordinates are fixed numbers
 * on a grid about 40 units wide and largely repeat those of the same name's drawing in
 * IconOutlines.cpp, so a shape moved there has to be moved here too. A name that a chain lacks
 * draws nothing in that pass.
 */
#include "mainwindow/IconColor.h"

#include "mainwindow/IconOutlines.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <initializer_list>

namespace {

// Parses an "#rrggbb" string and then overwrites the alpha, which runs from 0 (invisible) to 255
// (opaque). An alpha of 150, for example, lets about 41 percent of the background show through.
QColor rgba(const char* hex, int alpha = 255) {
  QColor c = QColor::fromString(QLatin1String(hex));
  c.setAlpha(alpha);
  return c;
}

// Turns a centre and radius into the bounding box that drawEllipse wants: centre (20, 20) with
// radius 3.2 gives a box at (16.8, 16.8) that is 6.4 wide. With the pen off, the radius is exact
// and no stroke widens it.
void dot(QPainter& p, QPointF c, qreal r, const QColor& col) {
  p.setPen(Qt::NoPen);
  p.setBrush(col);
  p.drawEllipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
}
void dots(QPainter& p, std::initializer_list<QPointF> cs, qreal r, const QColor& col) {
  for (const QPointF& c : cs) dot(p, c, r, col);
}
// Clears the brush as well as setting the pen, so that ellipses and paths drawn next stay hollow.
// The pen stays in force until a fill helper or dot switches it off.
void accentPen(QPainter& p, const QColor& col, qreal w) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(col, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}
// Sets the pen alone and leaves the brush as it was. A caller that draws a closed shape with it
// must clear the brush first, as "copyco" does; plain lines don't need that.
void dashedPen(QPainter& p, const QColor& col, Qt::PenJoinStyle join) {
  p.setPen(QPen(col, 2, Qt::DashLine, Qt::RoundCap, join));
}
void fillEllipse(QPainter& p, const QRectF& r, const QColor& col) {
  p.setPen(Qt::NoPen);
  p.setBrush(col);
  p.drawEllipse(r);
}
// Fills exactly the given rectangle, because the pen is off. A radius of zero or less takes the
// square-cornered branch.
void fillRect(QPainter& p, const QRectF& r, const QColor& col, qreal radius = 0) {
  p.setPen(Qt::NoPen);
  p.setBrush(col);
  if (radius > 0)
    p.drawRoundedRect(r, radius, radius);
  else
    p.drawRect(r);
}
// The last point is joined to the first by drawPolygon, so callers list each corner once. Like the
// other fill helpers it leaves the pen off, which makes a following line() invisible until a pen
// is set again.
void fillPolygon(QPainter& p, std::initializer_list<QPointF> pts, const QColor& col) {
  p.setPen(Qt::NoPen);
  p.setBrush(col);
  p.drawPolygon(QPolygonF(QVector<QPointF>(pts)), Qt::OddEvenFill);
}
void fillPath(QPainter& p, const QPainterPath& path, const QColor& col) {
  p.setPen(Qt::NoPen);
  p.setBrush(col);
  p.drawPath(path);
}
// Draws the shaft from y1 to the tip at y2, so y2 must be the smaller value for the head to point
// the right way. With x 32, y1 33 and y2 7, the barbs run from (27, 12) and (37, 12) to (32, 7),
// the same strokes as the "dxfexport" outline.
void arrowUp(QPainter& p, qreal x, qreal y1, qreal y2, const QColor& col) {
  accentPen(p, col, 2);
  p.drawLine(QPointF(x, y1), QPointF(x, y2));
  p.drawLine(QPointF(x - 5, y2 + 5), QPointF(x, y2));
  p.drawLine(QPointF(x + 5, y2 + 5), QPointF(x, y2));
}
// Mirror of arrowUp: the tip is still y2, but it must now be the larger value, and the barbs start
// 5 units above it.
void arrowDown(QPainter& p, qreal x, qreal y1, qreal y2, const QColor& col) {
  accentPen(p, col, 2);
  p.drawLine(QPointF(x, y1), QPointF(x, y2));
  p.drawLine(QPointF(x - 5, y2 - 5), QPointF(x, y2));
  p.drawLine(QPointF(x + 5, y2 - 5), QPointF(x, y2));
}
// Uses whatever pen is current, so accentPen or dashedPen has to come first in the branch.
void line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2) {
  p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}
using IconOutlines::closedPath;

// The accents are fully opaque because rgba is called without an alpha; they go on top of the
// outline and have to cover its strokes, unlike the translucent fills of the underlay.
const QColor kRed = rgba("#e53935");
const QColor kGreen = rgba("#43a047");
const QColor kBlue = rgba("#1e88e5");
const QColor kOrange = rgba("#ef6c00");
// Darker than kGreen and kept for the header bands of "planilhasigef", "tablesigef" and
// "importsigef".
const QColor kSigefHeader = rgba("#2e7d32");

// At most one branch runs per call. Two branches, "ruler" and "rotate", change the painter's
// transform and don't undo it; that works because nothing is drawn after them and paint restores
// the state.
void underlay(QPainter& p, const QString& n) {
  const QColor paper = rgba("#ffecb3", 210);
  if (n == QLatin1String("new")) {
    fillRect(p, QRectF(10, 6, 22, 29), paper);
  } else if (n == QLatin1String("open")) {
    // The same area as the outline's rect(7, 14, 28, 20), written as corners: 7 + 28 = 35 and 14 +
    // 20 = 34.
    fillPolygon(p, {{7, 14}, {35, 14}, {35, 34}, {7, 34}}, rgba("#ffca28", 170));
  } else if (n == QLatin1String("save")) {
    fillRect(p, QRectF(8, 6, 25, 29), rgba("#1e88e5", 150));
    // Has to follow the blue body, since it is the lighter label lying on it. At alpha 200 some of
    // the blue still shows through.
    fillRect(p, QRectF(13, 23, 15, 12), rgba("#ffffff", 200));
  } else if (n == QLatin1String("zoom") || n == QLatin1String("zoomout")) {
    fillEllipse(p, QRectF(7, 6, 22, 22), rgba("#64b5f6", 170));
  } else if (n == QLatin1String("copy")) {
    // The back sheet goes first so that the front sheet covers the overlap from (14, 12) to (27,
    // 29).
    fillRect(p, QRectF(14, 12, 20, 23), paper);
    fillRect(p, QRectF(7, 6, 20, 23), rgba("#ffffff", 200));
  } else if (n == QLatin1String("paste")) {
    fillRect(p, QRectF(8, 9, 24, 27), rgba("#bc8f64", 170), 2);
  } else if (n == QLatin1String("layers")) {
    // Each row gives the centre height and colour of one rhombus reaching 4 units up and down.
    // Centres 10, 19 and 28 cover 6 to 14, 15 to 23 and 24 to 32, so the rhombi don't overlap and
    // the row order has no effect on the picture.
    const struct {
      qreal y;
      const char* c;
    } rows[] = {{28, "#64b5f6"}, {19, "#ffca28"}, {10, "#66bb6a"}};
    for (const auto& r : rows)
      fillPolygon(p, {{20, r.y - 4}, {34, r.y}, {20, r.y + 4}, {6, r.y}}, rgba(r.c, 180));
  } else if (n == QLatin1String("lamp")) {
    fillEllipse(p, QRectF(12, 5, 17, 17), rgba("#f9a825"));
  } else if (n == QLatin1String("ruler")) {
    // Moves the origin to the middle of the grid before turning, so the bar can be given around
    // (0, 0) and spins about its own centre. The "ruler" outline uses the same two steps; both
    // must change together or the fill slides out from under its frame.
    p.translate(20, 20);
    p.rotate(-45);
    fillRect(p, QRectF(-18, -5, 36, 10), rgba("#f9a825"), 2);
  } else if (n == QLatin1String("scale")) {
    fillRect(p, QRectF(19, 19, 16, 16), rgba("#64b5f6", 150));
  } else if (n == QLatin1String("rotate")) {
    // Same pivot and angle as the "rotate" outline. Swapping the two calls would turn the offset
    // as well and move the box away from (20, 21).
    p.translate(20, 21);
    p.rotate(-22);
    fillRect(p, QRectF(-9, -7, 18, 14), rgba("#64b5f6", 150));
  } else if (n == QLatin1String("copyco")) {
    fillRect(p, QRectF(5, 17, 16, 16), rgba("#64b5f6", 150));
  } else if (n == QLatin1String("boundary") || n == QLatin1String("closepolyline")) {
    // Both names share one pentagon. "closepolyline" gets the fainter alpha of 110 instead of 150.
    fillPolygon(p, {{20, 4}, {35, 14}, {31, 33}, {12, 36}, {5, 19}},
                rgba("#66bb6a", n == QLatin1String("boundary") ? 150 : 110));
  } else if (n == QLatin1String("explode")) {
    fillRect(p, QRectF(15, 15, 10, 10), rgba("#ffa726", 190));
  } else if (n == QLatin1String("blockcreate") || n == QLatin1String("blockinsert")) {
    fillRect(p, QRectF(6, 6, 28, 28), rgba("#64b5f6", 90));
  } else if (n == QLatin1String("hatch")) {
    fillRect(p, QRectF(6, 6, 28, 28), rgba("#a1887f", 120));
  } else if (n == QLatin1String("importpoints")) {
    fillRect(p, QRectF(7, 7, 26, 26), paper);
  } else if (n == QLatin1String("pointstyle")) {
    fillRect(p, QRectF(6, 14, 12, 12), paper);
  } else if (n == QLatin1String("coordconvert")) {
    fillEllipse(p, QRectF(3, 4, 15, 15), rgba("#64b5f6", 170));
    fillRect(p, QRectF(22, 21, 15, 15), paper);
  } else if (n == QLatin1String("traversewizard")) {
    fillEllipse(p, QRectF(6, 6, 28, 28), rgba("#ffffff", 170));
  } else if (n == QLatin1String("pointcontrol") || n == QLatin1String("anuencia")) {
    fillRect(p, QRectF(7, 4, 26, 32), paper, 3);
  } else if (n == QLatin1String("memorial")) {
    // Takes the path helper of the outline code with the same points, so the cut corner between
    // (25, 4) and (32, 11) stays unfilled.
    fillPath(p, closedPath({{8, 4}, {25, 4}, {32, 11}, {32, 36}, {8, 36}}), paper);
  } else if (n == QLatin1String("planilhasigef")) {
    fillRect(p, QRectF(4, 9, 26, 26), rgba("#ffffff", 200), 2);
  } else if (n == QLatin1String("table")) {
    fillRect(p, QRectF(5, 6, 30, 28), rgba("#ffffff", 200), 2);
  } else if (n == QLatin1String("tablesigef")) {
    fillRect(p, QRectF(2, 3, 23, 20), rgba("#ffffff", 200), 2);
    fillRect(p, QRectF(24, 24, 12, 12), paper);
  } else if (n == QLatin1String("retornomapa")) {
    fillRect(p, QRectF(3, 3, 15, 20), paper, 2);
    fillPolygon(p, {{23, 22}, {35, 20}, {37, 33}, {27, 36}, {21, 30}}, rgba("#66bb6a", 150));
  } else if (n == QLatin1String("importsigef")) {
    fillRect(p, QRectF(9, 3, 22, 26), paper, 2);
  } else if (n == QLatin1String("wallsigef")) {
    // Top-left corners of bricks measuring 8 by 7. A step of 10 leaves gaps of 2 between
    // neighbours, while the upper row is shifted by 5 and ends at 16 + 7 = 23, just where the
    // lower one starts.
    for (QPointF c :
         {QPointF(4, 23), QPointF(14, 23), QPointF(24, 23), QPointF(9, 16), QPointF(19, 16)})
      fillRect(p, QRectF(c, QSizeF(8, 7)), rgba("#bf7850", 190));
  } else if (n == QLatin1String("croqui")) {
    fillRect(p, QRectF(4, 7, 32, 26), rgba("#a5d6a7", 150), 2);
  } else if (n == QLatin1String("infoblock")) {
    fillRect(p, QRectF(4, 7, 32, 26), rgba("#ffffff", 190), 3);
  } else if (n == QLatin1String("insertcarimbo")) {
    fillRect(p, QRectF(6, 5, 28, 30), rgba("#ffffff", 200));
    fillRect(p, QRectF(6, 25, 28, 10), paper);
  } else if (n == QLatin1String("insertmalha")) {
    fillRect(p, QRectF(5, 5, 30, 30), rgba("#ffffff", 190));
  } else if (n == QLatin1String("perimetrointeligente")) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
      // Ten points 36 degrees apart, turned back by 90 degrees so that the first is at the top.
      // Even ones lie on the outer radius and odd ones on the inner: point 0 is (19, 6.5), point 1
      // about (22.9, 16.7). These numbers match the star() call of the outline and must stay equal
      // to it.
      const qreal t = qDegreesToRadians(36.0 * i - 90.0);
      const qreal r = (i % 2 == 0) ? 15.5 : 6.6;
      star << QPointF(19 + r * qCos(t), 22 + r * qSin(t));
    }
    // Runs top to bottom over roughly the height of the star. The gradient is why this branch sets
    // the brush itself: fillPolygon takes a plain colour.
    QLinearGradient g(QPointF(19, 7), QPointF(19, 36));
    g.setColorAt(0, rgba("#ffe066", 235));
    g.setColorAt(1, rgba("#f9a825", 220));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(star, Qt::OddEvenFill);
  } else if (n == QLatin1String("insertproprietarios")) {
    fillRect(p, QRectF(16, 4, 20, 18), rgba("#66bb6a", 150), 2);
    fillEllipse(p, QRectF(7, 10, 10, 10), rgba("#ffca28", 170));
    QPainterPath body;
    body.moveTo(2, 36);
    // Both control points are at y 24, but the curve rises just to y 27 at its middle: (36 + 3*24
    // + 3*24 + 36) / 8. Closing the path gives the fill a flat base along y 36.
    body.cubicTo(2, 24, 22, 24, 22, 36);
    body.closeSubpath();
    fillPath(p, body, rgba("#64b5f6", 150));
  } else if (n == QLatin1String("insertconfrontantes")) {
    fillRect(p, QRectF(4, 10, 14, 22), rgba("#66bb6a", 150));
    fillRect(p, QRectF(22, 10, 14, 22), rgba("#ffca28", 150));
  } else if (n == QLatin1String("dxfexport") || n == QLatin1String("dxfimport") ||
             n == QLatin1String("dwgconfig")) {
    fillRect(p, QRectF(5, 5, 19, 27), paper, 2);
  } else if (n == QLatin1String("txtexport")) {
    fillRect(p, QRectF(5, 5, 22, 30), paper);
  } else if (n == QLatin1String("importbases")) {
    fillPolygon(p, {{5, 26}, {20, 34}, {35, 26}, {20, 18}}, rgba("#66bb6a", 150));
  } else if (n == QLatin1String("importmatricula") || n == QLatin1String("exportmatricula")) {
    fillRect(p, QRectF(5, 5, 20, 28), paper, 2);
  } else if (n == QLatin1String("purge")) {
    fillPath(p, closedPath({{13, 20}, {25, 25}, {22, 36}, {6, 30}}), rgba("#ffa726", 190));
  } else if (n == QLatin1String("desmembrar")) {
    // The halves stop at x 18 and start again at 19. The slanted cut drawn by the overlay, from
    // (20, 7) to (17, 33), crosses the middle of that gap at (18.5, 20).
    fillRect(p, QRectF(5, 7, 13, 26), rgba("#66bb6a", 150));
    fillRect(p, QRectF(19, 7, 16, 26), rgba("#ffca28", 150));
  } else if (n == QLatin1String("properties")) {
    fillRect(p, QRectF(5, 6, 24, 28), paper, 2);
    fillEllipse(p, QRectF(24, 22, 10, 10), rgba("#64b5f6", 170));
  } else if (n == QLatin1String("diaglog")) {
    fillRect(p, QRectF(6, 5, 28, 30), paper, 2);
  } else if (n == QLatin1String("lock") || n == QLatin1String("unlock")) {
    fillRect(p, QRectF(9, 18, 22, 17), rgba("#f9a825"), 2);
  } else if (n == QLatin1String("splitscreen")) {
    fillRect(p, QRectF(4, 9, 15, 22), rgba("#64b5f6", 110), 2);
    fillRect(p, QRectF(21, 9, 15, 22), rgba("#66bb6a", 110), 2);
  } else if (n == QLatin1String("symbol")) {
    fillPath(p, closedPath({{18, 4}, {30, 17}, {22, 17}, {22, 32}, {14, 32}, {14, 17}, {6, 17}}),
             rgba("#64b5f6", 150));
  } else if (n == QLatin1String("matchpoint")) {
    fillRect(p, QRectF(5, 27, 8, 8), paper);
  }
}

// Works like underlay but with its own list of names: "pl" and "move" have marks and no fill,
// "hatch" has a fill and no marks. A new icon therefore needs an entry here only if it has accents
// on top.
void overlay(QPainter& p, const QString& n) {
  if (n == QLatin1String("pl")) {
    dots(p, {{5, 31}, {14, 11}, {25, 25}, {36, 7}}, 2.6, kRed);
  } else if (n == QLatin1String("tabdrawing")) {
    dots(p, {{7, 29}, {14, 12}, {23, 23}, {33, 8}}, 2.6, kRed);
  } else if (n == QLatin1String("vertexadd") || n == QLatin1String("vertexdel")) {
    dots(p, {{14, 12}, {4, 30}, {30, 18}}, 2.2, kRed);
    const bool add = n == QLatin1String("vertexadd");
    // Both names share the horizontal stroke; "vertexadd" turns it into a green plus with the
    // vertical one at x 29, while "vertexdel" leaves a red minus.
    accentPen(p, add ? kGreen : kRed, 2.4);
    line(p, 24, 30, 34, 30);
    if (add) line(p, 29, 25, 29, 35);
  } else if (n == QLatin1String("move")) {
    accentPen(p, kBlue, 2);
    line(p, 20, 4, 16, 10);
    line(p, 20, 4, 24, 10);
    line(p, 36, 20, 30, 16);
    line(p, 36, 20, 30, 24);
  } else if (n == QLatin1String("extend")) {
    accentPen(p, kRed, 2);
    // Must come before the arrowhead, because fillPolygon switches the pen off and the line would
    // then vanish.
    line(p, 30, 4, 30, 36);
    fillPolygon(p, {{30, 12}, {23, 13}, {26, 19}}, kBlue);
  } else if (n == QLatin1String("trim")) {
    accentPen(p, kRed, 2);
    p.drawEllipse(QRectF(5, 4, 7, 7));
    p.drawEllipse(QRectF(29, 4, 7, 7));
  } else if (n == QLatin1String("cuttip")) {
    dashedPen(p, kRed, Qt::BevelJoin);
    line(p, 27, 10, 35, 2);
    dot(p, {22, 18}, 2.4, kRed);
  } else if (n == QLatin1String("join")) {
    dot(p, {17, 20}, 3.2, kRed);
  } else if (n == QLatin1String("offset")) {
    accentPen(p, kBlue, 2);
    line(p, 4, 36, 14, 15);
    line(p, 14, 15, 34, 24);
  } else if (n == QLatin1String("copyco")) {
    dashedPen(p, kBlue, Qt::RoundJoin);
    // Needed because dashedPen keeps the brush, and here that is whatever the caller had set; a
    // solid one would fill the square.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(19, 7, 16, 16));
  } else if (n == QLatin1String("scale")) {
    fillPolygon(p, {{35, 5}, {35, 15}, {25, 5}}, kBlue);
  } else if (n == QLatin1String("rotate")) {
    fillPolygon(p, {{6, 10}, {4, 19}, {13, 15}}, kBlue);
  } else if (n == QLatin1String("boundary")) {
    dot(p, {20, 20}, 3.2, kRed);
  } else if (n == QLatin1String("closepolyline")) {
    dashedPen(p, kRed, Qt::BevelJoin);
    // Joins the last pentagon corner (5, 19) back to the first (20, 4), the edge that the outline
    // draws dashed too.
    line(p, 5, 19, 20, 4);
  } else if (n == QLatin1String("explode")) {
    accentPen(p, kOrange, 2);
    line(p, 20, 10, 12, 3);
    line(p, 30, 10, 38, 3);
    line(p, 10, 20, 3, 17);
    line(p, 30, 20, 37, 17);
    line(p, 20, 30, 14, 38);
    line(p, 30, 30, 36, 38);
  } else if (n == QLatin1String("blockcreate")) {
    accentPen(p, kGreen, 2);
    line(p, 20, 26, 20, 14);
    line(p, 20, 14, 15, 19);
    line(p, 20, 14, 25, 19);
  } else if (n == QLatin1String("blockinsert")) {
    accentPen(p, kBlue, 2);
    line(p, 20, 14, 20, 26);
    line(p, 20, 26, 15, 21);
    line(p, 20, 26, 25, 21);
  } else if (n == QLatin1String("importpoints") || n == QLatin1String("pointindividual")) {
    dot(p, {20, 20}, 3.2, kRed);
  } else if (n == QLatin1String("pointauto")) {
    dots(p, {{10, 28}, {20, 12}, {31, 25}}, 2.2, kRed);
  } else if (n == QLatin1String("createpoints")) {
    dot(p, {15, 23}, 2.6, kRed);
    // The pen has to be set after the dot, which left it off.
    accentPen(p, kGreen, 2.2);
    line(p, 31, 4, 31, 16);
    line(p, 25, 10, 37, 10);
  } else if (n == QLatin1String("pointstyle")) {
    dot(p, {12, 20}, 2.4, kRed);
  } else if (n == QLatin1String("traversewizard")) {
    accentPen(p, kRed, 2.2);
    line(p, 20, 20, 29, 9);
    // Drawn last so that it covers the start of the red line at the centre.
    dot(p, {20, 20}, 2.4, kRed);
  } else if (n == QLatin1String("pointcontrol")) {
    accentPen(p, kGreen, 2.6);
    const QPointF check[] = {{24, 29}, {27, 32}, {33, 25}};
    // The second argument is the number of points in the array and has to be kept in step with it.
    p.drawPolyline(check, 3);
  } else if (n == QLatin1String("coordconvert")) {
    accentPen(p, kBlue, 1.8);
    line(p, 10, 24, 10, 32);
    line(p, 10, 32, 18, 32);
    line(p, 15, 29, 18, 32);
    line(p, 15, 35, 18, 32);
    accentPen(p, kGreen, 1.8);
    line(p, 30, 16, 30, 8);
    line(p, 30, 8, 22, 8);
    line(p, 25, 5, 22, 8);
    line(p, 25, 11, 22, 8);
  } else if (n == QLatin1String("planilhasigef")) {
    // Lies exactly on the band that the outline fills in the caller's colour, and so turns the
    // inside of that band green.
    fillRect(p, QRectF(5, 10, 24, 6), kSigefHeader);
    arrowUp(p, 33, 15, 3, kBlue);
  } else if (n == QLatin1String("table")) {
    fillRect(p, QRectF(6, 7, 28, 6), rgba("#26a69a"));
  } else if (n == QLatin1String("tablesigef")) {
    fillRect(p, QRectF(3, 4, 21, 5), kSigefHeader);
    dot(p, {30, 30}, 2.4, kRed);
  } else if (n == QLatin1String("retornomapa")) {
    dots(p, {{23, 22}, {35, 20}, {37, 33}, {27, 36}, {21, 30}}, 1.8, kRed);
  } else if (n == QLatin1String("importsigef")) {
    fillRect(p, QRectF(11, 5, 18, 6), kSigefHeader);
    arrowDown(p, 20, 19, 35, kGreen);
  } else if (n == QLatin1String("wallsigef")) {
    dots(p, {{6, 10}, {20, 5}, {34, 10}}, 2.6, kRed);
  } else if (n == QLatin1String("infoblock")) {
    // Centre (13, 18) and radius 5 give the box (8, 13, 10, 10), which is the filled ellipse of
    // the outline.
    dot(p, {13, 18}, 5, kBlue);
  } else if (n == QLatin1String("anuencia")) {
    accentPen(p, rgba("#1565c0"), 1.8);
    QPainterPath sig;
    sig.moveTo(11, 30);
    // The same two curves as in the "anuencia" outline. The path is open, so the empty brush from
    // accentPen matters: with a solid one the space under the curve would be filled.
    sig.cubicTo(14, 26, 16, 33, 19, 29);
    sig.cubicTo(21, 26, 23, 33, 26, 29);
    p.drawPath(sig);
  } else if (n == QLatin1String("insertcarimbo")) {
    accentPen(p, kGreen, 2.4);
    line(p, 30, 6, 30, 14);
    line(p, 26, 10, 34, 10);
  } else if (n == QLatin1String("insertmalha")) {
    accentPen(p, kRed, 1.6);
    for (QPointF c : {QPointF(13, 13), QPointF(13, 27), QPointF(27, 13), QPointF(27, 27)}) {
      line(p, c.x() - 3, c.y(), c.x() + 3, c.y());
      line(p, c.x(), c.y() - 3, c.x(), c.y() + 3);
    }
  } else if (n == QLatin1String("insertconfrontantes")) {
    dot(p, {20, 21}, 3, kRed);
  } else if (n == QLatin1String("dxfexport")) {
    arrowUp(p, 32, 33, 7, kBlue);
  } else if (n == QLatin1String("dxfimport")) {
    arrowDown(p, 32, 8, 34, kGreen);
  } else if (n == QLatin1String("txtexport")) {
    arrowUp(p, 33, 35, 12, kBlue);
  } else if (n == QLatin1String("importbases")) {
    arrowDown(p, 20, 3, 14, kGreen);
  } else if (n == QLatin1String("importmatricula")) {
    accentPen(p, kGreen, 2);
    line(p, 27, 20, 37, 20);
    line(p, 27, 20, 31, 15);
    line(p, 27, 20, 31, 25);
  } else if (n == QLatin1String("exportmatricula")) {
    accentPen(p, kBlue, 2);
    line(p, 27, 20, 37, 20);
    line(p, 37, 20, 33, 15);
    line(p, 37, 20, 33, 25);
  } else if (n == QLatin1String("dwgconfig")) {
    accentPen(p, kOrange, 2);
    p.drawEllipse(QRectF(25, 24, 10, 10));
  } else if (n == QLatin1String("desmembrar")) {
    dashedPen(p, kRed, Qt::BevelJoin);
    line(p, 20, 7, 17, 33);
  } else if (n == QLatin1String("matchpoint")) {
    fillPolygon(p, {{18, 20}, {25, 22}, {17, 30}, {15, 25}}, kOrange);
  } else if (n == QLatin1String("undo")) {
    fillPolygon(p, {{30, 29}, {22, 36}, {19, 27}}, kBlue);
  } else if (n == QLatin1String("redo")) {
    fillPolygon(p, {{10, 29}, {18, 36}, {21, 27}}, kBlue);
  } else if (n == QLatin1String("bringfront")) {
    // One unit smaller on each side than the filled square of the outline, so a rim in the
    // caller's colour stays visible; "sendback" does the same.
    fillRect(p, QRectF(16, 16, 16, 16), kBlue);
  } else if (n == QLatin1String("sendback")) {
    fillRect(p, QRectF(6, 6, 14, 14), kBlue);
  } else if (n == QLatin1String("diaglog")) {
    dot(p, {28, 29}, 2.4, kRed);
  } else if (n == QLatin1String("cotar")) {
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    // Squares of side 3 centred on the ends of the measured line: 3.5 + 1.5 = 5 and 28.5 + 1.5 =
    // 30.
    p.drawRect(QRectF(3.5, 28.5, 3, 3));
    p.drawRect(QRectF(33.5, 28.5, 3, 3));
  } else if (n == QLatin1String("text")) {
    accentPen(p, kBlue, 2);
    line(p, 8, 9, 32, 9);
  }
}

}  // namespace

// Saving first lets the branches change pen, brush and transform freely without cleaning up.
// Calling it twice, once per pass, with the outline in between gives the layered icon; an unknown
// name is harmless and isn't reported.
void IconColor::paint(QPainter& p, const QString& name, bool under) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  if (under)
    underlay(p, name);
  else
    overlay(p, name);
  p.restore();
}
