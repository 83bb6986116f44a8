#include "canvas/ClipboardZone.h"

#include <QVector>
#include <algorithm>

#include "base/CoordConvert.h"
#include "base/ZoneCheckUtm.h"
#include "canvas/CadCanvas.h"
#include "canvas/ImageCorners.h"

namespace ClipboardZone {

namespace {
int copiedZone = 0;

bool known(int z) {
  return z >= ZoneCheck::kFirstZone && z <= ZoneCheck::kLastZone;
}

// Every position of the clipboard, visited in one order, so they are gathered and written
// back the same way.
template <class Visit>
void eachPosition(Visit&& visit) {
  for (CadCanvas::ClipboardPolyline& p : CadCanvas::clipboardPolylines_)
    for (QPointF& q : p.points) visit(q.rx(), q.ry());
  for (CadCanvas::TableEntity& t : CadCanvas::clipboardTables_) visit(t.originX, t.originY);
  for (CadCanvas::SurveyPoint& p : CadCanvas::clipboardPoints_) visit(p.x, p.y);
  for (CadCanvas::TextLabel& t : CadCanvas::clipboardTextLabels_) visit(t.x, t.y);
  for (CadCanvas::PropertyInfoBlock& b : CadCanvas::clipboardInfoBlocks_) visit(b.x, b.y);
  for (CadCanvas::HatchEntity& h : CadCanvas::clipboardHatches_) {
    for (QPointF& q : h.boundary) visit(q.rx(), q.ry());
    for (auto& loop : h.extraLoops)
      for (QPointF& q : loop) visit(q.rx(), q.ry());
  }
  visit(CadCanvas::clipboardAnchor_.rx(), CadCanvas::clipboardAnchor_.ry());
}

// A picture goes by its four corners, as the zone conversion carries it: its size and turn
// follow the ground it shows.
QVector<QPointF> imageCorners() {
  QVector<QPointF> out;
  for (const CadCanvas::ImageEntity& i : CadCanvas::clipboardImages_)
    for (const QPointF& p : ImageCorners::of(i)) out.push_back(p);
  return out;
}

// The clipboard's content as a drawing's, in the same order, and back.
void toCanvas(CadCanvas& d) {
  for (const CadCanvas::ClipboardPolyline& p : CadCanvas::clipboardPolylines_)
    d.appendPolyline(p.points, p.color, p.layer, p.style, p.elevation);
  for (const CadCanvas::TableEntity& t : CadCanvas::clipboardTables_) d.tables.push_back(t);
  for (const CadCanvas::SurveyPoint& p : CadCanvas::clipboardPoints_) d.surveyPoints.push_back(p);
  for (const CadCanvas::TextLabel& t : CadCanvas::clipboardTextLabels_) d.textLabels.push_back(t);
  for (const CadCanvas::HatchEntity& h : CadCanvas::clipboardHatches_) d.hatches.push_back(h);
  for (const CadCanvas::ImageEntity& i : CadCanvas::clipboardImages_) d.images.push_back(i);
  for (const CadCanvas::PropertyInfoBlock& b : CadCanvas::clipboardInfoBlocks_)
    d.infoBlocks.push_back(b);
}

void fromCanvas(const CadCanvas& d) {
  for (std::size_t i = 0; i < CadCanvas::clipboardPolylines_.size(); ++i)
    CadCanvas::clipboardPolylines_[i].points = d.polylines.at(i);
  for (std::size_t i = 0; i < CadCanvas::clipboardTables_.size(); ++i)
    CadCanvas::clipboardTables_[i] = d.tables.at(i);
  for (std::size_t i = 0; i < CadCanvas::clipboardPoints_.size(); ++i)
    CadCanvas::clipboardPoints_[i] = d.surveyPoints.at(i);
  for (std::size_t i = 0; i < CadCanvas::clipboardTextLabels_.size(); ++i)
    CadCanvas::clipboardTextLabels_[i] = d.textLabels.at(i);
  for (std::size_t i = 0; i < CadCanvas::clipboardHatches_.size(); ++i)
    CadCanvas::clipboardHatches_[i] = d.hatches.at(i);
  for (std::size_t i = 0; i < CadCanvas::clipboardImages_.size(); ++i)
    CadCanvas::clipboardImages_[i] = d.images.at(i);
  for (std::size_t i = 0; i < CadCanvas::clipboardInfoBlocks_.size(); ++i)
    CadCanvas::clipboardInfoBlocks_[i] = d.infoBlocks.at(i);
}

// The paste's anchor: a position of zone `from` written in `to`.
QPointF carried(const QPointF& p, int from, int to) {
  const CoordConvert::Geo g =
      CoordConvert::utmToGeo({p.x(), p.y(), from}, CoordConvert::Sirgas2000);
  const CoordConvert::Utm u = CoordConvert::geoToUtm(g, CoordConvert::Sirgas2000, to);
  return QPointF(u.easting, u.northing);
}
}  // namespace

int zone() {
  return copiedZone;
}

void setZone(int zone) {
  copiedZone = known(zone) ? zone : 0;
}

// Northings of the country's places on the south convention (35.75° S to 6° N, with room):
// figures outside them are local ones, which go in as they are, to be moved into place.
constexpr double kSouthNorthing = 6.0e6;  // 35.75° S lies at about 6 040 km
constexpr double kNorthNorthing = 10.7e6;

bool carryTo(int to, ZoneCheck::Place* outside, const Carry& carry) {
  if (!known(to) || copiedZone == to) return true;
  QVector<QPointF> all;
  eachPosition([&all](double& x, double& y) { all.push_back(QPointF(x, y)); });
  if (!known(copiedZone)) {
    // A copy without a zone (an opened DXF) whose northings are the country's claims places:
    // they become positions of `to`, so they must lie in its strip as any import's.
    all.pop_back();  // the anchor
    all += imageCorners();
    const bool places = std::any_of(all.cbegin(), all.cend(), [](const QPointF& q) {
      return q.y() >= kSouthNorthing && q.y() <= kNorthNorthing;
    });
    return !places || ZoneCheck::fitsZoneUtm(all, to, outside);
  }
  all += imageCorners();
  // The anchor alone (no vector content) says nothing of where data lies.
  if (all.size() > 1 && !ZoneCheck::carryToZone(all, copiedZone, to, outside)) return false;
  if (all.size() > 1) {
    // The content goes as the drawing's conversion takes it, through a drawing of its own:
    // what it states about its positions (tables, side and area texts, turns) follows them.
    CadCanvas scratch;
    scratch.takeZone(copiedZone);
    toCanvas(scratch);
    if (!carry(scratch, to)) return false;
    fromCanvas(scratch);
    CadCanvas::clipboardAnchor_ = carried(CadCanvas::clipboardAnchor_, copiedZone, to);
  }
  copiedZone = to;
  return true;
}

}  // namespace ClipboardZone
