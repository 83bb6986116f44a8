// Draws the program's splash picture and window icon: a survey perimeter with its
// vertices over a green tile. Run by the build; writes the two PNG files it is given.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>

namespace {

// Coordinates and pen widths are in a 520-unit square; at size 256 the scale is about 0.49, so the
// 14-unit outline comes out near 7 pixels.
void drawLogo(QPainter& p, double size, bool withRing) {
  const double s = size / 520.0;
  p.scale(s, s);
  QLinearGradient tile(0, 0, 520, 520);
  tile.setColorAt(0, QColor(0x1f, 0x6f, 0x4a));
  tile.setColorAt(1, QColor(0x0e, 0x3b, 0x2c));
  QPainterPath back;
  back.addRoundedRect(QRectF(20, 20, 480, 480), 60, 60);
  p.fillPath(back, tile);
  if (withRing) {
    p.setPen(QPen(QColor(255, 255, 255, 60), 6));
    // No brush has been set yet, so the ring is only outlined; after the perimeter's setBrush it
    // would be filled.
    p.drawEllipse(QPointF(260, 260), 200, 200);
  }
  const QPolygonF perimeter(
      {{130, 340}, {180, 150}, {330, 120}, {400, 250}, {350, 390}, {210, 400}});
  p.setBrush(QColor(0xf2, 0xc1, 0x4e, 90));
  p.setPen(QPen(QColor(0xf2, 0xc1, 0x4e), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolygon(perimeter);
  p.setPen(QPen(Qt::white, 6));
  p.setBrush(QColor(0xd9, 0x3a, 0x2b));
  // Drawn last so the discs cover the outline's corners.
  for (const QPointF& v : perimeter) p.drawEllipse(v, 20, 20);
}

bool writePicture(const char* path, int size, bool withRing) {
  QImage image(size, size, QImage::Format_ARGB32);
  // QImage leaves new pixels uninitialised; this also keeps the area outside the rounded tile
  // transparent.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  drawLogo(p, size, withRing);
  // Finishes painting before the image is saved.
  p.end();
  if (!image.save(QString::fromLocal8Bit(path), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_app_pictures splash.png icon.png\n");
    return 2;
  }
  // If the splash fails, && skips the icon and the exit code is 1.
  return writePicture(argv[1], 520, true) && writePicture(argv[2], 256, false) ? 0 : 1;
}
