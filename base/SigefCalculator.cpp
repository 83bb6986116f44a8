/*
 * Works out the sides, perimeter and area of a closed boundary from its geodetic vertices.
 * calculate rounds the coordinates, and projectRing turns them into earth-centred points, averages
 * those into an origin and rotates each one into a local plane there. Area and perimeter are
 * measured in that plane, while the segments' distances and azimuths come from inverseGeodesic on
 * the ellipsoid, so the perimeter is not the sum of the segment distances. Texts are made from the
 * figures at the end, and the numeric fields keep their full precision.
 */
#include "base/SigefCalculator.h"

#include <cmath>

namespace Sigef {
namespace {

// GRS80 and its derived values, used with exactly these figures so results match SIGEF's.
constexpr double kA = 6378137.0;
// The constants depend on one another: kB is kA * (1 - kF), kE2 is kF * (2 - kF), kFOver16 is kF /
// 16. Changing one alone would leave the conversions and the geodesic on different ellipsoids.
constexpr double kF = 0.003352810681182319;
constexpr double kOneMinusF = 0.9966471893188177;
constexpr double kB = 6356752.314140356;
constexpr double kE2 = 0.006694380022900787;
constexpr double kOneMinusE2 = 0.9933056199770992;
constexpr double kA2MinusB2 = 272331607440.22656;
constexpr double kB2 = 40408299983328.77;
constexpr double kFOver16 = 0.00020955066757389492;
constexpr double kPi = 3.141592653589793;
constexpr double kMeanRadius = 6371000.0;

inline double toRad(double deg) {
  return deg * kPi / 180.0;
}
inline double toDeg(double rad) {
  return rad * 180.0 / kPi;
}

// Halves go away from zero, so -2.5 gives -3 and southern or western coordinates round as the
// mirror of northern or eastern ones.
inline double roundHalfAway(double v) {
  return std::round(v);
}

// Eight decimals of a degree are about a millimetre on the ground: -47.1234567891 becomes
// -47.12345679.
double round8(double deg) {
  return roundHalfAway(deg * 1e8) / 1e8;
}

// Steps shared by calculate (on rounded coordinates) and calculateSGLArea (on the raw ones).
struct Sgl {
  ECEFPoint originEcef;
  GeodeticPoint originGeodetic;
  // In the order of the input vertices; calculate relies on the same index meaning the same vertex
  // in both.
  std::vector<LocalPoint> local;
  double area = 0.0;
};

// Needs at least one vertex, as the mean divides by n; both callers turn away fewer than three.
// Two passes are needed because the origin depends on all the points.
Sgl projectRing(const std::vector<GeodeticPoint>& v) {
  Sgl s;
  const size_t n = v.size();
  std::vector<ECEFPoint> ecef;
  ecef.reserve(n);
  double sx = 0, sy = 0, sz = 0;
  for (const GeodeticPoint& p : v) {
    ECEFPoint e = SigefCalculator::geodeticToECEF(p);
    sx += e.x;
    sy += e.y;
    sz += e.z;
    ecef.push_back(e);
  }
  s.originEcef = {sx / double(n), sy / double(n), sz / double(n)};
  s.originGeodetic = SigefCalculator::ecefToGeodetic(s.originEcef);
  s.local.reserve(n);
  for (const ECEFPoint& e : ecef)
    s.local.push_back(SigefCalculator::ecefToSGL(e, s.originEcef, s.originGeodetic));
  // Shoelace sum, twice the signed area. A 100 m square from (0,0) through (100,0), (100,100) and
  // (0,100) adds 0, 10000, 10000 and 0, giving 10000 m². The sign only tells the direction of the
  // ring, so it is dropped.
  double twice = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    twice += s.local[i].east * s.local[j].north - s.local[j].east * s.local[i].north;
  }
  s.area = 0.5 * std::fabs(twice);
  return s;
}

}  // namespace

bool SigefCalculator::inverseGeodesic(double lat1, double lon1, double lat2, double lon2,
                                      double* azimuth, double* distance) {
  const double L = toRad(lon2 - lon1);
  // Reduced latitudes carry the points onto an auxiliary sphere, where the iteration solves for
  // the longitude difference lambda, starting from the ellipsoidal one.
  const double U1 = std::atan(kOneMinusF * std::tan(toRad(lat1)));
  const double U2 = std::atan(kOneMinusF * std::tan(toRad(lat2)));
  const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
  const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);

  double lambda = L;
  double sinSigma = 0, cosSigma = 0, sigma = 0, cos2Alpha = 0, cos2SigmaM = 0, factor = 0;
  for (int pass = 1; pass <= 200; ++pass) {
    const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
    const double t1 = cosU2 * sinLambda;
    const double t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
    sinSigma = std::sqrt(t1 * t1 + t2 * t2);
    // Must come before sinAlpha, which divides by sinSigma.
    if (sinSigma == 0.0) {
      if (azimuth) *azimuth = 0.0;
      if (distance) *distance = 0.0;
      return true;
    }
    cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
    sigma = std::atan2(sinSigma, cosSigma);
    const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
    cos2Alpha = 1.0 - sinAlpha * sinAlpha;
    if (cos2Alpha != 0.0) {
      cos2SigmaM = cosSigma - 2.0 * sinU1 * sinU2 / cos2Alpha;
      factor = 2.0 * cos2SigmaM * cos2SigmaM - 1.0;
    } else {
      // Both points on the equator: the geodesic runs along it.
      cos2SigmaM = 0.0;
      factor = -1.0;
    }
    const double C = kFOver16 * cos2Alpha * (4.0 + kF * (4.0 - 3.0 * cos2Alpha));
    const double next = L + (1.0 - C) * kF * sinAlpha *
                                (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * factor));
    // 1e-13 radian is under a micrometre at the equator. Leaving before lambda is updated keeps it
    // the value from which sigma and the other terms of this pass were computed, and the azimuth
    // below uses it too.
    const bool done = std::fabs(next - lambda) < 1e-13 || pass == 200;
    if (done) break;
    lambda = next;
  }

  if (distance) {
    // Along the equator cos2Alpha is 0, so A is 1, B is 0 and the length is just kB * sigma: one
    // degree of longitude gives about 111319.49 m.
    const double u2 = cos2Alpha * kA2MinusB2 / kB2;
    const double A = 1.0 + u2 / 16384.0 * (4096.0 + u2 * (-768.0 + u2 * (320.0 - 175.0 * u2)));
    const double B = u2 / 1024.0 * (256.0 + u2 * (-128.0 + u2 * (74.0 - 47.0 * u2)));
    const double deltaSigma =
        B * sinSigma *
        (cos2SigmaM +
         B / 4.0 *
             (cosSigma * factor - B / 6.0 * cos2SigmaM * (4.0 * sinSigma * sinSigma - 3.0) *
                                      (4.0 * cos2SigmaM * cos2SigmaM - 3.0)));
    *distance = kB * A * (sigma - deltaSigma);
  }
  if (azimuth) {
    const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
    // Clockwise from north. atan2 gives -180 to 180, so due west arrives as -90 and leaves as 270.
    double az = toDeg(std::atan2(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda));
    if (az < 0) az += 360.0;
    *azimuth = az;
  }
  return true;
}

ECEFPoint SigefCalculator::geodeticToECEF(const GeodeticPoint& p) {
  const double phi = toRad(p.latitude), lam = toRad(p.longitude);
  const double sinPhi = std::sin(phi);
  // Radius of curvature in the prime vertical, equal to kA at the equator; latitude 0, longitude
  // 0, height 0 therefore gives (6378137, 0, 0).
  const double N = kA / std::sqrt(1.0 - kE2 * sinPhi * sinPhi);
  return {(N + p.height) * std::cos(phi) * std::cos(lam),
          (N + p.height) * std::cos(phi) * std::sin(lam), (N * kOneMinusE2 + p.height) * sinPhi};
}

GeodeticPoint SigefCalculator::ecefToGeodetic(const ECEFPoint& e) {
  const double lam = std::atan2(e.y, e.x);
  const double p = std::hypot(e.x, e.y);
  // This start is already exact for a point at height 0; the fixed ten rounds then correct
  // latitude and height against each other.
  double phi = std::atan2(e.z, kOneMinusE2 * p);
  for (int i = 0; i < 10; ++i) {
    const double s = std::sin(phi);
    const double N = kA / std::sqrt(1.0 - kE2 * s * s);
    const double h = p / std::cos(phi) - N;
    phi = std::atan2(e.z, p * (1.0 - kE2 * N / (N + h)));
  }
  const double s = std::sin(phi);
  const double N = kA / std::sqrt(1.0 - kE2 * s * s);
  GeodeticPoint g;
  g.latitude = toDeg(phi);
  g.longitude = toDeg(lam);
  g.height = p / std::cos(phi) - N;
  return g;
}

// Shifts to the origin, then rotates the axes. og must be the geodetic form of o: its latitude and
// longitude set the axes, and its height is not used. With the origin at latitude 0, longitude 0,
// dy becomes east, dz north and dx up.
LocalPoint SigefCalculator::ecefToSGL(const ECEFPoint& p, const ECEFPoint& o,
                                      const GeodeticPoint& og) {
  const double dx = p.x - o.x, dy = p.y - o.y, dz = p.z - o.z;
  const double phi = toRad(og.latitude), lam = toRad(og.longitude);
  const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lam), cl = std::cos(lam);
  return {-sl * dx + cl * dy, -sp * cl * dx - sp * sl * dy + cp * dz,
          cp * cl * dx + cp * sl * dy + sp * dz};
}

double SigefCalculator::calculateSigefDistance(const GeodeticPoint& p1, const GeodeticPoint& p2,
                                               const ECEFPoint& o, const GeodeticPoint& og) {
  const LocalPoint a = ecefToSGL(geodeticToECEF(p1), o, og);
  const LocalPoint b = ecefToSGL(geodeticToECEF(p2), o, og);
  return std::hypot(b.east - a.east, b.north - a.north);
}

// Measured from north at the origin, not at p1, so it can differ from inverseGeodesic's azimuth by
// the convergence of the meridians.
double SigefCalculator::calculateGeodeticAzimuth(const GeodeticPoint& p1, const GeodeticPoint& p2,
                                                 const ECEFPoint& o, const GeodeticPoint& og) {
  const LocalPoint a = ecefToSGL(geodeticToECEF(p1), o, og);
  const LocalPoint b = ecefToSGL(geodeticToECEF(p2), o, og);
  double az = toDeg(std::atan2(b.east - a.east, b.north - a.north));
  if (az < 0) az += 360.0;
  return az;
}

double SigefCalculator::calculateSGLArea(const std::vector<GeodeticPoint>& vertices) {
  if (vertices.size() < 3) return 0.0;
  return projectRing(vertices).area;
}

SigefResult SigefCalculator::calculate(const std::vector<GeodeticPoint>& vertices) {
  SigefResult r;
  std::vector<GeodeticPoint> v = vertices;
  for (GeodeticPoint& p : v) {
    p.latitude = round8(p.latitude);
    p.longitude = round8(p.longitude);
  }
  const size_t n = v.size();
  // Has to precede projectRing, and leaves ok false with the other figures at their defaults.
  if (n < 3) {
    r.errorMessage = QStringLiteral(
        "É necessário pelo menos 3 vértices com Longitude/Latitude preenchidas para calcular "
        "no modo SIGEF.");
    return r;
  }
  const Sgl s = projectRing(v);
  r.originEcef = s.originEcef;
  r.originGeodetic = s.originGeodetic;
  r.areaM2 = s.area;
  // Square metres are cut but hectares are rounded: 12345.9 m² shows as "12.345" and as "1,2346".
  r.areaM2Text = formatNumberPtBr(std::trunc(r.areaM2), 0, true);
  r.areaHa = r.areaM2 / 10000.0;
  r.areaHaText = formatNumberPtBr(r.areaHa, 4, false);

  r.segments.reserve(n);
  double perimeter = 0.0;
  for (size_t i = 0; i < n; ++i) {
    // The modulo closes the ring, so the last side runs back to the first vertex.
    const size_t j = (i + 1) % n;
    perimeter += std::hypot(s.local[j].east - s.local[i].east, s.local[j].north - s.local[i].north);
    double az = 0.0, dist = 0.0;
    inverseGeodesic(v[i].latitude, v[i].longitude, v[j].latitude, v[j].longitude, &az, &dist);
    SigefSegment seg;
    seg.fromName = v[i].name;
    seg.toName = v[j].name;
    // Lengthens the ellipsoidal distance to the side's mean height: at 637.1 m the factor is
    // 1.0001, and 1000 m becomes 1000.10 m.
    seg.distance = dist * (1.0 + ((v[i].height + v[j].height) / 2.0) / kMeanRadius);
    seg.distanceText = formatNumberPtBr(seg.distance, 2, false);
    seg.azimuth = az;
    seg.azimuthText = formatAzimuthDms(az);
    r.segments.push_back(std::move(seg));
  }
  // In the text, the 0.000001 stops a product that lands a hair under a whole centimetre from
  // losing it; 250.299 still shows as "250,29".
  r.perimeter = perimeter;
  // Cut, not rounded, to the centimetre.
  r.perimeterText = formatNumberPtBr(std::floor(perimeter * 100.0 + 0.000001) / 100.0, 2, false);
  r.ok = true;
  return r;
}

QString SigefCalculator::formatAzimuthDms(double x) {
  if (!std::isfinite(x)) x = 0.0;  // the loops below would never end
  // Far from the circle one step of 360 no longer changes x; the exact remainder gets it
  // back into reach first. Nearer in, the loops give the same result as ever.
  if (std::fabs(x) >= 360000.0) x = std::fmod(x, 360.0);
  while (x < 0) x += 360.0;
  while (x >= 360.0) x -= 360.0;
  // Counts whole minutes, with a tiny allowance for products just under one: 45.5 gives 2730, or
  // 45°30', and 45.999 gives 2759, or 45°59'.
  const long long m = static_cast<long long>(std::floor(x * 60.0 + 0.0000001));
  long long deg = m / 60;
  const long long min = m % 60;
  // That allowance can lift 359.999999999 to 21600 minutes, which must read 00°00' and not
  // 360°00'.
  if (deg == 360) deg = 0;
  return QStringLiteral("%1°%2'")
      .arg(deg, 2, 10, QLatin1Char('0'))
      .arg(min, 2, 10, QLatin1Char('0'));
}

QString SigefCalculator::formatNumberPtBr(double value, int decimals, bool thousands) {
  if (decimals < 0) decimals = 0;
  const double s = std::pow(10.0, decimals);
  // Rounds the magnitude alone: 1234.5678 with two decimals becomes 123457.28, is cut to 123457
  // and ends as "1.234,57" when grouped. From 2^52 up a double has no fraction left to cut.
  double r = std::fabs(value) * s + 0.5;
  if (r < 4503599627370496.0) r = std::trunc(r);  // 2^52
  r = r / s;
  const QString fixed = QString::number(r, 'f', decimals);
  const int dot = fixed.indexOf(QLatin1Char('.'));
  QString intPart = dot < 0 ? fixed : fixed.left(dot);
  const QString frac = dot < 0 ? QString() : fixed.mid(dot + 1);
  if (thousands && intPart.size() > 3) {
    QString grouped;
    const int len = intPart.size();
    for (int i = 0; i < len; ++i) {
      // A point goes in wherever the digits still to come are a multiple of three: 1234567 gets
      // one before the 2 and one before the 5.
      if (i > 0 && (len - i) % 3 == 0) grouped += QLatin1Char('.');
      grouped += intPart[i];
    }
    intPart = grouped;
  }
  QString text = intPart;
  if (decimals > 0) text += QLatin1Char(',') + frac;
  // The sign is decided after rounding, so -0.004 with two decimals reads "0,00" and not "-0,00".
  if (value < 0 && r != 0.0) text.prepend(QLatin1Char('-'));
  return text;
}

}  // namespace Sigef
