#pragma once
// The UTM zone a text names, however a file writes it: "UTM zone 22S", "SIRGAS 2000 / UTM 22N",
// "SIRGAS_2000_UTM_Zone_23S", "fuso 22 Norte", "fuso 22 Sul", "zona 22S", "22 N" or "22S" alone,
// an EPSG code ("EPSG:31976", "urn:ogc:def:crs:EPSG::31982") and the WKT of a .prj (its name,
// else its hemisphere words or false northing, else its EPSG authority). One reading for every
// reader, so a northern zone is never taken as the southern one of the same number.
//
//   const ZoneName::Named z = ZoneName::read(cell);
//   if (z.zone >= 18 && z.zone <= 26) use(z.zone, z.north);
#include <QString>

namespace ZoneName {

struct Named {
  int zone = 0;  // 1..60; 0 when the text names no zone
  bool north = false;
};

enum class Words {
  Any,      // every spelling above
  UtmOnly,  // only after the word UTM, or an EPSG code (a column's name: "Este UTM 22S")
};

Named read(const QString& text, Words words = Words::Any);
// The zone and hemisphere of an EPSG code of a UTM system (SIRGAS 2000, WGS 84, SAD69); zone 0
// for any other code.
Named ofEpsg(int epsg);

}  // namespace ZoneName
