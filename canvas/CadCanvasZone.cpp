// The drawing's zone and its one writer: the numbers of every position are of that zone, so
// it changes only when nothing stands on it, with the content carried, or declared as an
// undo step.
#include <QJsonObject>
#include <QVector>

#include <array>
#include <cmath>
#include <functional>

#include "base/CoordConvert.h"
#include "base/ZoneCheckUtm.h"
#include "canvas/CadCanvas.h"
#include "canvas/Cotas.h"
#include "canvas/ImageCorners.h"
#include "raster/RasterReader.h"

namespace {

// The sheet (a stamp's frame and its texts) and the symbols are drawn on paper: they keep
// their size instead of being carried vertex by vertex as ground; the symbols turn with grid
// north, the sheet stays square to the drawing's axes.
const QString kSheetLayer = QStringLiteral("FOLHA");
const QString kSymbolLayer = QStringLiteral("Simbolos");

// How far north of a position the point goes whose carried direction gives the turn of grid
// north there.
constexpr double kNorthProbe = 10.0;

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

// Whether numbers of `zone` can be a place of the country at all: a text or a block at
// (10, 10) lies at the South Pole read as UTM, so it is local or paper content, not a ground
// position to carry.
bool isPlace(const QPointF& en, int zone) {
  if (!(std::abs(en.x() - 500000.0) <= ZoneCheck::kFarEasting) || !(std::abs(en.y()) <= 2e7))
    return false;
  const CoordConvert::Geo g =
      CoordConvert::utmToGeo({en.x(), en.y(), zone}, CoordConvert::Sirgas2000);
  return ZoneCheck::isProgramZone(ZoneCheck::placeOf(g.longitude, g.latitude));
}

// A body on paper: where its anchor goes and how much grid north turns there.
struct Turn {
  QPointF from, to;
  double radians = 0;
  QPointF map(const QPointF& p) const {
    const double c = std::cos(radians), s = std::sin(radians);
    const QPointF d = p - from;
    return to + QPointF(d.x() * c - d.y() * s, d.x() * s + d.y() * c);
  }
  double degrees() const { return radians * 180.0 / M_PI; }
};

Turn turnAt(const QPointF& from, const QPointF& carried, const QPointF& carriedNorth) {
  const QPointF n = carriedNorth - carried;
  return Turn{from, carried, std::atan2(-n.x(), n.y())};
}

// Everything the conversion does, gathered from the drawing as it is: the positions to carry
// (all in one list, so the strip check judges them together) and, for each thing, how its
// carried positions are put back.
struct Plan {
  QVector<QPointF> at;
  std::vector<std::function<void(CadCanvas&)>> put;
  int keptLocal = 0;  // annotation whose numbers are no place: left as they are

  qsizetype add(const QPointF& p) {
    at.push_back(p);
    return at.size() - 1;
  }
  // A position and its probe north: where it goes and the turn there.
  qsizetype addTurning(const QPointF& p) {
    const qsizetype k = add(p);
    add(p + QPointF(0, kNorthProbe));
    return k;
  }
  Turn turn(qsizetype k, const QPointF& from) const { return turnAt(from, at[k], at[k + 1]); }
};

void turnFill(CadCanvas::HatchEntity& h, const Turn& t) {
  for (QPointF& p : h.boundary) p = t.map(p);
  for (auto& loop : h.extraLoops)
    for (QPointF& p : loop) p = t.map(p);
}

// The centre of the box of `v` (not empty).
QPointF centreOf(const QVector<QPointF>& v) {
  double x0 = v.front().x(), x1 = x0, y0 = v.front().y(), y1 = y0;
  for (const QPointF& p : v) {
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  }
  return QPointF((x0 + x1) / 2, (y0 + y1) / 2);
}

void planLines(const CadCanvas& c, Plan& plan, std::vector<qsizetype>& sheet) {
  for (std::size_t i = 0; i < c.polylines.size(); ++i) {
    if (i < c.polylineLayers.size() && c.polylineLayers.at(i) == kSheetLayer) {
      sheet.push_back(qsizetype(i));
      continue;
    }
    const qsizetype k = plan.at.size();
    for (const QPointF& p : c.polylines.at(i)) plan.add(p);
    plan.put.push_back([&plan, i, k](CadCanvas& d) {
      CadCanvas::Vertices& v = d.polylines[i];
      for (qsizetype j = 0; j < v.size(); ++j) v[j] = plan.at[k + j];
    });
  }
}

// The sheet as one body: every line, text and fill of its layer moved together with the centre
// of their box.
void planSheet(const CadCanvas& c, Plan& plan, const std::vector<qsizetype>& lines) {
  std::vector<std::size_t> texts, fills;
  QVector<QPointF> all;
  for (qsizetype i : lines) all << c.polylines.at(std::size_t(i));
  for (std::size_t i = 0; i < c.textLabels.size(); ++i)
    if (c.textLabels.at(i).layer == kSheetLayer) {
      texts.push_back(i);
      all << QPointF(c.textLabels.at(i).x, c.textLabels.at(i).y);
    }
  for (std::size_t i = 0; i < c.hatches.size(); ++i)
    if (c.hatches.at(i).layer == kSheetLayer) {
      fills.push_back(i);
      all << c.hatches.at(i).boundary;
    }
  if (all.isEmpty()) return;
  const QPointF anchor = centreOf(all);
  if (!isPlace(anchor, c.fusoUtm)) {
    plan.keptLocal += int(lines.size() + texts.size() + fills.size());
    return;
  }
  // Paper stays square to the drawing's axes at its size: the sheet moves with its centre and
  // the ground under it turns, so the print window its scale and paper give still holds it.
  const qsizetype k = plan.add(anchor);
  plan.put.push_back([&plan, k, anchor, lines, texts, fills](CadCanvas& d) {
    const Turn t{anchor, plan.at[k], 0.0};
    for (qsizetype i : lines)
      for (QPointF& p : d.polylines[std::size_t(i)]) p = t.map(p);
    for (std::size_t i : texts) {
      CadCanvas::TextLabel& x = d.textLabels[i];
      const QPointF p = t.map(QPointF(x.x, x.y));
      x.x = p.x();
      x.y = p.y();
      x.rotation += t.degrees();
    }
    for (std::size_t i : fills) turnFill(d.hatches[i], t);
  });
}

void planTexts(const CadCanvas& c, Plan& plan) {
  for (std::size_t i = 0; i < c.textLabels.size(); ++i) {
    const CadCanvas::TextLabel& x = c.textLabels.at(i);
    if (x.layer == kSheetLayer) continue;
    const QPointF at(x.x, x.y);
    if (!isPlace(at, c.fusoUtm)) {
      ++plan.keptLocal;
      continue;
    }
    const qsizetype k = plan.addTurning(at);
    plan.put.push_back([&plan, i, k, at](CadCanvas& d) {
      const Turn t = plan.turn(k, at);
      CadCanvas::TextLabel& y = d.textLabels[i];
      y.x = t.to.x();
      y.y = t.to.y();
      y.rotation += t.degrees();
    });
  }
}

void planFills(const CadCanvas& c, Plan& plan) {
  for (std::size_t i = 0; i < c.hatches.size(); ++i) {
    const CadCanvas::HatchEntity& h = c.hatches.at(i);
    if (h.layer == kSheetLayer) continue;
    if (h.layer == kSymbolLayer && !h.boundary.isEmpty()) {
      // A north arrow or another symbol: kept at its size, turned with grid north.
      const QPointF anchor = centreOf(h.boundary);
      const qsizetype k = plan.addTurning(anchor);
      plan.put.push_back(
          [&plan, i, k, anchor](CadCanvas& d) { turnFill(d.hatches[i], plan.turn(k, anchor)); });
      continue;
    }
    const qsizetype k = plan.at.size();
    for (const QPointF& p : h.boundary) plan.add(p);
    for (const auto& loop : h.extraLoops)
      for (const QPointF& p : loop) plan.add(p);
    plan.put.push_back([&plan, i, k](CadCanvas& d) {
      CadCanvas::HatchEntity& g = d.hatches[i];
      qsizetype n = k;
      for (QPointF& p : g.boundary) p = plan.at[n++];
      for (auto& loop : g.extraLoops)
        for (QPointF& p : loop) p = plan.at[n++];
    });
  }
}

// Tables and blocks by their anchors; those whose numbers are no place stay as they are.
template <class T>
void planAnnotations(const CadCanvas& c, CadList<T> CadCanvas::*list, double T::*x, double T::*y,
                     Plan& plan) {
  const CadList<T>& l = c.*list;
  for (std::size_t i = 0; i < l.size(); ++i) {
    const QPointF at(l.at(i).*x, l.at(i).*y);
    if (!isPlace(at, c.fusoUtm)) {
      ++plan.keptLocal;
      continue;
    }
    const qsizetype k = plan.add(at);
    plan.put.push_back([&plan, i, k, list, x, y](CadCanvas& d) {
      T& e = (d.*list)[i];
      e.*x = plan.at[k].x();
      e.*y = plan.at[k].y();
    });
  }
}

// Points, table and block anchors, neighbour stretches and labels: positions as they are.
void planAnchors(const CadCanvas& c, Plan& plan) {
  for (std::size_t i = 0; i < c.surveyPoints.size(); ++i) {
    const qsizetype k = plan.add(QPointF(c.surveyPoints.at(i).x, c.surveyPoints.at(i).y));
    plan.put.push_back([&plan, i, k](CadCanvas& d) {
      d.surveyPoints[i].x = plan.at[k].x();
      d.surveyPoints[i].y = plan.at[k].y();
    });
  }
  planAnnotations(c, &CadCanvas::tables, &CadCanvas::TableEntity::originX,
                  &CadCanvas::TableEntity::originY, plan);
  planAnnotations(c, &CadCanvas::infoBlocks, &CadCanvas::PropertyInfoBlock::x,
                  &CadCanvas::PropertyInfoBlock::y, plan);
  for (std::size_t i = 0; i < c.confrontantes.size(); ++i) {
    const DrawingRecords::ConfrontanteEntry& e = c.confrontantes.at(i);
    const qsizetype k = plan.at.size();
    for (const QPointF& p : e.trechoVertexPositions) plan.add(p);
    if (e.labelDefinido) plan.add(QPointF(e.labelX, e.labelY));
    plan.put.push_back([&plan, i, k](CadCanvas& d) {
      DrawingRecords::ConfrontanteEntry& f = d.confrontantes[i];
      qsizetype n = k;
      for (QPointF& p : f.trechoVertexPositions) p = plan.at[n++];
      if (f.labelDefinido) {
        f.labelX = plan.at[n].x();
        f.labelY = plan.at[n].y();
      }
    });
  }
}

// A picture of the ground goes by its four corners: its centre, size and turn are those of
// the carried corners.
void planImages(const CadCanvas& c, Plan& plan) {
  for (std::size_t i = 0; i < c.images.size(); ++i) {
    const qsizetype k = plan.at.size();
    for (const QPointF& p : ImageCorners::of(c.images.at(i))) plan.add(p);
    plan.put.push_back([&plan, i, k](CadCanvas& d) {
      ImageCorners::placeOn(d.images[i],
                            {plan.at[k], plan.at[k + 1], plan.at[k + 2], plan.at[k + 3]});
    });
  }
}

// A box of zone `from` written in `to` through longitude and latitude, as the box of its
// carried corners, without the strip check.
QRectF boxIn(const QRectF& r, int from, int to) {
  QVector<QPointF> k;
  appendCorners(k, r);
  for (QPointF& p : k) {
    const CoordConvert::Geo g =
        CoordConvert::utmToGeo({p.x(), p.y(), from}, CoordConvert::Sirgas2000);
    const CoordConvert::Utm u = CoordConvert::geoToUtm(g, CoordConvert::Sirgas2000, to);
    p = QPointF(u.easting, u.northing);
  }
  return boxOf(k, 0);
}

// Where a raster's own file puts it in `epsg`, as the painter will warp it; an empty box when
// the file does not open (moved, or a drawing's raster without a file).
QRectF placedByFile(const DrawingRecords::RasterLayer& r, int epsg) {
  if (r.path.isEmpty() || epsg == 0) return QRectF();
  const std::shared_ptr<RasterReader> reader = RasterReader::shared(r.path, epsg);
  return reader && reader->ok ? reader->bounds : QRectF();
}

// A raster taken into `to` where its own file puts it: the box GDAL warps it into there, its
// clip carried with it. False, nothing changed, when the file does not open.
bool placeByFile(DrawingRecords::RasterLayer& r, int from, int to) {
  const QRectF own = placedByFile(r, epsgOfZone(to));
  if (!usable(own)) return false;
  if (usable(r.recorte)) r.recorte = boxIn(r.recorte, from, to);
  r.bounds = own;
  r.epsg = epsgOfZone(to);
  r.view = std::make_shared<DrawingRecords::RasterView>();
  return true;
}

// A raster is painted from its own file, warped into the drawing's zone: it goes where its
// file puts it in the new zone, wherever that lies from the zone's meridian (the numbers of
// the drawing are what the strip judges). One whose file does not open goes by its box and
// clip as the box of their carried corners, judged with the rest.
void planRasters(const CadCanvas& c, Plan& plan, int zone) {
  for (std::size_t i = 0; i < c.rasters.size(); ++i) {
    const DrawingRecords::RasterLayer& r = c.rasters.at(i);
    const int from = c.fusoUtm;
    if (usable(placedByFile(r, epsgOfZone(zone)))) {
      plan.put.push_back([i, from, zone](CadCanvas& d) { placeByFile(d.rasters[i], from, zone); });
      continue;
    }
    const qsizetype k = plan.at.size();
    const bool bounded = usable(r.bounds), clipped = usable(r.recorte);
    if (bounded) appendCorners(plan.at, r.bounds);
    if (clipped) appendCorners(plan.at, r.recorte);
    plan.put.push_back([&plan, i, k, bounded, clipped, zone](CadCanvas& d) {
      DrawingRecords::RasterLayer& s = d.rasters[i];
      qsizetype n = k;
      if (bounded) {
        s.bounds = boxOf(plan.at, n);
        n += 4;
      }
      if (clipped) s.recorte = boxOf(plan.at, n);
      if (s.epsg != 0) s.epsg = epsgOfZone(zone);
      s.view = std::make_shared<DrawingRecords::RasterView>();
    });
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

bool CadCanvas::carryToZone(int zone, QString* error, int* keptLocal, const Restate& restate) {
  if (!validZone(zone)) return false;
  if (zone == fusoUtm) return true;
  if (!validZone(fusoUtm)) {
    if (error)
      *error = QStringLiteral("O desenho não tem fuso: não há de onde converter o conteúdo.");
    return false;
  }
  Plan plan;
  std::vector<qsizetype> sheet;
  planLines(*this, plan, sheet);
  planSheet(*this, plan, sheet);
  planTexts(*this, plan);
  planFills(*this, plan);
  planAnchors(*this, plan);
  planImages(*this, plan);
  planRasters(*this, plan, zone);
  ZoneCheck::Place outside;
  if (!ZoneCheck::carryToZone(plan.at, fusoUtm, zone, &outside)) {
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
  const std::vector<Cotas::Stated> sides = Cotas::statedLabels(*this);
  Edit step(*this);
  for (const auto& put : plan.put) put(*this);
  Cotas::restate(*this, sides);
  if (restate) {
    const int from = fusoUtm;
    restate(*this, [from, zone](const QPointF& p) {
      const CoordConvert::Geo g =
          CoordConvert::utmToGeo({p.x(), p.y(), from}, CoordConvert::Sirgas2000);
      const CoordConvert::Utm u = CoordConvert::geoToUtm(g, CoordConvert::Sirgas2000, zone);
      return QPointF(u.easting, u.northing);
    });
  }
  if (keptLocal) *keptLocal = plan.keptLocal;
  fusoUtm = zone;
  return true;
}

bool CadCanvas::latitudeSpan(double* least, double* most) const {
  if (!validZone(fusoUtm)) return false;
  bool any = false;
  double lo = 0, hi = 0;
  auto at = [&](const QPointF& p) {
    if (!isPlace(p, fusoUtm)) return;
    const double lat = std::abs(
        CoordConvert::utmToGeo({p.x(), p.y(), fusoUtm}, CoordConvert::Sirgas2000).latitude);
    lo = any ? std::min(lo, lat) : lat;
    hi = any ? std::max(hi, lat) : lat;
    any = true;
  };
  for (const Vertices& v : polylines)
    for (const QPointF& p : v) at(p);
  for (const SurveyPoint& p : surveyPoints) at(QPointF(p.x, p.y));
  for (const TextLabel& t : textLabels) at(QPointF(t.x, t.y));
  for (const HatchEntity& h : hatches) {
    for (const QPointF& p : h.boundary) at(p);
    for (const auto& loop : h.extraLoops)
      for (const QPointF& p : loop) at(p);
  }
  for (const TableEntity& t : tables) at(QPointF(t.originX, t.originY));
  for (const PropertyInfoBlock& b : infoBlocks) at(QPointF(b.x, b.y));
  for (const ImageEntity& im : images)
    for (const QPointF& p : ImageCorners::of(im)) at(p);
  for (const ConfrontanteEntry& e : confrontantes)
    for (const QPointF& p : e.trechoVertexPositions) at(p);
  if (any) {
    *least = lo;
    *most = hi;
  }
  return any;
}

bool CadCanvas::declareZone(int zone, const std::function<void(CadCanvas&)>& restate) {
  if (!validZone(zone)) return false;
  if (zone == fusoUtm) return true;
  Edit step(*this);
  // The drawing's own numbers are relabelled; a raster is placed by its own file (one whose
  // file does not open keeps the ground it showed).
  if (validZone(fusoUtm))
    for (std::size_t i = 0; i < rasters.size(); ++i) {
      RasterLayer& r = rasters[i];
      if (placeByFile(r, fusoUtm, zone)) continue;
      if (usable(r.bounds)) r.bounds = boxIn(r.bounds, fusoUtm, zone);
      if (usable(r.recorte)) r.recorte = boxIn(r.recorte, fusoUtm, zone);
      if (r.epsg != 0) r.epsg = epsgOfZone(zone);
      r.view = std::make_shared<RasterView>();
    }
  fusoUtm = zone;
  if (restate) restate(*this);
  return true;
}
