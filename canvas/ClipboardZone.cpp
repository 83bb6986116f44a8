#include "canvas/ClipboardZone.h"

#include <QVector>
#include <algorithm>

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

void placeImages(const QVector<QPointF>& carried, qsizetype from) {
  for (CadCanvas::ImageEntity& i : CadCanvas::clipboardImages_) {
    ImageCorners::placeOn(i,
                          {carried[from], carried[from + 1], carried[from + 2], carried[from + 3]});
    from += 4;
  }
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

bool carryTo(int to, ZoneCheck::Place* outside) {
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
  const qsizetype corners = all.size();
  all += imageCorners();
  // The anchor alone (no vector content) says nothing of where data lies.
  if (all.size() > 1) {
    if (!ZoneCheck::carryToZone(all, copiedZone, to, outside)) return false;
    qsizetype k = 0;
    eachPosition([&all, &k](double& x, double& y) {
      x = all[k].x();
      y = all[k].y();
      ++k;
    });
    placeImages(all, corners);
  }
  copiedZone = to;
  return true;
}

}  // namespace ClipboardZone
