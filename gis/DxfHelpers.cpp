// The small pieces the DXF readers share: the object coordinate system, the colour index
// palette, linetypes, text styles, bulges and the MTEXT formatting codes.
#include <QLocale>

#include <algorithm>
#include <cmath>

#include "gis/DxfImport.h"
#include "gis/DxfStyleFonts.h"

namespace DxfImport {

namespace {

// The AutoCAD Color Index palette (entry 0 unused).
const unsigned kAci[256] = {
    0x000000, 0xff0000, 0xffff00, 0x00ff00, 0x00ffff, 0x0000ff, 0xff00ff, 0xffffff, 0x808080,
    0xc0c0c0, 0xff0000, 0xff7f7f, 0xa50000, 0xa55252, 0x7f0000, 0x7f3f3f, 0x4c0000, 0x4c2626,
    0x260000, 0x261313, 0xff3f00, 0xff9f7f, 0xa52900, 0xa56752, 0x7f1f00, 0x7f4f3f, 0x4c1300,
    0x4c2f26, 0x260900, 0x261713, 0xff7f00, 0xffbf7f, 0xa55200, 0xa57c52, 0x7f3f00, 0x7f5f3f,
    0x4c2600, 0x4c3926, 0x261300, 0x261c13, 0xffbf00, 0xffdf7f, 0xa57c00, 0xa59152, 0x7f5f00,
    0x7f6f3f, 0x4c3900, 0x4c4226, 0x261c00, 0x262113, 0xffff00, 0xffff7f, 0xa5a500, 0xa5a552,
    0x7f7f00, 0x7f7f3f, 0x4c4c00, 0x4c4c26, 0x262600, 0x262613, 0xbfff00, 0xdfff7f, 0x7ca500,
    0x91a552, 0x5f7f00, 0x6f7f3f, 0x394c00, 0x424c26, 0x1c2600, 0x212613, 0x7fff00, 0xbfff7f,
    0x52a500, 0x7ca552, 0x3f7f00, 0x5f7f3f, 0x264c00, 0x394c26, 0x132600, 0x1c2613, 0x3fff00,
    0x9fff7f, 0x29a500, 0x67a552, 0x1f7f00, 0x4f7f3f, 0x134c00, 0x2f4c26, 0x092600, 0x172613,
    0x00ff00, 0x7fff7f, 0x00a500, 0x52a552, 0x007f00, 0x3f7f3f, 0x004c00, 0x264c26, 0x002600,
    0x132613, 0x00ff3f, 0x7fff9f, 0x00a529, 0x52a567, 0x007f1f, 0x3f7f4f, 0x004c13, 0x264c2f,
    0x002609, 0x135817, 0x00ff7f, 0x7fffbf, 0x00a552, 0x52a57c, 0x007f3f, 0x3f7f5f, 0x004c26,
    0x264c39, 0x002613, 0x13581c, 0x00ffbf, 0x7fffdf, 0x00a57c, 0x52a591, 0x007f5f, 0x3f7f6f,
    0x004c39, 0x264c42, 0x00261c, 0x135858, 0x00ffff, 0x7fffff, 0x00a5a5, 0x52a5a5, 0x007f7f,
    0x3f7f7f, 0x004c4c, 0x264c4c, 0x002626, 0x135858, 0x00bfff, 0x7fdfff, 0x007ca5, 0x5291a5,
    0x005f7f, 0x3f6f7f, 0x00394c, 0x26427e, 0x001c26, 0x135858, 0x007fff, 0x7fbfff, 0x0052a5,
    0x527ca5, 0x003f7f, 0x3f5f7f, 0x00264c, 0x26397e, 0x001326, 0x131c58, 0x003fff, 0x7f9fff,
    0x0029a5, 0x5267a5, 0x001f7f, 0x3f4f7f, 0x00134c, 0x262f7e, 0x000926, 0x131758, 0x0000ff,
    0x7f7fff, 0x0000a5, 0x5252a5, 0x00007f, 0x3f3f7f, 0x00004c, 0x26267e, 0x000026, 0x131358,
    0x3f00ff, 0x9f7fff, 0x2900a5, 0x6752a5, 0x1f007f, 0x4f3f7f, 0x13004c, 0x2f267e, 0x090026,
    0x171358, 0x7f00ff, 0xbf7fff, 0x5200a5, 0x7c52a5, 0x3f007f, 0x5f3f7f, 0x26004c, 0x39267e,
    0x130026, 0x1c1358, 0xbf00ff, 0xdf7fff, 0x7c00a5, 0x9152a5, 0x5f007f, 0x6f3f7f, 0x39004c,
    0x42264c, 0x1c0026, 0x581358, 0xff00ff, 0xff7fff, 0xa500a5, 0xa552a5, 0x7f007f, 0x7f3f7f,
    0x4c004c, 0x4c264c, 0x260026, 0x581358, 0xff00bf, 0xff7fdf, 0xa5007c, 0xa55291, 0x7f005f,
    0x7f3f6f, 0x4c0039, 0x4c2642, 0x26001c, 0x581358, 0xff007f, 0xff7fbf, 0xa50052, 0xa5527c,
    0x7f003f, 0x7f3f5f, 0x4c0026, 0x4c2639, 0x260013, 0x58131c, 0xff003f, 0xff7f9f, 0xa50029,
    0xa55267, 0x7f001f, 0x7f3f4f, 0x4c0013, 0x4c262f, 0x260009, 0x581317, 0x000000, 0x656565,
    0x666666, 0x999999, 0xcccccc, 0xffffff,
};

// Same value as the constant of this name in DxfImport.cpp, the fallback for layers without a
// colour. Change both together, or colour 7 and such layers will no longer match.
const QColor kDefaultGrey(0xd7, 0xdd, 0xe5);

// The axes of an entity's own coordinate system, as seen in world coordinates. When identity is
// true the vectors stay zero, so callers must test it before using them.
struct Axes {
  double ax[3], ay[3], n[3];
  bool identity;
};

// The result must not share storage with an input: out[0] is written before a[0] and b[0] are read
// for the last time.
void cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Written as !(l > 0) so that NaN is refused along with zero; on false the vector is left
// unchanged.
bool normalise(double v[3]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(l > 0) || !std::isfinite(l)) return false;
  for (int k = 0; k < 3; ++k) v[k] /= l;
  return true;
}

// The arbitrary axis algorithm of the format.
Axes axesOf(const Ocs& o) {
  Axes a{};
  // Stays true through each early return, so a zero or unusable normal means "no transformation".
  a.identity = true;
  if (o.nx == 0 && o.ny == 0 && o.nz >= 0) return a;
  double n[3] = {o.nx, o.ny, o.nz};
  // A normal too large to square is scaled down first; its direction is what counts.
  const double big = std::max({std::fabs(n[0]), std::fabs(n[1]), std::fabs(n[2])});
  if (!(big > 0) || !std::isfinite(big)) return a;
  // Squaring 1e200 would overflow to infinity; after division by the largest component no value
  // exceeds 1 in size.
  for (double& v : n) v /= big;
  if (!normalise(n)) return a;
  const double wy[3] = {0, 1, 0}, wz[3] = {0, 0, 1};
  // Close to the Z axis the product with Z would nearly vanish, so Y is used instead. Normal (0,
  // 0, -1) gives x axis (-1, 0, 0) and y axis (0, 1, 0): the drawing is mirrored left to right.
  if (std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64)
    cross(wy, n, a.ax);
  else
    cross(wz, n, a.ax);
  normalise(a.ax);
  cross(n, a.ax, a.ay);
  for (int k = 0; k < 3; ++k) a.n[k] = n[k];
  a.identity = false;
  return a;
}

}  // namespace

// The result tells the caller whether the pair belonged to the normal; other codes change nothing.
bool Ocs::read(int code, double value) {
  switch (code) {
    case 210:
      nx = value;
      return true;
    case 220:
      ny = value;
      return true;
    case 230:
      nz = value;
      return true;
    default:
      return false;
  }
}

bool Ocs::read(const QString& code, const QString& value) {
  bool ok = false;
  double v = QLocale::c().toDouble(value.trimmed(), &ok);
  // Text that is no finite number counts as 0. If that leaves the whole normal at zero, axesOf()
  // treats it as the identity.
  if (!ok || !std::isfinite(v)) v = 0;
  if (code == QLatin1String("210")) return read(210, v);
  if (code == QLatin1String("220")) return read(220, v);
  if (code == QLatin1String("230")) return read(230, v);
  return false;
}

// The elevation is the height along the entity's normal, and it shifts x and y only when the
// normal is tilted. With normal (1, 0, 0), point (3, 5) at elevation 2 lands at (2, 3). The world
// z is not returned.
QPointF Ocs::toWcs(const QPointF& p, double elevation) const {
  const Axes a = axesOf(*this);
  if (a.identity) return p;
  const double x = p.x(), y = p.y(), z = elevation;
  return QPointF(x * a.ax[0] + y * a.ay[0] + z * a.n[0], x * a.ax[1] + y * a.ay[1] + z * a.n[1]);
}

double Ocs::angleToWcs(double degrees) const {
  // Tolerates rounding noise in an upright normal, so that the angle comes back exactly as given,
  // without a trip through sine and arc tangent.
  if (std::fabs(nx) < 1e-12 && std::fabs(ny) < 1e-12 && nz > 0) return degrees;
  const Axes a = axesOf(*this);
  if (a.identity) return degrees;
  const double r = degrees * M_PI / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  // Turns the angle's direction vector and measures it again in plan. Under normal (0, 0, -1), 30
  // degrees becomes 150. The result lies between -180 and 180, while an untransformed 270 stays
  // 270.
  const double wx = c * a.ax[0] + s * a.ay[0], wy = c * a.ax[1] + s * a.ay[1];
  return std::atan2(wy, wx) * 180.0 / M_PI;
}

// Key for comparing names without regard to case or outer spaces. Both storing and looking up must
// go through it, as layerName() and finish() do for layers.
QString nameKey(const QString& name) {
  return name.trimmed().toLower();
}

QColor aciColor(int n) {
  // Callers turn a negative number, the sign of a layer switched off, positive before they ask.
  // Together with the next test this keeps the index between 1 and 255.
  if (n <= 0 || n == 7) return kDefaultGrey;
  if (n >= 256) return QColor(255, 255, 255);
  const unsigned v = kAci[n];
  return QColor(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
}

// Each escape gives one UTF-16 unit: "\U+00E9" shrinks from seven characters to one, and a
// character beyond 16 bits comes from two escapes in a row. For MTEXT this must run before
// cleanMTextFormatting(), which would take \U for a formatting code and drop it.
QString decodeDxfUnicodeEscapes(const QString& value) {
  if (!value.contains(QLatin1String("\\U+"))) return value;
  QString out;
  out.reserve(value.size());
  const qsizetype n = value.size();
  for (qsizetype i = 0; i < n;) {
    if (i + 7 <= n && value.at(i) == QLatin1Char('\\') && value.at(i + 1) == QLatin1Char('U') &&
        value.at(i + 2) == QLatin1Char('+')) {
      bool digits = true;
      for (qsizetype k = i + 3; k < i + 7; ++k) {
        const char16_t h = value.at(k).unicode();
        // Checked by hand because toUInt() is more lenient and also takes a leading sign, for
        // instance. An escape that fails is copied as it stands, character by character.
        digits =
            digits && ((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F'));
      }
      bool ok = false;
      const uint code = digits ? value.mid(i + 3, 4).toUInt(&ok, 16) : 0;
      if (ok && digits) {
        out.append(QChar(char16_t(code)));
        i += 7;
        continue;
      }
    }
    out.append(value.at(i));
    ++i;
  }
  return out;
}

int penStyleFromDxfLinetypeName(const QString& name) {
  const QString n = name.trimmed().toUpper();
  // Exact names come before the prefix tests, or DASHED2 would be caught by DASHED below and
  // become style 2. The numbers match linetypeName() of the export, so a written style reads back
  // as the same one.
  if (n == QLatin1String("DASHED2") || n == QLatin1String("DASHEDX2")) return 6;
  if (n.startsWith(QLatin1String("DASHDOTDOT")) || n == QLatin1String("DIVIDE") ||
      n == QLatin1String("DIVIDE2") || n == QLatin1String("DIVIDEX2"))
    return 5;
  // Must follow the DASHDOTDOT test, which this shorter prefix would also match.
  if (n.startsWith(QLatin1String("DASHDOT"))) return 4;
  if (n.startsWith(QLatin1String("DASHED")) || n.startsWith(QLatin1String("HIDDEN"))) return 2;
  if (n.startsWith(QLatin1String("DOT")) || n.startsWith(QLatin1String("CENTER"))) return 3;
  return 1;
}

QString familyFromFontFile(const QString& fontFile) {
  // Keys are lower case and without suffix, the form that base takes below. Bold and italic files
  // map to their plain family, so the weight and slant are not kept.
  static const QHash<QString, QString> known = {
      {QStringLiteral("arial"), QStringLiteral("Arial")},
      {QStringLiteral("arialbd"), QStringLiteral("Arial")},
      {QStringLiteral("ariali"), QStringLiteral("Arial")},
      {QStringLiteral("arialbi"), QStringLiteral("Arial")},
      {QStringLiteral("arialn"), QStringLiteral("Arial Narrow")},
      {QStringLiteral("calibri"), QStringLiteral("Calibri")},
      {QStringLiteral("calibrib"), QStringLiteral("Calibri")},
      {QStringLiteral("times"), QStringLiteral("Times New Roman")},
      {QStringLiteral("timesbd"), QStringLiteral("Times New Roman")},
      {QStringLiteral("verdana"), QStringLiteral("Verdana")},
      {QStringLiteral("tahoma"), QStringLiteral("Tahoma")},
      {QStringLiteral("cour"), QStringLiteral("Courier New")},
      {QStringLiteral("segoeui"), QStringLiteral("Segoe UI")},
  };
  const QString f = fontFile.trimmed();
  // The file name alone: a path written by another program keeps only its last part.
  const int slash =
      int(std::max(f.lastIndexOf(QLatin1Char('/')), f.lastIndexOf(QLatin1Char('\\'))));
  // With no separator slash is -1, and the whole name is kept.
  const QString file = f.mid(slash + 1);
  const int dot = int(file.lastIndexOf(QLatin1Char('.')));
  const QString base = (dot < 0 ? file : file.left(dot)).toLower();
  const QString suffix = dot < 0 ? QString() : file.mid(dot + 1).toLower();
  // An shx file holds stroke shapes and names no font family. On an empty answer readTables()
  // records nothing for the style.
  if (base.isEmpty() || suffix == QLatin1String("shx")) return QString();
  const auto it = known.constFind(base);
  if (it != known.constEnd()) return it.value();
  // An unlisted file lends its own name: "myfont.ttf" gives "Myfont".
  return base.left(1).toUpper() + base.mid(1);
}

// Meaningful only during an import: the table is emptied when one starts, under the import lock,
// and filled by readTables() before the entities are read.
QString fontForStyle(const QString& style) {
  return StyleFonts::lookup(style);
}

// Appends the points after a, up to and including b. The caller must already have added a, or the
// arc loses its start.
void tessellateBulge(std::vector<QPointF>& out, const QPointF& a, const QPointF& b, double bulge) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double chord = std::hypot(dx, dy);
  // The negated tests also catch NaN. No bulge or no chord means a straight segment to b.
  if (!(std::fabs(bulge) >= 1e-9) || !(chord >= 1e-9)) {
    out.push_back(b);
    return;
  }
  // The bulge is the tangent of a quarter of the angle: 1 is a half circle, and a negative value
  // runs clockwise.
  const double theta = 4.0 * std::atan(bulge);  // included angle, signed
  // Centre on the perpendicular bisector, at distance d from the chord's midpoint.
  const double mx = (a.x() + b.x()) / 2, my = (a.y() + b.y()) / 2;
  // Negative for arcs beyond a half circle, which moves the centre to the other side of the chord.
  // From (0, 0) to (10, 0) with a 90 degree arc, d is 5, the centre (5, 5) and the radius about
  // 7.07.
  const double d = chord / (2.0 * std::tan(theta / 2.0));
  const double ux = -dy / chord, uy = dx / chord;  // left normal of the chord
  const double cx = mx + ux * d, cy = my + uy * d;
  const double r = std::hypot(a.x() - cx, a.y() - cy);
  const double a0 = std::atan2(a.y() - cy, a.x() - cx);
  const double stepLimit = 5.0 * M_PI / 180.0;
  // Steps of at most 5 degrees: 12 degrees gives 3 steps of 4. The minimum of 2 leaves at least
  // one point between the ends, even on a slight arc.
  const int k = std::clamp(int(std::ceil(std::fabs(theta) / stepLimit)), 2, 180);
  for (int i = 1; i < k; ++i) {
    const double t = a0 + theta * double(i) / double(k);
    out.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
  }
  // The given end point and not a computed one, so the next segment starts exactly where this one
  // stops.
  out.push_back(b);
}

QString replaceDxfControlCodes(const QString& text) {
  if (!text.contains(QLatin1String("%%"))) return text;
  QString s = text;
  // "90%%D" and "90%%d" both become 90 with a degree sign. Codes not listed here stay in the text.
  s.replace(QLatin1String("%%d"), QStringLiteral("\u00b0"), Qt::CaseInsensitive);
  s.replace(QLatin1String("%%p"), QStringLiteral("\u00b1"), Qt::CaseInsensitive);
  s.replace(QLatin1String("%%c"), QStringLiteral("\u2300"), Qt::CaseInsensitive);
  // Underline, overline and strike-through switch on and off: no characters of the text.
  s.remove(QLatin1String("%%u"), Qt::CaseInsensitive);
  s.remove(QLatin1String("%%o"), Qt::CaseInsensitive);
  s.remove(QLatin1String("%%k"), Qt::CaseInsensitive);
  return s;
}

QString cleanMTextFormatting(const QString& text) {
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    // Bare braces only group formatting and are dropped; escaped ones are met at their backslash
    // further down and kept.
    if (c == QLatin1Char('{') || c == QLatin1Char('}')) continue;
    if (c != QLatin1Char('\\') || i + 1 >= n) {
      out.append(c);
      continue;
    }
    const QChar d = text.at(i + 1);
    if (d == QLatin1Char('P')) {
      out.append(QLatin1Char('\n'));
      ++i;
    } else if (d == QLatin1Char('~')) {
      out.append(QLatin1Char(' '));
      ++i;
    } else if (d == QLatin1Char('\\') || d == QLatin1Char('{') || d == QLatin1Char('}')) {
      out.append(d);
      ++i;
    } else if (QStringLiteral("LlOoKk").contains(d)) {
      ++i;
    } else if (d.isLetter()) {
      // A formatting code such as \H2.5; or \fArial|b0; runs to its ";" (or the next "\").
      qsizetype j = i + 2;
      while (j < n && text.at(j) != QLatin1Char(';') && text.at(j) != QLatin1Char('\\')) ++j;
      // The loop's own ++i then steps past the ";", so "\H2.5;Text" leaves "Text". When a
      // backslash ends the code, i stops just before it and the next round reads it as a new code.
      i = (j < n && text.at(j) == QLatin1Char(';')) ? j : j - 1;
    } else {
      // A backslash before a digit or sign is ordinary text; the character after it is handled in
      // the next round.
      out.append(c);
    }
  }
  out = replaceDxfControlCodes(out);
  // Split first, because simplified() turns line breaks into spaces too. Blank lines survive as
  // empty strings.
  QStringList lines = out.split(QLatin1Char('\n'));
  for (QString& l : lines) l = l.simplified();
  return lines.join(QLatin1Char('\n'));
}

}  // namespace DxfImport
