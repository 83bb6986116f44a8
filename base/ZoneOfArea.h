#pragma once
// The UTM zone a polygon lies in, judged by its area: the zone (and hemisphere) holding most
// of it. The mean of the vertices' longitudes follows where the vertices are dense, not
// where the area is: a stand mostly in one zone with many vertices along an edge in the next
// would be put there, and measured in the wrong zone.
//
//   const ZoneCheck::Place here = ZoneOfArea::placeOf({anel}, furos);
#include <QPointF>
#include <QVector>

#include "base/ZoneCheck.h"

namespace ZoneOfArea {

// Rings as x = longitude, y = latitude in degrees, open or closed. The area of the outer
// rings less the holes' is split at the zone meridians and at the equator; the zone and
// hemisphere holding most of it are returned, with the mean longitude and latitude of the
// vertices (as ZoneCheck::placeOf gives them). Without any area (fewer than three positions
// on the globe, or all in a line), the place of the vertices' mean.
ZoneCheck::Place placeOf(const QVector<QVector<QPointF>>& outer,
                         const QVector<QVector<QPointF>>& holes = {});

}  // namespace ZoneOfArea
