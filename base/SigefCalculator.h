#pragma once
// Figures of a SIGEF land certification from a closed ring of GRS80 vertices: geodesic side
// distances and azimuths, the perimeter and the area in the local geodetic system (SGL)
// centred on the vertices' centroid, plus the Brazilian-style number texts they are shown with.
#include <QString>
#include <vector>

namespace Sigef {

// Latitude first, longitude second (signed decimal degrees); height is ellipsoidal (metres).
struct GeodeticPoint {
  double latitude = 0.0;
  double longitude = 0.0;
  double height = 0.0;
  QString name;  // vertex code, carried into the segments only
};

// Earth-centred earth-fixed cartesian coordinates (metres).
struct ECEFPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Coordinates in the local geodetic system (metres).
struct LocalPoint {
  double east = 0.0;
  double north = 0.0;
  double up = 0.0;
};

// One boundary side, from a vertex to the next.
struct SigefSegment {
  QString fromName;
  QString toName;
  double distance = 0.0;  // geodesic distance reduced to the mean height of the two vertices
  QString distanceText;
  double azimuth = 0.0;  // forward geodesic azimuth at the start vertex, [0, 360)
  QString azimuthText;
};

struct SigefResult {
  bool ok = false;
  QString errorMessage;  // only when ok is false
  double areaM2 = 0.0;
  QString areaM2Text;
  double areaHa = 0.0;
  QString areaHaText;
  double perimeter = 0.0;
  QString perimeterText;
  ECEFPoint originEcef;
  GeodeticPoint originGeodetic;
  std::vector<SigefSegment> segments;
};

// Stateless: every member is a pure function, safe from any thread.
class SigefCalculator {
 public:
  // Vincenty's inverse problem on GRS80. Either pointer may be null. Coincident points give 0
  // and 0; a run without convergence returns the values of the last pass. Always true.
  static bool inverseGeodesic(double lat1, double lon1, double lat2, double lon2, double* azimuth,
                              double* distance);

  static ECEFPoint geodeticToECEF(const GeodeticPoint& p);
  static GeodeticPoint ecefToGeodetic(const ECEFPoint& p);
  static LocalPoint ecefToSGL(const ECEFPoint& p, const ECEFPoint& originEcef,
                              const GeodeticPoint& originGeodetic);

  // Horizontal length and direction (degrees, [0, 360)) between two points in the SGL of the
  // given origin.
  static double calculateSigefDistance(const GeodeticPoint& p1, const GeodeticPoint& p2,
                                       const ECEFPoint& originEcef,
                                       const GeodeticPoint& originGeodetic);
  static double calculateGeodeticAzimuth(const GeodeticPoint& p1, const GeodeticPoint& p2,
                                         const ECEFPoint& originEcef,
                                         const GeodeticPoint& originGeodetic);

  // Area (m²) in the SGL centred on the vertices, on the coordinates exactly as given;
  // 0 for fewer than three vertices.
  static double calculateSGLArea(const std::vector<GeodeticPoint>& vertices);

  // The ring without repeating the first vertex.
  static SigefResult calculate(const std::vector<GeodeticPoint>& vertices);

  // "DD°MM'" with the minutes cut, not rounded.
  static QString formatAzimuthDms(double degrees);
  // Decimal comma; "." between thousands when asked; magnitude rounded half up.
  static QString formatNumberPtBr(double value, int decimals, bool thousands);
};

}  // namespace Sigef
