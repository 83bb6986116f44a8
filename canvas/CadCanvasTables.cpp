// Tables on the sheet: built from their texts' metrics, painted, rebuilt in place and split.
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "canvas/CadCanvas.h"

namespace {
// Pixel sizes of a table come from the drawing: values that are no number become the
// one-pixel minimum and absurd ones are capped, so painting can never run away.
double pixels(double v) {
  // Checked before the clamp because std::clamp passes NaN through. NaN and negative infinity give
  // 1, positive infinity gives the cap.
  if (!std::isfinite(v)) return v > 0 ? 1e7 : 1.0;
  return std::clamp(v, 1.0, 1e7);
}
int fontPixels(double v, int hi) {
  if (!std::isfinite(v)) return v > 0 ? hi : 1;
  // Clamped before the cast, since converting a double outside the range of int is undefined.
  return int(std::clamp(std::round(v), 1.0, double(hi)));
}
}  // namespace

// Computes all sizes in metres from the text metrics, independent of the zoom. Origin and layer
// are not set here; the caller supplies them.
CadCanvas::TableEntity CadCanvas::buildTableEntity(
    const QString& title, const QList<std::pair<QString, int>>& groups,
    const QList<QString>& headers, const QList<QList<QString>>& rows,
    const QList<std::pair<QString, QList<QString>>>& footer, double textHeight) {
  TableEntity t;
  // Taken from the height as given, before the minimum below applies. A height of 2 gives 1000; a
  // height of 0.01 gives 5 although the text is then 0.05 high.
  t.escala = textHeight / 0.002;
  // NaN needs its own test because std::max(NaN, 0.05) returns NaN.
  const double th = std::isnan(textHeight) ? 0.05 : std::max(textHeight, 0.05);
  t.textHeight = th;
  t.rowHeight = 1.35 * th;
  t.title = title;
  t.groups = groups;
  t.headers = headers;
  t.rows = rows;
  t.footer = footer;
  QFont f = QGuiApplication::font();
  // A large size keeps the rounding of the metrics small. An advance of 600 px at a text height of
  // 2 becomes 600 * 2 / 1000 = 1.2 metres.
  f.setPixelSize(1000);
  f.setWeight(QFont::Normal);
  const QFontMetricsF fm(f);
  const double pad = 2 * 0.45 * th;
  auto metres = [&](const QFontMetricsF& m, const QString& s) {
    return m.horizontalAdvance(s) * th / 1000.0;
  };
  t.columnWidths.clear();
  for (qsizetype c = 0; c < headers.size(); ++c) {
    // A column is as wide as its widest text, heading included, plus padding. Rows may be shorter
    // than the headings; cells beyond the last heading are not measured.
    double w = metres(fm, headers[c]) + pad;
    for (const auto& r : rows)
      if (c < r.size()) w = std::max(w, metres(fm, r[c]) + pad);
    t.columnWidths << w;
  }
  double total = 0;
  for (double w : t.columnWidths) total += w;
  if (!title.isEmpty() && !headers.isEmpty()) {
    QFont bold = f;
    bold.setWeight(QFont::Bold);
    const double need =
        1.35 * th * QFontMetricsF(bold).horizontalAdvance(title) / 1000.0 + 4 * 0.45 * th;
    if (total > 0 && total < need) {
      // All columns grow by the same factor, so their proportions hold: a total of 8 with 10
      // needed multiplies each by 1.25. `total` must be updated after the loop because the factor
      // reads it.
      for (double& w : t.columnWidths) w *= need / total;
      total = need;
    }
  }
  double widestLabel = 0, widestValue = 0;
  for (const auto& item : footer) {
    widestLabel = std::max(widestLabel, metres(fm, item.first) + pad);
    for (const QString& v : item.second) widestValue = std::max(widestValue, metres(fm, v) + pad);
  }
  // The label takes at least 32% of the table and the values the rest. With a total of 10 that is
  // 3.2 and 6.8; if a value needs 9, the footer becomes 12.2 wide and extends past the columns.
  t.footerLabelWidth = std::max(0.32 * total, widestLabel);
  t.footerValueWidth = std::max(total - t.footerLabelWidth, widestValue);
  return t;
}

void CadCanvas::drawTable(QPainter& p, const TableEntity& t) const {
  if (t.headers.isEmpty()) return;
  const double s = viewScale;
  const double px = pixels(t.textHeight * s);
  QFont normal = p.font();
  normal.setPixelSize(fontPixels(px, 2000));
  normal.setWeight(QFont::Normal);
  QFont bold = normal;
  bold.setWeight(QFont::Bold);
  QFont titleFont = bold;
  titleFont.setPixelSize(fontPixels(px * 1.35, 2400));

  const int cols = int(t.headers.size());
  std::vector<double> cw(static_cast<std::size_t>(cols));
  double W = 0;
  for (int i = 0; i < cols; ++i) {
    // A column without a stored width is painted one text height wide, so the loops below can
    // index `cw` for each heading.
    cw[std::size_t(i)] =
        i < t.columnWidths.size() ? pixels(t.columnWidths[i] * s) : pixels(t.textHeight * s);
    W += cw[std::size_t(i)];
  }
  const double r = pixels(t.rowHeight * s);
  const QPointF tl = toScreen(QPointF(t.originX, t.originY));
  const double x0 = tl.x();
  double y = tl.y();
  // Rows below the device are not drawn: they could not be seen.
  const double bottom = p.device() ? double(p.device()->height()) : 1e18;

  // Width 0 is a cosmetic pen: lines stay one pixel wide under any transform.
  const QPen pen(QBrush(paintedColor(QColor(0xd7, 0xdd, 0xe5))), 0, Qt::SolidLine, Qt::SquareCap,
                 Qt::BevelJoin);
  p.setPen(pen);
  auto cell = [&](const QRectF& rc, const QColor& fill, const QString& text, const QFont& font) {
    if (fill.isValid()) {
      p.setBrush(paintedColor(fill));
      p.drawRect(rc);
    }
    if (!text.isEmpty()) {
      p.setFont(font);
      p.drawText(rc, Qt::AlignCenter, text);
    }
  };
  auto columnTexts = [&](double rowY, const QList<QString>& texts, const QFont& font) {
    double x = x0;
    for (int i = 0; i < cols; ++i) {
      const QRectF rc(x, rowY, cw[std::size_t(i)], r);
      // Lines are drawn between columns only; the outer border comes from the rectangle the caller
      // draws first.
      if (i > 0) p.drawLine(QPointF(x, rowY), QPointF(x, rowY + r));
      if (i < texts.size() && !texts[i].isEmpty()) {
        p.setFont(font);
        p.drawText(rc, Qt::AlignCenter, texts[i]);
      }
      x += cw[std::size_t(i)];
    }
  };

  if (!t.title.isEmpty()) {
    cell(QRectF(x0, y, W, 1.25 * r), QColor(0x09, 0x0b, 0x0d), t.title, titleFont);
    y += 1.25 * r;
  }
  if (!t.groups.isEmpty()) {
    int counter = 0;
    double x = x0;
    for (const auto& g : t.groups) {
      if (g.second <= 0 || counter >= cols) continue;
      // The sum is made in long long so a huge span cannot overflow. With 5 columns and the
      // counter at 3, a span of 4 ends at 5.
      const int last = int(std::min<long long>((long long)counter + g.second, cols));
      double w = 0;
      for (int c = counter; c < last; ++c) w += cw[std::size_t(c)];
      cell(QRectF(x, y, w, r), QColor(0x15, 0x19, 0x1d), g.first, bold);
      x += w;
      counter = last;
    }
    y += r;
  }
  p.setBrush(paintedColor(QColor(0x20, 0x25, 0x2b)));
  p.drawRect(QRectF(x0, y, W, r));
  columnTexts(y, t.headers, bold);
  y += r;
  for (qsizetype i = 0; i < t.rows.size(); ++i) {
    if (y > bottom) break;
    // Rows above the top edge are not painted but still advance y. The shading follows the row
    // index, so it does not change while the view pans.
    if (y + r >= 0) {
      p.setBrush(paintedColor(i % 2 == 0 ? QColor(0x09, 0x0b, 0x0d) : QColor(0x14, 0x18, 0x1c)));
      p.drawRect(QRectF(x0, y, W, r));
      columnTexts(y, t.rows[i], normal);
    }
    y += r;
  }
  const double lw = pixels(t.footerLabelWidth * s), vw = pixels(t.footerValueWidth * s);
  for (const auto& item : t.footer) {
    if (y > bottom) break;
    // An item without values still takes one row. With three values its label cell is three rows
    // high.
    const qsizetype k = std::max<qsizetype>(item.second.size(), 1);
    cell(QRectF(x0, y, lw, double(k) * r), QColor(0x09, 0x0b, 0x0d), item.first, bold);
    for (qsizetype v = 0; v < k; ++v) {
      const QRectF rc(x0 + lw, y + double(v) * r, vw, r);
      cell(rc, QColor(0x0e, 0x12, 0x15), v < item.second.size() ? item.second[v] : QString(),
           normal);
    }
    y += double(k) * r;
  }
  // Reset so that shapes painted afterwards are not filled with the last cell's colour.
  p.setBrush(Qt::NoBrush);
}

QRectF CadCanvas::tableScreenRect(int index) const {
  if (index < 0 || std::size_t(index) >= tables.size()) return QRectF();
  const QRectF w = tableWorldBounds(tables[std::size_t(index)]);
  // The drawing's y grows upwards and the widget's downwards, so the converted corners can come
  // out swapped; normalized() restores a positive height.
  return QRectF(toScreen(w.topLeft()), toScreen(w.bottomRight())).normalized();
}

void CadCanvas::updateTable(int index, const QString& title,
                            const QList<std::pair<QString, int>>& groups,
                            const QList<QString>& headers, const QList<QList<QString>>& rows,
                            const QList<std::pair<QString, QList<QString>>>& footer,
                            double textHeight) {
  if (index < 0 || std::size_t(index) >= tables.size()) return;
  // Opened after the index check and before the first change, and held until the method returns.
  const Edit step(*this);
  TableEntity t = buildTableEntity(title, groups, headers, rows, footer, textHeight);
  // A reference into the list, so the position and layer must be read before the assignment below
  // overwrites them.
  const TableEntity& old = tables[std::size_t(index)];
  t.originX = old.originX;
  t.originY = old.originY;
  t.layer = old.layer;
  tables[std::size_t(index)] = t;
  selectedTables = {index};
  update();
}

bool CadCanvas::canSplitSelectedTable() const {
  if (selectedTables.size() != 1) return false;
  const int i = *selectedTables.begin();
  return i >= 0 && std::size_t(i) < tables.size() && tables[std::size_t(i)].rows.size() > 1;
}

bool CadCanvas::splitSelectedTable() {
  if (!canSplitSelectedTable()) return false;
  const int index = *selectedTables.begin();
  const Edit step(*this);
  // A copy, because the list is overwritten and then grown below, and push_back may move its
  // elements.
  const TableEntity before = tables[std::size_t(index)];
  const qsizetype n = before.rows.size();
  // The first half gets the odd row: 5 rows split into 3 and 2. With at least two rows, as checked
  // above, neither half is empty.
  const qsizetype keep = (n + 1) / 2;
  TableEntity first = before;
  first.rows = before.rows.mid(0, keep);
  // The footer stays with the second half alone, while title, groups and headings appear on both.
  first.footer.clear();
  TableEntity second = before;
  second.rows = before.rows.mid(keep);
  // Placed to the right of the first half with a gap of two row heights. The width is measured
  // after the footer is gone, since a footer can be wider than the columns.
  second.originX = before.originX + tableWorldBounds(first).width() + 2 * before.rowHeight;
  second.originY = before.originY;
  tables[std::size_t(index)] = first;
  tables.push_back(second);
  selectedTables = {index, int(tables.size()) - 1};
  update();
  if (selectionChangedCallback) selectionChangedCallback();
  return true;
}
