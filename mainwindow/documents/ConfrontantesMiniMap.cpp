/*
 * Paints a perimeter, its coloured stretches and their text blocks scaled to the widget, and lets
 * the user select a stretch, drag its label or double-click to undo a manual placement. The
 * perimeter and entries are reached through pointers that may be null, and edits are written
 * straight into the entries and then reported through callbacks. Painting sets the scale and
 * centre that mouse handling uses to convert between pixels and drawing coordinates. Blocks are
 * laid out afresh for each paint and hit test, and a block's index doubles as the index of its
 * entry.
 */
#include "mainwindow/documents/ConfrontantesMiniMap.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Pixels at the bottom left out of the map area. toScreen, toWorld and fit must all subtract the
// same value, or clicks drift from what is drawn.
constexpr int kHintHeight = 14;

double segmentDistance(const QPointF& p, const QPointF& a, const QPointF& b) {
  const QPointF d = b - a;
  const double len2 = d.x() * d.x() + d.y() * d.y();
  // A zero-length segment would divide by zero below, so it is measured as a point.
  if (len2 <= 0) return std::hypot(p.x() - a.x(), p.y() - a.y());
  // Clamping keeps the nearest point on the segment. For p (5,3), a (0,0), b (4,0), t is 20/16,
  // clamped to 1, so the distance is taken to b: about 3.16.
  const double t = std::clamp(((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2, 0.0, 1.0);
  const QPointF f = a + t * d;
  return std::hypot(p.x() - f.x(), p.y() - f.y());
}
}  // namespace

ConfrontantesMiniMap::ConfrontantesMiniMap(QWidget* parent) : QWidget(parent) {
  setMinimumSize(380, 380);
  // Without tracking, move events arrive only while a button is held, and the hover cursor would
  // never change.
  setMouseTracking(true);
}

QColor ConfrontantesMiniMap::colorFor(int index) {
  static const QColor colors[8] = {QColor(0x4f, 0xc3, 0xf7), QColor(0xff, 0xb7, 0x4d),
                                   QColor(0x81, 0xc7, 0x84), QColor(0xf0, 0x62, 0x92),
                                   QColor(0xba, 0x68, 0xc8), QColor(0xff, 0xf1, 0x76),
                                   QColor(0x4d, 0xb6, 0xac), QColor(0xe5, 0x73, 0x73)};
  // The mask wraps the index into the eight colours, so entry 9 shares the colour of entry 1.
  return colors[index & 7];
}

std::vector<DrawingRecords::ConfrontanteEntry> ConfrontantesMiniMap::filledCopies() const {
  std::vector<DrawingRecords::ConfrontanteEntry> copies =
      entries ? *entries : std::vector<DrawingRecords::ConfrontanteEntry>();
  // Positions are filled into copies, so painting and hit testing leave the caller's entries
  // untouched.
  if (perimeter) ConfrontanteLabels::fillTrechoPositions(copies, *perimeter);
  return copies;
}

std::vector<ConfrontanteLabels::Block> ConfrontantesMiniMap::currentBlocks() const {
  if (!entries || !perimeter) return {};
  return ConfrontanteLabels::layout(*perimeter, filledCopies(), textHeight);
}

QPointF ConfrontantesMiniMap::toScreen(const QPointF& w) const {
  const double areaH = height() - kHintHeight;
  return {(w.x() - viewCenter.x()) * viewScale + width() / 2.0,
          areaH / 2.0 - (w.y() - viewCenter.y()) * viewScale};
}

QPointF ConfrontantesMiniMap::toWorld(const QPointF& s) const {
  const double areaH = height() - kHintHeight;
  return {(s.x() - width() / 2.0) / viewScale + viewCenter.x(),
          viewCenter.y() - (s.y() - areaH / 2.0) / viewScale};
}

void ConfrontantesMiniMap::fit(const std::vector<ConfrontanteLabels::Block>& blocks) {
  if (!perimeter || perimeter->empty()) return;
  // QRectF::united ignores a null rectangle, so each vertex gets a tiny size in order to count.
  const QSizeF tiny(1e-6, 1e-6);
  QRectF bounds((*perimeter)[0], tiny);
  for (const QPointF& v : *perimeter) bounds = bounds.united(QRectF(v, tiny));
  for (const ConfrontanteLabels::Block& b : blocks)
    if (!b.lines.isEmpty())
      bounds = bounds.united(
          QRectF(b.center.x() - b.width / 2, b.center.y() - b.height / 2, b.width, b.height));
  // The smaller ratio fits both directions with 16 pixels of margin per side. In a 380 by 380
  // widget, bounds of 100 by 50 give min(348/100, 334/50) = 3.48. The 1e-6 floor avoids division
  // by zero.
  viewScale = std::min((width() - 32) / std::max(bounds.width(), 1e-6),
                       (height() - kHintHeight - 32) / std::max(bounds.height(), 1e-6));
  viewCenter = bounds.center();
}

QRectF ConfrontantesMiniMap::screenRect(const ConfrontanteLabels::Block& b) const {
  const QPointF a = toScreen(QPointF(b.center.x() - b.width / 2, b.center.y() - b.height / 2));
  const QPointF c = toScreen(QPointF(b.center.x() + b.width / 2, b.center.y() + b.height / 2));
  // The y flip puts the second corner above the first; normalizing restores a positive height,
  // which row layout in paintEvent depends on.
  return QRectF(a, c).normalized();
}

int ConfrontantesMiniMap::hitBlock(const std::vector<ConfrontanteLabels::Block>& blocks,
                                   const QPointF& pos, bool lastFirst, bool skipEmpty) const {
  const int n = int(blocks.size());
  for (int k = 0; k < n; ++k) {
    // Later blocks are painted on top, so searching from the end picks the visible one where
    // labels overlap.
    const int i = lastFirst ? n - 1 - k : k;
    if (skipEmpty && blocks[std::size_t(i)].lines.isEmpty()) continue;
    if (screenRect(blocks[std::size_t(i)]).adjusted(-4, -4, 4, 4).contains(pos)) return i;
  }
  return -1;
}

void ConfrontantesMiniMap::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int W = width(), H = height();
  p.fillRect(rect(), QColor(0x0b, 0x0e, 0x11));
  p.setPen(QPen(QColor(0x2a, 0x30, 0x37), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(0, 0, W - 2, H - 2));
  if (!perimeter || perimeter->size() < 3 || !entries) {
    p.setPen(QColor(0x8b, 0x95, 0xa1));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Minimapa indisponível"));
    return;
  }
  const std::vector<DrawingRecords::ConfrontanteEntry> copies = filledCopies();
  const std::vector<ConfrontanteLabels::Block> blocks =
      ConfrontanteLabels::layout(*perimeter, copies, textHeight);
  // The view stays frozen during a drag. Refitting to the moving label would change the scale
  // under the cursor and make the label jump.
  if (!dragging) fit(blocks);

  QPolygonF poly;
  for (const QPointF& v : *perimeter) poly << toScreen(v);
  p.setPen(QPen(QColor(0x5a, 0x63, 0x6d), 1.2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  p.setBrush(QColor(255, 255, 255, 10));
  p.drawPolygon(poly, Qt::OddEvenFill);

  p.setBrush(Qt::NoBrush);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    QPolygonF line;
    for (const QPointF& v : copies[i].trechoVertexPositions) line << toScreen(v);
    p.setPen(QPen(colorFor(int(i)), int(i) == selected ? 4.5 : 2.2, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawPolyline(line);
  }

  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xc9, 0xd1, 0xd9));
  for (const QPointF& v : *perimeter) p.drawEllipse(toScreen(v), 2.2, 2.2);

  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const ConfrontanteLabels::Block& b = blocks[i];
    if (b.lines.isEmpty()) continue;
    QFont f = font();
    // Text follows the zoom but stays between 6 and 18 pixels: height 2 at scale 3.48 gives 6.96,
    // rounded to 7.
    f.setPixelSize(int(std::lround(std::min(18.0, std::max(6.0, textHeight * viewScale)))));
    p.setFont(f);
    const QRectF r = screenRect(b);
    QColor textColor = colorFor(int(i)).lighter(120);
    if (int(i) == selected) {
      p.setPen(QPen(colorFor(int(i)), 1.2, Qt::DashLine));
      p.setBrush(QColor(255, 255, 255, 18));
      p.drawRect(r.adjusted(-3, -3, 3, 3));
      textColor = Qt::white;
    }
    p.setPen(textColor);
    const int n = int(b.lines.size());
    const double rowH = r.height() / std::max(1, n);
    for (int j = 0; j < n; ++j) {
      // The row is widened by 200 pixels on both sides so that text wider than its block stays
      // centred without being clipped.
      const QRectF row(r.left() - 200, r.top() + j * rowH, r.width() + 400, rowH);
      p.drawText(row, Qt::AlignCenter, b.lines[j]);
    }
    if (b.userPlaced) {
      p.setPen(Qt::NoPen);
      p.setBrush(colorFor(int(i)));
      p.drawEllipse(QPointF(r.right() + 4, r.top() - 4), 3, 3);
    }
  }
}

void ConfrontantesMiniMap::mousePressEvent(QMouseEvent* event) {
  if (!entries || !perimeter) return;
  const QPointF pos = event->position();
  const std::vector<ConfrontanteLabels::Block> blocks = currentBlocks();
  const int hit = hitBlock(blocks, pos, true, true);
  if (hit >= 0) {
    dragIndex = hit;
    dragging = true;
    // Remembers where inside the label it was grabbed, in world units, so its centre does not snap
    // to the cursor on the first move.
    dragOffset = toWorld(pos) - blocks[std::size_t(hit)].center;
    if (onSelectTrecho) onSelectTrecho(hit);
    return;
  }
  const std::vector<DrawingRecords::ConfrontanteEntry> copies = filledCopies();
  int best = -1;
  // With no label hit, the nearest stretch closer than 10 pixels is selected. Distances are
  // measured on screen, so the tolerance is the same at any zoom, and on a tie the earlier entry
  // wins.
  double bestDistance = 10.0;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const QList<QPointF>& pts = copies[i].trechoVertexPositions;
    for (qsizetype k = 0; k + 1 < pts.size(); ++k) {
      const double d = segmentDistance(pos, toScreen(pts[k]), toScreen(pts[k + 1]));
      if (d < bestDistance) {
        bestDistance = d;
        best = int(i);
      }
    }
  }
  if (best >= 0 && onSelectTrecho) onSelectTrecho(best);
}

void ConfrontantesMiniMap::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  // The index is checked again because the entries belong to the caller and may have shrunk since
  // the press.
  if (dragging && entries && dragIndex >= 0 && dragIndex < int(entries->size())) {
    DrawingRecords::ConfrontanteEntry& e = (*entries)[std::size_t(dragIndex)];
    const QPointF c = toWorld(pos) - dragOffset;
    // Set only once the mouse moves, so a plain click selects a label without marking it as placed
    // by hand.
    e.labelDefinido = true;
    e.labelX = c.x();
    e.labelY = c.y();
    if (onLabelsChanged) onLabelsChanged();
    update();
    return;
  }
  if (entries && perimeter) {
    const std::vector<ConfrontanteLabels::Block> blocks = currentBlocks();
    setCursor(hitBlock(blocks, pos, false, false) >= 0 ? Qt::OpenHandCursor : Qt::ArrowCursor);
  } else {
    setCursor(Qt::ArrowCursor);
  }
}

void ConfrontantesMiniMap::mouseReleaseEvent(QMouseEvent*) {
  dragging = false;
  dragIndex = -1;
  // With dragging cleared, this repaint fits the view again around the label's new position.
  update();
}

void ConfrontantesMiniMap::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!entries || !perimeter) return;
  const std::vector<ConfrontanteLabels::Block> blocks = currentBlocks();
  const int hit = hitBlock(blocks, event->position(), false, true);
  // Clearing the flag drops the manual placement; the stored coordinates stay in the entry.
  if (hit < 0 || hit >= int(entries->size())) return;
  (*entries)[std::size_t(hit)].labelDefinido = false;
  if (onLabelsChanged) onLabelsChanged();
  update();
}
