#pragma once
// The picture area of the location sketch: georeferenced layers (a wide base and sharper
// detail over parts of it), the perimeter in red and the user's labels; wheel zoom, middle
// button pan, labels dragged with the left and deleted with the right button; composes the
// sketch that goes into the drawing. Used only by the window's sketch command.
#include <QPixmap>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;
#include <functional>
#include <memory>
#include <vector>

#include "imagery/Croqui.h"

class CroquiPreviewWidget : public QWidget {
 public:
  enum LoadMode : int { Reset = 0, Add = 1, Replace = 2 };
  struct Layer {
    QPixmap image;
    QRectF bounds;
    QPixmap scaledCache;
    QSize scaledSize{-1, -1};
    int sequence = 0;
  };
  struct Annotation {
    QString text;
    int size = 14;
    QPointF position;
    double degreesPerPixel = 0;
  };
  using Loader = std::function<void(const QRectF&, LoadMode, Croqui::MapType)>;

  std::vector<Layer> layers;
  int layerSequence = 0;
  QPixmap baseImage;
  QRectF baseBounds{0, 0, 0, 0};
  std::vector<QPointF> perimeter;
  // What the area says while it has no picture: the wait, or that the first picture failed.
  QString emptyText = QStringLiteral("Carregando imagem de satélite...");
  std::function<void()> viewChanged;
  std::shared_ptr<Loader> loader;
  double scale = 1.0;
  double fitScale = 1.0;
  QPointF offset{0, 0};
  bool fitted = false;
  bool panning = false;
  QPointF lastPanPos{0, 0};
  int draggedAnnotation = -1;
  std::vector<Annotation> annotations;
  // The layers as last composed for whole-pixel pans: each layer's exact place relative to
  // a whole-pixel corner and the picture it was drawn from; `pixels` covers `area` (device
  // pixels, relative to that corner). A frame whose layers, perimeter and labels sit at the
  // same sub-pixel places blits it instead of drawing them.
  struct LayerComposite {
    std::vector<QRectF> places;
    std::vector<qint64> pictures;
    QPolygonF outline;  // the perimeter on screen
    // The labels: centres on screen, texts, sizes and resolutions, the view's resolution and
    // the widget's font; `labelExtent` holds their boxes with room for the glyphs.
    std::vector<QPointF> labelCentres;
    QStringList labelTexts;
    std::vector<double> labelScales;
    double labelTarget = 0;
    QString labelFont;
    QRectF labelExtent;
    QRect area;
    QPixmap pixels;
  };
  LayerComposite composite;
  LayerComposite lastExact;    // the places of the last frame drawn layer by layer
  bool composedFrame = false;  // the last frame was blitted from the composite

  CroquiPreviewWidget();
  ~CroquiPreviewWidget() override;

  void setImage(const QPixmap& image, const QRectF& bounds, LoadMode mode);
  QPixmap flattenedImage() const;
  void addAnnotation(const QString& text, int size);
  QPointF viewCentre() const;
  QRectF visibleBounds() const;
  double currentDegreesPerPixel() const;

  // Geographic point to base-image pixel and back.
  QPointF geoToPixel(const QPointF& geo) const;
  QPointF screenToGeo(const QPointF& screen) const;
  // The label's box and font against a target resolution (degrees per pixel) and a mapping.
  QRectF annotationBox(const Annotation& a, const QPointF& centre, double targetDegreesPerPixel,
                       QFont* font, double* factor) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitView();
  int annotationAt(const QPointF& screen) const;
  QPointF geoToScreen(const QPointF& geo) const { return offset + scale * geoToPixel(geo); }
  bool drawComposite(QPainter& p, const std::vector<QRectF>& targets, const QPolygonF& poly,
                     const QRectF& widgetRect);
  void drawAnnotations(QPainter& p, const std::function<QPointF(const QPointF&)>& map,
                       double target) const;
};
