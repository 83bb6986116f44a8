// The drawing's zone and its one writer: the numbers of every position are of that zone, so
// it changes only when nothing stands on it, with the content carried, or declared as an
// undo step.
#include <QLineF>
#include <QVector>

#include <cmath>

#include "base/ZoneCheckUtm.h"
#include "canvas/CadCanvas.h"

namespace {

bool validZone(int zone) {
  return zone >= 18 && zone <= 26;
}

int epsgOfZone(int zone) {
  return zone == 26 ? 5396 : 31960 + zone;
}

QRectF boxOf(const QVector<QPointF>& p, qsizetype at) {
  double x0 = p[at].x(), x1 = x0, y0 = p[at].y(), y1 = y0;
  for (qsizetype i = at + 1; i < at + 4; ++i) {
    x0 = std::min(x0, p[i].x());
    x1 = std::max(x1, p[i].x());
    y0 = std::min(y0, p[i].y());
    y1 = std::max(y1, p[i].y());
  }
  return QRectF(x0, y0, x1 - x0, y1 - y0);
}

bool usable(const QRectF& r) {
  return r.width() > 0 && r.height() > 0;
}

void appendCorners(QVector<QPointF>& p, const QRectF& r) {
  p << r.topLeft() << r.topRight() << r.bottomRight() << r.bottomLeft();
}

// Every position of the drawing but images and rasters, in one order, given to `v` as
// xy(x, y) or at(point); a const drawing gives them to read, a drawing to write.
template <class Canvas, class Visit>
void eachPosition(Canvas& c, Visit& v) {
  for (std::size_t i = 0; i < c.polylines.size(); ++i)
    for (auto& p : c.polylines[i]) v.at(p);
  for (std::size_t i = 0; i < c.surveyPoints.size(); ++i)
    v.xy(c.surveyPoints[i].x, c.surveyPoints[i].y);
  for (std::size_t i = 0; i < c.textLabels.size(); ++i) v.xy(c.textLabels[i].x, c.textLabels[i].y);
  for (std::size_t i = 0; i < c.hatches.size(); ++i) {
    for (auto& p : c.hatches[i].boundary) v.at(p);
    for (auto& loop : c.hatches[i].extraLoops)
      for (auto& p : loop) v.at(p);
  }
  for (std::size_t i = 0; i < c.tables.size(); ++i) v.xy(c.tables[i].originX, c.tables[i].originY);
  for (std::size_t i = 0; i < c.infoBlocks.size(); ++i) v.xy(c.infoBlocks[i].x, c.infoBlocks[i].y);
  for (auto& e : c.confrontantes) {
    for (auto& p : e.trechoVertexPositions) v.at(p);
    if (e.labelDefinido) v.xy(e.labelX, e.labelY);
  }
}

struct Gather {
  QVector<QPointF>& out;
  void xy(double x, double y) { out.push_back(QPointF(x, y)); }
  void at(const QPointF& p) { out.push_back(p); }
};

struct Put {
  const QVector<QPointF>& in;
  qsizetype next = 0;
  void xy(double& x, double& y) {
    x = in[next].x();
    y = in[next++].y();
  }
  void at(QPointF& p) { p = in[next++]; }
  QRectF box() {
    const QRectF r = boxOf(in, next);
    next += 4;
    return r;
  }
};

// An image keeps its size on the ground: its centre and a point one width east of it go, and
// the width between them is its width in the new zone. A raster is painted from its file in
// the drawing's zone: its box and clip go as the box of their carried corners.
QVector<QPointF> gatherAll(const CadCanvas& c) {
  QVector<QPointF> out;
  Gather g{out};
  eachPosition(c, g);
  for (const DrawingRecords::ImageEntity& im : std::as_const(c.images))
    out << QPointF(im.centerX, im.centerY) << QPointF(im.centerX + im.widthMetres, im.centerY);
  for (const DrawingRecords::RasterLayer& r : std::as_const(c.rasters)) {
    if (usable(r.bounds)) appendCorners(out, r.bounds);
    if (usable(r.recorte)) appendCorners(out, r.recorte);
  }
  return out;
}

void putAll(CadCanvas& c, const QVector<QPointF>& carried) {
  Put p{carried};
  eachPosition(c, p);
  for (std::size_t i = 0; i < c.images.size(); ++i) {
    DrawingRecords::ImageEntity& im = c.images[i];
    const QPointF centre = carried[p.next], east = carried[p.next + 1];
    p.next += 2;
    const double width = QLineF(centre, east).length();
    if (im.widthMetres > 0 && width > 0) {
      im.heightMetres *= width / im.widthMetres;
      im.widthMetres = width;
    }
    im.centerX = centre.x();
    im.centerY = centre.y();
    im.scaledCache = QPixmap();
  }
  for (std::size_t i = 0; i < c.rasters.size(); ++i) {
    DrawingRecords::RasterLayer& r = c.rasters[i];
    const bool bounded = usable(r.bounds), clipped = usable(r.recorte);
    if (bounded) r.bounds = p.box();
    if (clipped) r.recorte = p.box();
    r.view = std::make_shared<DrawingRecords::RasterView>();
  }
}

}  // namespace

bool CadCanvas::holdsContent() const {
  return !polylines.empty() || !surveyPoints.empty() || !tables.empty() || !textLabels.empty() ||
         !hatches.empty() || !images.empty() || !rasters.empty() || !infoBlocks.empty();
}

bool CadCanvas::takeZone(int zone) {
  if (!validZone(zone)) return false;
  if (zone == fusoUtm) return true;
  if (validZone(fusoUtm) && holdsContent()) return false;
  fusoUtm = zone;
  documentEdited();
  return true;
}

bool CadCanvas::carryToZone(int zone, QString* error) {
  if (!validZone(zone)) return false;
  if (zone == fusoUtm) return true;
  if (!validZone(fusoUtm)) {
    if (error)
      *error = QStringLiteral("O desenho não tem fuso: não há de onde converter o conteúdo.");
    return false;
  }
  QVector<QPointF> positions = gatherAll(*this);
  ZoneCheck::Place outside;
  if (!ZoneCheck::carryToZone(positions, fusoUtm, zone, &outside)) {
    const QString where =
        outside.zone > 0
            ? QStringLiteral("no fuso UTM ") + ZoneCheck::name(outside)
            : QStringLiteral("longe demais do meridiano central do fuso %1S").arg(fusoUtm);
    if (error)
      *error = QStringLiteral(
                   "O conteúdo não cabe no fuso %1S: há posições %2; nada foi "
                   "convertido.")
                   .arg(zone)
                   .arg(where);
    return false;
  }
  const int fromEpsg = epsgOfZone(fusoUtm);
  Edit step(*this);
  putAll(*this, positions);
  for (std::size_t i = 0; i < rasters.size(); ++i)
    if (rasters[i].epsg == fromEpsg) rasters[i].epsg = epsgOfZone(zone);
  fusoUtm = zone;
  return true;
}

bool CadCanvas::declareZone(int zone) {
  if (!validZone(zone)) return false;
  if (zone == fusoUtm) return true;
  Edit step(*this);
  fusoUtm = zone;
  return true;
}
