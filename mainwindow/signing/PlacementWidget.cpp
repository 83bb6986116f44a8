/*
 * Shows one sheet and lets the user place stamps on it with the mouse. Stamp positions are
 * fractions of the sheet, kept in the caller's list and edited in place, so zoom and window size
 * do not affect them. sheetRect() and stampRect() turn them into pixels from the fit, the zoom and
 * the pan; painting and hit tests both use these. Changes to a position pass through clampInside()
 * and then onChanged, while changes of the view keep the pan within limits that depend on the
 * zoom.
 */
#include "mainwindow/signing/PlacementWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "mainwindow/signing/SignaturePlacement.h"
#include "pdf/SheetSize.h"

namespace SignaturePlacement {

namespace {
constexpr double kBorder = 14;     // pixels around the fitted sheet
constexpr double kPanInside = 40;  // how far the sheet's edge may come inside the view
constexpr double kMinZoom = 1.0;
constexpr double kMaxZoom = 12.0;

QSizeF sane(const QSizeF& s) {
  return SheetSize::sane(s);
}
}  // namespace

// The list stays the caller's and must outlive the widget. A null list is accepted and leaves just
// the sheet to look at.
PlacementWidget::PlacementWidget(const QPixmap& picture, const QSizeF& sheetSize,
                                 QList<PdfSign::StampInfo>* list, QWidget* parent)
    : QWidget(parent), pagePicture(picture), pageSize(sheetSize), stamps(list) {}

PlacementWidget::~PlacementWidget() = default;

// The fit is the smaller of the two ratios, so the whole sheet shows at zoom 1. A 600 x 800 sheet
// in a 628 x 828 widget has fit 1 and measures 1200 x 1600 at zoom 2. A widget smaller than its
// borders gives 0, not a negative size.
QSizeF PlacementWidget::screenSheetSize(double zoom) const {
  const QSizeF sheet = sane(pageSize);
  const double fit = qMax(0.0, qMin((width() - 2 * kBorder) / sheet.width(),
                                    (height() - 2 * kBorder) / sheet.height()));
  return QSizeF(fit * zoom * sheet.width(), fit * zoom * sheet.height());
}

QRectF PlacementWidget::sheetRect() const {
  const QSizeF s = screenSheetSize(viewZoom);
  const QPointF topLeft =
      QPointF(width() / 2.0, height() / 2.0) - QPointF(s.width() / 2, s.height() / 2) + pan;
  return QRectF(topLeft, s);
}

// The position is a fraction from the sheet's top left: x = 0.5 on a sheet 600 pixels wide
// starting at 14 lands at 314. An index out of range gives an empty rectangle, which contains no
// point.
QRectF PlacementWidget::stampRect(int index) const {
  if (!stamps || index < 0 || index >= stamps->size()) return QRectF();
  const QRectF sheet = sheetRect();
  const QSizeF points = sane(pageSize);
  const PdfSign::StampInfo& st = stamps->at(index);
  const QSizeF size = PdfSign::stampSizeOnPage(st, points);
  return QRectF(sheet.left() + st.x * sheet.width(), sheet.top() + st.y * sheet.height(),
                size.width() / points.width() * sheet.width(),
                size.height() / points.height() * sheet.height());
}

// How far the pan may go each way. A 1200 pixel sheet in a 628 pixel view gives (1200 - 628) / 2 +
// 40 = 326, which brings the sheet's left edge from -286 to 40 inside the view.
QPointF PlacementWidget::panLimit(double zoom) const {
  const QSizeF s = screenSheetSize(zoom);
  return QPointF(qMax(0.0, (s.width() - width()) / 2 + kPanInside),
                 qMax(0.0, (s.height() - height()) / 2 + kPanInside));
}

QPointF PlacementWidget::clampedPan(const QPointF& p, double zoom) const {
  // At zoom 1 the sheet fits whole, so it stays centred.
  if (zoom <= 1.0) return QPointF();
  const QPointF l = panLimit(zoom);
  return QPointF(qBound(-l.x(), p.x(), l.x()), qBound(-l.y(), p.y(), l.y()));
}

void PlacementWidget::clampPan() {
  pan = clampedPan(pan, viewZoom);
}

// Keeps each stamp whole on the sheet: one 150 wide on a sheet of 600 may start no further than
// 0.75. A stamp larger than the sheet is held at 0.
void PlacementWidget::clampInside() {
  if (!stamps) return;
  const QSizeF sheet = sane(pageSize);
  for (PdfSign::StampInfo& st : *stamps) {
    const QSizeF size = PdfSign::stampSizeOnPage(st, sheet);
    const double maxX = qMax(0.0, 1 - size.width() / sheet.width());
    const double maxY = qMax(0.0, 1 - size.height() / sheet.height());
    // The finite test is needed because NaN is not below 0 and would otherwise pass on to qMin.
    st.x = !std::isfinite(st.x) || st.x < 0 ? 0 : qMin(st.x, maxX);
    st.y = !std::isfinite(st.y) || st.y < 0 ? 0 : qMin(st.y, maxY);
  }
}

// Changes the zoom while the sheet point under `anchor` stays where it is, as far as the pan
// limits allow.
void PlacementWidget::zoomAt(double zoom, const QPointF& anchor) {
  const double z = qBound(kMinZoom, zoom, kMaxZoom);
  if (z == viewZoom) return;
  if (z <= 1.0) {
    pan = QPointF();
  } else {
    const QRectF old = sheetRect();
    // The anchor as a fraction of the sheet, measured while viewZoom is still the old value; that
    // is why it is assigned last.
    const QPointF r((anchor.x() - old.left()) / qMax(old.width(), 1e-9),
                    (anchor.y() - old.top()) / qMax(old.height(), 1e-9));
    const QSizeF s = screenSheetSize(z);
    const QPointF t =
        QPointF(width() / 2.0, height() / 2.0) - QPointF(s.width() / 2, s.height() / 2) + pan;
    // `t` is the top left at the new zoom with the old pan. With a 628 view, a 600 sheet and the
    // anchor at 464, r is 0.75; at zoom 2 that point would fall at -286 + 900 = 614, so the pan
    // moves by 464 - 614 = -150.
    const QPointF moved = pan + anchor - (t + QPointF(r.x() * s.width(), r.y() * s.height()));
    pan = clampedPan(moved, z);
  }
  viewZoom = z;
  update();
  if (onViewChanged) onViewChanged();
}

void PlacementWidget::zoomBy(double factor) {
  zoomAt(viewZoom * factor, QPointF(rect().center()));
}

void PlacementWidget::resetView() {
  viewZoom = 1.0;
  pan = QPointF();
  update();
  if (onViewChanged) onViewChanged();
}

void PlacementWidget::focusStamp() {
  if (!stamps || stamps->isEmpty()) return;
  active = qBound(0, active, int(stamps->size()) - 1);
  const QSizeF sheet = sane(pageSize);
  const QSizeF size = PdfSign::stampSizeOnPage(stamps->at(active), sheet);
  const double w = qMax(size.width(), 1e-9), h = qMax(size.height(), 1e-9);
  // Aims at a stamp 0.45 of the fitted sheet in its tighter direction: 150 x 60 on 600 x 800 gives
  // 0.45 * 4 = 1.8.
  const double z = qBound(kMinZoom, 0.45 * qMin(sheet.width() / w, sheet.height() / h), kMaxZoom);
  zoomAt(z, stampRect(active).center());
  // zoomAt() held the stamp where it was; this second step brings it to the middle. It also serves
  // when the zoom was already right and zoomAt() returned early, hence the update() below.
  pan = clampedPan(pan + (QPointF(rect().center()) - stampRect(active).center()), viewZoom);
  update();
}

bool PlacementWidget::stampsShown() const {
  return sheetChosen && (shownSheet == stampSheet || allSheets);
}

void PlacementWidget::changed() {
  if (onChanged) onChanged();
}

// Centres the active stamp on the pointer; near an edge the clamp moves it back inside, so the
// pointer may end up off its centre.
void PlacementWidget::jumpActiveTo(const QPointF& pointer) {
  if (!stamps || stamps->isEmpty()) return;
  active = qBound(0, active, int(stamps->size()) - 1);
  const QRectF sheet = sheetRect();
  const QRectF r = stampRect(active);
  PdfSign::StampInfo& st = (*stamps)[active];
  st.x = (pointer.x() - r.width() / 2 - sheet.left()) / qMax(sheet.width(), 1e-9);
  st.y = (pointer.y() - r.height() / 2 - sheet.top()) / qMax(sheet.height(), 1e-9);
  clampInside();
  update();
  changed();
}

void PlacementWidget::startDrag(const QPointF& pointer) {
  dragging = true;
  // Remembers where in the stamp it was gripped, so that the drag does not make it jump. Must be
  // taken after jumpActiveTo(), from the stamp's final place.
  grabOffset = pointer - stampRect(active).topLeft();
  setCursor(Qt::ClosedHandCursor);
  update();
}

void PlacementWidget::mousePressEvent(QMouseEvent* e) {
  const QPointF p = e->position();
  if (e->button() == Qt::RightButton || e->button() == Qt::MiddleButton) {
    panning = true;
    panStart = p;
    panStartOffset = pan;
    setCursor(Qt::SizeAllCursor);
    return;
  }
  if (e->button() != Qt::LeftButton || !stamps || stamps->isEmpty()) return;
  active = qBound(0, active, int(stamps->size()) - 1);
  if (stampsShown()) {
    int hit = -1;
    // The active stamp is painted on top, so it is tested first; the others go from last to first,
    // the reverse of the painting order.
    if (stampRect(active).contains(p)) hit = active;
    for (int i = int(stamps->size()) - 1; hit < 0 && i >= 0; --i)
      if (stampRect(i).contains(p)) hit = i;
    if (hit >= 0)
      active = hit;
    else
      jumpActiveTo(p);
  } else {
    // The first click, or a click on a sheet where the stamps are not shown, makes this their
    // sheet and brings the active one to the pointer.
    sheetChosen = true;
    stampSheet = shownSheet;
    jumpActiveTo(p);
  }
  startDrag(p);
}

void PlacementWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPointF p = e->position();
  hoverPos = p;
  if (panning) {
    // Measured from where the press began, not from the last move, so motion lost at a limit does
    // not build up an offset.
    pan = clampedPan(p - panStart + panStartOffset, viewZoom);
    update();
  } else if (dragging && stamps && active >= 0 && active < stamps->size()) {
    const QRectF sheet = sheetRect();
    PdfSign::StampInfo& st = (*stamps)[active];
    st.x = (p.x() - grabOffset.x() - sheet.left()) / qMax(sheet.width(), 1e-9);
    st.y = (p.y() - grabOffset.y() - sheet.top()) / qMax(sheet.height(), 1e-9);
    clampInside();
    update();
    changed();
  } else {
    update();
  }
}

void PlacementWidget::mouseReleaseEvent(QMouseEvent*) {
  dragging = false;
  panning = false;
  setCursor(Qt::OpenHandCursor);
  update();
}

void PlacementWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) {
    resetView();
    return;
  }
  QWidget::mouseDoubleClickEvent(e);
}

void PlacementWidget::wheelEvent(QWheelEvent* e) {
  // Accepted even when nothing zooms, so a scrolling parent does not move as well.
  e->accept();
  const int dy = e->angleDelta().y();
  if (dy == 0) return;
  // One wheel notch is 120 units: +120 zooms by 1.25, -120 by 0.8, and finer steps of a touchpad
  // in proportion.
  zoomAt(viewZoom * std::pow(1.25, dy / 120.0), e->position());
}

void PlacementWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The pan limits depend on the widget's size, so a pan that was allowed before may now be too
  // far.
  clampPan();
}

// The result refers to a member and holds until the next call that redraws it.
const QPixmap& PlacementWidget::pictureAt(const QSize& pixels) {
  // Upscaled (zoomed in) the picture is drawn as it is; shown smaller, it is drawn again at the
  // size shown, or else shrunk by averaging, so that thin lines stay whole.
  if (pixels.width() >= pagePicture.width() || pixels.height() >= pagePicture.height() ||
      pixels.isEmpty())
    return pagePicture;
  // The cached picture counts only for the same size, the same source picture and the same sheet;
  // leaving one out would show a stale page.
  if (fittedSize_ == pixels && fittedKey_ == pagePicture.cacheKey() && fittedSheet_ == shownSheet)
    return fitted_;
  fitted_ = redraw ? redraw(shownSheet, pixels) : QPixmap();
  // Covers both a missing redraw callback and one that returned nothing.
  if (fitted_.isNull())
    fitted_ = QPixmap::fromImage(
        pagePicture.toImage().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  fittedSize_ = pixels;
  fittedKey_ = pagePicture.cacheKey();
  fittedSheet_ = shownSheet;
  return fitted_;
}

void PlacementWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.fillRect(rect(), QColor(0x2a, 0x2f, 0x35));
  const QRectF sheet = sheetRect();
  p.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 90));
  p.fillRect(sheet, Qt::white);
  if (!pagePicture.isNull()) {
    const QPixmap& pic = pictureAt(sheet.size().toSize());
    p.drawPixmap(sheet, pic, QRectF(pic.rect()));
  }
  p.setPen(QPen(QColor(0, 0, 0, 60), 1, Qt::SolidLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(sheet);
  if (!stamps || !stampsShown()) return;
  const int n = int(stamps->size());
  // The number badge appears only with several stamps and sits over the stamp's top left corner;
  // save and restore keep its pen and font from the next one.
  const auto paintOne = [&](int i) {
    const QRectF r = stampRect(i);
    drawStamp(p, stamps->at(i), r);
    if (n > 1) {
      p.save();
      p.setPen(Qt::NoPen);
      p.setBrush(i == active ? QColor(0x16, 0x83, 0xc5) : QColor(0x5c, 0x66, 0x70));
      const QRectF badge(r.left() - 9, r.top() - 9, 18, 18);
      p.drawEllipse(badge);
      QFont f = font();
      f.setWeight(QFont::Bold);
      f.setPixelSize(11);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(badge, Qt::AlignCenter, QString::number(i + 1));
      p.restore();
    }
  };
  // The active stamp is left for last so that it lies over the others, as the hit test assumes.
  for (int i = 0; i < n; ++i)
    if (i != active) paintOne(i);
  if (active >= 0 && active < n) {
    paintOne(active);
    const QRectF r = stampRect(active);
    // With several stamps the dashed frame stays on to mark the active one; a single stamp gets it
    // only under the pointer or during a drag.
    if (dragging || r.contains(hoverPos) || n > 1) {
      p.setPen(QPen(QColor(0x16, 0x83, 0xc5), 1.5, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(r.adjusted(-3, -3, 3, 3));
    }
  }
}

}  // namespace SignaturePlacement
