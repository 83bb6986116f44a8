// Draws Lumbrasi's 256 x 256 program icon: a conifer over a stand outline on a blue tile.
// Run by the build: gen_lumbrasi_icon <out.png>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: gen_lumbrasi_icon saida.png\n");
    return 2;
  }
  QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x15, 0x65, 0xc0));
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
  // The stand: a field polygon in the lower half.
  p.setBrush(QColor(0x1e, 0x2a, 0x1c));
  p.drawPolygon(QPolygonF({{30, 200}, {92, 168}, {172, 176}, {228, 206}, {200, 232}, {52, 232}}));
  // The tree: three tiers and a trunk.
  p.setBrush(QColor(0x7c, 0xc5, 0x76));
  for (int i = 0; i < 3; ++i) {
    const double topo = 34 + i * 40, largura = 58 + i * 22;
    p.drawPolygon(QPolygonF({{128, topo}, {128 + largura, topo + 78}, {128 - largura, topo + 78}}));
  }
  p.setBrush(QColor(0x8d, 0x5a, 0x36));
  p.drawRect(QRectF(116, 192, 24, 30));
  p.setPen(QPen(QColor(0xf5, 0xd1, 0x42), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{30, 200}, {92, 168}, {172, 176}, {228, 206}}));
  p.end();
  return img.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
