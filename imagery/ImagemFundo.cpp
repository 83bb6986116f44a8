/*
 * Sorts an image source's address into a kind by keywords and paints a small icon for that kind.
 * iconeImagemFundo drives the drawing: an empty address gets a struck-out frame and returns early;
 * any other is classified by tipoImagemFundo, painted by desenho inside a rounded clip, then given
 * a border and a corner badge. Coordinates are units of a 26-unit square that the painter doubles
 * to 52 pixels. Pen and brush stay set on the shared painter from one step to the next, so the
 * order of the drawing calls matters.
 */
#include "imagery/ImagemFundo.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "imagery/ImageLinks.h"

namespace ImagemFundo {

// The order of the groups decides when an address matches several. One holding both "arcgis" and
// "street" gives 5, because the street group is tried before the one with "arcgis"; moving a broad
// word up would change the picture of such addresses.
int tipoImagemFundo(const QString& endereco) {
  static const struct {
    int tipo;
    // Groups with fewer than six words leave null pointers in the remaining places, which the loop
    // has to skip before making a Latin-1 string of them.
    const char* chaves[6];
  } kTipos[] = {
      {6, {"carta"}},
      {7, {"ortofoto", "orthophoto"}},
      {1, {"lyrs=y", "lyrs=h"}},
      {2, {"lyrs=p", "lyrs=t", "topo", "relevo", "hillshade", "terrain"}},
      {5, {"openstreetmap", "osm", "lyrs=m", "lyrs=r", "street"}},
      {4, {"virtualearth", "{q}", "quadkey"}},
      {3, {"world_imagery", "arcgis"}},
  };
  // The search runs on this lowered copy, so a keyword written with a capital letter in the table
  // would never match.
  const QString e = endereco.toLower();
  for (const auto& t : kTipos)
    for (const char* c : t.chaves)
      if (c && e.contains(QLatin1String(c))) return t.tipo;
  return 0;
}

namespace {

QPen caneta(const QColor& cor, double largura, Qt::PenStyle estilo = Qt::SolidLine) {
  return QPen(cor, largura, estilo);
}

// fillRect ignores the painter's pen and brush, so blocks can be laid between strokes without
// setting them again.
void encher(QPainter& p, const QRectF& r, const char* cor) {
  p.fillRect(r, QColor(QLatin1String(cor)));
}

// The hill of the plain and labelled imagery pictures.
QPainterPath morro() {
  // Two curves run from the left edge to the right edge of the 1 to 25 picture area, then the path
  // goes down along its bottom. Since y grows downwards, closing it there fills the ground below
  // the skyline.
  QPainterPath c(QPointF(1, 14));
  c.quadTo(8, 9, 13, 13);
  c.quadTo(19, 17, 25, 11);
  c.lineTo(25, 25);
  c.lineTo(1, 25);
  c.closeSubpath();
  return c;
}

// Paints back to front: the full background first, then the shapes that must lie over it. Corners
// may be painted square, because the caller has already set the rounded clip.
void desenho(QPainter& p, int tipo, const QRectF& R) {
  switch (tipo) {
    case 6: {
      encher(p, R, "#fbf3dc");
      p.setPen(caneta(QColor(QStringLiteral("#7aa6d6")), 0.7));
      for (double v : {9.0, 17.0}) {
        p.drawLine(QPointF(1, v), QPointF(25, v));
        p.drawLine(QPointF(v, 1), QPointF(v, 25));
      }
      p.setPen(caneta(QColor(QStringLiteral("#b5651d")), 1.2));
      p.setBrush(Qt::NoBrush);
      QPainterPath a(QPointF(3, 20));
      a.quadTo(8, 12, 14, 15);
      a.quadTo(19, 17, 24, 9);
      p.drawPath(a);
      QPainterPath b(QPointF(3, 24));
      b.quadTo(9, 17, 15, 19);
      b.quadTo(20, 20, 24, 14);
      p.drawPath(b);
      p.setPen(caneta(QColor(QStringLiteral("#1e88e5")), 1.4));
      QPainterPath rio(QPointF(2, 5));
      rio.quadTo(7, 8, 12, 6);
      p.drawPath(rio);
      break;
    }
    case 7:
      encher(p, R, "#6b7f52");
      encher(p, QRectF(3, 3, 9, 8), "#9a8a62");
      encher(p, QRectF(14, 13, 9, 9), "#87a15f");
      p.setPen(caneta(QColor(QStringLiteral("#d9d2c0")), 1.3));
      p.drawLine(QPointF(1, 12.5), QPointF(25, 12.5));
      p.drawLine(QPointF(12.5, 1), QPointF(12.5, 25));
      encher(p, QRectF(14, 3, 3, 3), "#d84315");
      encher(p, QRectF(18, 5, 3, 3), "#eceff1");
      break;
    case 2: {
      encher(p, R, "#f1ead8");
      p.setPen(caneta(QColor(QStringLiteral("#7a6240")), 1));
      p.setBrush(QColor(QStringLiteral("#c9b48a")));
      p.drawPolygon(QPolygonF({{2, 19}, {9, 8}, {13, 14}, {17, 9}, {24, 19}}));
      p.setPen(caneta(QColor(QStringLiteral("#a1887f")), 1));
      // Without this the brown fill of the hills would also fill the open curve below, as drawPath
      // fills a path with the current brush.
      p.setBrush(Qt::NoBrush);
      QPainterPath c(QPointF(4, 22));
      c.quadTo(12, 17, 22, 22);
      p.drawPath(c);
      break;
    }
    case 5: {
      encher(p, R, "#f2efe9");
      encher(p, QRectF(14, 3, 7, 6), "#c8e6a5");
      // Both roads are drawn with the wide white pen before the narrow orange one, leaving a white
      // edge of (3.2 - 1.5) / 2 = 0.85 units on each side. Finishing both white lines first keeps
      // the crossing orange instead of cut by an edge.
      for (const QPen& pen :
           {caneta(Qt::white, 3.2), caneta(QColor(QStringLiteral("#f0a64a")), 1.5)}) {
        p.setPen(pen);
        p.drawLine(QPointF(1, 13), QPointF(25, 13));
        p.drawLine(QPointF(10, 1), QPointF(10, 25));
      }
      p.setPen(caneta(QColor(QStringLiteral("#7fb2e0")), 2));
      p.setBrush(Qt::NoBrush);
      QPainterPath c(QPointF(3, 21));
      c.quadTo(10, 17, 18, 21);
      p.drawPath(c);
      break;
    }
    case 3: {
      encher(p, R, "#3e6b47");
      QPainterPath c(QPointF(1, 9));
      c.quadTo(11, 15, 25, 8);
      c.lineTo(25, 25);
      c.lineTo(1, 25);
      c.closeSubpath();
      p.fillPath(c, QColor(QStringLiteral("#8a9a5b")));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(QStringLiteral("#5b8fb9")));
      p.drawEllipse(QRectF(12.5, 12.5, 7, 7));
      p.setPen(caneta(QColor(QStringLiteral("#e8dcc4")), 1.4));
      p.drawLine(QPointF(1, 5), QPointF(25, 17));
      break;
    }
    case 4:
      encher(p, R, "#56794a");
      encher(p, QRectF(3, 12, 9, 9), "#b58a5a");
      encher(p, QRectF(14, 3, 7, 7), "#9fbf6a");
      p.setPen(caneta(QColor(QStringLiteral("#e8dcc4")), 1.4));
      p.drawLine(QPointF(12.5, 1), QPointF(12.5, 25));
      break;
    case 1:
      encher(p, R, "#4f7d3a");
      p.fillPath(morro(), QColor(QStringLiteral("#7aa35a")));
      p.setPen(caneta(QColor(QStringLiteral("#ffd54f")), 2));
      p.drawLine(QPointF(1, 19), QPointF(25, 7));
      // Drops the yellow road pen, which would otherwise outline the white label plate.
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawRoundedRect(QRectF(3, 3, 13, 6), 1, 1);
      p.setPen(caneta(QColor(QStringLiteral("#333")), 1.4));
      p.drawLine(QPointF(5, 6), QPointF(14, 6));
      break;
    // Takes kind 0 and any number without a case of its own, so the picture is never left blank.
    default:
      encher(p, R, "#4f7d3a");
      p.fillPath(morro(), QColor(QStringLiteral("#7aa35a")));
      encher(p, QRectF(12, 3, 8, 6), "#a8774b");
      p.setPen(caneta(QColor(QStringLiteral("#e8dcc4")), 1.6));
      p.drawLine(QPointF(1, 19), QPointF(25, 7));
      break;
  }
}

}  // namespace

QIcon iconeImagemFundo(const QString& titulo, const QString& endereco) {
  QImage img(52, 52, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // From here on sizes are design units, fonts included: a 7-pixel font comes out 14 pixels high
  // in the image.
  p.scale(2, 2);
  const QRectF R(1, 1, 24, 24);
  if (endereco.isEmpty()) {
    p.setPen(caneta(QColor(QStringLiteral("#555")), 1.4, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2, 2, 22, 22), 2, 2);
    p.setPen(caneta(QColor(QStringLiteral("#c62828")), 2));
    p.drawLine(QPointF(5, 21), QPointF(21, 5));
    // Painting ends before the image is turned into a pixmap, here and at the end of the function.
    p.end();
    return QIcon(QPixmap::fromImage(img));
  }
  QPainterPath borda;
  borda.addRoundedRect(R, 2.5, 2.5);
  p.setClipPath(borda);
  desenho(p, tipoImagemFundo(endereco), R);
  // The clip must go before the border and badge: half the border's width falls outside R, and the
  // badge reaches 25.5 while R ends at 25.
  p.setClipping(false);
  p.setPen(caneta(QColor(0, 0, 0, 90), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(R, 2.5, 2.5);
  // This is a copy, so the weight and size chosen below take effect only at setFont.
  QFont f = p.font();
  f.setWeight(QFont::Bold);
  p.setPen(Qt::NoPen);
  QRectF selo;
  QString texto;
  if (endereco.contains(portalSPHost(), Qt::CaseInsensitive)) {
    selo = QRectF(13.5, 16, 12, 9);
    p.setBrush(QColor(QStringLiteral("#2e7d32")));
    f.setPixelSize(7);
    texto = QStringLiteral("SP");
  } else {
    selo = QRectF(17, 17, 8.5, 8.5);
    p.setBrush(QColor(QStringLiteral("#455a64")));
    f.setPixelSize(8);
    const QString t = titulo.trimmed();
    // The badge shows the title's first character in upper case, so "relevo" gives "R"; a title of
    // blanks alone gives "?".
    texto = t.isEmpty() ? QStringLiteral("?") : t.left(1).toUpper();
  }
  p.drawRoundedRect(selo, 2, 2);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(selo, Qt::AlignCenter, texto);
  p.end();
  return QIcon(QPixmap::fromImage(img));
}

}  // namespace ImagemFundo
