/*
 * Draws icon outlines by name from a table of small functions laid out on a grid of about 40 by 40
 * units. IconOutlines::draw looks the name up, wraps the painter and colour in an Ink and runs the
 * function, which strokes and fills through Ink's helpers. Painter state is shared along the way:
 * each helper works with the pen left by the one before, and the first strokes use the pen and
 * brush that the caller set. IconOutlines::closedPath also serves IconColor.cpp, whose fills and
 * marks repeat many of the coordinates used here.
 */
#include "mainwindow/IconOutlines.h"

#include <QFont>
#include <QHash>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <initializer_list>

namespace {

using Pts = std::initializer_list<QPointF>;

// One drawing: the painter, the caller's colour and the pen vocabulary of the set.
struct Ink {
  // A reference to the caller's painter, so an Ink must not outlive the draw call that made it,
  // and pen changes made through it remain afterwards.
  QPainter& p;
  QColor c;

  // The normal pen of the set. Drawings call it to get back to a solid 2-unit stroke after a
  // dashed, thin or disabled pen; draw itself doesn't call it before running a drawing.
  void standard() { p.setPen(QPen(QBrush(c), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); }
  void thin(qreal w) { thinIn(c, w); }
  // Square caps reach half the pen width past each end point, so a 2-unit stroke from x 5 to x 8
  // covers 4 to 9. The colour parameter is there for strokes that keep a fixed colour whatever the
  // caller passes.
  void thinIn(const QColor& col, qreal w) {
    p.setPen(QPen(QBrush(col), w, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  }
  // Qt measures dash lengths in pen widths, so a thinner pen also gives shorter dashes and gaps.
  void dashed(qreal w) { p.setPen(QPen(QBrush(c), w, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin)); }
  void thinDashed(qreal w) {
    p.setPen(QPen(QBrush(c), w, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
  }
  // Round ends with bevelled corners, for single heavy strokes whose width changes within a
  // drawing.
  void firm(qreal w) { p.setPen(QPen(QBrush(c), w, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin)); }
  void pen(qreal w, Qt::PenStyle s, Qt::PenJoinStyle j) {
    p.setPen(QPen(QBrush(c), w, s, Qt::RoundCap, j));
  }
  // Leaves fills visible and makes strokes disappear until another pen helper runs. A drawing that
  // goes on with lines must call standard() or a similar helper first.
  void penOff() { p.setPen(Qt::NoPen); }

  void line(qreal x1, qreal y1, qreal x2, qreal y2) {
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  }
  // One connected stroke, so corners get the pen's join style. It stays open unless the first
  // point is repeated at the end.
  void polyline(Pts pts) { p.drawPolyline(QPolygonF(QVector<QPointF>(pts))); }
  // A polyline "drawn as lines": one segment after the other.
  void lines(Pts pts) {
    const QVector<QPointF> v(pts);
    // Starts at the second point, so a list of none or one draws nothing. Since the segments are
    // separate, corners show the pen's caps instead of its join, and dashes begin anew at each
    // point.
    for (int i = 1; i < v.size(); ++i) p.drawLine(v[i - 1], v[i]);
  }
  void rect(qreal x, qreal y, qreal w, qreal h) { p.drawRect(QRectF(x, y, w, h)); }
  void rounded(qreal x, qreal y, qreal w, qreal h, qreal r) {
    p.drawRoundedRect(QRectF(x, y, w, h), r, r);
  }
  void ellipse(qreal x, qreal y, qreal w, qreal h) { p.drawEllipse(QRectF(x, y, w, h)); }
  // Closes itself from the last point to the first. It is hollow while no brush is set, which is
  // the state that filledIn leaves behind.
  void polygon(Pts pts) { p.drawPolygon(QPolygonF(QVector<QPointF>(pts)), Qt::OddEvenFill); }
  void arc(qreal x, qreal y, qreal w, qreal h, qreal start, qreal sweep) {
    // Qt counts arc angles in sixteenths of a degree, from three o'clock and counter-clockwise for
    // positive values. A start of 20 and a sweep of 270 become 320 and 4320.
    p.drawArc(QRectF(x, y, w, h), qRound(start * 16), qRound(sweep * 16));
  }

  // Filled shapes: the caller's colour (or the given one) under the current pen.
  template <typename F>
  void filledIn(const QColor& col, F draw) {
    // Sets the brush around the callback and then clears it, not putting back an earlier one.
    // Shapes drawn later are hollow as a result, and a nested call would leave the outer callback
    // without its brush.
    p.setBrush(col);
    draw();
    p.setBrush(Qt::NoBrush);
  }
  template <typename F>
  void filled(F draw) {
    filledIn(c, draw);
  }
  void filledRect(qreal x, qreal y, qreal w, qreal h) {
    filled([&] { rect(x, y, w, h); });
  }
  void filledEllipse(qreal x, qreal y, qreal w, qreal h) {
    filled([&] { ellipse(x, y, w, h); });
  }
  // The radius is that of the path; the current pen adds half its width. With a 2-unit pen, a
  // radius of 1.8 looks like 2.8.
  void filledCircleAt(QPointF m, qreal r) { filledEllipse(m.x() - r, m.y() - r, 2 * r, 2 * r); }
  void filledPolygon(Pts pts) {
    filled([&] { polygon(pts); });
  }
  void disc(qreal x, qreal y, qreal w, qreal h, const QColor& col) {
    // Copies the pen and puts it back, so a disc can be placed between strokes without choosing
    // the pen again. With no stroke, its size is exact, unlike filledEllipse.
    const QPen keep = p.pen();
    penOff();
    filledIn(col, [&] { ellipse(x, y, w, h); });
    p.setPen(keep);
  }

  void text(const QString& s, int pixelSize, const QRectF& r) {
    // Starts from the painter's font, so the family is the caller's and only size and weight are
    // changed. The size follows the painter's scaling like the rest of the drawing.
    QFont f = p.font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Bold);
    p.save();
    p.setFont(f);
    // Text takes its colour from the current pen, so this must not be called after penOff(). The
    // save and restore around it keep the font change inside.
    p.drawText(r, Qt::AlignCenter, s);
    p.restore();
  }
};

// Corners alternate between two radii, starting at the top because of the -90 degrees. For a
// closed, regular star, points must be even and points times step must be 360: 10 times 36 gives
// five tips, 8 times 45 gives four.
QPolygonF star(QPointF m, int points, qreal step, qreal rEven, qreal rOdd) {
  QPolygonF poly;
  for (int i = 0; i < points; ++i) {
    const qreal t = qDegreesToRadians(step * i - 90.0);
    const qreal r = (i % 2 == 0) ? rEven : rOdd;
    poly << QPointF(m.x() + r * qCos(t), m.y() + r * qSin(t));
  }
  return poly;
}

using Drawing = void (*)(Ink&);

void page(Ink& k) {  // the page shared by "dxfexport" and "dxfimport"
  k.rounded(5, 5, 19, 27, 2);
  k.line(5, 15, 24, 15);
  k.line(9, 20, 20, 20);
  k.line(9, 25, 17, 25);
}
// Shared by "importmatricula" and "exportmatricula". It ends at x 25, which leaves room for their
// arrows between 27 and 37.
void matriculaPage(Ink& k) {
  k.rounded(5, 5, 20, 28, 2);
  k.line(9, 12, 20, 12);
  k.line(9, 17, 20, 17);
  k.line(9, 22, 16, 22);
}
// Used directly as the "zoomout" drawing, minus bar included, and as the base of "zoom", which
// adds the upright bar. Whatever is added here shows up in both.
void zoomBase(Ink& k) {
  k.ellipse(7, 6, 22, 22);
  k.line(26, 25, 36, 35);
  k.line(13, 17, 23, 17);
}
void blockSquare(Ink& k) {
  k.thinDashed(1.6);
  k.rect(6, 6, 28, 28);
  // Leaves a solid pen for the arrow that both callers draw next; without it the arrow would come
  // out dashed.
  k.thin(2);
}
void vertexBase(Ink& k) {
  k.lines({{4, 30}, {14, 12}, {30, 18}});
  k.rect(12, 10, 4, 4);
  k.rect(2, 28, 4, 4);
  k.rect(28, 16, 4, 4);
  // Set for the minus sign and still in force on return, so the upright stroke that "vertexadd"
  // adds gets the same width.
  k.thin(2.2);
  k.line(24, 30, 34, 30);
}
// The body alone; "lock" and "unlock" each add their own shackle arc.
void padlockBody(Ink& k) {
  k.rounded(9, 18, 22, 17, 2);
}

using IconOutlines::closedPath;

// The table is built on the first call and then reused for the life of the program. Its entries
// are plain function pointers, so the lambdas can't capture anything and get all they need from
// the Ink. Names must be unique, because a hash keeps a single entry per key.
const QHash<QString, Drawing>& drawings() {
  static const QHash<QString, Drawing> table = {
      {"new",
       [](Ink& k) {
         k.rect(10, 6, 22, 29);
         k.line(25, 6, 32, 13);
         k.line(25, 6, 25, 13);
         k.line(25, 13, 32, 13);
       }},
      {"open",
       [](Ink& k) {
         k.rect(7, 14, 28, 20);
         k.line(7, 17, 14, 8);
         k.line(14, 8, 25, 8);
       }},
      {"save",
       [](Ink& k) {
         k.rect(8, 6, 25, 29);
         k.rect(13, 7, 14, 9);
         k.rect(13, 23, 15, 12);
       }},
      {"recent",
       [](Ink& k) {
         k.rect(9, 6, 18, 24);
         k.line(13, 12, 23, 12);
         k.line(13, 17, 20, 17);
         k.ellipse(20, 20, 16, 16);
         k.line(28, 28, 28, 23);
         k.line(28, 28, 32, 30);
       }},
      {"saveas",
       [](Ink& k) {
         k.rect(6, 6, 22, 26);
         k.rect(11, 7, 12, 8);
         // The first point is repeated at the end because lines() doesn't close the shape.
         k.lines({{22, 34}, {34, 22}, {37, 25}, {25, 37}, {21, 38}, {22, 34}});
       }},
      {"sair",
       [](Ink& k) {
         k.rect(8, 6, 16, 28);
         k.line(18, 20, 35, 20);
         k.line(30, 15, 35, 20);
         k.line(30, 25, 35, 20);
       }},
      {"aparencia",
       [](Ink& k) {
         k.ellipse(6, 7, 28, 26);
         k.penOff();
         k.filledIn(QColor(0xe2, 0x4b, 0x4a), [&] { k.ellipse(11, 12, 6, 6); });
         k.filledIn(QColor(0x2e, 0x8c, 0x50), [&] { k.ellipse(19, 9, 6, 6); });
         k.filledIn(QColor(0x2a, 0x78, 0xd6), [&] { k.ellipse(25, 16, 6, 6); });
         // Brings the pen back after the coloured spots, which were drawn without one; the ring
         // below would otherwise not appear.
         k.standard();
         k.ellipse(13.5, 22.5, 7, 7);
       }},
      {"barras",
       [](Ink& k) {
         k.rounded(5, 7, 30, 8, 2);
         k.rounded(5, 19, 22, 8, 2);
         for (qreal x : {10, 15, 20}) k.line(x, 9, x, 13);
         for (qreal x : {10, 15}) k.line(x, 21, x, 25);
         k.line(9, 33, 31, 33);
       }},
      {"glossario",
       [](Ink& k) {
         k.rect(9, 5, 23, 30);
         k.line(13, 5, 13, 35);
         k.text(QStringLiteral("?"), 16, QRectF(13, 7, 19, 26));
       }},
      {"contato",
       [](Ink& k) {
         k.rect(5, 10, 30, 21);
         k.line(5, 10, 20, 23);
         k.line(20, 23, 35, 10);
       }},
      {"extensao",
       [](Ink& k) {
         QPainterPath path;
         path.moveTo(8, 12);
         path.lineTo(16, 12);
         path.arcTo(QRectF(16, 6, 8, 8), 180, -180);
         path.lineTo(32, 12);
         path.lineTo(32, 20);
         // Begins at 90 degrees, the top of the circle at (32, 20), where the path already stands.
         // The negative sweep runs clockwise through (36, 24) to (32, 28), so the bump points
         // outwards.
         path.arcTo(QRectF(28, 20, 8, 8), 90, -180);
         path.lineTo(32, 34);
         path.lineTo(8, 34);
         path.closeSubpath();
         k.p.drawPath(path);
       }},
      {"undo",
       [](Ink& k) {
         k.arc(9, 10, 22, 22, 20, 270);
         k.filledPolygon({{30, 29}, {22, 36}, {19, 27}});
       }},
      {"redo",
       [](Ink& k) {
         // Mirror image of "undo" about x 20: the start angle becomes 180 - 20 = 160, the sweep
         // changes sign, and each arrowhead x becomes 40 - x.
         k.arc(9, 10, 22, 22, 160, -270);
         k.filledPolygon({{10, 29}, {18, 36}, {21, 27}});
       }},
      {"zoom",
       [](Ink& k) {
         zoomBase(k);
         k.line(18, 12, 18, 22);
       }},
      {"zoomout", zoomBase},
      {"extents",
       [](Ink& k) {
         k.line(7, 15, 7, 7);
         k.line(7, 7, 15, 7);
         k.line(25, 7, 33, 7);
         k.line(33, 7, 33, 15);
         k.line(7, 25, 7, 33);
         k.line(7, 33, 15, 33);
         k.line(33, 25, 33, 33);
         k.line(33, 33, 25, 33);
       }},
      {"copy",
       [](Ink& k) {
         k.rect(14, 12, 20, 23);
         k.rect(7, 6, 20, 23);
       }},
      {"paste",
       [](Ink& k) {
         k.rounded(8, 9, 24, 27, 2);
         k.filled([&] { k.rounded(15, 5, 10, 7, 1); });
       }},
      {"layers",
       [](Ink& k) {
         // The centres and half-sizes are those of the coloured rhombi in IconColor.cpp.
         for (qreal y : {10, 19, 28}) k.polygon({{20, y - 4}, {34, y}, {20, y + 4}, {6, y}});
       }},
      {"lamp",
       [](Ink& k) {
         k.filledEllipse(12, 5, 17, 17);
         k.line(15, 27, 26, 27);
         k.line(17, 32, 24, 32);
       }},
      {"retangulo",
       [](Ink& k) {
         k.rect(7, 11, 26, 19);
         // Handles of side 4 centred on two opposite corners of the frame, (7, 11) and (33, 30).
         k.rect(5, 9, 4, 4);
         k.rect(31, 28, 4, 4);
       }},
      {"pl",
       [](Ink& k) {
         k.lines({{5, 31}, {14, 11}, {25, 25}, {36, 7}});
         for (QPointF v : {QPointF(5, 31), QPointF(14, 11), QPointF(25, 25), QPointF(36, 7)})
           k.rect(v.x() - 2, v.y() - 2, 4, 4);
       }},
      {"move",
       [](Ink& k) {
         k.line(20, 4, 20, 36);
         k.line(4, 20, 36, 20);
         k.line(20, 4, 16, 10);
         k.line(20, 4, 24, 10);
         k.line(36, 20, 30, 16);
         k.line(36, 20, 30, 24);
       }},
      {"ruler",
       [](Ink& k) {
         // draw doesn't save the painter, so a drawing that moves or turns it has to put the
         // transform back itself.
         k.p.save();
         k.p.translate(20, 20);
         k.p.rotate(-45);
         k.rounded(-18, -5, 36, 10, 2);
         // Marks every 6 units along the bar, from its edge at -5 to its middle line at 0, in the
         // turned coordinates.
         for (qreal t : {-15, -9, -3, 3, 9, 15}) k.line(t, -5, t, 0);
         k.p.restore();
       }},
      {"copyco",
       [](Ink& k) {
         k.rect(5, 17, 16, 16);
         k.dashed(2);
         k.rect(19, 7, 16, 16);
         // The connecting arrow must be solid, and the arrowhead's border uses the pen too.
         k.standard();
         k.line(13, 17, 27, 7);
         k.filledPolygon({{27, 7}, {20, 10}, {24, 15}});
       }},
      {"lengthen",
       [](Ink& k) {
         k.line(4, 26, 26, 26);
         k.filledPolygon({{36, 26}, {27, 21}, {27, 31}});
         k.line(4, 12, 36, 12);
         k.line(4, 8, 4, 16);
         k.line(36, 8, 36, 16);
       }},
      {"extend",
       [](Ink& k) {
         k.line(30, 4, 30, 36);
         k.line(4, 32, 20, 20);
         k.line(20, 20, 30, 12);
         k.filledPolygon({{30, 12}, {23, 13}, {26, 19}});
       }},
      {"scale",
       [](Ink& k) {
         k.rect(19, 19, 16, 16);
         k.rect(5, 5, 8, 8);
         k.line(13, 13, 19, 19);
         k.filledPolygon({{35, 5}, {35, 15}, {25, 5}});
       }},
      {"rotate",
       [](Ink& k) {
         k.p.save();
         k.p.translate(20, 21);
         k.p.rotate(-22);
         k.rect(-9, -7, 18, 14);
         // Restored before the pivot and the arc, whose coordinates are on the plain grid. The
         // pivot's box at (18, 19) has its centre at (20, 21), the point the square was turned
         // around.
         k.p.restore();
         k.filledEllipse(18, 19, 4, 4);
         k.arc(4, 5, 32, 32, 20, 260);
         k.filledPolygon({{6, 10}, {4, 19}, {13, 15}});
       }},
      {"trim",
       [](Ink& k) {
         k.line(6, 7, 34, 34);
         k.line(34, 7, 6, 34);
         k.ellipse(5, 4, 7, 7);
         k.ellipse(29, 4, 7, 7);
       }},
      {"cuttip",
       [](Ink& k) {
         k.line(6, 34, 22, 18);
         k.ellipse(19, 15, 6, 6);
         k.dashed(2);
         k.line(27, 10, 35, 2);
       }},
      {"boundary",
       [](Ink& k) {
         k.dashed(2);
         k.polygon({{20, 4}, {35, 14}, {31, 33}, {12, 36}, {5, 19}});
         // A filled ellipse would get a dashed rim from the pen set above; disc draws without a
         // pen.
         k.disc(16.8, 16.8, 6.4, 6.4, k.c);
         k.thin(1.6);
         k.line(20, 13, 20, 15);
         k.line(20, 25, 20, 27);
         k.line(13, 20, 15, 20);
         k.line(25, 20, 27, 20);
       }},
      {"closepolyline",
       [](Ink& k) {
         // lines() leaves the pentagon open between its last and first points, and that missing
         // edge follows as a dashed line.
         k.lines({{20, 4}, {35, 14}, {31, 33}, {12, 36}, {5, 19}});
         k.dashed(2);
         k.line(5, 19, 20, 4);
       }},
      {"offset",
       [](Ink& k) {
         k.lines({{6, 30}, {16, 9}, {36, 18}});
         // The first line moved by (-2, +6) at each point, which keeps the two parallel.
         k.lines({{4, 36}, {14, 15}, {34, 24}});
       }},
      {"join",
       [](Ink& k) {
         k.pen(2.6, Qt::DashLine, Qt::BevelJoin);
         k.line(5, 30, 17, 20);
         // Switches from dashed to solid at the joint (17, 20). The dot comes after it so that its
         // border is solid and it covers both line ends.
         k.pen(2.6, Qt::SolidLine, Qt::RoundJoin);
         k.line(17, 20, 35, 10);
         k.filledEllipse(14, 17, 6, 6);
       }},
      {"explode",
       [](Ink& k) {
         k.rect(15, 15, 10, 10);
         k.line(20, 10, 12, 3);
         k.line(30, 10, 38, 3);
         k.line(10, 20, 3, 17);
         k.line(30, 20, 37, 17);
         k.line(20, 30, 14, 38);
         k.line(30, 30, 36, 38);
       }},
      {"blockcreate",
       [](Ink& k) {
         blockSquare(k);
         k.line(20, 26, 20, 14);
         k.line(20, 14, 15, 19);
         k.line(20, 14, 25, 19);
       }},
      {"blockinsert",
       [](Ink& k) {
         blockSquare(k);
         k.line(20, 14, 20, 26);
         k.line(20, 26, 15, 21);
         k.line(20, 26, 25, 21);
       }},
      {"text",
       [](Ink& k) {
         k.line(8, 9, 32, 9);
         k.line(20, 9, 20, 33);
       }},
      {"hatch",
       [](Ink& k) {
         k.rect(6, 6, 28, 28);
         k.p.save();
         // The clip is one unit inside the frame and has to sit between save and restore, or it
         // would cut off whatever the caller draws next.
         k.p.setClipRect(QRectF(7, 7, 26, 26));
         k.thin(1);
         // Lines at 45 degrees, 28 across and 28 up, spaced 7 apart. They start as far left as -22
         // so that the upper left is hatched too: that line ends at the corner (6, 6), and the
         // last starts at (34, 34). The clip removes what sticks out.
         for (qreal x : {-22, -15, -8, -1, 6, 13, 20, 27, 34}) k.line(x, 34, x + 28, 6);
         k.p.restore();
       }},
      {"estacaototal",
       [](Ink& k) {
         k.rounded(13, 6, 14, 12, 2);
         k.ellipse(17, 9, 6, 6);
         k.line(20, 18, 20, 22);
         k.line(20, 22, 9, 36);
         k.line(20, 22, 31, 36);
         k.line(20, 22, 20, 36);
         k.thinDashed(1.4);
         k.line(27, 10, 37, 5);
       }},
      {"importpoints",
       [](Ink& k) {
         k.rect(7, 7, 26, 26);
         k.filledEllipse(17, 17, 6, 6);
         k.line(20, 3, 20, 12);
         k.line(20, 28, 20, 37);
         k.line(3, 20, 12, 20);
         k.line(28, 20, 37, 20);
       }},
      {"pointindividual",
       [](Ink& k) {
         k.rect(12, 12, 16, 16);
         k.filledEllipse(17, 17, 6, 6);
         k.line(20, 4, 20, 12);
         k.line(20, 28, 20, 36);
         k.line(4, 20, 12, 20);
         k.line(28, 20, 36, 20);
       }},
      {"pointauto",
       [](Ink& k) {
         for (QPointF v : {QPointF(10, 28), QPointF(20, 12), QPointF(31, 25)}) {
           k.rect(v.x() - 3, v.y() - 3, 6, 6);
           // The pen's own width makes these dots larger than 1.8, so the square around them needs
           // its 3 units on each side.
           k.filledCircleAt(v, 1.8);
         }
         k.line(10, 28, 20, 12);
         k.line(20, 12, 31, 25);
         k.arc(5, 5, 30, 30, 210, 230);
       }},
      {"createpoints",
       [](Ink& k) {
         k.rect(10, 18, 10, 10);
         // Centred in the square above: 12.8 + 2.2 = 15 and 20.8 + 2.2 = 23.
         k.filledEllipse(12.8, 20.8, 4.4, 4.4);
         k.line(15, 10, 15, 16);
         k.line(15, 30, 15, 36);
         k.line(4, 23, 8, 23);
         k.line(22, 23, 26, 23);
         k.line(31, 4, 31, 16);
         k.line(25, 10, 37, 10);
       }},
      {"coordconvert",
       [](Ink& k) {
         k.ellipse(3, 4, 15, 15);
         k.line(3, 12, 18, 12);
         k.ellipse(7, 4, 7, 15);
         k.rect(22, 21, 15, 15);
         k.line(22, 28, 37, 28);
         k.line(30, 21, 30, 36);
         k.line(10, 24, 10, 32);
         k.line(10, 32, 18, 32);
         k.line(15, 29, 18, 32);
         k.line(15, 35, 18, 32);
         k.line(30, 16, 30, 8);
         k.line(30, 8, 22, 8);
         k.line(25, 5, 22, 8);
         k.line(25, 11, 22, 8);
       }},
      {"onlinelayer",
       [](Ink& k) {
         k.ellipse(5, 5, 22, 22);
         k.ellipse(11, 5, 10, 22);
         k.line(5, 16, 27, 16);
         k.line(7, 10, 25, 10);
         k.line(7, 22, 25, 22);
         for (QPointF t : {QPointF(25, 25), QPointF(31, 25), QPointF(25, 31), QPointF(31, 31)})
           k.rect(t.x(), t.y(), 6, 6);
       }},
      {"perimeterimage",
       [](Ink& k) {
         k.rounded(4, 6, 30, 26, 2);
         k.thin(2.2);
         k.polygon({{10, 12}, {24, 9}, {29, 22}, {17, 28}, {8, 22}});
         // Returns to the normal pen for the arrow, since the polygon used the square-capped one.
         k.standard();
         k.line(30, 30, 38, 38);
         k.line(34, 38, 38, 38);
         k.line(38, 34, 38, 38);
       }},
      {"importshp",
       [](Ink& k) {
         k.polygon({{14, 10}, {28, 6}, {36, 18}, {30, 32}, {15, 30}});
         for (QPointF v :
              {QPointF(14, 10), QPointF(28, 6), QPointF(36, 18), QPointF(30, 32), QPointF(15, 30)})
           k.rect(v.x() - 1.5, v.y() - 1.5, 3, 3);
         k.line(2, 20, 14, 20);
         k.line(10, 16, 14, 20);
         k.line(10, 24, 14, 20);
       }},
      {"curvaspontos",
       [](Ink& k) {
         // The curves keep this brown whatever colour the caller passes.
         k.thinIn(QColor(0x8d, 0x6e, 0x63), 1.8);
         QPainterPath a;
         a.moveTo(4, 30);
         a.cubicTo(12, 16, 28, 12, 36, 20);
         QPainterPath b;
         b.moveTo(4, 20);
         b.cubicTo(12, 8, 26, 6, 36, 10);
         k.p.drawPath(a);
         k.p.drawPath(b);
         const QColor sand(0xc8, 0xa1, 0x65);
         for (QPointF m : {QPointF(9, 24.5), QPointF(18, 18.6), QPointF(28, 15.6), QPointF(9, 14.2),
                           QPointF(19, 9.2), QPointF(29, 8.4)})
           k.disc(m.x() - 2.2, m.y() - 2.2, 4.4, 4.4, sand);
         // Also brings back the caller's colour: the pen is still brown here, as disc restores it,
         // and the letter takes the pen's colour.
         k.thin(1.1);
         k.p.drawText(QRectF(20, 26, 18, 12), Qt::AlignCenter, QStringLiteral("z"));
       }},
      {"mdepontos",
       [](Ink& k) {
         static const QColor ramp[] = {QColor(0x00, 0x00, 0xff), QColor(0x00, 0xc8, 0xff),
                                       QColor(0x00, 0xdc, 0x3c), QColor(0xff, 0xeb, 0x00)};
         k.penOff();
         for (int row = 0; row < 4; ++row)
           for (int col = 0; col < 4; ++col)
             k.filledIn(ramp[(row + col + 1) / 2],
                        [&] { k.rect(4 + 8 * col, 6 + 7 * row, 7.4, 6.4); });
         k.thin(1.2);
         for (int row = 0; row < 4; ++row)
           for (int col = 0; col < 4; ++col)
             k.filledCircleAt(QPointF(7.7 + 8 * col, 9.2 + 7 * row), 1.1);
       }},
      {"curvasnivel",
       [](Ink& k) {
         k.thinIn(QColor(0x8d, 0x6e, 0x63), 2.4);
         QPainterPath outer;
         outer.moveTo(4, 30);
         outer.cubicTo(10, 14, 30, 8, 36, 22);
         // Ends on the starting point (4, 30), so the ring looks closed without closeSubpath.
         outer.cubicTo(40, 32, 20, 38, 4, 30);
         k.p.drawPath(outer);
         k.thinIn(QColor(0xbc, 0xaa, 0xa4), 1.3);
         QPainterPath mid;
         mid.moveTo(11, 28);
         mid.cubicTo(15, 19, 28, 15, 31, 23);
         mid.cubicTo(33, 29, 20, 32, 11, 28);
         QPainterPath inner;
         inner.moveTo(17, 26);
         inner.cubicTo(19, 22, 25, 20, 26, 24);
         inner.cubicTo(27, 27, 21, 28, 17, 26);
         k.p.drawPath(mid);
         k.p.drawPath(inner);
         k.thin(1.2);
         k.ellipse(20.1, 22.6, 2.8, 2.8);
       }},
      {"geotiff",
       [](Ink& k) {
         k.rounded(4, 8, 32, 26, 2);
         k.polyline({{6, 32}, {15, 20}, {21, 27}, {26, 22}, {34, 32}});
         k.filledEllipse(24.4, 12.4, 5.2, 5.2);
         k.line(4, 4, 4, 8);
         k.line(36, 4, 36, 8);
         k.line(2, 4, 8, 4);
         k.line(32, 4, 38, 4);
       }},
      {"memorial",
       [](Ink& k) {
         // "memorial" in IconColor.cpp fills this same list of points, so both have to be edited
         // together.
         k.p.drawPath(closedPath({{8, 4}, {25, 4}, {32, 11}, {32, 36}, {8, 36}}));
         k.line(25, 4, 25, 11);
         k.line(25, 11, 32, 11);
         k.line(12, 12, 21, 12);
         k.line(12, 17, 28, 17);
         k.line(12, 22, 20, 22);
         k.polygon({{19, 26}, {27, 24}, {30, 31}, {22, 34}});
         for (QPointF v : {QPointF(19, 26), QPointF(27, 24), QPointF(30, 31), QPointF(22, 34)})
           k.filledCircleAt(v, 1.6);
       }},
      {"planilhasigef",
       [](Ink& k) {
         k.rounded(4, 9, 26, 26, 2);
         k.line(4, 17, 30, 17);
         k.line(4, 26, 30, 26);
         k.line(13, 9, 13, 35);
         k.line(21, 9, 21, 35);
         k.filledRect(5, 10, 24, 6);
         k.line(33, 3, 33, 15);
         k.line(29, 11, 33, 15);
         k.line(37, 11, 33, 15);
       }},
      {"assinarpdf",
       [](Ink& k) {
         k.p.drawPath(closedPath({{6, 3}, {22, 3}, {29, 10}, {29, 36}, {6, 36}}));
         k.line(22, 3, 22, 10);
         k.line(22, 10, 29, 10);
         k.line(10, 12, 18, 12);
         k.line(10, 17, 24, 17);
         QPainterPath sig;
         sig.moveTo(9, 29);
         sig.cubicTo(12, 22, 14, 34, 17, 27);
         sig.cubicTo(19, 23, 20, 31, 23, 28);
         k.p.drawPath(sig);
         k.filledEllipse(23, 22, 14, 14);
         // The tick is white because it lies on the disc just filled with the caller's colour, so
         // it must come after that disc. The white pen stays set when the drawing ends.
         k.p.setPen(QPen(QBrush(Qt::white), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
         k.polyline({{27, 29}, {29.5, 31.5}, {33.5, 26.5}});
       }},
      {"table",
       [](Ink& k) {
         k.rounded(5, 6, 30, 28, 2);
         k.line(5, 14, 35, 14);
         k.line(5, 23, 35, 23);
         k.line(15, 6, 15, 34);
         k.line(25, 6, 25, 34);
         k.filledRect(6, 7, 28, 6);
       }},
      {"matchobject",
       [](Ink& k) {
         // The width changes before each stroke, so moving a line to another place here also
         // changes its thickness.
         k.firm(1.4);
         k.line(4, 8, 14, 8);
         k.firm(3);
         k.line(4, 14, 12, 14);
         k.firm(3.2);
         k.line(35, 4, 25, 14);
         k.standard();
         k.rect(19, 14, 7, 6);
         k.filledPolygon({{18, 19}, {25, 21}, {17, 30}, {15, 23}});
         k.firm(2.4);
         QPainterPath stroke;
         stroke.moveTo(4, 34);
         stroke.cubicTo(9, 28, 13, 36, 17, 31);
         k.p.drawPath(stroke);
       }},
      {"matchpoint",
       [](Ink& k) {
         k.rect(5, 27, 8, 8);
         // Both ends are the same point, the centre of the square. What shows is the cap of the
         // pen, a dot as wide as the stroke.
         k.line(9, 31, 9, 31);
         k.firm(3.2);
         k.line(34, 5, 24, 15);
         k.standard();
         k.rect(19, 15, 7, 6);
         k.filledPolygon({{18, 20}, {25, 22}, {17, 30}, {15, 24}});
       }},
      {"pointcontrol",
       [](Ink& k) {
         k.rounded(7, 4, 26, 32, 3);
         k.rounded(13, 2, 14, 6, 2);
         k.line(12, 15, 28, 15);
         k.line(12, 21, 28, 21);
         k.line(12, 27, 22, 27);
         k.pen(2.4, Qt::SolidLine, Qt::RoundJoin);
         k.polyline({{24, 29}, {27, 32}, {33, 25}});
       }},
      {"croqui",
       [](Ink& k) {
         k.rounded(4, 7, 32, 26, 2);
         k.p.save();
         // Keeps the marker inside the frame: the top of its circle, at y 8, touches the clip
         // edge, and the part of its border above that is cut off.
         k.p.setClipRect(QRectF(5, 8, 30, 24));
         k.filledPolygon({{20, 31}, {13, 18}, {27, 18}});
         k.filledEllipse(12, 8, 16, 16);
         // Not a real opening but a dark disc of fixed colour, painted over the filled circle with
         // the same centre (20, 16). It therefore has to be drawn after it.
         k.filledIn(QColor(0x11, 0x14, 0x17), [&] { k.ellipse(17, 13, 6, 6); });
         k.p.restore();
       }},
      {"tablesigef",
       [](Ink& k) {
         k.rounded(2, 3, 23, 20, 2);
         k.line(2, 9, 25, 9);
         k.line(2, 15, 25, 15);
         k.line(9, 3, 9, 23);
         k.line(16, 3, 16, 23);
         k.filledRect(3, 4, 21, 5);
         k.rect(24, 24, 12, 12);
         k.filledEllipse(27.6, 27.6, 4.8, 4.8);
         k.line(30, 18, 30, 24);
         k.line(30, 36, 30, 40);
         k.line(18, 30, 24, 30);
         k.line(36, 30, 40, 30);
       }},
      {"txtexport",
       [](Ink& k) {
         k.rect(5, 5, 22, 30);
         k.line(10, 13, 22, 13);
         k.line(10, 19, 22, 19);
         k.line(10, 25, 18, 25);
         k.line(33, 35, 33, 12);
         k.line(28, 17, 33, 12);
         k.line(38, 17, 33, 12);
       }},
      {"tabdrawing",
       [](Ink& k) {
         k.lines({{7, 29}, {14, 12}, {23, 23}, {33, 8}});
         for (QPointF v : {QPointF(7, 29), QPointF(14, 12), QPointF(23, 23), QPointF(33, 8)})
           k.filledCircleAt(v, 2.2);
       }},
      {"plus",
       [](Ink& k) {
         k.line(20, 7, 20, 33);
         k.line(7, 20, 33, 20);
       }},
      {"minus", [](Ink& k) { k.line(7, 20, 33, 20); }},
      {"lixeira",
       [](Ink& k) {
         k.line(8, 11, 32, 11);
         k.polyline({{16, 11}, {16, 7}, {24, 7}, {24, 11}});
         k.polyline({{11, 11}, {13, 33}, {27, 33}, {29, 11}});
         k.line(17, 16, 17, 28);
         k.line(23, 16, 23, 28);
       }},
      {"lock",
       [](Ink& k) {
         padlockBody(k);
         k.arc(13, 4, 14, 20, 0, 180);
       }},
      {"unlock",
       [](Ink& k) {
         padlockBody(k);
         // Compared with "lock", the shackle sits 2 units higher and its half turn starts at 35
         // degrees instead of 0. Its right end stops further up and its left end reaches further
         // down, which makes it look swung open.
         k.arc(13, 2, 14, 20, 35, 180);
       }},
      {"retornomapa",
       [](Ink& k) {
         k.rounded(3, 3, 15, 20, 2);
         k.line(6, 9, 15, 9);
         k.line(6, 13, 15, 13);
         k.line(6, 17, 12, 17);
         k.line(19, 13, 25, 13);
         k.line(22, 10, 25, 13);
         k.line(22, 16, 25, 13);
         k.polygon({{23, 22}, {35, 20}, {37, 33}, {27, 36}, {21, 30}});
         for (QPointF v :
              {QPointF(23, 22), QPointF(35, 20), QPointF(37, 33), QPointF(27, 36), QPointF(21, 30)})
           k.filledCircleAt(v, 1.8);
       }},
      {"importsigef",
       [](Ink& k) {
         k.rounded(9, 3, 22, 26, 2);
         k.line(9, 13, 31, 13);
         k.filledRect(11, 5, 18, 6);
         k.line(20, 19, 20, 35);
         k.line(13, 28, 20, 35);
         k.line(27, 28, 20, 35);
       }},
      {"wallsigef",
       [](Ink& k) {
         for (QPointF b :
              {QPointF(4, 23), QPointF(14, 23), QPointF(24, 23), QPointF(9, 16), QPointF(19, 16)})
           k.rect(b.x(), b.y(), 8, 7);
         k.line(6, 10, 20, 5);
         k.line(20, 5, 34, 10);
         for (QPointF v : {QPointF(6, 10), QPointF(20, 5), QPointF(34, 10)})
           k.filledCircleAt(v, 2.6);
       }},
      {"infoblock",
       [](Ink& k) {
         k.rounded(4, 7, 32, 26, 3);
         k.filledEllipse(8, 13, 10, 10);
         k.line(9, 29, 17, 29);
         k.line(22, 14, 33, 14);
         k.line(22, 20, 33, 20);
         k.line(22, 26, 29, 26);
       }},
      {"perimetrointeligente",
       [](Ink& k) {
         // Must use the same centre, step and radii as the gradient star in IconColor.cpp, which
         // computes its points in its own loop.
         k.p.drawPolygon(star(QPointF(19, 22), 10, 36, 15.5, 6.6), Qt::OddEvenFill);
         // The small four-tipped star is a fixed orange without border; with a 2-unit pen its
         // inner radius of 1.3 would be lost under the stroke. The pen is still off when the
         // drawing ends.
         k.penOff();
         k.filledIn(QColor(0xf9, 0xa8, 0x25), [&] {
           k.p.drawPolygon(star(QPointF(33.5, 7.5), 8, 45, 4.6, 1.3), Qt::OddEvenFill);
         });
       }},
      {"checklist",
       [](Ink& k) {
         k.rounded(8, 6, 24, 30, 3);
         k.rect(15, 3, 10, 5);
         for (qreal y : {15, 22, 29}) {
           // The tick is placed relative to its row: for y 15 it goes from (12, 15) down to (14,
           // 17) and up to (17, 13), with the text line beside it.
           k.line(12, y, 14, y + 2);
           k.line(14, y + 2, 17, y - 2);
           k.line(20, y, 29, y);
         }
       }},
      {"requerimento",
       [](Ink& k) {
         k.rounded(7, 4, 26, 32, 3);
         k.line(12, 10, 28, 10);
         k.line(12, 15, 30, 15);
         k.line(12, 20, 30, 20);
         k.ellipse(19.5, 24.5, 9, 9);
         k.line(11, 29, 17, 29);
       }},
      {"anuencia",
       [](Ink& k) {
         k.rounded(7, 4, 26, 32, 3);
         k.line(12, 12, 30, 12);
         k.line(12, 18, 30, 18);
         k.line(12, 24, 24, 24);
         QPainterPath sig;
         sig.moveTo(11, 30);
         sig.cubicTo(14, 26, 16, 33, 19, 29);
         sig.cubicTo(21, 26, 23, 33, 26, 29);
         // The curve repeats the signature that the overlay in IconColor.cpp draws in blue over
         // this one.
         k.p.drawPath(sig);
       }},
      {"insertcarimbo",
       [](Ink& k) {
         k.rect(6, 5, 28, 30);
         k.line(6, 25, 34, 25);
         k.line(11, 29, 20, 29);
         k.line(24, 29, 29, 29);
         k.thin(2.4);
         k.line(30, 6, 30, 14);
         k.line(26, 10, 34, 10);
       }},
      {"insertmalha",
       [](Ink& k) {
         k.rect(5, 5, 30, 30);
         k.thin(1.6);
         for (QPointF m : {QPointF(13, 13), QPointF(13, 27), QPointF(27, 13), QPointF(27, 27)}) {
           k.line(m.x() - 3, m.y(), m.x() + 3, m.y());
           k.line(m.x(), m.y() - 3, m.x(), m.y() + 3);
         }
         // Thinner than the crosses, for the short marks halfway along each side of the frame.
         k.thin(1);
         k.line(5, 20, 8, 20);
         k.line(32, 20, 35, 20);
         k.line(20, 5, 20, 8);
         k.line(20, 32, 20, 35);
       }},
      {"insertproprietarios",
       [](Ink& k) {
         k.rounded(16, 4, 20, 18, 2);
         k.ellipse(7, 10, 10, 10);
         QPainterPath shoulders;
         shoulders.moveTo(2, 36);
         shoulders.cubicTo(2, 24, 22, 24, 22, 36);
         k.p.drawPath(shoulders);
         k.ellipse(26.5, 25.5, 4, 4);
         k.ellipse(33, 33, 4, 4);
         // Together with the two small circles this forms a percent sign.
         k.line(36, 26, 27, 37);
       }},
      {"insertconfrontantes",
       [](Ink& k) {
         k.rect(4, 10, 14, 22);
         k.rect(22, 10, 14, 22);
         k.dashed(2);
         k.line(20, 6, 20, 36);
         // Needed before the marker, whose border would otherwise be dashed like the dividing
         // line.
         k.standard();
         k.filledEllipse(17, 18, 6, 6);
       }},
      {"dxfexport",
       [](Ink& k) {
         page(k);
         k.line(32, 33, 32, 7);
         k.line(27, 12, 32, 7);
         k.line(37, 12, 32, 7);
       }},
      {"dxfimport",
       [](Ink& k) {
         page(k);
         k.line(32, 8, 32, 34);
         k.line(27, 29, 32, 34);
         k.line(37, 29, 32, 34);
       }},
      {"colorwheel",
       [](Ink& k) {
         k.penOff();
         const struct {
           int start;
           QColor col;
         } pies[] = {{45, QColor(0xe5, 0x48, 0x4d)},
                     {135, QColor(0xf5, 0xc5, 0x42)},
                     {225, QColor(0x3f, 0xb9, 0x50)},
                     {315, QColor(0x37, 0x94, 0xff)}};
         for (const auto& pie : pies)
           k.filledIn(pie.col, [&] { k.p.drawPie(QRectF(3, 3, 34, 34), pie.start * 16, 90 * 16); });
         // The pen was off to avoid borders between the slices; the ring goes on last and covers
         // their outer edge.
         k.thin(2);
         k.ellipse(3, 3, 34, 34);
       }},
      {"colorswatch",
       [](Ink& k) {
         k.p.setPen(QPen(QBrush(QColor(0x0d, 0x10, 0x13)), 2, Qt::SolidLine, Qt::SquareCap,
                         Qt::BevelJoin));
         // Here the caller's colour is the content shown, so it fills the disc while the border
         // keeps a fixed dark tone.
         k.filledEllipse(3, 3, 34, 34);
       }},
      {"winminimize", [](Ink& k) { k.line(12, 27, 28, 27); }},
      {"winmaximize", [](Ink& k) { k.rounded(11, 11, 18, 18, 3); }},
      {"winclose",
       [](Ink& k) {
         k.line(12, 12, 28, 28);
         k.line(28, 12, 12, 28);
       }},
      {"pointstyle",
       [](Ink& k) {
         k.rect(6, 14, 12, 12);
         k.filledEllipse(10, 18, 4, 4);
         k.line(22, 12, 34, 12);
         k.line(22, 20, 31, 20);
         k.line(22, 28, 34, 28);
         k.thin(1.4);
         k.line(31, 8, 34, 12);
         k.line(34, 12, 31, 16);
       }},
      {"traversewizard",
       [](Ink& k) {
         k.ellipse(6, 6, 28, 28);
         k.line(20, 20, 29, 9);
         k.filledEllipse(17.8, 17.8, 4.4, 4.4);
         k.line(20, 6, 20, 10);
         k.line(20, 30, 20, 34);
         k.line(6, 20, 10, 20);
         k.line(30, 20, 34, 20);
         k.thinDashed(1.6);
         k.line(20, 20, 20, 6);
       }},
      {"blockmanager",
       [](Ink& k) {
         k.rect(5, 6, 12, 12);
         k.rect(5, 22, 12, 12);
         k.line(22, 10, 35, 10);
         k.line(22, 14, 31, 14);
         k.line(22, 26, 35, 26);
         k.line(22, 30, 31, 30);
       }},
      {"importbases",
       [](Ink& k) {
         k.polygon({{5, 26}, {20, 34}, {35, 26}, {20, 18}});
         k.thin(1.6);
         k.polygon({{9, 21}, {20, 27}, {31, 21}});
         // Without this the arrow would take the thin pen of the second layer.
         k.standard();
         k.line(20, 3, 20, 14);
         k.line(15, 9, 20, 14);
         k.line(25, 9, 20, 14);
       }},
      {"importmatricula",
       [](Ink& k) {
         matriculaPage(k);
         k.line(37, 20, 27, 20);
         k.line(31, 15, 27, 20);
         k.line(31, 25, 27, 20);
       }},
      {"exportmatricula",
       [](Ink& k) {
         matriculaPage(k);
         k.line(27, 20, 37, 20);
         k.line(33, 15, 37, 20);
         k.line(33, 25, 37, 20);
       }},
      {"converterimagem",
       [](Ink& k) {
         k.rounded(3, 6, 14, 18, 2);
         k.line(6, 11, 14, 11);
         k.line(6, 15, 14, 15);
         k.line(6, 19, 11, 19);
         k.line(19, 15, 27, 15);
         k.line(23, 11, 27, 15);
         k.line(23, 19, 27, 15);
         k.rounded(23, 16, 15, 18, 2);
         k.polyline({{24, 33}, {29, 25}, {32, 29}, {34, 27}, {37, 33}});
       }},
      {"dwgconfig",
       [](Ink& k) {
         k.rounded(4, 5, 20, 27, 2);
         k.text(QStringLiteral("DWG"), 8, QRectF(4, 13, 20, 10));
         k.ellipse(25, 24, 10, 10);
         for (int i = 0; i < 6; ++i) {
           // Six spokes, 60 degrees apart, around the ring's centre (30, 29), starting one unit
           // outside its radius of 5. Converting to int drops the fraction: the right-hand spoke
           // ends at 38.5 and becomes 38, the left-hand one at 21.5 and becomes 21.
           const qreal t = qDegreesToRadians(60.0 * i);
           // Whole-pixel ends keep the spokes crisp at 40 px.
           const QPoint a(int(30 + 6 * qCos(t)), int(29 + 6 * qSin(t)));
           const QPoint b(int(30 + 8.5 * qCos(t)), int(29 + 8.5 * qSin(t)));
           k.p.drawLine(a, b);
         }
       }},
      {"purge",
       [](Ink& k) {
         k.line(28, 5, 19, 22);
         k.p.drawPath(closedPath({{13, 20}, {25, 25}, {22, 36}, {6, 30}}));
         k.line(11, 29, 9, 34);
         k.line(16, 31, 14, 36);
         k.line(31, 12, 35, 10);
         k.line(32, 17, 36, 17);
       }},
      {"desmembrar",
       [](Ink& k) {
         k.rect(5, 7, 30, 26);
         k.pen(2, Qt::DashLine, Qt::BevelJoin);
         k.line(20, 7, 17, 33);
         k.standard();
         k.line(11, 20, 7, 20);
         k.line(29, 20, 33, 20);
       }},
      {"properties",
       [](Ink& k) {
         k.rounded(5, 6, 24, 28, 2);
         k.line(10, 13, 24, 13);
         k.line(10, 20, 24, 20);
         k.line(10, 27, 19, 27);
         k.ellipse(24, 22, 10, 10);
         k.line(33, 31, 37, 35);
       }},
      {"bringfront",
       [](Ink& k) {
         k.rect(5, 5, 16, 16);
         // Drawn second so that it covers the corner of the hollow square, from 15 to 21 on both
         // axes.
         k.filledRect(15, 15, 18, 18);
       }},
      {"sendback",
       [](Ink& k) {
         k.filledRect(5, 5, 16, 16);
         k.rect(15, 15, 18, 18);
       }},
      {"diaglog",
       [](Ink& k) {
         k.rounded(6, 5, 28, 30, 2);
         k.line(11, 12, 29, 12);
         k.line(11, 18, 29, 18);
         k.line(11, 24, 22, 24);
         k.filledEllipse(26, 27, 4, 4);
       }},
      {"symbol",
       [](Ink& k) {
         k.p.drawPath(
             closedPath({{18, 4}, {30, 17}, {22, 17}, {22, 32}, {14, 32}, {14, 17}, {6, 17}}));
       }},
      {"vertexadd",
       [](Ink& k) {
         vertexBase(k);
         // Turns the minus of vertexBase into a plus, using the pen that vertexBase left.
         k.line(29, 25, 29, 35);
       }},
      {"vertexdel", vertexBase},
      {"cotar",
       [](Ink& k) {
         k.line(5, 30, 35, 30);
         k.rect(3.5, 28.5, 3, 3);
         k.rect(33.5, 28.5, 3, 3);
         k.thin(1.4);
         k.line(5, 20, 35, 20);
         k.line(5, 17, 5, 23);
         k.line(35, 17, 35, 23);
         k.line(5, 20, 9, 18);
         k.line(5, 20, 9, 22);
         k.line(35, 20, 31, 18);
         k.line(35, 20, 31, 22);
         // The box is centred on x 20, the middle of the dimension line, and ends at y 16, above
         // it.
         k.text(QStringLiteral("12,3"), 9, QRectF(8, 5, 24, 11));
       }},
      {"splitscreen",
       [](Ink& k) {
         k.rounded(4, 9, 15, 22, 2);
         k.rounded(21, 9, 15, 22, 2);
       }},
  };
  return table;
}

}  // namespace

// An unknown name returns false before the painter is touched, so the caller can fall back to
// something else. On success the pen may differ from before and nothing is restored here; a caller
// that needs its state has to save it. It should also set the starting pen and an empty brush.
bool IconOutlines::draw(QPainter& p, const QString& name, const QColor& color) {
  const Drawing d = drawings().value(name, nullptr);
  if (!d) return false;
  Ink k{p, color};
  d(k);
  return true;
}

// The order is that of the hash and therefore arbitrary; sort the list where it is shown or
// compared. Each name in it is one that draw accepts.
QStringList IconOutlines::names() {
  return drawings().keys();
}

// Builds one closed outline from corners listed once each. An empty list skips the loop and gives
// a path with nothing to draw.
QPainterPath IconOutlines::closedPath(std::initializer_list<QPointF> pts) {
  QPainterPath path;
  bool first = true;
  for (const QPointF& pt : pts) {
    // The first point has to start the path: lineTo on a new path would draw a line from (0, 0).
    if (first)
      path.moveTo(pt);
    else
      path.lineTo(pt);
    first = false;
  }
  // Closing, rather than drawing a line back to the start, gives the first corner a proper join
  // like the others when the path is stroked.
  path.closeSubpath();
  return path;
}
