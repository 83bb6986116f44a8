#include "base/CoordConvert.h"

#include "base/NumeroBr.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace CoordConvert {
namespace {
constexpr double kDeg = 0.017453292519943295;
// Scale factor k0 = 0.9996 is folded into the k0·A constants of each ellipsoid.
constexpr double kFalseEasting = 500000.0;
constexpr double kFalseNorthing = 10000000.0;

struct Ellipsoid {
  double a;
  double e2;
  double oneMinusE2;
  double e;
  double k0A;
  double alpha[6];
  double beta[6];
};

// Krüger series to sixth order in n (Karney 2011), evaluated for each ellipsoid.
constexpr Ellipsoid kGrs80{6378137.0,
                           0.006694380022900787,
                           0.9933056199770992,
                           0.08181919104281579,
                           6364902.16611274,
                           {0.0008377318247285513, 7.608527848149476e-7, 1.1976455209422675e-9,
                            2.4291706548410134e-12, 5.711757817902035e-15, 1.4911177751870803e-17},
                           {0.0008377321681620353, 5.905870210368961e-8, 1.6734826899173422e-10,
                            2.16479808256513e-13, 3.787978139134215e-16, 7.248749104244061e-19}};

constexpr Ellipsoid kSad69{6378160.0,
                           0.006694541854587638,
                           0.9933054581454124,
                           0.08182017999605988,
                           6364924.859792871,
                           {0.0008377520988794719, 7.608896263599446e-7, 1.1977325303052928e-9,
                            2.4294060031522318e-12, 5.712449630010812e-15, 1.4913347959672842e-17},
                           {0.0008377524423379027, 5.906157468586736e-8, 1.6736043815278102e-10,
                            2.1650080520652362e-13, 3.788437411275046e-16, 7.249804104199316e-19}};

const Ellipsoid& ellipsoid(Datum d) {
  return d == Sad69 ? kSad69 : kGrs80;
}

double centralMeridian(int zone) {
  return 6.0 * zone - 183.0;
}

// Sums Σ c[j-1]·sin(2jξ)·cosh(2jη) and Σ c[j-1]·cos(2jξ)·sinh(2jη) for j = 1..6 at once, as
// the real and imaginary parts of Σ c·sin(2j(ξ + iη)) by Clenshaw's recurrence. Takes
// sin 2ξ, cos 2ξ, sinh 2η and cosh 2η, so no further sine or hyperbolic function is needed.
void kruegerSums(const double (&c)[6], double s2, double c2, double sh2, double ch2, double* sumXi,
                 double* sumEta) {
  // a = 2·cos(2ζ) as a complex number.
  const double ar = 2 * c2 * ch2, ai = -2 * s2 * sh2;
  double y0r = 0, y0i = 0, y1r = 0, y1i = 0;
  for (int j = 5; j >= 0; --j) {
    const double nr = ar * y0r - ai * y0i - y1r + c[j];
    const double ni = ar * y0i + ai * y0r - y1i;
    y1r = y0r;
    y1i = y0i;
    y0r = nr;
    y0i = ni;
  }
  // Σ = sin(2ζ)·y0, sin(2ζ) = sin2ξ·cosh2η + i·cos2ξ·sinh2η.
  const double sr = s2 * ch2, si = c2 * sh2;
  *sumXi = sr * y0r - si * y0i;
  *sumEta = sr * y0i + si * y0r;
}

// atan2 for the usual case of a positive x, where the plain arctangent is much cheaper.
inline double atan2Fast(double y, double x) {
  return x > 0 ? std::atan(y / x) : std::atan2(y, x);
}

// sinh and cosh from one expm1, accurate also for small arguments.
inline void sinhCosh(double x, double* sh, double* ch) {
  const double m = std::expm1(x);
  const double inv = 1.0 / (m + 1.0);
  *sh = 0.5 * (m + m * inv);
  *ch = *sh + inv;
}

// Latitude (as tan φ) of a conformal latitude (as tan χ): Newton's method from τ = τ′, at most
// 8 steps, stopping once a step is below 1e-14.
double tauOfTauPrime(const Ellipsoid& el, double tauP) {
  double tau = tauP;
  for (int i = 0; i < 8; ++i) {
    const double s = std::sqrt(tau * tau + 1.0);
    const double sigma = std::sinh(el.e * std::atanh(el.e * tau / s));
    const double tauPP = tau * std::sqrt(1.0 + sigma * sigma) - sigma * s;
    const double step = (tauP - tauPP) / std::sqrt(1.0 + tauPP * tauPP) *
                        (1.0 + el.oneMinusE2 * tau * tau) / (el.oneMinusE2 * s);
    tau += step;
    if (std::fabs(step) < 1e-14) break;
  }
  return tau;
}

// φ − χ is an odd function of period π with a fast-falling sine series (its terms go as e^2j).
// Its coefficients are taken once per ellipsoid from the Newton solution above, sampled over
// one period, so the inverse needs one arctangent and a short sum instead of the iteration;
// the result agrees with the iteration to about 1e-16 rad.
constexpr int kChiTerms = 8;
struct ChiSeries {
  double c[kChiTerms];
};

ChiSeries chiSeriesOf(const Ellipsoid& el) {
  constexpr int kSamples = 64;
  constexpr double kPi = 3.14159265358979323846;
  double f[kSamples];
  for (int k = 0; k < kSamples; ++k) {
    double chi = k * kPi / kSamples;
    if (chi > kPi / 2) chi -= kPi;
    f[k] = (2 * k == kSamples) ? 0.0 : std::atan(tauOfTauPrime(el, std::tan(chi))) - chi;
  }
  ChiSeries s{};
  for (int j = 1; j <= kChiTerms; ++j) {
    double sum = 0;
    for (int k = 0; k < kSamples; ++k) sum += f[k] * std::sin(2.0 * j * k * kPi / kSamples);
    s.c[j - 1] = 2.0 * sum / kSamples;
  }
  return s;
}

const ChiSeries& chiSeries(Datum d) {
  static const ChiSeries grs80 = chiSeriesOf(kGrs80);
  static const ChiSeries sad69 = chiSeriesOf(kSad69);
  return d == Sad69 ? sad69 : grs80;
}
}  // namespace

QString datumName(Datum datum) {
  return datum == Sad69 ? QStringLiteral("SAD69") : QStringLiteral("SIRGAS 2000");
}

int zoneForLongitude(double longitude) {
  const double z = std::floor((longitude + 180.0) / 6.0) + 1.0;
  if (!(z >= 18.0)) return 18;  // also NaN
  if (z > 26.0) return 26;
  return int(z);
}

Utm geoToUtm(const Geo& geo, Datum datum, int zone) {
  const Ellipsoid& el = ellipsoid(datum);
  if (zone < 1) zone = zoneForLongitude(geo.longitude);
  const double lam = (geo.longitude - centralMeridian(zone)) * kDeg;
  const double phi = geo.latitude * kDeg;
  const double sphi = std::sin(phi), cphi = std::cos(phi);
  const double slam = std::sin(lam), clam = std::cos(lam);
  // τ′ = sinh(atanh(sin φ) − e·atanh(e·sin φ)), written as τ·√(1 + σ²) − σ·√(1 + τ²) with
  // σ = sinh(e·atanh(e·sin φ)) and τ = tan φ, which saves two transcendental calls.
  const double es = el.e * sphi;
  const double a = el.e * 0.5 * std::log1p(2.0 * es / (1.0 - es));
  double sigma, coshA;
  sinhCosh(a, &sigma, &coshA);
  const double tauP = (sphi * coshA - sigma) / cphi;  // cos φ ≥ 0 for latitudes in range
  // ξ′ = atan2(τ′, cos λ); η′ = atanh(u) with u = sin λ / √(τ′² + 1).
  const double xiP = atan2Fast(tauP, clam);
  const double q2 = tauP * tauP + 1.0;
  const double u = slam / std::sqrt(q2);
  const double etaP = 0.5 * std::log1p(2.0 * u / (1.0 - u));
  // sin 2ξ′, cos 2ξ′, sinh 2η′ and cosh 2η′ follow from the same ratios.
  const double r2 = tauP * tauP + clam * clam;
  const double s2 = 2.0 * tauP * clam / r2, c2 = (clam * clam - tauP * tauP) / r2;
  const double w = 1.0 - u * u;
  const double sh2 = 2.0 * u / w, ch2 = (1.0 + u * u) / w;
  double dXi = 0, dEta = 0;
  kruegerSums(el.alpha, s2, c2, sh2, ch2, &dXi, &dEta);
  Utm out;
  out.easting = el.k0A * (etaP + dEta) + kFalseEasting;
  out.northing = el.k0A * (xiP + dXi) + kFalseNorthing;
  out.zone = zone;
  return out;
}

Geo utmToGeo(const Utm& utm, Datum datum) {
  const Ellipsoid& el = ellipsoid(datum);
  const double xi = (utm.northing - kFalseNorthing) / el.k0A;
  const double eta = (utm.easting - kFalseEasting) / el.k0A;
  double sh2, ch2;
  sinhCosh(2.0 * eta, &sh2, &ch2);
  double dXi = 0, dEta = 0;
  kruegerSums(el.beta, std::sin(2.0 * xi), std::cos(2.0 * xi), sh2, ch2, &dXi, &dEta);
  const double xiP = xi - dXi;
  const double etaP = eta - dEta;
  double shEta, chEta;
  sinhCosh(etaP, &shEta, &chEta);
  const double sXi = std::sin(xiP), cXi = std::cos(xiP);
  // Conformal latitude χ with tan χ = τ′ = sin ξ′ / √(sinh² η′ + cos² ξ′).
  const double den = std::sqrt(shEta * shEta + cXi * cXi);
  const double chi = atan2Fast(sXi, den);
  const double lam = atan2Fast(shEta, cXi);
  // φ = χ + Σ c_j·sin(2jχ), by Clenshaw's recurrence from sin 2χ and cos 2χ.
  const double rr = sXi * sXi + den * den;
  const double s2x = 2.0 * sXi * den / rr, c2x = (den * den - sXi * sXi) / rr;
  const ChiSeries& cs = chiSeries(datum);
  double b0 = 0, b1 = 0;
  for (int j = kChiTerms - 1; j >= 0; --j) {
    const double b = 2.0 * c2x * b0 - b1 + cs.c[j];
    b1 = b0;
    b0 = b;
  }
  Geo g;
  g.latitude = (chi + s2x * b0) / kDeg;
  g.longitude = lam / kDeg + centralMeridian(utm.zone);
  return g;
}

Utm toZone(const Utm& utm, int zone, Datum datum) {
  if (utm.zone == zone) return utm;
  return geoToUtm(utmToGeo(utm, datum), datum, zone);
}

Geo transformDatum(const Geo& geo, Datum from, Datum to) {
  const bool fromSad = from == Sad69, toSad = to == Sad69;
  if (fromSad == toSad) return geo;
  const Ellipsoid& src = ellipsoid(from);
  const Ellipsoid& dst = ellipsoid(to);
  const double phi = geo.latitude * kDeg, lam = geo.longitude * kDeg;
  const double sphi = std::sin(phi), cphi = std::cos(phi);
  const double n = src.a / std::sqrt(1.0 - src.e2 * sphi * sphi);
  const double sign = fromSad ? 1.0 : -1.0;
  const double x = n * cphi * std::cos(lam) + sign * -67.35;
  const double y = n * cphi * std::sin(lam) + sign * 3.88;
  const double z = n * src.oneMinusE2 * sphi + sign * -38.22;
  const double p = std::hypot(x, y);
  double lat = std::atan2(z, dst.oneMinusE2 * p);
  double next = lat;
  for (int i = 0; i < 10; ++i) {
    const double s = std::sin(lat);
    const double nn = dst.a / std::sqrt(1.0 - dst.e2 * s * s);
    const double h = p / std::cos(lat) - nn;
    next = std::atan2(z, p * (1.0 - dst.e2 * nn / (nn + h)));
    if (std::fabs(next - lat) < 1e-13) break;
    lat = next;
  }
  Geo g;
  g.latitude = next / kDeg;
  g.longitude = std::atan2(y, x) / kDeg;
  return g;
}

bool looksLikeUtm(double x, double y) {
  return x >= 100000.0 && x <= 900000.0 && y >= 500000.0 && y <= 10700000.0;
}

QString formatDms(double degrees, bool isLatitude, int decimals) {
  const QChar letter = isLatitude ? (degrees < 0 ? QLatin1Char('S') : QLatin1Char('N'))
                                  : (degrees < 0 ? QLatin1Char('W') : QLatin1Char('E'));
  const double v = std::fabs(degrees);
  double d = std::floor(v);
  const double m = (v - d) * 60.0;
  double minutes = std::floor(m);
  double s = (m - minutes) * 60.0;
  if (s >= 60.0 - 0.5 * std::pow(10.0, -decimals)) {
    s = 0;
    minutes += 1;
    if (minutes >= 60) {
      minutes = 0;
      d += 1;
    }
  }
  QString sec = QString::number(s, 'f', decimals);
  sec.replace(QLatin1Char('.'), QLatin1Char(','));
  // Two whole digits, plus the comma and the decimals when there are any.
  sec = sec.rightJustified(decimals > 0 ? decimals + 3 : 2, QLatin1Char('0'));
  return QStringLiteral("%1°%2'%3\" %4")
      .arg(QString::number(d, 'f', 0))
      .arg(QString::number(minutes, 'f', 0).rightJustified(2, QLatin1Char('0')))
      .arg(sec, QString(letter));
}

bool parseAngle(const QString& text, double* value) {
  QString t = text.trimmed().toUpper();
  if (t.isEmpty()) return false;
  static const QRegularExpression hemisphere(QStringLiteral(R"([NSEWLO]\s*$|^\s*[NSEWLO])"));
  bool negative = false;
  const QRegularExpressionMatch hm = hemisphere.match(t);
  const bool hasLetter = hm.hasMatch();
  if (hasLetter) {
    const QChar c = hm.captured(0).trimmed().at(0);
    negative = c == QLatin1Char('S') || c == QLatin1Char('W') || c == QLatin1Char('O');
    t.remove(hemisphere);
  }
  t = t.trimmed();
  if (t.startsWith(QLatin1Char('-'))) {
    t.remove(0, 1);
    if (!hasLetter) negative = true;
  } else if (t.startsWith(QLatin1Char('+'))) {
    t.remove(0, 1);
  }
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  static const QRegularExpression separators(QStringLiteral("[^0-9.]+"));
  const QStringList parts = t.split(separators, Qt::SkipEmptyParts);
  if (parts.isEmpty() || parts.size() > 3) return false;
  double nums[3] = {0, 0, 0};
  for (int i = 0; i < parts.size(); ++i) {
    bool ok = false;
    nums[i] = parts[i].toDouble(&ok);
    if (!ok) return false;
  }
  if (nums[1] >= 60.0 || nums[2] >= 60.0) return false;
  double v = nums[0] + nums[1] / 60.0 + nums[2] / 3600.0;
  if (negative) v = -v;
  if (!std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool parseCoordinatePair(const QString& text, double* first, double* second) {
  QString t = text.trimmed().toUpper();
  static const QRegularExpression coordLabel(QStringLiteral(R"(COORD\s*\(\s*[XYEN]\s*\))"));
  static const QRegularExpression shortLabel(QStringLiteral(R"(\b[XYEN]\s*[=:])"));
  t.remove(coordLabel);
  t.remove(shortLabel);
  t = t.trimmed();
  if (t.isEmpty()) return false;
  static const QRegularExpression letter(QStringLiteral("[A-Z]"));
  if (t.contains(letter)) return false;
  static const QRegularExpression semicolonTab(QStringLiteral("[;\\t]+"));
  static const QRegularExpression space(QStringLiteral("\\s+"));
  QStringList parts;
  double v[2];
  const QStringList blankParts = t.split(space, Qt::SkipEmptyParts);
  if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('\t'))) {
    parts = t.split(semicolonTab, Qt::SkipEmptyParts);
  } else if (blankParts.size() == 2 && NumeroBr::ler(blankParts[0], &v[0]) &&
             NumeroBr::ler(blankParts[1], &v[1])) {
    // Two numbers apart, each in any form a box takes: the program's own display
    // "650.123,45 7.412.345,67" among them.
    parts = blankParts;
  } else if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.'))) {
    parts = t.split(QLatin1Char(','), Qt::SkipEmptyParts);
  } else if (t.count(QLatin1Char(',')) == 1 && !t.contains(space)) {
    parts = t.split(QLatin1Char(','), Qt::SkipEmptyParts);
  } else {
    parts = t.split(space, Qt::SkipEmptyParts);
  }
  if (parts.size() != 2) return false;
  // Each number by the program's one rule for typed numbers ("7.345.678,90" too).
  for (int i = 0; i < 2; ++i)
    if (!NumeroBr::ler(parts[i], &v[i])) return false;
  *first = v[0];
  *second = v[1];
  return true;
}
}  // namespace CoordConvert
