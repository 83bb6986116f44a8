// Carrying a raster's clip rectangle from one UTM zone to another through geographic
// coordinates, both on SIRGAS 2000.
#include "base/CoordConvert.h"
#include "canvas/CadCanvas.h"

#include <algorithm>

// A rectangle comes out slightly turned in another zone, so the result is the upright box around
// its four converted corners. Eastings 10, 52, 50 and 12 give x0 = 10 and width 42.
QRectF CadCanvas::carryClipAcrossZones(const QRectF& clip, int sourceZone, int targetZone) {
  const QPointF corners[4] = {clip.topLeft(), QPointF(clip.right(), clip.top()), clip.bottomRight(),
                              QPointF(clip.left(), clip.bottom())};
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int i = 0; i < 4; ++i) {
    CoordConvert::Utm u;
    u.easting = corners[i].x();
    u.northing = corners[i].y();
    u.zone = sourceZone;
    const CoordConvert::Geo g = CoordConvert::utmToGeo(u, CoordConvert::Sirgas2000);
    // The target zone is passed explicitly, so all corners share one grid even if one lies beyond
    // that zone's edge.
    const CoordConvert::Utm t = CoordConvert::geoToUtm(g, CoordConvert::Sirgas2000, targetZone);
    // The first corner seeds the box; starting from the zeros would stretch it to the origin.
    if (i == 0) {
      x0 = x1 = t.easting;
      y0 = y1 = t.northing;
    } else {
      x0 = std::min(x0, t.easting);
      x1 = std::max(x1, t.easting);
      y0 = std::min(y0, t.northing);
      y1 = std::max(y1, t.northing);
    }
  }
  return QRectF(x0, y0, x1 - x0, y1 - y0);
}
