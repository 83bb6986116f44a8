#pragma once
// The sheet view of the stamp placement dialog: the picture of one sheet fitted into the
// view, the stamps drawn on it as the signature engine will draw them, and the pointer
// handling that picks, drags and drops stamps, zooms with the wheel and pans the view.
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QWidget>
#include <functional>

#include "pdf/PdfSign.h"

namespace SignaturePlacement {

class PlacementWidget : public QWidget {
 public:
  PlacementWidget(const QPixmap& picture, const QSizeF& sheetSize,
                  QList<PdfSign::StampInfo>* stamps, QWidget* parent = nullptr);
  ~PlacementWidget() override;

  std::function<void()> onChanged;      // after a stamp moved or was placed, after a sheet change
  std::function<void()> onViewChanged;  // after the zoom changed
  bool sheetChosen = true;
  int stampSheet = 0;
  int shownSheet = 0;
  bool allSheets = false;
  QPixmap pagePicture;
  QSizeF pageSize;
  QList<PdfSign::StampInfo>* stamps = nullptr;
  int active = 0;
  bool dragging = false;
  bool panning = false;
  QPointF grabOffset;
  QPointF hoverPos;
  double viewZoom = 1.0;
  QPointF pan;
  QPointF panStart;
  QPointF panStartOffset;
  // Draws a sheet at a pixel size, for a sheet shown smaller than its picture (a picture
  // shrunk by sampling loses the lines thinner than its step); may be empty.
  std::function<QPixmap(int sheet, const QSize& pixels)> redraw;

  // Moves every stamp back inside the sheet.
  void clampInside();
  void zoomAt(double zoom, const QPointF& anchor);
  void zoomBy(double factor);  // anchored at the view's centre
  void resetView();
  void focusStamp();
  // Holds the pan inside the limits of the current zoom and size.
  void clampPan();
  QRectF sheetRect() const;
  QRectF stampRect(int index) const;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool stampsShown() const;
  QSizeF screenSheetSize(double zoom) const;
  QPointF panLimit(double zoom) const;
  QPointF clampedPan(const QPointF& p, double zoom) const;
  void jumpActiveTo(const QPointF& pointer);
  void startDrag(const QPointF& pointer);
  void changed();
  // The picture to paint over a sheet shown at `pixels`, made once per size and picture.
  const QPixmap& pictureAt(const QSize& pixels);

  QPixmap fitted_;
  QSize fittedSize_;
  qint64 fittedKey_ = 0;
  int fittedSheet_ = -1;
};

}  // namespace SignaturePlacement
