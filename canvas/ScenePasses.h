#pragma once
// The entity passes of CadCanvas::paintScene, one source per group of kinds.
#include <QList>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <cstddef>

class CadCanvas;
class QPainter;

namespace ScenePasses {
// Layer visibility as the scene reads it: a name missing from the table is shown.
bool layerShown(const CadCanvas& c, const QString& layer);

// The same answer for long runs of entities: layer names are mostly copies of a few
// shared strings, so the last answers are kept by the string's data address.
class LayerLookup {
 public:
  explicit LayerLookup(const CadCanvas& c) : c_(c) {}
  bool operator()(const QString& layer) {
    for (const Entry& e : e_)
      if (e.data == layer.constData() && e.size == layer.size() && e.data) return e.shown;
    const bool v = layerShown(c_, layer);
    e_[next_] = {layer.constData(), layer.size(), v};
    next_ = (next_ + 1) % 4;
    return v;
  }

 private:
  struct Entry {
    const QChar* data = nullptr;
    qsizetype size = 0;
    bool shown = true;
  };
  const CadCanvas& c_;
  Entry e_[4];
  int next_ = 0;
};

void images(CadCanvas& c, QPainter& p);
void hatches(CadCanvas& c, QPainter& p);
void polylines(CadCanvas& c, QPainter& p);
// Whether polyline vertices `v` can reach `cull` (widget pixels): their screen box, at
// least a pixel wide and high, meets it, or could not be measured. `box` gets the box of
// the vertices themselves, `measured` whether it is finite.
bool polylineMeetsView(const CadCanvas& c, const QList<QPointF>& v, const QRectF& cull, QRectF* box,
                       bool* measured);
// The pen of plain polyline `i`: its colour as shown, weight (device pixels when
// printing, whole screen pixels else; 0 for a cosmetic pen) and line type.
QPen polylinePen(const CadCanvas& c, std::size_t i, double* width);
// The same picture but for sub-pixel detail, at a cost that follows the view.
void polylinesFast(CadCanvas& c, QPainter& p);
void tables(CadCanvas& c, QPainter& p);
void surveyPoints(CadCanvas& c, QPainter& p);
void surveyPointAndInfoBlockMarks(CadCanvas& c, QPainter& p);
void textLabels(CadCanvas& c, QPainter& p);
void subdivisionAndLots(CadCanvas& c, QPainter& p);
// The preview outlines of a command (the area subdivision's parts), over the drawing.
void previewPolylines(CadCanvas& c, QPainter& p);
void markedPoints(CadCanvas& c, QPainter& p);
void vertexDisplay(CadCanvas& c, QPainter& p);

// The screen polygon of `v`, consecutive vertices closer than `tolerance` widget units
// to the last one kept merged (the last vertex stays where it is).
void simplifiedScreenPolygon(const CadCanvas& c, const QList<QPointF>& v, double tolerance,
                             QPolygonF& out);
// Widget units per device pixel of the painter: the screen's, the printer's or the image's.
double deviceUnit(const QPainter& p);
// Where the painter can still change pixels, in widget units: its clip when it paints
// strips of a shifted frame (plain widget pixels), else the whole widget. Passes skip
// what cannot reach it by the same margins they cull the widget's edges with.
QRectF paintableRect(const CadCanvas& c, const QPainter& p);

// The process-wide caches of the survey-point labels (GUI thread only).
void clearLabelCaches();
int measureCacheSize();
int pullCacheSize();
}  // namespace ScenePasses
