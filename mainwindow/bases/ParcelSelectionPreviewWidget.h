#pragma once
// The map pane of the bases window: the parcels of the loaded bases in longitude and
// latitude over an optional background image, with the user's perimeter in green. A click
// toggles a parcel's mark, a double click shows its data, Delete drops the marked ones
// from the pane, the wheel zooms and the middle button pans. Private to mainwindow/bases/.
#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

// One parcel ring offered for marking.
struct SelectablePolygon {
  QString baseName;
  QColor color;
  std::vector<QPointF> geoRing;  // x longitude, y latitude
  std::vector<QPointF> utmRing;  // drawing coordinates, for the insertion only
  QString label;
  QString details;  // rows "<b>label:</b> value" joined by "<br>"
  bool selected = false;
  // The geoRing's bounding box, set by addPolygons for the hit test; a parcel made
  // otherwise has none and is measured at each test.
  QRectF geoBox;
  bool hasGeoBox = false;
};

class ParcelSelectionPreviewWidget : public QWidget {
 public:
  explicit ParcelSelectionPreviewWidget(QWidget* parent = nullptr);

  QPixmap background;
  QRectF geoBounds{0, 0, 0, 0};
  std::vector<SelectablePolygon> polygons;
  std::vector<QPointF> perimeter;
  double scale = 1.0;
  double fitScale = 1.0;
  QPointF panOffset{0, 0};
  bool panning = false;
  QPointF lastPanPos{0, 0};
  std::function<void()> onSelectionChanged;
  std::function<void(const SelectablePolygon&)> onParcelActivated;
  std::function<void(int)> onParcelsRemoved;
  std::function<void(int)> onParcelClicked;
  int currentIndex = -1;

  void addPolygons(const QString& baseName, const QColor& color,
                   const std::vector<std::vector<QPointF>>& geoRings,
                   const std::vector<std::vector<QPointF>>& utmRings, const QStringList& labels,
                   const QStringList& details);
  void fitToWidget();
  QPointF geoToScreen(const QPointF& geo) const;
  QPointF screenToGeo(const QPointF& px) const;
  // The visible part of the view in degrees: x west, y south.
  QRectF visibleGeoRect() const;
  static double geoArea(const std::vector<QPointF>& ring);
  // The index of the parcel under a widget position, -1 for none.
  int hitTest(const QPointF& px) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct View {
    double left = 0, top = 0, width = 0, height = 0;
  };
  View view() const;

  bool boundsUsable() const { return geoBounds.width() > 0 && geoBounds.height() > 0; }
};
