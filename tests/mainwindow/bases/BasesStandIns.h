#pragma once
// The bases window against its stand-ins on 127.0.0.1: parcels as GeoJSON features for the
// bases stand-in's source, and the program pointed at the stand-ins (parcel bases, the
// background map) with its area cache in a folder of the test's.
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <vector>

#include "base/MrvdFile.h"
#include "sigef/SigefBase.h"
#include "sigef/SigefStateBase.h"
#include "tests/sigef/BasesTestUtil.h"

namespace BasesStandIns {

using Ring = std::vector<QPointF>;

inline QJsonArray ringJson(const Ring& ring) {
  QJsonArray a;
  for (const QPointF& p : ring) a.append(QJsonArray{p.x(), p.y()});
  return a;
}

// A rectangle in degrees, counter-clockwise, closed.
inline Ring box(double w, double s, double e, double n) {
  return {{w, s}, {e, s}, {e, n}, {w, n}, {w, s}};
}

// A parcel of the stand-in's source: WFS id `id` (empty: none), in the state of code 35.
inline QJsonObject feature(const QString& id, const QJsonObject& props, const Ring& ring) {
  QJsonObject p = props;
  p.insert("wfs_id", id);
  p.insert("uf_id", 35);
  return {{"type", "Feature"},
          {"properties", p},
          {"geometry", QJsonObject{{"type", "Polygon"},
                                   {"coordinates", QJsonArray{QJsonValue(ringJson(ring))}}}}};
}

// The SIGEF, CAR and SNCI addresses on the bases stand-in, the background map on the map
// stand-in's port, the area cache in `cache` and no state copy fetched behind the test.
inline bool pointAt(const BasesTest::StandIn& bases, quint16 mapPort, const QString& cache) {
  MrvdFile::settings()->setValue("Imagens/arcgisBase",
                                 QStringLiteral("http://127.0.0.1:%1").arg(mapPort));
  qputenv("MARVENDO_GEONODE_OWS", bases.http("/nm").toUtf8());
  qputenv("MARVENDO_CAR_WFS", bases.http("/car/ok").toUtf8());
  qputenv("MARVENDO_SNCI_URL", bases.http("/files/snci/").toUtf8());
  if (!QDir().mkpath(cache)) return false;
  SigefBase::setCacheDirectory(cache);
  SigefStateBase::setAutoDownload(false);
  return true;
}

}  // namespace BasesStandIns
