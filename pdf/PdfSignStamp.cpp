// The stamp: its size on a sheet, its art, where it stands on a page and its content stream.
#include <QRegularExpression>
#include <QStringEncoder>
#include <cmath>

#include "pdf/PdfSign.h"
#include "pdf/PdfSignInterno.h"

namespace PdfSign {

namespace {
#include "pdf/HelveticaWidths.inc"

// WinAnsiEncoding codes 128-159 as Unicode.
const ushort kWin80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A character without a code becomes '?', tabs and line breaks included, so the result is never
// below 32. Codes 128 to 159 come from the position in kWin80: U+2019 stands at index 18 and gives
// 146.
uchar winCode(QChar c) {
  const ushort u = c.unicode();
  if ((u >= 32 && u < 127) || (u >= 160 && u <= 255)) return uchar(u);
  for (int i = 0; i < 32; ++i)
    if (kWin80[i] == u && u != 0) return uchar(128 + i);
  return '?';
}

const QColor kInk(0x1f, 0x2d, 0x3a);
const QColor kFrame(0x2e, 0x7d, 0x32);

// Cuts a text with "…" until it fits `maxWidth`.
QString fitted(const QString& text, double size, bool bold, double maxWidth) {
  if (interno::helveticaWidth(text, size, bold) <= maxWidth) return text;
  QString t = text;
  // Trimming keeps a space from standing before the mark. When not even the mark alone fits, the
  // loop runs out and it is returned all the same, wider than `maxWidth`.
  while (!t.isEmpty()) {
    t.chop(1);
    const QString c = t.trimmed() + QChar(0x2026);
    if (interno::helveticaWidth(c, size, bold) <= maxWidth) return c;
  }
  return QString(QChar(0x2026));
}

StampPrim textPrim(const QString& text, double x, double baseline, double size, bool bold) {
  StampPrim p;
  p.kind = 5;
  // For text the rectangle is no box: its left and top give the start of the baseline, and
  // appearanceContent reads them that way.
  p.rect = QRectF(x, baseline, 0, 0);
  p.text = text;
  p.fontSize = size;
  p.bold = bold;
  p.color = kInk;
  return p;
}

QByteArray num(double v) {
  if (std::abs(v) < 5e-5) return "0";
  QByteArray s = QByteArray::number(v, 'f', 4);
  while (s.endsWith('0')) s.chop(1);
  if (s.endsWith('.')) s.chop(1);
  return s;
}

QByteArray colorOp(const QColor& c, bool stroke) {
  return num(c.redF()) + ' ' + num(c.greenF()) + ' ' + num(c.blueF()) +
         (stroke ? " RG\n" : " rg\n");
}

}  // namespace

// The number after the colon counts only with 11 or 14 digits: "NOME:12345678901" gives "NOME" and
// "CPF 12345678901". With another count the trimmed text stays whole as the name and the document
// is empty. Either pointer may be null.
void splitIcpCommonName(const QString& commonName, QString* name, QString* document) {
  static const QRegularExpression re(QStringLiteral("^(.*):\\s*(\\d+)\\s*$"));
  const QRegularExpressionMatch m = re.match(commonName);
  QString n = commonName.trimmed(), d;
  if (m.hasMatch()) {
    const QString digits = m.captured(2);
    if (digits.size() == 11) {
      n = m.captured(1).trimmed();
      d = QStringLiteral("CPF ") + digits;
    } else if (digits.size() == 14) {
      n = m.captured(1).trimmed();
      d = QStringLiteral("CNPJ ") + digits;
    }
  }
  if (name) *name = n;
  if (document) *document = d;
}

QSizeF stampSizeOnPage(const StampInfo& stamp, const QSizeF& sheet) {
  // The share is of the shorter side, so portrait and landscape sheets give the same base. On 600
  // x 800 with a share of 0.3 and a minWidth of 100 it is 180.
  const double base =
      stamp.pageShare > 0
          ? qMax(qMin(sheet.width(), sheet.height()) * stamp.pageShare, stamp.minWidth)
          : stamp.width;
  // Zoom is held between 0.3 and 3, then the width is capped at 90 % of the sheet's, 540 on a
  // sheet 600 wide. Both come after minWidth, so the result can be smaller than it.
  const double w = qMin(qMax(0.9 * sheet.width(), 10.0), qBound(0.3, stamp.zoom, 3.0) * base);
  const double h = stamp.width > 0 ? stamp.height * w / stamp.width : 0;
  return QSizeF(w, h);
}

// Works in stamp units with y downward from the top. Later primitives paint over earlier ones, so
// the white background has to come first.
QList<StampPrim> stampArt(const StampInfo& s) {
  QList<StampPrim> out;
  const double w = s.width, h = s.height;
  StampPrim bg;
  bg.kind = 0;
  // Inset by 1 because the frame copies this rectangle: its 1.2 pen reaches 0.6 beyond the edge
  // and so stays inside the stamp.
  bg.rect = QRectF(1, 1, w - 2, h - 2);
  bg.radius = 4;
  bg.color = QColor(255, 255, 255);
  out << bg;
  StampPrim frame = bg;
  frame.kind = 1;
  frame.color = kFrame;
  frame.penWidth = 1.2;
  out << frame;
  const double left = 8, room = w - 16;
  // Lines from the top; each font size is in stamp units.
  struct Line {
    QString text;
    double size;
    bool bold;
  };
  QList<Line> lines;
  lines << Line{QStringLiteral("Assinado digitalmente por"), 6.5, false};
  // The holder: shrunk down to 7 units, then cut.
  double holderSize = 10;
  while (holderSize > 7 && interno::helveticaWidth(s.name, holderSize, true) > room)
    holderSize -= 0.5;
  lines << Line{s.name, holderSize, true};
  if (!s.document.isEmpty()) lines << Line{s.document, 6.5, false};
  lines << Line{
      QStringLiteral("Data: ") + s.signingTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), 6.5,
      false};
  if (!s.reason.isEmpty()) lines << Line{QStringLiteral("Motivo: ") + s.reason, 6, false};
  if (!s.location.isEmpty()) lines << Line{QStringLiteral("Local: ") + s.location, 6, false};
  // Each line takes 1.18 times its font size. Sizes 6.5, 10, 6.5, 6.5, 6 and 6 add up to 48.97; in
  // a stamp 50 high only 42 is free, so k is about 0.858 and the holder's 10 becomes 8.58.
  double total = 0;
  for (const Line& l : lines) total += l.size * 1.18;
  // Everything shrinks together when the lines do not fit the height.
  const double k = total > h - 8 ? (h - 8) / total : 1.0;
  double y = 4;
  for (const Line& l : lines) {
    const double size = l.size * k;
    // y moves to the bottom of the line and the baseline stands 0.22 of the size above it, leaving
    // room for descenders. A first line of 6.5 ends at 11.67 with its baseline at 10.24.
    y += size * 1.18;
    out << textPrim(fitted(l.text, size, l.bold, room), left, y - size * 0.22, size, l.bold);
  }
  return out;
}

namespace interno {

double helveticaWidth(const QString& text, double size, bool bold) {
  const quint16* table = bold ? kBold : kRegular;
  double units = 0;
  for (QChar c : text) {
    const uchar code = winCode(c);
    // Widths are in thousandths of the font size, from code 32 on. Using winCode here as winAnsi
    // does makes the measured characters the ones written.
    units += code >= 32 ? table[code - 32] : table['?' - 32];
  }
  return units * size / 1000.0;
}

QByteArray winAnsi(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar c : text) out.append(char(winCode(c)));
  return out;
}

namespace {
// A rounded rectangle path in PDF coordinates.
QByteArray roundedPath(const QRectF& r, double radius) {
  // Distance of the Bézier control points from the corner's tangent points; with this factor each
  // curve follows a quarter circle closely.
  const double k = 0.5523 * radius;
  const double x0 = r.left(), x1 = r.right(), y0 = r.top(), y1 = r.bottom();
  if (radius <= 0)
    return num(x0) + ' ' + num(y0) + ' ' + num(r.width()) + ' ' + num(r.height()) + " re\n";
  QByteArray s;
  s += num(x0 + radius) + ' ' + num(y0) + " m\n";
  s += num(x1 - radius) + ' ' + num(y0) + " l\n";
  s += num(x1 - radius + k) + ' ' + num(y0) + ' ' + num(x1) + ' ' + num(y0 + radius - k) + ' ' +
       num(x1) + ' ' + num(y0 + radius) + " c\n";
  s += num(x1) + ' ' + num(y1 - radius) + " l\n";
  s += num(x1) + ' ' + num(y1 - radius + k) + ' ' + num(x1 - radius + k) + ' ' + num(y1) + ' ' +
       num(x1 - radius) + ' ' + num(y1) + " c\n";
  s += num(x0 + radius) + ' ' + num(y1) + " l\n";
  s += num(x0 + radius - k) + ' ' + num(y1) + ' ' + num(x0) + ' ' + num(y1 - radius + k) + ' ' +
       num(x0) + ' ' + num(y1 - radius) + " c\n";
  s += num(x0) + ' ' + num(y0 + radius) + " l\n";
  s += num(x0) + ' ' + num(y0 + radius - k) + ' ' + num(x0 + radius - k) + ' ' + num(y0) + ' ' +
       num(x0 + radius) + ' ' + num(y0) + " c\nh\n";
  return s;
}

QByteArray ellipsePath(const QRectF& r) {
  const double cx = r.center().x(), cy = r.center().y(), rx = r.width() / 2, ry = r.height() / 2;
  const double kx = 0.5523 * rx, ky = 0.5523 * ry;
  QByteArray s;
  s += num(cx + rx) + ' ' + num(cy) + " m\n";
  s += num(cx + rx) + ' ' + num(cy + ky) + ' ' + num(cx + kx) + ' ' + num(cy + ry) + ' ' + num(cx) +
       ' ' + num(cy + ry) + " c\n";
  s += num(cx - kx) + ' ' + num(cy + ry) + ' ' + num(cx - rx) + ' ' + num(cy + ky) + ' ' +
       num(cx - rx) + ' ' + num(cy) + " c\n";
  s += num(cx - rx) + ' ' + num(cy - ky) + ' ' + num(cx - kx) + ' ' + num(cy - ry) + ' ' + num(cx) +
       ' ' + num(cy - ry) + " c\n";
  s += num(cx + kx) + ' ' + num(cy - ry) + ' ' + num(cx + rx) + ' ' + num(cy - ky) + ' ' +
       num(cx + rx) + ' ' + num(cy) + " c\nh\n";
  return s;
}
}  // namespace

QByteArray appearanceContent(const QList<StampPrim>& prims, double scale, double h) {
  QByteArray s;
  const auto map = [&](const QRectF& r) {
    // Turns y upward: `h` is already in points, while the primitive is still in stamp units. With
    // h 72 and scale 0.9, a rectangle from 1 to 79 lands between 0.9 and 71.1.
    return QRectF(r.left() * scale, h - r.bottom() * scale, r.width() * scale, r.height() * scale);
  };
  for (const StampPrim& p : prims) {
    switch (p.kind) {
      case 0:
      case 2:
        // The colour goes before the path, since PDF allows no colour operator between building a
        // path and painting it.
        s += colorOp(p.color, false);
        s += p.kind == 0 ? roundedPath(map(p.rect), p.radius * scale) : ellipsePath(map(p.rect));
        s += "f\n";
        break;
      case 1:
      case 3:
        s += colorOp(p.color, true);
        s += num(p.penWidth * scale) + " w\n";
        s += p.kind == 1 ? roundedPath(map(p.rect), p.radius * scale) : ellipsePath(map(p.rect));
        s += "S\n";
        break;
      case 4:
        if (p.points.size() < 2) break;
        s += colorOp(p.color, true);
        s += num(p.penWidth * scale) + " w\n";
        for (int i = 0; i < p.points.size(); ++i)
          s += num(p.points[i].x() * scale) + ' ' + num(h - p.points[i].y() * scale) +
               (i ? " l\n" : " m\n");
        s += "S\n";
        break;
      case 5:
        s += "BT\n" + colorOp(p.color, false);
        s += QByteArray(p.bold ? "/F2 " : "/F1 ") + num(p.fontSize * scale) + " Tf\n";
        if (p.letterSpacing != 0) s += num(p.letterSpacing * scale) + " Tc\n";
        // BT resets the text matrix, so this offset counts from the origin of the box and not from
        // the previous text.
        s += num(p.rect.left() * scale) + ' ' + num(h - p.rect.top() * scale) + " Td\n";
        s += literalString(winAnsi(p.text)) + " Tj\nET\n";
        break;
      default:
        break;
    }
  }
  return s;
}

namespace {
// A point of the shown sheet (from its top-left, y downward) in user space.
QPointF toUser(const Page& pg, double dx, double dy) {
  // The box is in user space, where y grows upward, so top() is its lower edge and bottom() its
  // upper one. At rotation 90 the sheet's top-left corner is therefore (left, top), the lower left
  // of the unrotated page.
  const QRectF& b = pg.cropBox;
  switch (pg.rotate) {
    case 90:
      return QPointF(b.left() + dy, b.top() + dx);
    case 180:
      return QPointF(b.right() - dx, b.top() + dy);
    case 270:
      return QPointF(b.right() - dy, b.bottom() - dx);
    default:
      return QPointF(b.left() + dx, b.bottom() - dy);
  }
}
}  // namespace

Placement placeOnPage(const StampInfo& stamp, const Page& page) {
  Placement out;
  const QSizeF shown = shownSize(page);
  out.size = stampSizeOnPage(stamp, shown);
  const double w = out.size.width(), h = out.size.height();
  double dx = 0, dy = 0;
  if (stamp.placed) {
    dx = stamp.x * shown.width();
    dy = stamp.y * shown.height();
  } else {
    // Corner 0 is bottom right, 1 bottom left, 2 top right; other values mean top left.
    const bool right = stamp.corner == 0 || stamp.corner == 2;
    const bool bottom = stamp.corner == 0 || stamp.corner == 1;
    dx = right ? shown.width() - stamp.margin - w : stamp.margin;
    dy = bottom ? shown.height() - stamp.margin - h : stamp.margin;
  }
  // Kept on the sheet.
  dx = qBound(0.0, dx, qMax(0.0, shown.width() - w));
  // The inner qMax keeps the upper limit from going negative when the stamp is taller than the
  // sheet; it then starts at the top edge.
  dy = qBound(0.0, dy, qMax(0.0, shown.height() - h));
  out.rect = QRectF(toUser(page, dx, dy), toUser(page, dx + w, dy + h)).normalized();
  // Each matrix turns the w x h box and shifts it back to start at the origin, with the same
  // proportions as `rect`. At 90 a point (x, y) goes to (h - y, x), so a 180 x 72 box covers 72 x
  // 180. These cases must agree with toUser, or the stamp would be stretched or turned.
  switch (page.rotate) {
    case 90:
      out.matrix = "[0 1 -1 0 " + num(h) + " 0]";
      break;
    case 180:
      out.matrix = "[-1 0 0 -1 " + num(w) + ' ' + num(h) + ']';
      break;
    case 270:
      out.matrix = "[0 -1 1 0 0 " + num(w) + ']';
      break;
    default:
      out.matrix = "[1 0 0 1 0 0]";
      break;
  }
  return out;
}

}  // namespace interno
}  // namespace PdfSign
