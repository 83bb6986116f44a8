// UTM and datum conversion checked against PROJ (cs2cs with the EPSG codes of the zone table, cct
// with explicit pipelines for SAD69 so that no grid is involved), plus the angle texts.
#include <QtTest>

#include <cmath>

#include "base/CoordConvert.h"
#include "base/ZoneCheck.h"
#include "base/ZoneCheckUtm.h"
#include "base/ZoneName.h"
#include "tests/common/RunTool.h"

using namespace CoordConvert;

namespace {
// Radians in one degree: multiply to go from degrees to radians, divide to come back.
constexpr double kDeg = 0.017453292519943295;

// Southern-hemisphere codes for zones 18 to 26. Zones 18 to 25 run in sequence, so zone 22 gives
// 31982 and zone 23 gives 31983. Zone 26 breaks the sequence and must be caught first, since the
// sum would give 31986.
int epsgOfZone(int zone) {
  return zone == 26 ? 5396 : 31960 + zone;
}

// Points over Brazil's latitudes, in and somewhat beyond each zone.
QVector<Geo> pointsOfZone(int zone) {
  // Central meridian of the zone in degrees: zone 23 gives 138 - 183 = -45.
  const double cm = 6.0 * zone - 183.0;
  QVector<Geo> pts;
  // Gives 56 points a zone, 8 latitudes by 7 offsets. A zone reaches 3° either side of its
  // meridian, so ±4.5 lies in the neighbouring zones and 2.99 just inside the eastern edge.
  // Callers that want this zone's coordinates for all of them must therefore name the zone instead
  // of letting the longitude choose it.
  for (double lat : {-33.75, -23.5, -15.0, -7.25, -0.5, 0.0, 3.1, 5.27})
    for (double off : {-4.5, -3.0, -1.7, 0.0, 0.9, 2.99, 4.5}) pts.append({lat, cm + off});
  return pts;
}

// Rows of numbers printed by cs2cs / cct.
QVector<QVector<double>> runRows(const QString& tool, const QStringList& args,
                                 const QByteArray& in) {
  // Runs the tool once for the whole batch, with one input line per point, so row i of the result
  // belongs to point i.
  const RunTool::Result r = RunTool::run(tool, args, in);
  // A tool that doesn't start or that exits with an error gives no rows. Callers compare the row
  // count with the point count before they index, so this shows up as a failed comparison and not
  // as an access out of range.
  if (!r.started || r.exitCode != 0) {
    qWarning("%s falhou: %s", qPrintable(tool), r.err.constData());
    return {};
  }
  QVector<QVector<double>> rows;
  for (const QByteArray& line : r.out.split('\n')) {
    // simplified() turns tabs and runs of blanks into single blanks, so the split gives one piece
    // per column whichever separator the tool prints.
    const QList<QByteArray> f = line.simplified().split(' ');
    // The output's closing newline leaves an empty last piece. Without this skip it would become
    // an extra row holding a single 0 and the row counts would no longer match.
    if (line.trimmed().isEmpty()) continue;
    QVector<double> row;
    for (const QByteArray& x : f) row.append(x.toDouble());
    rows.append(row);
  }
  return rows;
}

// Distance on the ground, in metres, between two nearby geographic positions.
double groundGap(const Geo& a, const Geo& b) {
  // Takes the earth as a sphere of the ellipsoid's equatorial radius, which is close enough for
  // gaps of millimetres: 1e-9° of latitude comes to about 0.11 mm. A degree of longitude is
  // shortened by the cosine of a's latitude. Longitudes are not wrapped, so two points either side
  // of 180° would come out far apart.
  const double dn = (a.latitude - b.latitude) * kDeg * 6378137.0;
  const double de = (a.longitude - b.longitude) * kDeg * 6378137.0 * std::cos(a.latitude * kDeg);
  return std::hypot(dn, de);
}

// The series written term by term and the latitude found by Newton's method: the plain forms that
// the conversions compute in fewer steps.
struct PlainEllipsoid {
  // Constants of one ellipsoid: e is the eccentricity, e2m is 1 - e², and k0A is the scale on the
  // central meridian times the radius that turns the series' angles into metres. alpha belongs to
  // the forward series and beta to the inverse one, with element j - 1 holding the coefficient of
  // the 2j term.
  double e, e2m, k0A, alpha[6], beta[6];
};
// Indexed by the same number that sameAsPlainForms casts to Datum: 0 for SIRGAS 2000 and 1 for
// SAD69. Swapping the two entries would compare each datum with the other's ellipsoid.
const PlainEllipsoid kPlain[2] = {
    {0.08181919104281579,
     0.9933056199770992,
     6364902.16611274,
     {0.0008377318247285513, 7.608527848149476e-7, 1.1976455209422675e-9, 2.4291706548410134e-12,
      5.711757817902035e-15, 1.4911177751870803e-17},
     {0.0008377321681620353, 5.905870210368961e-8, 1.6734826899173422e-10, 2.16479808256513e-13,
      3.787978139134215e-16, 7.248749104244061e-19}},
    {0.08182017999605988,
     0.9933054581454124,
     6364924.859792871,
     {0.0008377520988794719, 7.608896263599446e-7, 1.1977325303052928e-9, 2.4294060031522318e-12,
      5.712449630010812e-15, 1.4913347959672842e-17},
     {0.0008377524423379027, 5.906157468586736e-8, 1.6736043815278102e-10, 2.1650080520652362e-13,
      3.788437411275046e-16, 7.249804104199316e-19}}};

// Goes from geographic to conformal latitude, then to transverse Mercator on a sphere, and then
// adds the six correction terms for the ellipsoid. The zone is taken as given, without a check
// that the longitude lies in it.
Utm plainGeoToUtm(const Geo& g, int datum, int zone) {
  const PlainEllipsoid& el = kPlain[datum];
  const double lam = (g.longitude - (6.0 * zone - 183.0)) * kDeg, phi = g.latitude * kDeg;
  // Tangent of the conformal latitude. At a pole sin(phi) is 1 and atanh has no finite value, so
  // callers must stay short of ±90°.
  const double tp = std::sinh(std::atanh(std::sin(phi)) - el.e * std::atanh(el.e * std::sin(phi)));
  // xp and ep are the northing and easting angles on the sphere, in radians. On the central
  // meridian lam is 0, so ep is 0 and the easting comes out as exactly the 500000 offset.
  const double xp = std::atan2(tp, std::cos(lam));
  const double ep = std::atanh(std::sin(lam) / std::sqrt(tp * tp + 1));
  double xi = xp, eta = ep;
  // The terms are computed from xp and ep, which stay fixed, and summed into xi and eta. Feeding
  // the running sums back into the sines would give a different series.
  for (int j = 1; j <= 6; ++j) {
    xi += el.alpha[j - 1] * std::sin(2 * j * xp) * std::cosh(2 * j * ep);
    eta += el.alpha[j - 1] * std::cos(2 * j * xp) * std::sinh(2 * j * ep);
  }
  // The 10000000 offset is added in both hemispheres, so points north of the equator go above it
  // instead of starting again from 0.
  return {el.k0A * eta + 500000, el.k0A * xi + 10000000, zone};
}

// Reverses plainGeoToUtm: removes the offsets and the scale, subtracts the beta series, gets
// longitude in closed form, and iterates for latitude because the conformal latitude has no closed
// inverse.
Geo plainUtmToGeo(const Utm& u, int datum) {
  const PlainEllipsoid& el = kPlain[datum];
  const double xi = (u.northing - 10000000) / el.k0A, eta = (u.easting - 500000) / el.k0A;
  double xp = xi, ep = eta;
  for (int j = 1; j <= 6; ++j) {
    // As in the forward series, the terms read the untouched xi and eta while the corrections
    // gather in xp and ep.
    xp -= el.beta[j - 1] * std::sin(2 * j * xi) * std::cosh(2 * j * eta);
    ep -= el.beta[j - 1] * std::cos(2 * j * xi) * std::sinh(2 * j * eta);
  }
  // Tangent of the conformal latitude again, the quantity plainGeoToUtm calls tp. The loop below
  // looks for the geographic latitude that yields it.
  const double tp =
      std::sin(xp) / std::sqrt(std::sinh(ep) * std::sinh(ep) + std::cos(xp) * std::cos(xp));
  const double lam = std::atan2(std::sinh(ep), std::cos(xp));
  // Starts from the conformal latitude's tangent, which is already close to the geographic one
  // because the eccentricity is small.
  double tau = tp;
  for (int i = 0; i < 8; ++i) {
    const double s = std::sqrt(tau * tau + 1);
    const double sg = std::sinh(el.e * std::atanh(el.e * tau / s));
    // Conformal tangent that belongs to the trial tau. The step below is its distance from tp
    // divided by the derivative at tau.
    const double tpp = tau * std::sqrt(1 + sg * sg) - sg * s;
    const double step =
        (tp - tpp) / std::sqrt(1 + tpp * tpp) * (1 + el.e2m * tau * tau) / (el.e2m * s);
    // The step is added before the size test, so the last small correction is kept as well. The
    // loop ends after eight rounds at the latest.
    tau += step;
    if (std::fabs(step) < 1e-14) break;
  }
  // lam is measured from the central meridian, so the zone's meridian is added back: for zone 23
  // that is 138 - 183 = -45.
  return {std::atan(tau) / kDeg, lam / kDeg + 6.0 * u.zone - 183.0};
}

// Builds the three middle steps of a PROJ pipeline: geographic to geocentric on the source
// ellipsoid, a translation in metres, and back to geographic on the target ellipsoid. Angles go in
// and come out in radians, so the caller has to supply steps before and after that fit, either a
// unit conversion or a UTM projection.
QString shiftPipeline(bool fromSad69) {
  const QString src = fromSad69 ? "aust_SA" : "GRS80", dst = fromSad69 ? "GRS80" : "aust_SA";
  // The reverse direction is the same translation with all three signs turned, so both lines must
  // change together.
  const QString t = fromSad69 ? "+x=-67.35 +y=3.88 +z=-38.22" : "+x=67.35 +y=-3.88 +z=38.22";
  return QStringLiteral(
             "+proj=cart +ellps=%1 +step +proj=helmert %2 +step +inv +proj=cart +ellps=%3")
      .arg(src, t, dst);
}
}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table that
// the slot without the suffix then runs through once per row, so QFETCH names and types must match
// the columns added there.
class TstCoordConvert : public QObject {
  Q_OBJECT
 private slots:
  void knownValues() {
    // Zone 0 asks for the zone of the longitude: -47 lies between -48 and -42, hence 23.
    const Utm s = geoToUtm({-15, -47}, Sirgas2000, 0);
    QCOMPARE(s.zone, 23);
    // Half a millimetre is the rounding left in an expected value written with three decimals.
    QVERIFY(std::fabs(s.easting - 284946.983) < 0.0005);
    QVERIFY(std::fabs(s.northing - 8340702.273) < 0.0005);
    // The same latitude and longitude projected on the other ellipsoid, with no datum shift. The
    // ellipsoid alone moves the northing by 5.723 m and the easting by 0.777 m, so a conversion
    // that ignored its datum argument would fail here.
    const Utm d = geoToUtm({-15, -47}, Sad69, 0);
    QVERIFY(std::fabs(d.easting - 284946.206) < 0.0005);
    QVERIFY(std::fabs(d.northing - 8340696.550) < 0.0005);
    const Geo back = utmToGeo(s, Sirgas2000);
    QVERIFY(std::fabs(back.latitude + 15) < 1e-12 && std::fabs(back.longitude + 47) < 1e-12);
    // -75 is the central meridian of zone 18 (108 - 183), so the easting must be 500000, and 10°
    // north must give a northing above 10000000.
    const Utm n = geoToUtm({10, -75}, Sirgas2000, 0);
    QCOMPARE(n.zone, 18);
    QVERIFY(std::fabs(n.easting - 500000) < 0.0005);
    QVERIFY(std::fabs(n.northing - 11105412.491) < 0.0005);
    const Geo shifted = transformDatum({-15, -47}, Sad69, Sirgas2000);
    QVERIFY(std::fabs(shifted.latitude + 15.000445046) < 5e-10);
    QVERIFY(std::fabs(shifted.longitude + 47.000433385) < 5e-10);
    const Geo home = transformDatum(shifted, Sirgas2000, Sad69);
    // Shifting there and back is held to 1e-8°, about a millimetre, a wider limit than the 1e-12
    // asked of the projection's round trip.
    QVERIFY(std::fabs(home.latitude + 15) < 1e-8 && std::fabs(home.longitude + 47) < 1e-8);
    // With equal source and target datum the position has to come back as it went in.
    const Geo same = transformDatum({-15.123456789, -47.987654321}, Sad69, Sad69);
    QCOMPARE(same.latitude, -15.123456789);
    QCOMPARE(same.longitude, -47.987654321);
    QCOMPARE(datumName(Sad69), QStringLiteral("SAD69"));
    QCOMPARE(datumName(Sirgas2000), QStringLiteral("SIRGAS 2000"));
    // A value outside the two datums gets the SIRGAS 2000 name rather than an empty text.
    QCOMPARE(datumName(Datum(7)), QStringLiteral("SIRGAS 2000"));
  }

  // The shortcuts in the conversions give the plain forms' results, far from the zone and near
  // the poles too.
  void sameAsPlainForms_data() {
    QTest::addColumn<int>("datum");
    // These numbers serve both as the index into kPlain and as the Datum value.
    QTest::newRow("SIRGAS 2000") << 0;
    QTest::newRow("SAD69") << 1;
  }
  void sameAsPlainForms() {
    QFETCH(int, datum);
    double worstUtm = 0, worstGeo = 0;
    // Covers 69 latitudes by 25 longitudes, up to 9° from the meridian of zone 23, three times the
    // zone's half width.
    for (double lat = -85.0; lat <= 85.0; lat += 2.5) {
      for (double off = -9.0; off <= 9.0; off += 0.75) {
        // The added fraction keeps the latitudes off round values and off the equator itself. They
        // run from about -84.88 to 85.12, still clear of the poles where the plain form breaks
        // down.
        const Geo g{lat + 0.123456789, -45.0 + off};
        const Utm fast = geoToUtm(g, Datum(datum), 23);
        const Utm plain = plainGeoToUtm(g, datum, 23);
        worstUtm = std::max(
            worstUtm, std::hypot(fast.easting - plain.easting, fast.northing - plain.northing));
        // Both inverses start from the same plain position, so a difference in the forward
        // conversion can't leak into this figure.
        const Geo back = utmToGeo(plain, Datum(datum));
        const Geo backPlain = plainUtmToGeo(plain, datum);
        worstGeo = std::max({worstGeo, std::fabs(back.latitude - backPlain.latitude),
                             std::fabs(back.longitude - backPlain.longitude)});
      }
    }
    // The limits are 1e-8 m and 1e-13°, which is about the same distance on the ground. Failures
    // print the worst value of the whole sweep.
    QVERIFY2(worstUtm < 1e-8, qPrintable(QString::number(worstUtm)));
    QVERIFY2(worstGeo < 1e-13, qPrintable(QString::number(worstGeo)));
  }

  void zoneOfLongitude_data() {
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("zone");
    // -80 is 100° east of the date line, and 100 / 6 rounded down plus 1 gives 17, which is raised
    // to 18, the lowest zone of the table. At the other end -20 gives 27, which is lowered to 26.
    QTest::newRow("-80 -> 18 (17 clamped)") << -80.0 << 18;
    QTest::newRow("-72 -> 19") << -72.0 << 19;
    QTest::newRow("-47 -> 23") << -47.0 << 23;
    QTest::newRow("-30.5 -> 25") << -30.5 << 25;
    QTest::newRow("-30 -> 26 (a zone starts at its western meridian)") << -30.0 << 26;
    QTest::newRow("-29.3 -> 26 (Trindade)") << -29.3 << 26;
    QTest::newRow("-20 -> 26 (27 clamped)") << -20.0 << 26;
  }
  void zoneOfLongitude() {
    QFETCH(double, longitude);
    QFETCH(int, zone);
    QCOMPARE(zoneForLongitude(longitude), zone);
    // Leaving out the zone argument must lead to the same choice, limits included.
    QCOMPARE(geoToUtm({-10, longitude}).zone, zone);
  }

  // Where positions lie, never clamped: the zone of the longitude, the hemisphere, whether
  // the zone is one of Brazil's and whether the position may be converted into zone 22.
  void zoneCheck_data() {
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    QTest::addColumn<bool>("fits22");
    QTest::newRow("Norway") << 15.2 << 60.5 << "33N" << false << false;
    QTest::newRow("Angola") << 15.5 << -12.5 << "33S" << false << false;
    QTest::newRow("Peru, west of zone 18") << -81.2 << -5.0 << "17S" << false << false;
    QTest::newRow("Paraná") << -51.3 << -25.1 << "22S" << true << true;
    // Zone 22 ends at -48, so with the margin -47.5 still fits it while -46.5 in the next row
    // doesn't, although both lie in zone 23.
    QTest::newRow("zone 23 within the 1° margin") << -47.5 << -23.5 << "23S" << true << true;
    QTest::newRow("zone 23 past the margin") << -46.5 << -23.5 << "23S" << true << false;
    QTest::newRow("Amapá north of the equator") << -51.1 << 3.9 << "22N" << true << true;
    QTest::newRow("zone 22 too far north") << -51.1 << 12.0 << "22N" << false << false;
    // A northern file read as southern lands near the South Pole: in zone 22, out of the country.
    QTest::newRow("South Pole in zone 22") << -53.935 << -89.027 << "22S" << false << false;
    QTest::newRow("Chuí") << -53.37 << -33.74 << "22S" << true << true;
    QTest::newRow("south of the country") << -51.0 << -36.0 << "22S" << false << false;
    // 180 is the closing edge of the last zone. Counting zones from -180 in steps of 6 would give
    // 61 here.
    QTest::newRow("180° belongs to zone 60") << 180.0 << -10.0 << "60S" << false << false;
    QTest::newRow("off the globe") << 200.0 << -10.0 << "?" << false << false;
  }
  void zoneCheck() {
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    QFETCH(QString, name);
    QFETCH(bool, ours);
    QFETCH(bool, fits22);
    // Points here are x = longitude, y = latitude, the opposite order of Geo. The pair straddles
    // the row's longitude by 0.01°, so the place comes from a small span and not from one point.
    // For the row at 180 the eastern point is at 180.01 and the name must still be 60S.
    const ZoneCheck::Place p = ZoneCheck::placeOf(
        {QPointF(longitude - 0.01, latitude), QPointF(longitude + 0.01, latitude)});
    QCOMPARE(ZoneCheck::name(p), name);
    QCOMPARE(ZoneCheck::isProgramZone(p), ours);
    ZoneCheck::Place off;
    // The first point lies well inside zone 22, so a refusal can only be due to the second one,
    // and off must then name that second point's place.
    QCOMPARE(ZoneCheck::fitsZone({QPointF(-51, -25), QPointF(longitude, latitude)}, 22, &off),
             fits22);
    if (!fits22) QCOMPARE(ZoneCheck::name(off), name);
  }

  // Every way a file names a zone, read by one reader.
  void zoneNames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utmOnly");
    QTest::addColumn<int>("zone");
    QTest::addColumn<bool>("north");
    QTest::newRow("22N") << "22N" << false << 22 << true;
    QTest::newRow("22 N") << "22 N" << false << 22 << true;
    QTest::newRow("22 Norte") << "22 Norte" << false << 22 << true;
    QTest::newRow("22S") << "22S" << false << 22 << false;
    QTest::newRow("SIRGAS 2000 fuso 22 Norte")
        << "SIRGAS 2000 fuso 22 Norte" << false << 22 << true;
    QTest::newRow("fuso 22 Sul") << "fuso 22 Sul" << false << 22 << false;
    QTest::newRow("Fuso 22 sul") << "Fuso 22 sul" << false << 22 << false;
    // Zone 0 stands for no zone found. A zone named without a hemisphere is read as southern.
    QTest::newRow("fuso 22, sem hemisfério") << "fuso 22" << false << 22 << false;
    QTest::newRow("fuso 22 SIRGAS") << "fuso 22 SIRGAS" << false << 22 << false;
    QTest::newRow("zona 22S") << "zona 22S" << false << 22 << false;
    QTest::newRow("zona 22 N") << "zona 22 N" << false << 22 << true;
    QTest::newRow("UTM zone 22N") << "SIRGAS 2000 / UTM zone 22N" << false << 22 << true;
    QTest::newRow("UTM 23 South") << "UTM 23 South" << false << 23 << false;
    QTest::newRow("ESRI name") << "SIRGAS_2000_UTM_Zone_23S" << false << 23 << false;
    // The code alone gives zone and hemisphere: 31976 is 31954 + 22 for the north, 31982 is 31960
    // + 22 for the south, and 32622 below is 32600 + 22 for the north. 5396 fits none of these
    // runs and needs its own case.
    QTest::newRow("EPSG:31976") << "EPSG:31976" << false << 22 << true;
    QTest::newRow("EPSG:31982") << "EPSG:31982" << false << 22 << false;
    QTest::newRow("EPSG:5396") << "EPSG:5396" << false << 26 << false;
    QTest::newRow("URN") << "urn:ogc:def:crs:EPSG::31983" << false << 23 << false;
    QTest::newRow("WGS 84 EPSG:32622") << "EPSG:32622" << false << 22 << true;
    // WKT: the name, else the hemisphere its false northing gives, else the last authority.
    QTest::newRow("WKT com nome")
        << R"(PROJCS["SIRGAS 2000 / UTM zone 22N",GEOGCS["SIRGAS 2000",AUTHORITY["EPSG","4674"]],)"
           R"(PARAMETER["false_northing",0],AUTHORITY["EPSG","31976"]])"
        << true << 22 << true;
    // A false northing of 0 marks a northern zone and 10000000 a southern one. This row and the
    // next differ in that value alone, and the key is written in mixed case.
    QTest::newRow("WKT sem letra, falso norte 0")
        << R"(PROJCS["UTM Zone 22",PARAMETER["False_Northing",0.0]])" << true << 22 << true;
    QTest::newRow("WKT sem letra, falso norte 10000000")
        << R"(PROJCS["UTM Zone 22",PARAMETER["False_Northing",10000000.0]])" << true << 22 << false;
    // The nested code 4674 comes first and belongs to the geographic part. The outer one, last in
    // the text, decides the zone.
    QTest::newRow("WKT só com autoridade")
        << R"(PROJCS["x",GEOGCS["y",AUTHORITY["EPSG","4674"]],AUTHORITY["EPSG","31976"]])" << true
        << 22 << true;
    QTest::newRow("WKT2 ID") << R"(PROJCRS["x",ID["EPSG",31983]])" << true << 23 << false;
    // A column's name counts only after UTM; a bare number names nothing.
    QTest::newRow("coluna 22N sem UTM") << "Este 22N" << true << 0 << false;
    QTest::newRow("coluna UTM 22N") << "Este UTM 22N" << true << 22 << true;
    QTest::newRow("nome de ponto") << "P22N" << false << 0 << false;
    QTest::newRow("número") << "22" << false << 0 << false;
    QTest::newRow("código de outro sistema") << "EPSG:4674" << false << 0 << false;
  }
  void zoneNames() {
    QFETCH(QString, text);
    QFETCH(bool, utmOnly);
    QFETCH(int, zone);
    QFETCH(bool, north);
    const ZoneName::Named n =
        ZoneName::read(text, utmOnly ? ZoneName::Words::UtmOnly : ZoneName::Words::Any);
    QCOMPARE(n.zone, zone);
    QCOMPARE(n.north, north);
  }

  // The one conversion out of a drawing: a place the gate accepts, cs2cs's figures
  // (EPSG:31983 → 4674); anything else refused in words.
  void geographicOf_data() {
    QTest::addColumn<QPointF>("utm");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QPointF>("lonLat");  // NaN: refused
    QTest::addColumn<QString>("why");
    // A marker for the reader of the table. The test tells a refusal by the non-empty why and
    // returns before it looks at lonLat.
    const QPointF refused(qQNaN(), qQNaN());
    QTest::newRow("23S, no meio do fuso")
        << QPointF(233821.4074, 8118746.3548) << 23 << QPointF(-47.5, -17.0) << "";
    // cs2cs: −85,526115646 / −135,232961805.
    QTest::newRow("quadrado local 0, 0")
        << QPointF(0, 0) << 23 << refused
        << "E 0,000 / N 0,000 do fuso 23S cai a 85,526° S e 135,233° W, fora da faixa do fuso "
           "no Brasil: parece coordenada local ou de outro fuso.";
    // cs2cs 4674 → 31983: 4,5° from the meridian at 17° S, and 6,5° N on it.
    QTest::newRow("4,5° do meridiano")
        << QPointF(20593.9741, 8114932.5748) << 23 << refused
        << "E 20.593,974 / N 8.114.932,575 do fuso 23S cai a 17,000° S e 49,500° W, fora da faixa "
           "do fuso no Brasil: parece coordenada local ou de outro fuso.";
    // The zone is right and the easting is on the meridian, so the latitude alone causes this
    // refusal.
    QTest::newRow("6,5° N")
        << QPointF(500000, 10718476.1718) << 23 << refused
        << "E 500.000,000 / N 10.718.476,172 do fuso 23S cai a 6,500° N e 45,000° W, fora da faixa "
           "do fuso no Brasil: parece coordenada local ou de outro fuso.";
    // This far out the message gives no latitude and longitude, unlike the rows above.
    QTest::newRow("longe do meridiano")
        << QPointF(-900000, 8118900) << 23 << refused
        << "E -900.000,000 / N 8.118.900,000 não é uma coordenada do fuso 23S (longe demais do "
           "meridiano central): parece coordenada local.";
    QTest::newRow("sem fuso") << QPointF(233800, 8118900) << 0 << refused
                              << "E 233.800,000 / N 8.118.900,000 não tem longitude e latitude: o "
                                 "desenho não tem fuso UTM.";
  }
  void geographicOf() {
    QFETCH(QPointF, utm);
    QFETCH(int, zone);
    QFETCH(QPointF, lonLat);
    QFETCH(QString, why);
    // A start value no accepted row expects, so a write on refusal would show.
    QPointF got(1, 1);
    QString said;
    const bool ok = ZoneCheck::geographicOf(utm, zone, &got, &said);
    // An empty why means the row expects success, and then the message has to stay empty too.
    QCOMPARE(ok, why.isEmpty());
    QCOMPARE(said, why);
    if (!ok) {
      QCOMPARE(got, QPointF(1, 1));  // left alone
      return;
    }
    // 1e-8° is about a millimetre, wide enough for input written to 0.1 mm.
    QVERIFY2(std::abs(got.x() - lonLat.x()) < 1e-8 && std::abs(got.y() - lonLat.y()) < 1e-8,
             qPrintable(QStringLiteral("%1 %2").arg(got.x(), 0, 'f', 10).arg(got.y(), 0, 'f', 10)));
  }

  // SIRGAS 2000 both ways against cs2cs for every zone of the table, zone 26 being EPSG 5396.
  void sirgasAgreesWithCs2cs_data() {
    QTest::addColumn<int>("zone");
    for (int z = 18; z <= 26; ++z) QTest::newRow(qPrintable(QStringLiteral("fuso %1").arg(z))) << z;
  }
  void sirgasAgreesWithCs2cs() {
    QFETCH(int, zone);
    const QString target = QStringLiteral("EPSG:%1").arg(epsgOfZone(zone));
    const QVector<Geo> pts = pointsOfZone(zone);
    QByteArray in;
    // cs2cs follows the axis order of the EPSG definition, and 4674 has latitude first. Its
    // projected output is easting, then northing.
    for (const Geo& g : pts)
      in += QByteArray::number(g.latitude, 'f', 12) + ' ' +
            QByteArray::number(g.longitude, 'f', 12) + '\n';
    const auto fwd = runRows(QStringLiteral("cs2cs"), {"-f", "%.6f", "EPSG:4674", target}, in);
    // Must come before any indexing into fwd, which is empty when the tool failed.
    QCOMPARE(fwd.size(), pts.size());
    QByteArray inv;
    for (int i = 0; i < pts.size(); ++i) {
      // The zone is forced because the points at ±4.5° lie in neighbouring zones and would
      // otherwise be converted there.
      const Utm u = geoToUtm(pts[i], Sirgas2000, zone);
      QCOMPARE(u.zone, zone);
      const double gap = std::hypot(u.easting - fwd[i][0], u.northing - fwd[i][1]);
      QVERIFY2(
          gap < 0.001,
          qPrintable(
              QStringLiteral("%1 %2: %3 m").arg(pts[i].latitude).arg(pts[i].longitude).arg(gap)));
      // The way back starts from cs2cs's own figures, so both programs invert the same numbers and
      // a forward difference isn't counted twice.
      inv += QByteArray::number(fwd[i][0], 'f', 6) + ' ' + QByteArray::number(fwd[i][1], 'f', 6) +
             '\n';
    }
    const auto back = runRows(QStringLiteral("cs2cs"), {"-f", "%.12f", target, "EPSG:4674"}, inv);
    QCOMPARE(back.size(), pts.size());
    for (int i = 0; i < pts.size(); ++i) {
      const Geo g = utmToGeo({fwd[i][0], fwd[i][1], zone}, Sirgas2000);
      const double gap = groundGap(g, {back[i][0], back[i][1]});
      QVERIFY2(gap < 0.001, qPrintable(QStringLiteral("%1 %2: %3 m")
                                           .arg(fwd[i][0], 0, 'f', 3)
                                           .arg(fwd[i][1], 0, 'f', 3)
                                           .arg(gap)));
      // The figures were rounded to a micrometre, at most half of one per axis, so rounding takes
      // up about 0.7 of the one micrometre allowed.
      QVERIFY(groundGap(g, pts[i]) < 1e-6);  // our own round trip
    }
  }

  // Far from the central meridian (3° to 8° of zone 22S, north and south), both ways within
  // a tenth of a millimetre of pyproj (EPSG:4674 -> 31982, to 0,1 mm): a carried ring's area
  // keeps its last written digit.
  void farFromMeridianAgreesWithPyproj_data() {
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("easting");
    QTest::addColumn<double>("northing");
    QTest::newRow("+3° +3°") << 3.0 << -48.0 << 833523.0670 << 10332050.4747;
    // West of about 4.5° from the meridian the easting drops below 0. It has to stay negative,
    // without clamping or a change of zone.
    QTest::newRow("+3° -4.5°") << 3.0 << -55.5 << -571.2005 << 10332623.5796;
    QTest::newRow("+3° +6°") << 3.0 << -45.0 << 1167964.3602 << 10333428.7126;
    QTest::newRow("+3° -8°") << 3.0 << -59.0 << -391894.1555 << 10334868.1422;
    QTest::newRow("-10° +3°") << -10.0 << -48.0 << 828928.7361 << 8893091.1458;
    QTest::newRow("-10° -4.5°") << -10.0 << -55.5 << 6339.8798 << 8891215.9924;
    QTest::newRow("-10° +6°") << -10.0 << -45.0 << 1158712.8477 << 8888581.9672;
    QTest::newRow("-10° -8°") << -10.0 << -59.0 << -379471.0151 << 8883873.7075;
    QTest::newRow("-25° +3°") << -25.0 << -48.0 << 802818.6878 << 7231699.7813;
    QTest::newRow("-25° -4.5°") << -25.0 << -55.5 << 45603.9876 << 7227500.6279;
    QTest::newRow("-25° +6°") << -25.0 << -45.0 << 1106175.0651 << 7221605.7773;
    QTest::newRow("-25° -8°") << -25.0 << -59.0 << -308977.6166 << 7211079.6309;
  }
  void farFromMeridianAgreesWithPyproj() {
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, easting);
    QFETCH(double, northing);
    // Zone 22 has its meridian at -51, so -48 is the +3° of the row's name. By its longitude -48
    // would already fall in zone 23, hence the explicit zone.
    const Utm u = geoToUtm({latitude, longitude}, Sirgas2000, 22);
    QVERIFY2(
        std::abs(u.easting - easting) < 1e-4 && std::abs(u.northing - northing) < 1e-4,
        qPrintable(QStringLiteral("%1 %2").arg(u.easting, 0, 'f', 5).arg(u.northing, 0, 'f', 5)));
    // Back from pyproj's figures, written to 0,1 mm: within 0,1 mm on the ground.
    const Geo g = utmToGeo({easting, northing, 22}, Sirgas2000);
    QVERIFY2(groundGap(g, {latitude, longitude}) < 1e-4,
             qPrintable(QString::number(groundGap(g, {latitude, longitude}))));
  }

  // A position of one zone written in the next zone west and east, against cs2cs from one
  // zone's EPSG code to the other's; the same zone gives the position back untouched.
  void zoneToZoneAgreesWithCs2cs_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("23 -> 22") << 23 << 22;
    QTest::newRow("23 -> 24") << 23 << 24;
    QTest::newRow("25 -> 26") << 25 << 26;
    QTest::newRow("19 -> 18") << 19 << 18;
  }
  void zoneToZoneAgreesWithCs2cs() {
    QFETCH(int, from);
    QFETCH(int, to);
    QVector<Utm> pts;
    // A survey point of the Goiás plateau, then positions over the latitudes of Brazil.
    if (from == 23) pts.append({479900.0, 8120792.809, 23});
    // Keeps the positions of the zone itself, five of the seven offsets. Seen from the next zone
    // they are still far out: -42.01 in zone 23 is 8.99° from the meridian of zone 22.
    for (const Geo& g : pointsOfZone(from))
      if (std::abs(g.longitude - (6.0 * from - 183.0)) <= 3.0)
        pts.append(geoToUtm(g, Sirgas2000, from));
    QByteArray in;
    for (const Utm& u : pts)
      in += QByteArray::number(u.easting, 'f', 6) + ' ' + QByteArray::number(u.northing, 'f', 6) +
            '\n';
    const auto rows = runRows(QStringLiteral("cs2cs"),
                              {"-f", "%.6f", QStringLiteral("EPSG:%1").arg(epsgOfZone(from)),
                               QStringLiteral("EPSG:%1").arg(epsgOfZone(to))},
                              in);
    QCOMPARE(rows.size(), pts.size());
    for (int i = 0; i < pts.size(); ++i) {
      // toZone takes no datum, and the figures are checked against SIRGAS 2000 codes on both
      // sides.
      const Utm u = toZone(pts[i], to);
      QCOMPARE(u.zone, to);
      const double gap = std::hypot(u.easting - rows[i][0], u.northing - rows[i][1]);
      QVERIFY2(gap < 0.001, qPrintable(QStringLiteral("%1 %2: %3 m")
                                           .arg(pts[i].easting, 0, 'f', 3)
                                           .arg(pts[i].northing, 0, 'f', 3)
                                           .arg(gap)));
      const Utm same = toZone(pts[i], from);
      QCOMPARE(same.easting, pts[i].easting);
      QCOMPARE(same.northing, pts[i].northing);
    }
  }

  // The datum shift against the same three-parameter translation done by PROJ, both ways.
  void sad69ShiftAgreesWithPipeline_data() {
    QTest::addColumn<bool>("fromSad69");
    QTest::newRow("SAD69 -> SIRGAS 2000") << true;
    QTest::newRow("SIRGAS 2000 -> SAD69") << false;
  }
  void sad69ShiftAgreesWithPipeline() {
    QFETCH(bool, fromSad69);
    QVector<Geo> pts;
    for (int z = 18; z <= 26; ++z) pts += pointsOfZone(z);
    QByteArray in;
    // cct reads plain columns in the order the pipeline expects: longitude, latitude, height and
    // time, with the last two set to 0.
    for (const Geo& g : pts)
      in += QByteArray::number(g.longitude, 'f', 12) + ' ' +
            QByteArray::number(g.latitude, 'f', 12) + " 0 0\n";
    // The geocentric step works in radians, so degrees are converted before it and the result
    // after it.
    const QString pipe =
        QStringLiteral(
            "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step %1 "
            "+step +proj=unitconvert +xy_in=rad +xy_out=deg")
            .arg(shiftPipeline(fromSad69));
    // The pipeline goes to the tool as separate arguments, one per word. That works as long as no
    // parameter contains a blank.
    const auto rows = runRows(QStringLiteral("cct"), QStringList{"-d", "12"} + pipe.split(' '), in);
    QCOMPARE(rows.size(), pts.size());
    for (int i = 0; i < pts.size(); ++i) {
      const Geo g =
          transformDatum(pts[i], fromSad69 ? Sad69 : Sirgas2000, fromSad69 ? Sirgas2000 : Sad69);
      // cct returns longitude first, so the columns are swapped to fit Geo.
      const double gap = groundGap(g, {rows[i][1], rows[i][0]});
      QVERIFY2(
          gap < 0.001,
          qPrintable(
              QStringLiteral("%1 %2: %3 m").arg(pts[i].latitude).arg(pts[i].longitude).arg(gap)));
    }
  }

  // A SAD69 UTM position to SIRGAS 2000 UTM in the same zone, through both ellipsoids' series.
  void sad69UtmToSirgasUtm_data() {
    QTest::addColumn<int>("zone");
    for (int z = 18; z <= 26; ++z) QTest::newRow(qPrintable(QStringLiteral("fuso %1").arg(z))) << z;
  }
  void sad69UtmToSirgasUtm() {
    QFETCH(int, zone);
    QVector<Utm> pts;
    // The starting positions come from the program's own SAD69 projection. They only need to be
    // plausible input, as PROJ inverts the same figures itself.
    for (const Geo& g : pointsOfZone(zone)) pts.append(geoToUtm(g, Sad69, zone));
    QByteArray in;
    for (const Utm& u : pts)
      in += QByteArray::number(u.easting, 'f', 6) + ' ' + QByteArray::number(u.northing, 'f', 6) +
            " 0 0\n";
    // The first arg fills both places marked %1 and the second puts in the shift, so their order
    // matters. The inverse UTM step already yields radians, so no unit conversion is needed. With
    // +south the northing offset is 10000000 for northern points too, as in the program.
    const QString pipe = QStringLiteral(
                             "+proj=pipeline +step +inv +proj=utm +zone=%1 +south +ellps=aust_SA "
                             "+step %2 +step +proj=utm +zone=%1 +south +ellps=GRS80")
                             .arg(zone)
                             .arg(shiftPipeline(true));
    const auto rows = runRows(QStringLiteral("cct"), QStringList{"-d", "6"} + pipe.split(' '), in);
    QCOMPARE(rows.size(), pts.size());
    for (int i = 0; i < pts.size(); ++i) {
      // The order is fixed: undo the projection on the SAD69 ellipsoid, shift the datum, then
      // project on the other ellipsoid.
      const Geo sad = utmToGeo(pts[i], Sad69);
      const Utm u = geoToUtm(transformDatum(sad, Sad69, Sirgas2000), Sirgas2000, zone);
      const double gap = std::hypot(u.easting - rows[i][0], u.northing - rows[i][1]);
      QVERIFY2(gap < 0.001, qPrintable(QStringLiteral("%1 %2: %3 m")
                                           .arg(pts[i].easting, 0, 'f', 3)
                                           .arg(pts[i].northing, 0, 'f', 3)
                                           .arg(gap)));
    }
  }

  void plausibleUtm_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("want");
    // Both limits belong to the range: x from 100000 to 900000, y from 500000 to 10700000. The
    // four rows after the limits pass one of them by a millimetre.
    QTest::newRow("lower bounds") << 100000.0 << 500000.0 << true;
    QTest::newRow("upper bounds") << 900000.0 << 10700000.0 << true;
    QTest::newRow("x below") << 99999.999 << 500000.0 << false;
    QTest::newRow("y below") << 100000.0 << 499999.999 << false;
    QTest::newRow("x above") << 900000.001 << 8000000.0 << false;
    QTest::newRow("y above") << 500000.0 << 10700000.001 << false;
    QTest::newRow("degrees") << -47.0 << -15.0 << false;
  }
  void plausibleUtm() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, want);
    QCOMPARE(looksLikeUtm(x, y), want);
  }

  void dms_data() {
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("latitude");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("want");
    QTest::newRow("-15.5 lat") << -15.5 << true << 2 << "15°30'00,00\" S";
    // 0.9999999° is 59 minutes and 59.99964 seconds, which rounds to 60.00. The carry has to run
    // through minutes into degrees, or the text would show 60 seconds.
    QTest::newRow("carry to degrees") << 0.9999999 << false << 2 << "1°00'00,00\" E";
    QTest::newRow("-47.25 lon 3") << -47.25 << false << 3 << "47°15'00,000\" W";
    QTest::newRow("north") << 5.2 << true << 2 << "5°12'00,00\" N";
    QTest::newRow("seconds padded") << -23.5043055556 << true << 2 << "23°30'15,50\" S";
    // 59.9996 seconds becomes 60.000 at three decimals and raises 29 minutes to 30. In the next
    // row 59.994 stays 59.99 at two decimals, so rounding has to happen before the split into
    // parts.
    QTest::newRow("carry to minutes")
        << -10.0 - 29.0 / 60 - 59.9996 / 3600 << true << 3 << "10°30'00,000\" S";
    QTest::newRow("no carry") << -10.0 - 29.0 / 60 - 59.994 / 3600 << true << 2
                              << "10°29'59,99\" S";
    // Seconds keep two digits before the comma even without decimals: 5.2 is written 05.
    QTest::newRow("whole seconds: two digits")
        << -47.0 - 15.0 / 60 - 5.2 / 3600 << false << 0 << "47°15'05\" W";
    QTest::newRow("whole seconds carry") << 59.99999999 << true << 0 << "60°00'00\" N";
  }
  void dms() {
    QFETCH(double, angle);
    QFETCH(bool, latitude);
    QFETCH(int, decimals);
    QFETCH(QString, want);
    QCOMPARE(formatDms(angle, latitude, decimals), want);
  }

  void angles_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("want");
    // 23°30'15.5\" as decimal degrees, since the 30 minutes are the 0.5.
    const double v = 23.5 + 15.5 / 3600;
    QTest::newRow("marks, trailing S") << "23°30'15,5\" S" << true << -v;
    QTest::newRow("no marks, trailing s") << "23 30 15,5 s" << true << -v;
    QTest::newRow("leading S, point") << "S 23 30 15.5" << true << -v;
    QTest::newRow("minus, comma") << "-46,5" << true << -46.5;
    QTest::newRow("W") << "46 30 W" << true << -46.5;
    // Portuguese letters: O is oeste, west and negative, and L is leste, east and positive.
    QTest::newRow("O") << "46 30 O" << true << -46.5;
    QTest::newRow("L") << "46 30 L" << true << 46.5;
    // The letter decides the sign and the minus is dropped, so this is 10 and not -10.
    QTest::newRow("minus with N") << "-10 N" << true << 10.0;
    QTest::newRow("plus") << "+12.25" << true << 12.25;
    // Degrees have no upper limit here, while minutes and seconds must stay below 60.
    QTest::newRow("degrees beyond 360") << "400" << true << 400.0;
    QTest::newRow("minutes 60") << "23 60 0" << false << 0.0;
    QTest::newRow("seconds 60") << "23 10 60" << false << 0.0;
    QTest::newRow("four numbers") << "1 2 3 4" << false << 0.0;
    QTest::newRow("empty") << "  " << false << 0.0;
    QTest::newRow("only a letter") << "S" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
  }
  void angles() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, want);
    // A start value that no row expects, used to show that refused text leaves the output alone.
    double got = 777;
    QCOMPARE(parseAngle(text, &got), ok);
    if (ok)
      QVERIFY2(std::fabs(got - want) < 1e-12, qPrintable(QString::number(got, 'g', 17)));
    else
      QCOMPARE(got, 777.0);
  }

  void pairs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::newRow("X= Y=") << "X=284946.983 Y=8340702.273" << true << 284946.983 << 8340702.273;
    QTest::newRow("E: N:") << "e: 284946.983 n: 8340702.273" << true << 284946.983 << 8340702.273;
    QTest::newRow("COORD(X)") << "COORD(X) 284946,983 COORD( Y ) 8340702,273" << true << 284946.983
                              << 8340702.273;
    // Here the commas are decimal marks and the blank separates. In the next row the points are
    // the decimal marks, so the comma separates.
    QTest::newRow("decimal commas, space")
        << "284946,983 8340702,273" << true << 284946.983 << 8340702.273;
    QTest::newRow("points, comma and space")
        << "284946.983, 8340702.273" << true << 284946.983 << 8340702.273;
    QTest::newRow("semicolon") << "284946;8340702" << true << 284946.0 << 8340702.0;
    QTest::newRow("tab") << "284946,5\t8340702,5" << true << 284946.5 << 8340702.5;
    // With nothing else to split on, the only comma separates two whole numbers instead of making
    // one decimal number.
    QTest::newRow("single comma") << "284946,8340702" << true << 284946.0 << 8340702.0;
    QTest::newRow("one number") << "284946.983" << false << 0.0 << 0.0;
    QTest::newRow("three numbers") << "1 2 3" << false << 0.0 << 0.0;
    // X and Y labels are accepted, but another letter left over makes the whole text invalid, even
    // though two numbers could be read.
    QTest::newRow("letter left") << "X=1 Z=2" << false << 0.0 << 0.0;
    QTest::newRow("empty") << "X=" << false << 0.0 << 0.0;
    // Each number by the program's one rule for typed numbers.
    QTest::newRow("thousands points, semicolon")
        << "712.345,67;7.345.678,90" << true << 712345.67 << 7345678.9;
    // Blanks group the digits here because the tab already separates the pair, unlike the row
    // where a blank is the separator.
    QTest::newRow("thousands blanks, tab")
        << "712 345,67\t7 345 678,90" << true << 712345.67 << 7345678.9;
    QTest::newRow("two commas in one") << "1,2,3;4" << false << 0.0 << 0.0;
    // Exponent notation is refused although 1e5 would be a valid number elsewhere.
    QTest::newRow("exponent") << "1e5;7345678" << false << 0.0 << 0.0;
  }
  void pairs() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, a);
    QFETCH(double, b);
    double x = 777, y = 777;
    QCOMPARE(parseCoordinatePair(text, &x, &y), ok);
    // On refusal both outputs must keep 777, so a first number that was read correctly may not be
    // written before the second is known to be good.
    QCOMPARE(x, ok ? a : 777.0);
    QCOMPARE(y, ok ? b : 777.0);
  }
};

// Starts a core application without a GUI, so the test runs where there is no display. The moc
// include after it is needed because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(TstCoordConvert)
#include "tst_coordconvert.moc"
