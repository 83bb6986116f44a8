#pragma once
// The dialog of "Pontos com Cota do MDE / DEM": which elevation raster of the drawing, the grid
// step and the layer whose closed perimeters bound the grid, with the raster's size and the
// number of points the choice gives. It reads the drawing and never changes it.
#include <QDialog>
#include <QList>
#include <QPointF>
#include <QRectF>

class CadCanvas;
class QComboBox;
class QLabel;
class QPushButton;

class DemPointsDialog : public QDialog {
 public:
  // More grid cells than this are refused.
  static constexpr long long kMaxCells = 600000;

  // `rasters`: the indices of the drawing's rasters offered, in order (at least one).
  DemPointsDialog(const CadCanvas& canvas, const QList<int>& rasters, QWidget* parent);

  int rasterIndex() const;
  double step() const;
  // The closed perimeters of the chosen layer; empty for the whole image.
  QList<QList<QPointF>> areaPolygons() const;
  // The part of the chosen raster inside the perimeters' box (the raster's box without them).
  QRectF workingRect() const;

  // Cells along one side; computed in 64 bits so a tiny step over a large raster cannot wrap.
  static long long cellsAlong(double extent, double step);

 private:
  void refresh();

  const CadCanvas& canvas_;
  QComboBox* source_ = nullptr;
  QComboBox* step_ = nullptr;
  QComboBox* area_ = nullptr;
  QLabel* info_ = nullptr;
  QPushButton* generate_ = nullptr;
};
